// The drag block's byte layout, its reader fed with damaged, truncated, oversized and foreign data,
// and the dragged items and pending sources that a drag start leaves for the drop.
#include "tests/collection/CollectionFixture.h"

#include "model/sources/DragBlock.h"
#include "model/sources/SourceAdding.h"

#include <QMimeData>
#include <QUrl>
#include <QtEndian>

namespace {

using namespace CollectionTest;

// Appends each value as four little-endian bytes, in the order given, so Words({0, 1, 11}) is 12
// bytes; the expected and the hand-damaged blocks below are built with it, which fixes the layout
// as little-endian words on any host.
QByteArray Words(std::initializer_list<quint32> words)
{
    QByteArray bytes;
    for (quint32 w : words) {
        char b[4];
        qToLittleEndian(w, b);
        bytes.append(b, 4);
    }
    return bytes;
}

// A clip-list block is the word 0, a count of entries, then for each entry a length word that
// counts the terminating NUL, the path bytes and that NUL; a file-viewer block is the word 1, one
// length word, the path and its NUL, so 4 + 4 + 13 = 21 bytes for a 12-character path.
TEST(DragBlockTest, ByteLayoutOfBothKinds)
{
    // A clip-list row whose path has 10 characters: 8 + 15 bytes.
    const QByteArray list = CDragBlock::BuildClipListBlock({QStringLiteral("/a/b/c.avi")});
    EXPECT_EQ(list, Words({0, 1, 11}) + QByteArray("/a/b/c.avi") + QByteArray(1, '\0'));
    EXPECT_EQ(list.size(), 23);
    // A file-viewer drag of a 12-character path: 21 bytes.
    const QByteArray viewer = CDragBlock::BuildFileViewerBlock(QStringLiteral("/d/e/f/g.png"));
    EXPECT_EQ(viewer, Words({1, 13}) + QByteArray("/d/e/f/g.png") + QByteArray(1, '\0'));
    EXPECT_EQ(viewer.size(), 21);
    // Several rows, packed without gaps.
    const QByteArray two = CDragBlock::BuildClipListBlock({QStringLiteral("/x"), QStringLiteral("/yz")});
    // QByteArray("/x", 3) takes the NUL as well, so each entry's length word follows straight
    // after the previous entry's NUL.
    EXPECT_EQ(two, Words({0, 2, 3}) + QByteArray("/x", 3) + Words({4}) + QByteArray("/yz", 4));
}

TEST(DragBlockTest, RoundTripThroughTheOwnMimeTypeOnly)
{
    // The non-ASCII characters and the spaces check that GetDraggedPath gives back exactly the
    // QString that went in, whatever byte encoding the block uses inside.
    const QString path = QStringLiteral("/media/Ünïcode clips/take 1.avi");
    std::unique_ptr<QMimeData> data(CDragBlock::MakeMimeData(CDragBlock::BuildFileViewerBlock(path)));
    // MakeMimeData sets exactly one format, the block's own type, and no text, so a target that
    // takes text or URLs is offered nothing from these drags.
    EXPECT_EQ(data->formats(), QStringList{CDragBlock::MimeType()});
    EXPECT_FALSE(data->hasText());
    EXPECT_EQ(CDragBlock::GetDraggedPath(data.get()), path);
    CDragBlock block;
    ASSERT_TRUE(CDragBlock::FromMimeData(data.get(), block));
    EXPECT_EQ(block.m_nKind, CDragBlock::kFileViewerBlock);

    std::unique_ptr<QMimeData> rows(CDragBlock::MakeMimeData(
        CDragBlock::BuildClipListBlock({QStringLiteral("/first.avi"), QStringLiteral("/second.wav")})));
    ASSERT_TRUE(CDragBlock::FromMimeData(rows.get(), block));
    EXPECT_EQ(block.m_nKind, CDragBlock::kClipListBlock);
    EXPECT_EQ(block.m_paths, (QStringList{QStringLiteral("/first.avi"), QStringLiteral("/second.wav")}));
    EXPECT_EQ(CDragBlock::GetDraggedPath(rows.get()), QStringLiteral("/first.avi")); // the first entry

    // The same bytes as text, a text naming a file, or a file dragged from a file manager: not ours.
    QMimeData text;
    // The same valid bytes under text/plain are not taken, so the reader goes by the format name
    // and not by what the bytes look like.
    text.setData(QStringLiteral("text/plain"), CDragBlock::BuildFileViewerBlock(path));
    QMimeData plain;
    plain.setText(path);
    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile(Media().movie)});
    // The null entry checks that HasBlock and GetDraggedPath take a null QMimeData and report no
    // block and an empty path.
    const QMimeData* foreigners[] = {&text, &plain, &urls, nullptr};
    for (const QMimeData* foreign : foreigners) {
        EXPECT_FALSE(CDragBlock::HasBlock(foreign));
        EXPECT_TRUE(CDragBlock::GetDraggedPath(foreign).isEmpty());
    }
}

