// The project file's one-buffer writer against the archive writer it replaced: the same bytes for
// every field, record kind, text form and count, written from gathered contents and by the save
// straight from the project.
#include "tests/model/ProjectFixtures.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectFile.h"
#include "model/file/ProjectFileWriter.h"
#include "model/file/ProjectIo.h"
#include "model/project/Film.h"
#include "model/project/FvrDirObject.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/project/TreeNodeInfo.h"
#include "model/project/UMark.h"
#include "platform/ArchiveWriter.h"
#include "platform/RecordingUiServices.h"

#include <QFile>

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

using namespace ProjectFixtures;

namespace {

// ---- the reference: the file written field by field through the archive writer

void WriteRect(CArchiveWriter& ar, const ScreenRect& rect)
{
    // The four edges go out in the order left, top, right, bottom. The writer under test must
    // write both window rectangles in this same order.
    ar.WriteInt32(rect.left);
    ar.WriteInt32(rect.top);
    ar.WriteInt32(rect.right);
    ar.WriteInt32(rect.bottom);
}

// Width goes before height, the same for each of the bar's three sizes.
void WriteSize(CArchiveWriter& ar, const QSize& size)
{
    ar.WriteInt32(size.width());
    ar.WriteInt32(size.height());
}

// Builds the expected bytes by writing every field of the contents through CArchiveWriter, one
// call per field, in the order the writer under test must keep. Each list (tracks, favourites,
// tree directories, sources, clips, and each clip's links) is preceded by its element count as a
// 32-bit integer, so a reader knows how many records follow.
QByteArray ArchiveWriterBytes(const ProjectFileContents& c)
{
    CArchiveWriter ar;
    const ProjectFileHead& head = c.head;
    // The head's 21 fields come first. The offsets in ProjectIoTest follow from this order:
    // project size at byte 46, the time display mode at byte 70 and the track count at byte 118.
    ar.WriteInt32(head.minorVersion);
    ar.WriteUInt16(head.snapshotsType);
    ar.WriteDouble(head.slideShowDuration);
    ar.WriteDouble(head.stillImageDuration);
    ar.WriteDouble(head.liveDuration);
    ar.WriteDouble(head.workAreaStop);
    ar.WriteDouble(head.workAreaStart);
    ar.WriteDouble(head.projectSize);
    ar.WriteDouble(head.timeMark);
    ar.WriteBool(head.exclusiveSolo);
    ar.WriteBool(head.pickRedLine);
    ar.WriteInt32(head.timeDisplayMode);
    ar.WriteDouble(head.rangeStart);
    ar.WriteDouble(head.rangeStop);
    ar.WriteInt32(head.playbackStartType);
    ar.WriteInt32(head.loadClipFilterIndex);
    ar.WriteInt32(head.loadSourceFilterIndex);
    ar.WriteInt32(head.undoDepth);
    ar.WriteInt32(head.repeatClipValue);
    ar.WriteInt32(head.firstVisibleTrack);
    ar.WriteInt32(head.dirViewFilterIndex);
    ar.WriteInt32(qint32(c.tracks.size()));
    for (const ProjectFileTrack& track : c.tracks) {
        ar.WriteUInt32(track.kind);
        ar.WriteInt32(track.height);
        ar.WriteInt32(track.state);
        ar.WriteString(track.name);
        ar.WriteBool(track.shown);
        ar.WriteInt32(track.direction);
        ar.WriteInt32(track.precision);
        ar.WriteInt32(track.regionLeft);
        ar.WriteInt32(track.regionTop);
        ar.WriteInt32(track.regionHeight);
        ar.WriteInt32(track.regionWidth);
        ar.WriteDouble(track.speed);
        ar.WriteInt32(track.number);
        ar.WriteDouble(track.fadeIn);
        ar.WriteDouble(track.fadeOut);
        ar.WriteDouble(track.volume);
    }
    // The window and bar layouts carry no count and are written whatever the lists hold, even when
    // there is no track at all.
    WriteRect(ar, c.window.frameRect);
    WriteRect(ar, c.window.viewerRect);
    ar.WriteInt32(c.window.viewerState);
    const ClipCollectionBarLayout& bar = c.clipCollectionBar;
    ar.WriteInt32(bar.dockState);
    ar.WriteInt32(bar.position.x());
    ar.WriteInt32(bar.position.y());
    WriteSize(ar, bar.verticalSize);
    WriteSize(ar, bar.horizontalSize);
    WriteSize(ar, bar.floatingSize);
    // Both pane arrays are written entry by entry with no count before them, so their fixed length
    // is part of the layout.
    for (bool shown : bar.paneShown)
        ar.WriteBool(shown);
    for (int width : bar.paneWidth)
        ar.WriteInt32(width);
    ar.WriteInt32(qint32(c.favourites.size()));
    for (const ProjectFileFavourite& favourite : c.favourites) {
        ar.WriteString(favourite.name);
        ar.WriteString(favourite.path);
        ar.WriteInt32(favourite.filterIndex);
    }
    ar.WriteInt32(qint32(c.treeDirs.size()));
    for (const ProjectFileTreeDir& dir : c.treeDirs) {
        ar.WriteString(dir.path);
        ar.WriteBool(dir.expanded);
    }
    ar.WriteInt32(qint32(c.sources.size()));
    for (const ProjectFileSource& source : c.sources) {
        ar.WriteInt32(source.number);
        ar.WriteString(source.fullPath);
        ar.WriteString(source.relativePath);
        ar.WriteString(source.name);
        ar.WriteString(source.modified);
        ar.WriteUInt32(source.kind);
        ar.WriteDouble(source.duration);
        ar.WriteUInt32(source.size);
        ar.WriteInt32(source.height);
        ar.WriteInt32(source.width);
    }
    ar.WriteInt32(qint32(c.clips.size()));
    for (const ProjectFileClip& clip : c.clips) {
        ar.WriteInt32(clip.number);
        ar.WriteInt32(clip.sourceNumber);
        ar.WriteInt32(clip.trackNumber);
        ar.WriteBool(clip.selected);
        ar.WriteString(clip.name);
        ar.WriteDouble(clip.sourceLength);
        ar.WriteDouble(clip.start);
        ar.WriteDouble(clip.duration);
        ar.WriteDouble(clip.inPoint);
        ar.WriteDouble(clip.fadeIn);
        ar.WriteDouble(clip.fadeOut);
        ar.WriteDouble(clip.level);
        ar.WriteUInt32(clip.flags);
        ar.WriteBool(clip.fadeInFromTrack);
        ar.WriteBool(clip.fadeOutFromTrack);
        // A clip's links are written as its partners' numbers after their own count. The
        // 100,000-link case is therefore one count followed by 100,000 integers.
        ar.WriteInt32(qint32(clip.links.size()));
        for (qint32 link : clip.links)
            ar.WriteInt32(link);
    }
    return ar.TakeBuffer();
}

// "equal", or where the two first differ.
std::string Difference(const QByteArray& actual, const QByteArray& expected)
{
    // Only the shared prefix is scanned byte by byte. A length mismatch after matching bytes is
    // then reported by size rather than as a byte position.
    const qsizetype common = std::min(actual.size(), expected.size());
    for (qsizetype i = 0; i < common; ++i) {
        // The index of the first mismatch tells which field drifted when read against the order in
        // ArchiveWriterBytes. For example, byte 46 is the head's project size.
        if (actual[i] != expected[i])
            return "first difference at byte " + std::to_string(i) + " of " + std::to_string(expected.size());
    }
    if (actual.size() != expected.size())
        return std::to_string(actual.size()) + " bytes instead of " + std::to_string(expected.size());
    // Tests compare against this literal, so a failure prints the short difference text rather
    // than two large buffers.
    return "equal";
}

// ---- contents

constexpr double kNaNWithPayload = std::bit_cast<double>(quint64(0x7FF8DEADBEEF0001));
// These extremes make a sign, width or byte-order mistake in the writer change bytes that a
// middling value would leave alike.
constexpr qint32 kIntMin = std::numeric_limits<qint32>::min();
constexpr qint32 kIntMax = std::numeric_limits<qint32>::max();
constexpr quint32 kUIntMax = std::numeric_limits<quint32>::max();

// UTF-16 units as they are, lone surrogates included.
QString Units(std::initializer_list<char16_t> units)
{
    // Builds the string straight from the code units with no UTF conversion, so a lone surrogate
    // is kept rather than replaced. The cast relies on QChar being a single 16-bit unit.
    return QString(reinterpret_cast<const QChar*>(units.begin()), qsizetype(units.size()));
}

ProjectFileClip Clip(qint32 number, qint32 track, const QString& name, std::vector<qint32> links = {})
{
    // Sets only number, track, name, start and duration. Start is 100 per number (clip 3 starts at
    // 300), so clips on one track never share a start.
    ProjectFileClip clip;
    clip.number = number;
    clip.trackNumber = track;
    clip.name = name;
    clip.start = 100.0 * number;
    clip.duration = 50.0;
    clip.links = std::move(links);
    return clip;
}

// The smallest contents a file may hold: a valid head and one video track, with every other list
// empty.
ProjectFileContents OneTrack()
{
    ProjectFileContents c;
    c.head = ValidHead();
    c.tracks.push_back(Track(CTrack::kVideo, 24, QStringLiteral("V"), 0));
    return c;
}

// Every field away from its default, most at an extreme of its type.
ProjectFileContents EveryFieldAtItsExtremes()
{
    // Besides the integer extremes, the doubles cover a NaN with a payload, signed zero, both
    // infinities and subnormals. Each of these has a bit pattern that a round trip through another
    // type or through text would lose.
    ProjectFileContents c;
    ProjectFileHead& h = c.head;
    h.minorVersion = kIntMin;
    h.snapshotsType = 0xFFFF;
    h.slideShowDuration = kNaNWithPayload;
    h.stillImageDuration = -0.0;
    h.liveDuration = std::numeric_limits<double>::infinity();
    h.workAreaStop = -std::numeric_limits<double>::infinity();
    h.workAreaStart = std::numeric_limits<double>::denorm_min();
    h.projectSize = std::numeric_limits<double>::max();
    h.timeMark = std::numeric_limits<double>::lowest();
    h.exclusiveSolo = true;
    h.pickRedLine = true;
    h.timeDisplayMode = kIntMax;
    h.rangeStart = 1.0 / 3.0;
    h.rangeStop = 1e300;
    h.playbackStartType = -1;
    h.loadClipFilterIndex = kIntMin;
    h.loadSourceFilterIndex = kIntMax;
    h.undoDepth = 0x01020304;
    h.repeatClipValue = -2;
    h.firstVisibleTrack = 0x7F000001;
    h.dirViewFilterIndex = 0x80000001;
    ProjectFileTrack t;
    t.kind = kUIntMax;
    t.height = kIntMin;
    t.state = kIntMax;
    t.name = QStringLiteral("x");
    t.shown = false;
    t.direction = -7;
    t.precision = 0x10000;
    t.regionLeft = kIntMin;
    t.regionTop = kIntMax;
    t.regionHeight = -1;
    t.regionWidth = 0x12345678;
    t.speed = kNaNWithPayload;
    t.number = kIntMin;
    t.fadeIn = -0.0;
    t.fadeOut = std::numeric_limits<double>::min();
    t.volume = -1e-300;
    c.tracks.push_back(t);
    c.window.frameRect = {kIntMin, kIntMax, -1, 0x01020304};
    c.window.viewerRect = {kIntMax, kIntMin, 0x7F7F7F7F, -0x7F7F7F7F};
    c.window.viewerState = kIntMin;
    ClipCollectionBarLayout& bar = c.clipCollectionBar;
    bar.dockState = kIntMax;
    bar.position = QPoint(kIntMin, kIntMax);
    bar.verticalSize = QSize(kIntMin, -1);
    bar.horizontalSize = QSize(kIntMax, 0);
    bar.floatingSize = QSize(0x01020304, 0x05060708);
    // Only panes 0 and 2 are hidden, so the written flags are not all one value and a swap in
    // their order would show.
    bar.paneShown[0] = false;
    bar.paneShown[2] = false;
    bar.paneWidth[0] = kIntMin;
    bar.paneWidth[1] = -1;
    bar.paneWidth[2] = kIntMax;
    c.favourites.push_back({QStringLiteral("fav"), QStringLiteral("/f"), kIntMin});
    c.treeDirs.push_back({QStringLiteral("/t"), true});
    c.treeDirs.push_back({QString(), false}); // an empty slot
    ProjectFileSource s;
    s.number = kIntMax;
    s.fullPath = QStringLiteral("/m/a.avi");
    s.relativePath = QStringLiteral("a.avi");
    s.name = QStringLiteral("a.avi");
    s.modified = QStringLiteral("01/02/2003 04:05:06");
    s.kind = kUIntMax;
    s.duration = kNaNWithPayload;
    s.size = kUIntMax;
    s.height = kIntMin;
    s.width = kIntMax;
    c.sources.push_back(s);
    // The links include both integer extremes, zero and -1. The writer copies them as plain
    // numbers without looking them up among the clips.
    ProjectFileClip k = Clip(kIntMax, kIntMin, QStringLiteral("k"), {kIntMin, kIntMax, 0, -1});
    k.sourceNumber = -1;
    k.selected = true;
    k.sourceLength = -0.0;
    k.start = kNaNWithPayload;
    k.duration = std::numeric_limits<double>::infinity();
    k.inPoint = -1e-310;
    k.fadeIn = std::numeric_limits<double>::max();
    k.fadeOut = std::numeric_limits<double>::lowest();
    k.level = 0.5;
    k.flags = kUIntMax;
    k.fadeInFromTrack = true;
    k.fadeOutFromTrack = true;
    c.clips.push_back(k);
    return c;
}

// Texts of every kind in every field that holds one.
ProjectFileContents Texts(const QStringList& texts)
{
    // OneTrack gives the valid head; its track is dropped so that each text gets a track of its
    // own, numbered by position.
    ProjectFileContents c = OneTrack();
    c.tracks.clear();
    for (const QString& text : texts) {
        // Each text goes into a track name, a favourite's name and path, a tree directory, all
        // four text fields of a source and a clip name, so every place that writes a string sees
        // it.
        c.tracks.push_back(Track(CTrack::kAudio, 48, text, int(c.tracks.size())));
        c.favourites.push_back({text, text, 0});
        c.treeDirs.push_back({text, true});
        ProjectFileSource s;
        s.fullPath = s.relativePath = s.name = s.modified = text;
        c.sources.push_back(s);
        // Clip numbers start at 1 and rise with each text. All the clips sit on track 0, and Clip
        // spreads their starts.
        c.clips.push_back(Clip(qint32(c.clips.size()) + 1, 0, text));
    }
    return c;
}

// Lengths around each change of the length form, in bytes of UTF-8 and in UTF-16 units.
QStringList TextsAtTheLengthBoundaries()
{
    QStringList texts;
    // Each run of three lengths brackets one change of form. 70000 goes past the last one.
    for (int length : {0, 1, 84, 85, 86, 254, 255, 256, 764, 765, 766, 65533, 65534, 65535, 70000})
        texts.append(QString(length, u'a'));
    // Two bytes a character: 127 make 254 bytes, 128 make 256; 32767 make 65534.
    for (int length : {127, 128, 32766, 32767})
        texts.append(QString(length, QChar(0xE9)));
    // Three bytes a character: 84 make 252, 85 make 255; 21845 make 65535.
    for (int length : {84, 85, 21844, 21845})
        texts.append(QString(length, QChar(0x6C34)));
    return texts;
}

} // namespace