// Every prefix shorter than the whole block is tried, from 0 bytes up; the 21-byte viewer block
// alone gives 21 cuts, each of which Parse must refuse.
TEST(DragBlockTest, EveryTruncationIsRefused)
{
    const QByteArray blocks[] = {
        CDragBlock::BuildFileViewerBlock(QStringLiteral("/d/e/f/g.png")),
        CDragBlock::BuildClipListBlock({QStringLiteral("/x.avi"), QStringLiteral("/yz.wav")}),
    };
    for (const QByteArray& whole : blocks) {
        CDragBlock block;
        // The full block must parse first, so that a refused cut is caused by the missing bytes
        // and not by a bad block.
        ASSERT_TRUE(CDragBlock::Parse(whole, block));
        for (qsizetype size = 0; size < whole.size(); ++size) {
            // A copy of exactly that size, so that a read past it is seen by the sanitizer.
            const QByteArray cut(whole.constData(), size);
            EXPECT_FALSE(CDragBlock::Parse(cut, block)) << size;
            // The same block object held a full parse just before, so a refused Parse must also
            // clear the paths it found earlier rather than leave them behind.
            EXPECT_TRUE(block.m_paths.isEmpty());
        }
    }
}

TEST(DragBlockTest, DamagedAndOversizedBlocksAreRefused)
{
    const QByteArray path("/a.avi");
    const QByteArray nul(1, '\0');
    const QByteArray longPath(CDragBlock::kMaxPathBytes + 1, 'p');
    // Each case breaks one rule: a length larger than the bytes that follow, a length or count
    // near the top of the 32-bit range, an entry count above the entries present, an unknown kind
    // word, an empty or unterminated path, a NUL inside the path, bytes left after the block, and
    // a path or a whole block one step over its limit.
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"length beyond the data", Words({1, 200}) + path + nul},
        {"length of 2^32 - 1", Words({1, 0xFFFFFFFFu}) + path + nul},
        {"count beyond the entries", Words({0, 3, 7}) + path + nul},
        {"count far beyond the data", Words({0, 0x7FFFFFFFu, 7}) + path + nul},
        {"no entries", Words({0, 0})},
        {"unknown kind", Words({2, 7}) + path + nul},
        {"empty path", Words({1, 1}) + nul},
        {"no length at all", Words({1, 0})},
        {"no terminating NUL", Words({1, 6}) + path},
        {"NUL inside the path", Words({1, 8}) + QByteArray("/a\0.avi", 7) + nul},
        {"bytes after the block", Words({1, 7}) + path + nul + QByteArray("xyz")},
        {"path longer than any file name", Words({1, quint32(longPath.size() + 1)}) + longPath + nul},
        {"block larger than any drag", Words({1, 7}) + path + nul + QByteArray(CDragBlock::kMaxBlockBytes, 'x')},
    };
    for (const auto& c : cases) {
        CDragBlock block;
        // Parse and the MIME-data path must agree, so drag-over and drop both refuse whatever the
        // direct parse refuses.
        EXPECT_FALSE(CDragBlock::Parse(c.bytes, block)) << c.what;
        std::unique_ptr<QMimeData> data(CDragBlock::MakeMimeData(c.bytes));
        EXPECT_TRUE(CDragBlock::GetDraggedPath(data.get()).isEmpty()) << c.what;
    }
    // The writers make nothing a reader would refuse.
    EXPECT_TRUE(CDragBlock::BuildFileViewerBlock(QString()).isEmpty());
    EXPECT_TRUE(CDragBlock::BuildFileViewerBlock(QString(CDragBlock::kMaxPathBytes + 1, u'p')).isEmpty());
    EXPECT_TRUE(CDragBlock::BuildClipListBlock({}).isEmpty());
    // One empty entry makes the whole list give an empty array, not a block holding only the good
    // entry.
    EXPECT_TRUE(CDragBlock::BuildClipListBlock({QStringLiteral("/ok"), QString()}).isEmpty());
}

class DraggedItemsTest : public CollectionFixture
{
protected:
    // Reads m_nKind of each item of the shared CDraggedItems, in the order the items are held.
    std::vector<quint32> Kinds() const
    {
        std::vector<quint32> kinds;
        for (const auto& item : CDraggedItems::Instance().Items())
            kinds.push_back(item->m_nKind);
        return kinds;
    }
    // Hides every track first, so after the call exactly the listed indices are shown; the pruning
    // checked below depends only on this flag.
    void ShowOnly(std::initializer_list<int> shown)
    {
        for (const auto& track : doc->m_state.GetTracks())
            track->m_bShown = false;
        for (int index : shown)
            Track(index)->m_bShown = true;
    }
};

// A source yields one entry for each kind of stream it has: two for the movie with sound, one for
// the still, and two for the live source, whose kinds differ from the movie's.
TEST_F(DraggedItemsTest, OneEntryPerStreamKindPrunedToTheShownTracks)
{
    CDraggedItems& items = CDraggedItems::Instance();
    CSrc* movie = AddSource(QStringLiteral("/m.avi"), CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 4000.0);
    BuildLoadInfoList(movie);
    EXPECT_EQ(Kinds(), (std::vector<quint32>{0x10002, 0x10004}));
    // Before any track is hidden both entries stay; with only the two audio lanes shown the video
    // entry is dropped and the return value is the number of entries left.
    EXPECT_EQ(PruneLoadInfoList(), 2);
    ShowOnly({kAudio1, kAudio2});
    EXPECT_EQ(PruneLoadInfoList(), 1);
    EXPECT_EQ(Kinds(), std::vector<quint32>{0x10004});

    CSrc* still = AddSource(QStringLiteral("/p.png"), CSrc::kVideo, 0.0);
    items.Build(still);
    EXPECT_EQ(Kinds(), std::vector<quint32>{0x2});
    EXPECT_EQ(items.Prune(doc->m_state), 0); // only audio lanes shown
    CSrc* live = AddSource(QStringLiteral("/live"), CSrc::kLive | CSrc::kVideo | CSrc::kAudio, 0.0);
    items.Build(live);
    EXPECT_EQ(Kinds(), (std::vector<quint32>{0x20002, 0x20004}));

    // Without a source nothing of an earlier drag stays behind.
    items.Build(nullptr);
    EXPECT_EQ(items.Count(), 0);
    EXPECT_TRUE(items.ItemsSourcePath().isEmpty());
}