TEST(ProjectFileWriterTest, WritesTheArchiveWritersBytesForEveryFieldRecordAndText)
{
    // A high surrogate between two letters. It is used alone here and, further down, after a
    // 300-unit run, so it falls inside both a short and a long length form.
    const QString lone = Units({u'a', 0xD800, u'b'});
    const struct
    {
        const char* what;
        ProjectFileContents contents;
    } cases[] = {
        {"one track and nothing else", OneTrack()},
        {"no track at all", [] {
             // The same head with the track list emptied. The writer must still write a zero track
             // count.
             ProjectFileContents c = OneTrack();
             c.tracks.clear();
             return c;
         }()},
        {"every field at an extreme of its type", EveryFieldAtItsExtremes()},
        {"texts beyond ASCII", Texts({QStringLiteral("Élan vidéo"), QStringLiteral("夜の海"),
                                      QStringLiteral("🎬 take 2 — ½"), QString(u'\0') + QStringLiteral("after a NUL"),
                                      QString(QChar(0xFEFF)) + QStringLiteral("after a byte-order mark"),
                                      QStringLiteral("🎥").repeated(150)})},
        {"lone surrogates, short and long", Texts({Units({0xD800}), Units({0xDC00}), lone, Units({u'x', 0xDBFF}),
                                                   Units({0xDFFF, 0xD800}), QString(300, u'q') + lone,
                                                   QString(100000, u'r') + Units({0xD834})})},
        {"texts at the boundaries of the length forms", Texts(TextsAtTheLengthBoundaries())},
        {"the largest counts: 100,000 clips on 20 tracks, some empty, and a clip of 100,000 links", [] {
             // 100,000 clips and a clip of 100,000 links take the counts and the buffer far beyond
             // any other case.
             ProjectFileContents c;
             c.head = ValidHead();
             for (int t = 0; t < 20; ++t)
                 c.tracks.push_back(Track(t % 2 ? CTrack::kAudio : CTrack::kVideo, 48, QStringLiteral("Track %1").arg(t + 1), t));
             for (int i = 0; i < 1000; ++i) {
                 c.favourites.push_back({QStringLiteral("fav %1").arg(i), QStringLiteral("/f/%1").arg(i), i});
                 // Every third tree directory (i divisible by 3) is an empty QString, so empty
                 // slots sit among filled ones. The expanded flag alternates with i.
                 c.treeDirs.push_back({i % 3 ? QStringLiteral("/t/%1").arg(i) : QString(), i % 2 == 0});
             }
             // Clips go onto tracks 0 to 15 only, so tracks 16 to 19 stay empty. Odd clips link to
             // the next number and even ones to the one before: clip 1 links 2 and clip 2 links 1.
             for (qint32 i = 1; i <= 100000; ++i)
                 c.clips.push_back(Clip(i, (i - 1) % 16, QStringLiteral("clip %1").arg(i), i % 2 ? std::vector<qint32>{i + 1} : std::vector<qint32>{i - 1}));
             // The last clip's single link is replaced by 100,000 links numbered 1 to 100,000.
             c.clips.back().links.resize(100000);
             for (qint32 i = 0; i < 100000; ++i)
                 c.clips.back().links[std::size_t(i)] = i + 1;
             return c;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both bytes come from the same contents, so any difference comes from the writers alone.
        const QByteArray expected = ArchiveWriterBytes(c.contents);
        // CProjectFile::Write is the one-buffer writer under test.
        const QByteArray written = CProjectFile::Write(c.contents);
        EXPECT_EQ(Difference(written, expected), "equal") << "the layout of the file may not change";
        EXPECT_LE(CProjectFile::EstimatedBytes(c.contents), written.size())
            << "the estimate is the least the file takes, so that it is never reserved twice over";
    }
}

// Reads back what Write produced and compares the whole contents, so a text changed on the way out
// (for example, a lone surrogate replaced) fails the equality.
TEST(ProjectFileWriterTest, EveryTextReadsBackAsItWasLoneSurrogatesIncluded)
{
    // A file's 16-bit text can hold a lone surrogate; a save must not turn it into another text.
    const QString lone = Units({u'a', 0xD800, u'b'});
    const ProjectFileContents contents =
        Texts({QStringLiteral("plain"), QStringLiteral("🎬 take 2"), Units({0xDC00}), lone, Units({0xDFFF, 0xD800}),
               QString(300, u'q') + lone, QString(70000, u'r') + Units({0xD834})});
    ProjectFileContents read;
    // ASSERT stops the test here if Read rejects the bytes, because comparing a half-filled result
    // would only mislead.
    ASSERT_TRUE(CProjectFile::Read(CProjectFile::Write(contents), read).Ok());
    EXPECT_TRUE(read == contents);
}

TEST(ProjectFileWriterTest, GrowsFromNoRoomToTheSameBytes)
{
    // No estimate at all: every record makes room for itself.
    const ProjectFileContents contents = Texts(TextsAtTheLengthBoundaries());
    // A default-constructed writer has reserved nothing. Settings, then the clip count, then each
    // clip are written in the same order ArchiveWriterBytes uses.
    CProjectFileWriter writer;
    // The whole output must match the reference, so WriteSettings has to cover everything up to
    // and including the sources: only the clips follow it here.
    CProjectFile::WriteSettings(writer, contents);
    writer.WriteCount(contents.clips.size());
    for (const ProjectFileClip& clip : contents.clips)
        writer.WriteClip(clip);
    EXPECT_EQ(Difference(writer.TakeBytes(), ArchiveWriterBytes(contents)), "equal");
    // Checked after TakeBytes, so a writer that is used again after a take starts from zero bytes.
    EXPECT_EQ(writer.Size(), 0) << "taking the bytes empties the writer";
}

// ---- the save, straight from the project

class ProjectSaveBytesTest : public ::testing::Test
{
protected:
    // Every test here writes into the temporary directory. An ASSERT in SetUp ends the test before
    // its body when the directory could not be made.
    void SetUp() override { ASSERT_TRUE(dir.IsValid()); }

    CProjectDir dir;
    // Collects any message box the save shows; the save test expects none.
    CRecordingUiServices ui;
};

TEST_F(ProjectSaveBytesTest, TheSaveWritesTheBytesOfTheGatheredContents)
{
    const QString media = dir.MakeDir(QStringLiteral("media"));
    CStrovanderDoc doc;
    doc.m_nTimeDisplayMode = 2;
    doc.m_dTimeMark = 1234.5;
    doc.m_bExclusiveSolo = true;
    // A favourite whose path holds a non-ASCII character, so the saved text needs more than one
    // byte per character.
    doc.m_favourites.push_back(std::make_unique<CFvrDirObject>(QStringLiteral("/fav/é"), QStringLiteral("Lieblings"), 1));
    doc.m_treeDirs.push_back(std::make_unique<CTreeNodeInfo>(QStringLiteral("/tree"), CTreeNodeInfo::kPlainImage, 1));
    doc.m_treeDirs.push_back(nullptr); // an empty slot keeps its record
    // Marks stay out of the file: the bytes are those of the contents all the same.
    doc.m_state.AddMark(std::make_unique<CUMark>(500.0));
    // AddMark returns the mark, so its name can be set in place. Only this second mark gets a
    // name.
    doc.m_state.AddMark(std::make_unique<CUMark>(9000.0))->m_strName = QStringLiteral("Schluss");

    // Inside the project's directory (a relative path), outside it, and one the collection lost.
    doc.m_sources.push_back(std::make_unique<CSrc>(media + QStringLiteral("/voilà.avi"), QStringLiteral("voilà.avi")));
    doc.m_sources.push_back(std::make_unique<CSrc>(QStringLiteral("/elsewhere/水.wav"), QStringLiteral("水.wav")));
    // Both sources get the same media values, so in the file they differ only in path and name.
    for (const auto& source : doc.m_sources) {
        source->m_nKind = CSrc::kVideo | CSrc::kMovie;
        source->m_dDuration = 60000.0;
        source->m_nSize = 123456;
        source->m_nWidth = 640;
        source->m_nHeight = 480;
        source->m_strModified = QStringLiteral("02/03/2021 04:05:06");
    }
    // lostSource is never added to doc.m_sources, so the clip placed on it has no number in the
    // collection.
    CSrc lostSource(QStringLiteral("/gone.avi"), QStringLiteral("gone.avi"));

    // The document starts with its default tracks. Removing them leaves the file with exactly
    // these five, in this order.
    doc.m_state.DeleteAllTracks();
    const quint32 kinds[] = {CTrack::kVideo, CTrack::kAudio, CTrack::kMovingTitle, CTrack::kAudio, CTrack::kSlideTitle};
    for (quint32 kind : kinds) {
        auto track = std::make_unique<CTrack>(kind, 48);
        // Names count from 1, using the track count before the append: the first track gets number
        // 1.
        track->m_strName = QStringLiteral("Spur %1 — ü").arg(doc.m_state.GetTrackCount() + 1);
        track->m_dFadeIn = 10.0;
        doc.m_state.AppendTrack(std::move(track));
    }
    // Builds a clip on the given source, inserts it into the track in order of start, and returns
    // the inserted CFilm so it can be linked. The track keeps ownership of it.
    const auto place = [&](int track, double start, CSrc* source, const QString& name) {
        auto clip = std::make_unique<CFilm>(source);
        clip->m_dStart = start;
        clip->m_dDuration = 400.0;
        clip->m_dInPoint = 25.0;
        clip->m_dLevel = 0.75;
        clip->m_nFlags = CSrc::kVideo | CSrc::kMovie;
        clip->m_strName = name;
        return doc.m_state.GetTrack(track)->InsertClipSorted(std::move(clip));
    };
    CFilm* a = place(0, 0.0, doc.m_sources[0].get(), QStringLiteral("Anfang"));
    // A 300-unit name of one non-ASCII character, long enough to need a longer length form than
    // the other names.
    CFilm* b = place(0, 1000.0, doc.m_sources[1].get(), QString(300, QChar(0x6C34)));
    CFilm* c = place(3, 0.0, doc.m_sources[1].get(), QString());
    // Only the lost-source clip is selected. It is the fourth record, whose source number is
    // checked to be -1.
    place(3, 2000.0, &lostSource, QStringLiteral("of a lost source"))->m_bSelected = true;
    a->LinkWith(c); // a link to a later track
    b->LinkWith(c);
    // A clip outside the project (destroyed first, which unlinks it): its link is left out.
    CFilm outside(doc.m_sources[0].get());
    // Its link puts on a's link list a clip that no track owns. The gathered contents must leave
    // that link out, as checked on clips[0].links.
    outside.LinkWith(a);
    // Tracks 1, 2 and 4 stay empty.

    CProjectIo io(doc);
    const QString path = dir.Path(QStringLiteral("saved.svl"));
    // The save must succeed and show nothing, so the bytes read back are the file exactly as
    // SaveProject wrote it.
    ASSERT_TRUE(io.SaveProject(path));
    EXPECT_TRUE(ui.Messages().empty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // Gathered after the save from the same unchanged document, so these contents describe what
    // was written.
    const ProjectFileContents contents = io.CollectContents();
    ASSERT_EQ(contents.clips.size(), 4u);
    // Clips are numbered from 1 in track order: a=1 and b=2 on track 0, c=3 and the lost-source
    // clip=4 on track 3. That makes a's written links {3}.
    ASSERT_EQ(contents.clips[0].links, (std::vector<qint32>{3})) << "the outside clip has no number to write";
    ASSERT_EQ(contents.clips[3].sourceNumber, -1) << "a source outside the collection has no number either";
    // The file must equal the reference writer's bytes for the gathered contents, and
    // ProjectFileBytes must give the same bytes again without writing a file.
    EXPECT_EQ(Difference(saved, ArchiveWriterBytes(contents)), "equal");
    EXPECT_EQ(Difference(io.ProjectFileBytes(), saved), "equal");
}