// PrepareClipListDrag refuses in two ways: silently when no shown track takes the source, and with
// a message box when a video clip already lies on the tracks and the globals' frame size (here 64
// by 48) differs from the 70 and 46 the source was added with.
TEST_F(DraggedItemsTest, ClipListDragStartRefusesWhatNoTrackTakesOrAWrongFrameSize)
{
    CDraggedItems& items = CDraggedItems::Instance();
    CSrc* video = AddSource(QStringLiteral("/v.avi"), CSrc::kMovie | CSrc::kVideo, 4000.0, 70, 46);
    items.SetPendingPlacement(video);
    EXPECT_TRUE(items.PrepareClipListDrag(*doc, *video));
    // A successful prepare clears the pending placement set just before, so a drop cannot pick up
    // a source from an earlier drag.
    EXPECT_TRUE(items.PendingPlacementPath().isEmpty());
    ShowOnly({kAudio1});
    EXPECT_FALSE(items.PrepareClipListDrag(*doc, *video));
    // The refusal for a source no shown track takes gives no message at all.
    EXPECT_TRUE(ui.Messages().empty());

    ShowOnly({kVideo1, kAudio1});
    g_nMovieFrameWidth = 64;
    g_nMovieFrameHeight = 48;
    AddClip(kVideo2, 0.0, 1000.0, video, CSrc::kMovie | CSrc::kVideo);
    EXPECT_FALSE(items.PrepareClipListDrag(*doc, *video));
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Can't add clip. Incorrect video frame size!"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("Add Clip"));
}

// PrepareFileViewerDrag makes a pending source for a file outside the collection; it joins the
// document only on the drop, and the same path finds it again through PendingDragSourceFor.
TEST_F(DraggedItemsTest, FileViewerDragMakesOnePendingSourceAndNeverForACollectionFile)
{
    CDraggedItems& items = CDraggedItems::Instance();
    ASSERT_TRUE(items.PrepareFileViewerDrag(*doc, Media().movie));
    CSrc* pending = items.GetPendingDragSource();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->m_strPath, Media().movie);
    EXPECT_TRUE(doc->m_sources.empty()); // not in the collection yet
    EXPECT_EQ(items.PendingDragSourceFor(Media().movie), pending);
    EXPECT_EQ(items.PendingDragSourceFor(Media().sound), nullptr);

    // The next drag replaces it; a collection file gets none.
    ASSERT_TRUE(items.PrepareFileViewerDrag(*doc, Media().sound));
    EXPECT_EQ(items.GetPendingDragSource()->m_strPath, Media().sound);
    // The PNG is added to the collection first, so the drag of it below needs no pending source.
    CSrc* inCollection = AddSourceFile(*doc, Media().png);
    ASSERT_TRUE(inCollection);
    CSrc* earlier = items.GetPendingDragSource();
    ASSERT_TRUE(items.PrepareFileViewerDrag(*doc, Media().png));
    EXPECT_EQ(items.PendingDragSourceFor(Media().png), nullptr);
    EXPECT_EQ(items.GetPendingDragSource(), earlier); // built for no drop, owned until the next file drag
    // The dragged items are still built for the collection's PNG, though no pending source is made
    // for it.
    EXPECT_EQ(items.ItemsSourcePath(), Media().png);

    // A file that makes no source leaves no entries of the drag before.
    EXPECT_FALSE(items.PrepareFileViewerDrag(*doc, Media().garbage));
    EXPECT_EQ(items.Count(), 0);
}

// ResolvePendingPlacement looks the stored source up again in the document, so once the document's
// sources are cleared it gives null instead of the old pointer.
TEST_F(DraggedItemsTest, ThePendingPlacementIsFoundAgainAndNeverDangles)
{
    CDraggedItems& items = CDraggedItems::Instance();
    CSrc* source = AddSource(QStringLiteral("/a.avi"), CSrc::kMovie | CSrc::kVideo, 1000.0);
    items.SetPendingPlacement(source);
    EXPECT_EQ(items.ResolvePendingPlacement(*doc), source);
    doc->m_sources.clear(); // the project is cleared under it
    EXPECT_EQ(items.ResolvePendingPlacement(*doc), nullptr);
}

} // namespace
