// Saving and opening projects: round trips, failed saves and opens, sources re-found on disk or
// through the missing-source dialogs, and the frame's and the bar's part.
#include "tests/model/ProjectFixtures.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectFile.h"
#include "model/file/ProjectIo.h"
#include "model/file/ProjectPaths.h"
#include "model/file/SourceProbe.h"
#include "model/project/ClipDurations.h"
#include "model/project/Film.h"
#include "model/project/FvrDirObject.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/UMark.h"
#include "model/project/UndoManager.h"
#include "platform/RecordingUiServices.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/WithoutFileModeOverride.h"
#include "tests/support/MediaFixtures.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <utility>

#include <sys/stat.h>

using namespace ProjectFixtures;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened for writing (truncating it) and every byte went out.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Makes a FIFO with owner-only access. Tests put it where a regular file is expected, since
// opening it for reading would block until a writer came.
bool MakeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Joins caption and text with ": " for each recorded box, the form that the expected message lists
// use.
QStringList MessageTexts(const CRecordingUiServices& ui)
{
    QStringList texts;
    for (const auto& call : ui.Messages())
        texts.append(call.caption + QStringLiteral(": ") + call.text);
    return texts;
}

class ProjectIoTest : public ::testing::Test
{
protected:
    // Video standard and clip durations are shared settings. They are reset both before and after
    // each test, so one test's changes never reach another.
    void SetUp() override
    {
        SetDefaultVideoStandard();
        SetDefaultClipDurations();
        ASSERT_TRUE(dir.IsValid());
    }
    void TearDown() override
    {
        SetDefaultVideoStandard();
        SetDefaultClipDurations();
    }

    // A real sound file, and a source that describes it as a probe does (so opening finds nothing
    // to tell).
    QString WriteWav(const QString& relative)
    {
        // The parent directories are made first because the relative path may be nested, as
        // "new/a.wav" is.
        const QString path = dir.Path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        // EXPECT rather than ASSERT, because this helper returns a value. The path comes back even
        // when writing failed.
        EXPECT_TRUE(MediaFixtures::WriteMovie(path, MediaFixtures::PcmWav(), &error)) << error.toStdString();
        return path;
    }
    // The source's name, date, kind, duration and size come from ProbeSourceFile on the real file,
    // so a later open that probes it again finds nothing to report. fullPath and relativePath are
    // set separately so tests can point them elsewhere.
    static ProjectFileSource SourceOf(const QString& path, const QString& storedRelative, qint32 number)
    {
        CSrc probed;
        EXPECT_TRUE(ProbeSourceFile(path, probed, {})) << path.toStdString();
        ProjectFileSource source;
        source.number = number;
        source.fullPath = path;
        source.relativePath = storedRelative;
        source.name = probed.m_strName;
        source.modified = probed.m_strModified;
        source.kind = probed.m_nKind;
        source.duration = probed.m_dDuration;
        source.size = probed.m_nSize;
        return source;
    }
    // A plain file standing for a source whose stored modified text matches it.
    ProjectFileSource PlainSource(const QString& relative, const QString& stored, qint32 number)
    {
        ProjectFileSource source;
        source.number = number;
        source.fullPath = dir.WriteFile(relative);
        source.relativePath = stored;
        source.name = LastPathComponent(relative);
        source.modified = CProjectDir::kModifiedText();
        // An audio movie kind, which a name ending in .wav allows. A moved-project test notes that
        // any other kind would be probed again, and these plain files are no media.
        source.kind = CSrc::kAudio | CSrc::kMovie;
        source.duration = 1000.0;
        source.size = 4;
        return source;
    }
    static ProjectFileClip ClipOf(qint32 number, qint32 source, qint32 track, double start, std::vector<qint32> links = {})
    {
        // Every clip lasts 100 over a 1000-long source with audio flags. Only number, source,
        // track, start and links vary between calls.
        ProjectFileClip clip;
        clip.number = number;
        clip.sourceNumber = source;
        clip.trackNumber = track;
        clip.sourceLength = 1000.0;
        clip.start = start;
        clip.duration = 100.0;
        clip.flags = CSrc::kAudio | CSrc::kMovie;
        clip.links = std::move(links);
        return clip;
    }
    // A file of the six default kinds of track and the given sources and clips.
    QString WriteProject(const QString& relative, std::vector<ProjectFileSource> sources,
                         std::vector<ProjectFileClip> clips)
    {
        ProjectFileContents contents;
        contents.head = ValidHead();
        // Track 0 is video, tracks 1 and 2 are audio and track 3 a slide title. The tests put
        // their clips on tracks 1 and 2.
        const quint32 kinds[] = {CTrack::kVideo, CTrack::kAudio, CTrack::kAudio, CTrack::kSlideTitle};
        for (int i = 0; i < 4; ++i)
            contents.tracks.push_back(Track(kinds[i], 48, QStringLiteral("T%1").arg(i), i));
        contents.sources = std::move(sources);
        contents.clips = std::move(clips);
        const QString path = dir.Path(relative);
        // The bytes come from BuildProjectBytes and are written raw, without SaveProject. Tests
        // can therefore store contents a save would refuse or change.
        EXPECT_TRUE(WriteAll(path, BuildProjectBytes(contents)));
        return path;
    }
    static QStringList SourcePaths(const CStrovanderDoc& doc)
    {
        QStringList paths;
        // Collection order, which the tests compare against: found sources first, then those the
        // user settled.
        for (const auto& source : doc.m_sources)
            paths.append(source->m_strPath);
        return paths;
    }

    // Each test gets a fresh directory, a recording UI and a default document with its io. Tests
    // that need a second document build their own.
    CProjectDir dir;
    CRecordingUiServices ui;
    CStrovanderDoc doc;
    CProjectIo io{doc};
};

// A project with something in every part: settings, tracks of every kind, sources inside and
// outside the project's directory, clips linked across tracks, favourites, tree directories.
void FillRichProject(CStrovanderDoc& doc, const CProjectDir& dir, const CProjectDir& elsewhere)
{
    // Every setting is moved away from its default, so a round trip that drops one of them shows.
    doc.m_state.SetVisibleRange(2000.0, 9000.0);
    doc.m_dProjectSize = 60000.0;
    doc.m_dTimeMark = 4321.0;
    doc.m_nTimeDisplayMode = CStrovanderDoc::kTimeSmpte;
    doc.BuildZoomScaleTable();
    doc.SetRange(1000.0, 3000.0);
    doc.m_bPickRedLine = true;
    doc.m_nPlaybackStartType = 0;
    doc.SetUndoDepthSetting(12);
    doc.m_nRepeatClipValue = 4;
    doc.m_nFirstVisibleTrack = 2;
    doc.m_nDirViewFilterIndex = 1;
    doc.m_nSnapshotsType = 0x102;
    // A global rather than a document member. The round-trip test checks it again after the open.
    g_dSlideShowDuration = 7000.0;
    // Indices 5 and 2 are among the six default tracks a new document has.
    CTrack* moving = doc.m_state.GetTrack(5);
    moving->m_nDirection = 3;
    moving->m_nPrecision = 2;
    moving->m_nTitleX = 5;
    moving->m_nTitleWidth = 700;
    moving->m_dSpeed = 2.25;
    CTrack* audio = doc.m_state.GetTrack(2);
    audio->m_nState = CTrack::kStateSolo;
    audio->m_dVolume = 0.25;
    audio->m_dFadeIn = 40.0;
    doc.m_state.GetTrack(1)->m_bShown = false;

    // Two files inside the project's directory and one in another directory, so the save writes
    // both relative and full paths.
    const QString paths[] = {dir.WriteFile(QStringLiteral("media/a.avi")), dir.WriteFile(QStringLiteral("media/sub/b.wav")),
                             elsewhere.WriteFile(QStringLiteral("c.png"))};
    const quint32 kinds[] = {CSrc::kVideo | CSrc::kAudio | CSrc::kMovie, CSrc::kAudio | CSrc::kMovie, CSrc::kVideo};
    for (int i = 0; i < 3; ++i) {
        auto source = std::make_unique<CSrc>(paths[i], LastPathComponent(paths[i]));
        source->m_strModified = CProjectDir::kModifiedText();
        source->m_nKind = kinds[i];
        // The third source gets zero duration and the second zero width and height; the others
        // carry media values.
        source->m_dDuration = i == 2 ? 0.0 : 8000.0;
        source->m_nSize = 4;
        source->m_nWidth = i == 1 ? 0 : 64;
        source->m_nHeight = i == 1 ? 0 : 48;
        doc.m_sources.push_back(std::move(source));
    }
    // Builds and inserts a clip as in the writer test. Its fade-in scales with the start: start
    // 1000 gives fade-in 10.
    const auto place = [&](int track, int source, double start, double duration, quint32 flags) {
        auto clip = std::make_unique<CFilm>(doc.m_sources[std::size_t(source)].get());
        clip->m_dStart = start;
        clip->m_dDuration = duration;
        clip->m_nFlags = flags;
        clip->m_strName = QStringLiteral("clip on %1 at %2").arg(track).arg(start);
        clip->m_dFadeIn = start / 100.0;
        clip->m_dLevel = 0.5;
        return doc.m_state.GetTrack(track)->InsertClipSorted(std::move(clip));
    };
    // Source 0 gets four clips (video, sound, video2 and the selected one), the use count of 4 the
    // round trip expects.
    CFilm* video = place(0, 0, 1000.0, 2000.0, CSrc::kVideo | CSrc::kMovie);
    CFilm* sound = place(2, 0, 1000.0, 2000.0, CSrc::kAudio | CSrc::kMovie);
    CFilm* sound2 = place(3, 1, 500.0, 1500.0, CSrc::kAudio | CSrc::kMovie);
    CFilm* video2 = place(1, 0, 5000.0, 1000.0, CSrc::kVideo | CSrc::kMovie);
    CFilm* slide = place(4, 2, 0.0, 7000.0, CSrc::kVideo);
    place(0, 0, 4000.0, 500.0, CSrc::kVideo | CSrc::kMovie)->m_bSelected = true;
    ASSERT_TRUE(video && sound && sound2 && video2 && slide);
    // video, sound and sound2 are linked to one another across tracks 0, 2 and 3; video2 and slide
    // form a separate pair.
    video->LinkWith(sound);
    video->LinkWith(sound2);
    sound->LinkWith(sound2);
    video2->LinkWith(slide);
    sound2->m_bFadeInFromTrack = true;
    // Use counts are recomputed from the clips just placed, because place does not update them.
    doc.RecountSourceUsage();

    doc.m_favourites.push_back(std::make_unique<CFvrDirObject>(dir.MakeDir(QStringLiteral("media")), QStringLiteral("Media"), 2));
    doc.m_favourites.push_back(std::make_unique<CFvrDirObject>(elsewhere.Path(), QStringLiteral("Elsewhere"), 0));
    doc.m_treeDirs.push_back(std::make_unique<CTreeNodeInfo>(dir.Path(QStringLiteral("media")), 1, 1));
    doc.m_treeDirs.push_back(std::make_unique<CTreeNodeInfo>(elsewhere.Path(), 1, 0));
    // A time mark, which a project file does not keep: the reopened document must have none.
    doc.m_state.AddMark(std::make_unique<CUMark>(1500.0));
    // Marked modified so the test can see the save clear the flag.
    doc.MarkModified();
}

} // namespace

// ---- round trip

TEST_F(ProjectIoTest, SavingAndOpeningGivesBackTheSameProject)
{
    CProjectDir elsewhere;
    FillRichProject(doc, dir, elsewhere);
    const QString first = dir.Path(QStringLiteral("rich.svl"));
    // A successful save clears the modified flag and makes this the document's project path.
    ASSERT_TRUE(io.SaveProject(first));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetProjectPath(), first);
    // Gathered after the save. These contents check the stored paths and are also what the
    // reopened document must give back.
    const ProjectFileContents saved = io.CollectContents();
    EXPECT_EQ(saved.sources[0].relativePath, QStringLiteral("media/a.avi"));
    EXPECT_EQ(saved.sources[1].relativePath, QStringLiteral("media/sub/b.wav"));
    EXPECT_EQ(saved.sources[2].relativePath, saved.sources[2].fullPath); // outside the project's directory

    CStrovanderDoc opened;
    CProjectIo openedIo(opened);
    // A separate document and io open the file from scratch, so nothing carries over from doc.
    ASSERT_EQ(openedIo.OpenProject(first), CProjectIo::OpenResult::Opened);
    EXPECT_TRUE(ui.Messages().empty()) << MessageTexts(ui).join(u'\n').toStdString();
    EXPECT_EQ(openedIo.CollectContents(), saved);
    const QString second = dir.Path(QStringLiteral("again.svl"));
    ASSERT_TRUE(openedIo.SaveProject(second));
    // Saving the reopened project must give the very same bytes, a stricter check than equal
    // contents.
    EXPECT_EQ(ReadAll(second), ReadAll(first));

    // The objects behind the numbers.
    EXPECT_EQ(SourcePaths(opened), SourcePaths(doc));
    EXPECT_EQ(opened.m_sources[0]->m_nUseCount, 4);
    const CTrack* video = opened.m_state.GetTrack(0);
    ASSERT_EQ(video->GetClipCount(), 2);
    // Clip 0 of track 0 is video at start 1000, before the selected clip at 4000. Its two partners
    // are on tracks 2 and 3, in that order.
    const CFilm* linked = video->GetClip(0);
    ASSERT_EQ(linked->GetLinks().size(), 2u);
    EXPECT_EQ(linked->GetLinks()[0]->GetTrack(), opened.m_state.GetTrack(2));
    EXPECT_EQ(linked->GetLinks()[1]->GetTrack(), opened.m_state.GetTrack(3));
    // The partners are still linked to each other, not only to the video clip.
    EXPECT_TRUE(linked->GetLinks()[1]->IsLinkedWith(linked->GetLinks()[0]));
    EXPECT_TRUE(video->GetClip(1)->m_bSelected);
    EXPECT_EQ(opened.m_favourites.size(), 2u);
    EXPECT_EQ(opened.m_nTimeDisplayMode, CStrovanderDoc::kTimeSmpte);
    EXPECT_EQ(g_dSlideShowDuration, 7000.0);
    EXPECT_EQ(opened.GetUndoDepth(), 12);
    EXPECT_TRUE(opened.m_bRangeSet);
    // Time marks, undo and zoom histories are not kept in a project file.
    EXPECT_TRUE(opened.m_state.GetMarks().empty());
    EXPECT_FALSE(opened.CanUndo());

    // The first edit after the open copies only what it changes: its snapshot shares the rest with
    // the state as it was opened.
    const std::shared_ptr<const CUndoSnapshot> openedState = opened.GetUndoManager().ShareBase();
    ASSERT_NE(openedState, nullptr) << "the opened state is the first snapshot's base";
    // The first snapshot is record 0. Nothing has been edited yet, so every track and piece of it
    // must be shared with the opened base.
    ASSERT_TRUE(opened.PushUndo(UndoAction::ClickSelect));
    const CUndoSnapshot& firstEdit = opened.GetUndoManager().GetRecord(0)->GetSnapshot();
    EXPECT_EQ(firstEdit.CountTracksSharedWith(*openedState), firstEdit.GetTrackCount());
    EXPECT_EQ(firstEdit.CountPiecesSharedWith(*openedState), firstEdit.CountPieces());
}

// Each clip's values beside its partners' places (track, index), as an open leaves them.
struct OpenedClip
{
    int track = 0;
    std::vector<std::pair<int, int>> partners;
    // Defaulted equality: the track index and the order of partners both count.
    bool operator==(const OpenedClip&) const = default;
};

// For every clip in track order, records its track and each partner's (track, index) place.
// Comparing these lists between two documents checks links by position rather than by pointer.
std::vector<OpenedClip> OpenedClips(const CStrovanderDoc& doc)
{
    std::vector<OpenedClip> clips;
    const auto placeOf = [&](const CFilm* clip) {
        const int track = doc.m_state.IndexOfTrack(clip->GetTrack());
        return std::make_pair(track, doc.m_state.GetTrack(track)->FindClipIndex(clip));
    };
    for (int t = 0; t < doc.m_state.GetTrackCount(); ++t) {
        for (const auto& clip : doc.m_state.GetTrack(t)->GetClips()) {
            // The track index comes from the clip's own GetTrack, so a clip listed under one track
            // but pointing to another would not match.
            OpenedClip opened{doc.m_state.IndexOfTrack(clip->GetTrack()), {}};
            for (const CFilm* partner : clip->GetLinks())
                opened.partners.push_back(placeOf(partner));
            clips.push_back(opened);
        }
    }
    return clips;
}

TEST_F(ProjectIoTest, OpeningOverAnOpenProjectGivesWhatAFreshDocumentOpens)
{
    // The clips of the project being replaced are made over into the new one's: nothing of theirs
    // may show through, however the two projects differ in size, values and links.
    CProjectDir elsewhere;
    {
        // Saved in its own scope, so this document and its io are gone before any open below.
        CStrovanderDoc rich;
        CProjectIo richIo(rich);
        FillRichProject(rich, dir, elsewhere);
        ASSERT_TRUE(richIo.SaveProject(dir.Path(QStringLiteral("rich.svl"))));
    }
    std::vector<ProjectFileClip> many;
    for (int i = 0; i < 40; ++i) {
        // Clips cycle over tracks 0, 1 and 2, and every fourth one goes onto track 2 again, 100
        // later: i=2 starts at 0 and i=3 at 100 on track 2, i=7 at 300. Durations of 100 keep them
        // from overlapping.
        const int track = i % 4 == 3 ? 2 : i % 4; // none on the slide-show track
        const double start = 200.0 * (i / 4) + (i % 4 == 3 ? 100.0 : 0.0);
        // Clips with i%4==1 link to numbers i and i+2, the clips just before and after them: clip
        // 2 (i=1) links clips 1 and 3.
        many.push_back(ClipOf(i + 1, 1, track, start, i % 4 == 1 ? std::vector<qint32>{i, i + 2} : std::vector<qint32>{}));
    }
    const QString manyPath = WriteProject(QStringLiteral("many.svl"), {PlainSource(QStringLiteral("m.wav"), QStringLiteral("m.wav"), 1)}, many);
    const QString richPath = dir.Path(QStringLiteral("rich.svl"));
    // An empty project: the four tracks and no source or clip.
    const QString emptyPath = WriteProject(QStringLiteral("empty.svl"), {}, {});

    const struct { const char* what; QString before, path; } cases[] = {
        {"the same project again", richPath, richPath},
        {"a smaller project after a larger one", manyPath, richPath},
        {"a larger project after a smaller one", richPath, manyPath},
        {"a project without clips after one with them", manyPath, emptyPath},
        {"a project after one without clips", emptyPath, manyPath},
    };
    // Each case compares a document that opened `before` and then `path` with one that opened
    // `path` alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStrovanderDoc fresh;
        CProjectIo freshIo(fresh);
        ASSERT_EQ(freshIo.OpenProject(c.path), CProjectIo::OpenResult::Opened);
        CStrovanderDoc reused;
        CProjectIo reusedIo(reused);
        ASSERT_EQ(reusedIo.OpenProject(c.before), CProjectIo::OpenResult::Opened);
        for (const auto& track : reused.m_state.GetTracks()) {
            for (const auto& clip : track->GetClips())
                clip->m_bSelected = true; // a value the next file may not set
        }
        ASSERT_EQ(reusedIo.OpenProject(c.path), CProjectIo::OpenResult::Opened);

        EXPECT_EQ(reusedIo.CollectContents(), freshIo.CollectContents());
        EXPECT_EQ(OpenedClips(reused), OpenedClips(fresh)) << "every clip on its track, linked as a fresh open links it";
        // The undo keys go into a set; fewer keys than clips would mean two clips share a key.
        std::set<quint64> keys;
        for (const auto& track : reused.m_state.GetTracks()) {
            for (const auto& clip : track->GetClips())
                keys.insert(clip->GetUndoKey());
        }
        EXPECT_EQ(int(keys.size()), reused.m_state.GetClipCount()) << "every clip has an undo key of its own";
        EXPECT_FALSE(reused.IsModified());
        EXPECT_FALSE(reused.CanUndo());
        // The opened state is the base of the first edit, which Undo takes back.
        const ProjectFileContents opened = reusedIo.CollectContents();
        // Pushed before deleting, so Undo brings back the opened state, which must equal the
        // contents taken right after the open.
        ASSERT_TRUE(reused.PushUndo(UndoAction::DeleteClips));
        for (const auto& track : reused.m_state.GetTracks())
            track->DeleteAllClips();
        ASSERT_TRUE(reused.Undo());
        EXPECT_EQ(reusedIo.CollectContents(), opened);
        EXPECT_EQ(OpenedClips(reused), OpenedClips(fresh));
    }
    // None of the opens in any case may have shown a message.
    EXPECT_TRUE(ui.Messages().empty()) << MessageTexts(ui).join(u'\n').toStdString();
}

TEST_F(ProjectIoTest, WhatAnOpenReplacedIsFreedOnceTheEventLoopRuns)
{
    // The old project's clips that the new one does not take, its sources and its history wait
    // until the open has returned; nothing of them shows in the new project meanwhile, and freeing
    // them later touches none of its clips (a sanitizer run sees any such touch).
    std::vector<ProjectFileClip> many;
    // Even clips go on track 0 and odd ones on track 1, each odd clip linked to the one before:
    // clip 2 (i=1) links clip 1. Starts rise 200 per pair.
    for (int i = 0; i < 40; ++i)
        many.push_back(ClipOf(i + 1, 1, i % 2, 200.0 * (i / 2), i % 2 ? std::vector<qint32>{i} : std::vector<qint32>{}));
    const QString manyPath = WriteProject(QStringLiteral("many.svl"), {PlainSource(QStringLiteral("m.wav"), QStringLiteral("m.wav"), 1)}, many);
    // Three clips on one source, clip 2 linked to clip 1.
    const QString fewPath = WriteProject(QStringLiteral("few.svl"), {PlainSource(QStringLiteral("f.wav"), QStringLiteral("f.wav"), 1)},
                                         {ClipOf(1, 1, 0, 0.0), ClipOf(2, 1, 1, 0.0, {1}), ClipOf(3, 1, 1, 500.0)});
    CStrovanderDoc fresh;
    CProjectIo freshIo(fresh);
    ASSERT_EQ(freshIo.OpenProject(fewPath), CProjectIo::OpenResult::Opened);
    // Lets anything the fresh open left pending run first, so the events processed later belong to
    // the measured document alone.
    QCoreApplication::processEvents();

    CStrovanderDoc doc;
    CProjectIo io(doc);
    ASSERT_EQ(io.OpenProject(manyPath), CProjectIo::OpenResult::Opened);
    // Gives doc an undo history, which the next open must drop.
    ASSERT_TRUE(doc.PushUndo(UndoAction::ClickSelect)) << "a history for the next open to replace";
    QCoreApplication::processEvents();
    // Nothing may be pending before the open under test, so the pending release seen after it
    // comes from that open.
    ASSERT_FALSE(doc.HasReleasePending());

    ASSERT_EQ(io.OpenProject(fewPath), CProjectIo::OpenResult::Opened);
    EXPECT_TRUE(doc.HasReleasePending()) << "the old project is freed after the open, not inside it";
    EXPECT_EQ(io.CollectContents(), freshIo.CollectContents());
    EXPECT_EQ(OpenedClips(doc), OpenedClips(fresh)) << "no clip left over from the old project is linked in";
    EXPECT_FALSE(doc.CanUndo()) << "the old history is gone from the document at once";
    ASSERT_EQ(doc.m_sources.size(), 1u);
    // All three clips of few.svl use its single source.
    EXPECT_EQ(doc.m_sources[0]->m_nUseCount, 3);

    // After the event loop has run, the deferred release is done; the contents and links must be
    // unchanged by it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(doc.HasReleasePending()) << "the event loop frees what went";
    EXPECT_EQ(io.CollectContents(), freshIo.CollectContents());
    EXPECT_EQ(OpenedClips(doc), OpenedClips(fresh));
    // The opened state still undoes as a fresh one does.
    const ProjectFileContents opened = io.CollectContents();
    ASSERT_TRUE(doc.PushUndo(UndoAction::DeleteClips));
    for (const auto& track : doc.m_state.GetTracks())
        track->DeleteAllClips();
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(io.CollectContents(), opened);
    EXPECT_TRUE(ui.Messages().empty()) << MessageTexts(ui).join(u'\n').toStdString();
}

TEST_F(ProjectIoTest, AnOpenedClipNamedAsItsSourceSharesTheSourcesText)
{
    // One copy of each name, not one per clip: a large project's names are most of what its clips
    // hold beyond their values.
    ProjectFileClip named = ClipOf(1, 1, 0, 0.0);
    // This name equals the source's name and so should share its text. The second clip's differs,
    // and the third has none.
    named.name = QStringLiteral("m.wav");
    ProjectFileClip renamed = ClipOf(2, 1, 0, 500.0);
    renamed.name = QStringLiteral("the take I kept");
    ProjectFileClip unnamed = ClipOf(3, 1, 0, 1000.0);
    const QString path = WriteProject(QStringLiteral("names.svl"), {PlainSource(QStringLiteral("m.wav"), QStringLiteral("m.wav"), 1)},
                                      {named, renamed, unnamed});
    CStrovanderDoc doc;
    CProjectIo io(doc);
    ASSERT_EQ(io.OpenProject(path), CProjectIo::OpenResult::Opened);
    const CTrack* track = doc.m_state.GetTrack(0);
    ASSERT_EQ(track->GetClipCount(), 3);
    const QString& sourceName = doc.m_sources[0]->m_strName;
    ASSERT_EQ(sourceName, QStringLiteral("m.wav"));
    EXPECT_EQ(track->GetClip(0)->m_strName, sourceName);
    // Equal constData pointers show the two QStrings share one buffer, not merely equal text.
    EXPECT_EQ(track->GetClip(0)->m_strName.constData(), sourceName.constData()) << "the source's text, shared";
    EXPECT_EQ(track->GetClip(1)->m_strName, QStringLiteral("the take I kept"));
    EXPECT_TRUE(track->GetClip(2)->m_strName.isEmpty());
    ProjectFileContents read;
    ASSERT_TRUE(CProjectFile::Read(ReadAll(path), read).Ok());
    const ProjectFileContents collected = io.CollectContents();
    ASSERT_EQ(collected.clips.size(), read.clips.size());
    for (std::size_t i = 0; i < read.clips.size(); ++i) {
        // The names collected from the document must match the file's, including whether each name
        // is null, so a save writes back the same bytes.
        EXPECT_EQ(collected.clips[i].name, read.clips[i].name) << "a save writes the names as they were read";
        EXPECT_EQ(collected.clips[i].name.isNull(), read.clips[i].name.isNull());
    }
}

TEST_F(ProjectIoTest, AMovedProjectFindsItsMediaBesideIt)
{
    CProjectDir elsewhere;
    const QString project = dir.MakeDir(QStringLiteral("proj"));
    CProjectDir unused;
    {
        CStrovanderDoc original;
        CProjectIo originalIo(original);
        // Both files sit inside proj, one in a subdirectory, so both are stored relative to the
        // project.
        for (const char* name : {"proj/media/a.avi", "proj/b.wav"}) {
            const QString path = dir.WriteFile(QLatin1String(name));
            original.m_sources.push_back(std::make_unique<CSrc>(path, LastPathComponent(path)));
            original.m_sources.back()->m_strModified = CProjectDir::kModifiedText();
            // A kind the files' names allow: any other is put right by probing them, which these
            // stand-ins for media would fail.
            original.m_sources.back()->m_nKind = CSrc::kAudio | CSrc::kMovie;
        }
        ASSERT_TRUE(originalIo.SaveProject(project + QStringLiteral("/p.svl")));
    }
    // Moving keeps the files' times.
    ASSERT_TRUE(QDir().rename(project, dir.Path(QStringLiteral("moved"))));
    // No answers are queued. The test expects no question, since both files are found beside the
    // moved project.
    CScriptedResolver resolver;
    ASSERT_EQ(io.OpenProject(dir.Path(QStringLiteral("moved/p.svl"))), CProjectIo::OpenResult::Opened);
    EXPECT_EQ(SourcePaths(doc), (QStringList{dir.Path(QStringLiteral("moved/media/a.avi")),
                                             dir.Path(QStringLiteral("moved/b.wav"))}));
    EXPECT_TRUE(resolver.questions.empty());
    EXPECT_TRUE(ui.Messages().empty());
}

// ---- failed saves

namespace {

// Writes half of the file through the temporary file, then fails as a full disk would.
class CFailingProjectIo : public CProjectIo
{
public:
    using CProjectIo::CProjectIo;

protected:
    // Opens a QSaveFile on the target and writes half the bytes, but never commits. A QSaveFile
    // destroyed without commit discards its temporary file, so the target stays as it was.
    bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& reason) override
    {
        QSaveFile file(path);
        // When the open fails, false is returned with the reason left empty.
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(bytes.left(bytes.size() / 2));
        reason = QStringLiteral("No space left on device");
        return false; // never committed
    }
};

} // namespace

TEST_F(ProjectIoTest, AFailedSaveLeavesThePreviousFileAndTheDocumentAsTheyWere)
{
    const QString target = dir.Path(QStringLiteral("keep.svl"));
    const QByteArray previous("the previous project, byte for byte");
    const QString asDirectory = dir.MakeDir(QStringLiteral("a directory.svl"));
    const QString asFifo = dir.Path(QStringLiteral("pipe.svl"));
    ASSERT_TRUE(MakeFifo(asFifo));

    // In the second case the check fails on the time display mode, 7, at byte 70. That is where
    // the mode sits after a 4-byte version, a 2-byte field, seven doubles and two four-byte bools.
    const struct
    {
        const char* what;
        QString path;
        bool injectFailure;
        bool unreadableState;
        QString reason; // the message's second line
    } cases[] = {
        {"the write fails", target, true, false, QStringLiteral("No space left on device")},
        {"the document holds what no file may", target, false, true,
         QStringLiteral("time display mode 7 is outside 0..2 (byte 70)")},
        {"a directory is in the way", asDirectory, false, false, asDirectory + QStringLiteral(" is not a regular file")},
        {"a FIFO is in the way", asFifo, false, false, asFifo + QStringLiteral(" is not a regular file")},
    };
    for (const auto& c : cases) {
        // Each case starts with known bytes in the target and records the listing, which must be
        // unchanged after the failed save, with no temporary file left.
        ASSERT_TRUE(WriteAll(target, previous));
        // QDir::System makes the FIFO show in the listing.
        const QStringList entries = QDir(dir.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        CStrovanderDoc edited;
        edited.SetProjectPath(QStringLiteral("/earlier/project.svl"));
        edited.MarkModified();
        if (c.unreadableState)
            edited.m_nTimeDisplayMode = 7;
        // Two ios over the same document; the case decides which one saves.
        CFailingProjectIo failing(edited);
        CProjectIo plain(edited);
        ui.Clear();

        EXPECT_FALSE(c.injectFailure ? failing.SaveProject(c.path) : plain.SaveProject(c.path)) << c.what;
        EXPECT_EQ(ReadAll(target), previous) << c.what;
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), entries) << c.what;
        EXPECT_TRUE(edited.IsModified()) << c.what;
        EXPECT_EQ(edited.GetProjectPath(), QStringLiteral("/earlier/project.svl")) << c.what;
        // The directory follows the kept path: "/earlier" for "/earlier/project.svl".
        EXPECT_EQ(edited.GetProjectDir(), QStringLiteral("/earlier")) << c.what;
        ASSERT_EQ(ui.Messages().size(), 1u) << c.what;
        EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("Can't save the active project\n") + c.reason) << c.what;
        EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Save project"));
        EXPECT_EQ(ui.Messages()[0].icon, MsgIcon::Error);
    }
    // The directory and the FIFO in the way are still there, of the same kind, after all the
    // cases.
    EXPECT_TRUE(QFileInfo(asDirectory).isDir());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(asFifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A file-size limit stands for a full disk: the writes fail where the disk would be full. Below the
// write buffer the write itself reports success and only the flush fails; above it the write is
// short.
TEST_F(ProjectIoTest, ASaveOntoAFullDiskKeepsThePreviousFileAndSaysWhy)
{
    const QString target = dir.Path(QStringLiteral("full.svl"));
    const QByteArray previous("the previous project, byte for byte");
    const struct
    {
        const char* what;
        int nameLength; // of the first track, to make the file small or large
        rlim_t limit;
    } cases[] = {
        {"a small project, within the write buffer", 1, 100},
        {"a small project, one byte short", 1, 0}, // the limit is set below from the file's size
        {"a large project, beyond the write buffer", 100'000, 50'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteAll(target, previous));
        CStrovanderDoc edited;
        // A 100,000-unit name makes the third case's file far larger than its 50,000-byte limit.
        // The single-letter name keeps the other files small.
        edited.m_state.GetTrack(0)->m_strName = QString(c.nameLength, u'n');
        edited.SetProjectPath(QStringLiteral("/earlier/project.svl"));
        edited.MarkModified();
        CProjectIo editedIo(edited);
        // The size of the file the save would write, taken from the same gathered contents. The
        // second case sets its limit one byte below it.
        const qsizetype size = CProjectFile::Write(editedIo.CollectContents()).size();
        ASSERT_GT(rlim_t(size), c.limit) << "the file must not fit under the limit";
        const QStringList entries = QDir(dir.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        ui.Clear();
        bool saved = true;
        {
            // A limit of 0 in the table means size - 1, so everything but the last byte fits. The
            // scope lifts the limit before the checks and the successful save below.
            CFileSizeLimit limit(c.limit ? c.limit : rlim_t(size - 1));
            ASSERT_TRUE(limit.Active());
            saved = editedIo.SaveProject(target);
        }
        EXPECT_FALSE(saved) << "a save that did not reach the disk is no success";
        EXPECT_EQ(ReadAll(target), previous) << "the previous file stays exactly as it was";
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), entries)
            << "no temporary file is left behind";
        EXPECT_TRUE(edited.IsModified()) << "closing must still ask to save";
        EXPECT_EQ(edited.GetProjectPath(), QStringLiteral("/earlier/project.svl"));
        ASSERT_EQ(ui.Messages().size(), 1u);
        // EFBIG is the error a write past the file-size limit gives.
        EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("Can't save the active project\n") + qt_error_string(EFBIG))
            << "the second line gives the system's reason: " << ui.Messages()[0].text.toStdString();
        EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Save project"));

        // Once there is room the same save goes through.
        ASSERT_TRUE(editedIo.SaveProject(target));
        // With the limit gone, the file is exactly the size computed before.
        EXPECT_EQ(ReadAll(target).size(), size);
        EXPECT_FALSE(edited.IsModified());
    }
}

// A folder that takes no new file (its permissions, a read-only mount): the save cannot even make
// its temporary file.
TEST_F(ProjectIoTest, ASaveIntoAReadOnlyFolderKeepsThePreviousFileAndSaysWhy)
{
    const QString folder = dir.MakeDir(QStringLiteral("locked"));
    const QString target = folder + QStringLiteral("/kept.svl");
    const QByteArray previous("the previous project, byte for byte");
    ASSERT_TRUE(WriteAll(target, previous));
    CStrovanderDoc edited;
    edited.SetProjectPath(QStringLiteral("/earlier/project.svl"));
    edited.MarkModified();
    CProjectIo io(edited);
    ui.Clear();

    bool saved = true;
    if (!RunWhereFolderIsReadOnly(folder, [&] { saved = io.SaveProject(target); }))
        GTEST_SKIP() << "the folder stays writable here, so the test would show nothing";
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(target), previous) << "the previous file stays exactly as it was";
    // Hidden is included so that a dot-named temporary file would be listed too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.svl")})
        << "no temporary file is left behind";
    EXPECT_TRUE(edited.IsModified()) << "closing must still ask to save";
    EXPECT_EQ(edited.GetProjectPath(), QStringLiteral("/earlier/project.svl"));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("Can't save the active project\n") + qt_error_string(EACCES))
        << ui.Messages()[0].text.toStdString();
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Save project"));
}

TEST_F(ProjectIoTest, AProjectWithoutTracksIsNotSavedAndTheMessageSaysSo)
{
    const QString target = dir.Path(QStringLiteral("empty.svl"));
    // With every track deleted, the save refuses before any file is made.
    doc.m_state.DeleteAllTracks();
    doc.MarkModified();
    EXPECT_FALSE(io.SaveProject(target));
    EXPECT_FALSE(QFileInfo::exists(target)) << "a file of no track would not open again";
    EXPECT_EQ(MessageTexts(ui), QStringList{QStringLiteral("Save project: Can't save the active project\nthe project has no track")});
    EXPECT_TRUE(doc.IsModified());
}

// ---- failed opens

TEST_F(ProjectIoTest, AFileThatIsNoProjectGivesTheUntitledDefaultProject)
{
    ProjectFileContents noTracks;
    noTracks.head = ValidHead();
    const QString sourcePath = dir.WriteFile(QStringLiteral("a.wav"));
    // One audio track, one source and one clip with no name and no link.
    const QByteArray withClips = BuildProjectBytes([&] {
        ProjectFileContents c;
        c.head = ValidHead();
        c.tracks.push_back(Track(CTrack::kAudio, 48, QStringLiteral("A"), 0));
        c.sources.push_back(PlainSource(QStringLiteral("a.wav"), QStringLiteral("a.wav"), 0));
        c.clips.push_back(ClipOf(1, 0, 0, 0.0));
        return c;
    }());
    // The second line of each message says what is wrong and at which byte of the file.
    const struct
    {
        const char* what;
        QByteArray bytes;
        // Expected positions follow the head's field order: version at 0, a 2-byte field at 4,
        // then doubles from 6. Still image duration spans 14–21 and project size 46–53, so a
        // 50-byte cut lands inside project size and the 21-byte line of text inside still image
        // duration. Bools take four bytes, which puts the track count at 118.
        QStringList messages;
    } cases[] = {
        {"no tracks", BuildProjectBytes(noTracks),
         {QStringLiteral("Restore project: Can't restore saved project\nthe file holds no track (byte 118)")}},
        {"cut in the head", withClips.left(50),
         {QStringLiteral("Restore project: Can't restore saved project\nthe file ends inside project size (byte 46)")}},
        // The one clip record (89 bytes: no name, no link) is cut short, so its count is too large.
        {"cut in a clip", withClips.left(withClips.size() - 3),
         {QStringLiteral("Open Project: Data error.\nclip count 1 is more than the rest of the file can hold (byte %1)")
              .arg(withClips.size() - 89 - 4),
          QStringLiteral("Restore project: Can't restore saved project\n"
                         "clip count 1 is more than the rest of the file can hold (byte %1)")
              .arg(withClips.size() - 89 - 4)}},
        // "not " is the version, "a " the thumbnail modes, "project " a tiny slide show duration.
        {"a line of text", QByteArray("not a project at all\n"),
         {QStringLiteral("Restore project: Can't restore saved project\nthe file ends inside still image duration (byte 14)")}},
    };
    // Before each open, the document gets a path, a renamed track, one favourite and the modified
    // flag, so the test can tell what a failed open resets and what it keeps.
    for (const auto& c : cases) {
        const QString path = dir.Path(QStringLiteral("bad.svl"));
        ASSERT_TRUE(WriteAll(path, c.bytes));
        doc.SetProjectPath(QStringLiteral("/earlier/project.svl"));
        doc.m_state.GetTrack(0)->m_strName = QStringLiteral("renamed");
        doc.m_favourites.clear();
        doc.m_favourites.push_back(std::make_unique<CFvrDirObject>(dir.Path(QString()), QStringLiteral("mine"), 0));
        doc.MarkModified();
        ui.Clear();

        // Failed means the file was read and rejected. The document then becomes the untitled
        // default project checked below.
        EXPECT_EQ(io.OpenProject(path), CProjectIo::OpenResult::Failed) << c.what;
        // The user's favourites are settings, not part of the failed file: they stay.
        ASSERT_EQ(doc.m_favourites.size(), 1u) << c.what;
        EXPECT_EQ(doc.m_favourites[0]->m_strName, QStringLiteral("mine"));
        EXPECT_EQ(MessageTexts(ui), c.messages) << c.what << ": " << MessageTexts(ui).join(u'|').toStdString();
        EXPECT_EQ(ui.Messages().back().icon, MsgIcon::Error);
        // The default project, untitled: saving it can never overwrite the damaged file unasked.
        EXPECT_EQ(doc.GetProjectPath(), QString()) << c.what;
        EXPECT_EQ(doc.GetProjectDir(), QString()) << c.what;
        EXPECT_FALSE(doc.IsModified()) << c.what;
        // The six default tracks, with the default name back on the first, no clip, no source and
        // the default work area start.
        ASSERT_EQ(doc.m_state.GetTrackCount(), 6) << c.what;
        EXPECT_EQ(doc.m_state.GetTrack(0)->m_strName, QStringLiteral("Video track number 1"));
        EXPECT_EQ(doc.m_state.GetClipCount(), 0);
        EXPECT_TRUE(doc.m_sources.empty());
        EXPECT_EQ(doc.m_state.GetVisibleStart(), CStrovanderDoc::kDefaultWorkAreaStart);
    }
    EXPECT_FALSE(sourcePath.isEmpty());
}

TEST_F(ProjectIoTest, APathWithoutARegularFileLeavesTheOpenProjectAlone)
{
    const QString fifo = dir.Path(QStringLiteral("pipe.svl"));
    ASSERT_TRUE(MakeFifo(fifo)); // opening it for reading would wait for a writer
    const QString empty = dir.WriteFile(QStringLiteral("empty.svl"), QByteArray());
    const QString directory = dir.MakeDir(QStringLiteral("folder.svl"));
    const QString missing = dir.Path(QStringLiteral("missing.svl"));

    // The document holds one clip on track 2. An open that replaced the project would show as a
    // clip count other than 1.
    auto source = std::make_unique<CSrc>(QStringLiteral("/m/a.wav"), QStringLiteral("a.wav"));
    auto clip = std::make_unique<CFilm>(source.get());
    clip->m_dDuration = 100.0;
    doc.m_sources.push_back(std::move(source));
    ASSERT_TRUE(doc.m_state.GetTrack(2)->InsertClipSorted(std::move(clip)));
    doc.SetProjectPath(QStringLiteral("/earlier/project.svl"));
    doc.MarkModified();
    for (const QString& path : {fifo, empty, directory, missing}) {
        ui.Clear();
        // NotRead, unlike Failed, leaves the document alone: same path, still modified, the clip
        // kept. The message has no second line.
        EXPECT_EQ(io.OpenProject(path), CProjectIo::OpenResult::NotRead) << path.toStdString();
        EXPECT_EQ(MessageTexts(ui), QStringList{QStringLiteral("Restore project: Can't restore saved project")});
        EXPECT_EQ(doc.GetProjectPath(), QStringLiteral("/earlier/project.svl"));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.m_state.GetClipCount(), 1);
    }
}

// ---- sources

TEST_F(ProjectIoTest, AMissingSourceIsLookedForWhereTheUserFoundAnEarlierOne)
{
    const QString newA = WriteWav(QStringLiteral("new/a.wav"));
    const QString newB = WriteWav(QStringLiteral("new/b.wav"));
    // a and b describe the new files as probed, but are stored under gone/, where nothing exists.
    ProjectFileSource a = SourceOf(newA, QStringLiteral("gone/a.wav"), 0);
    ProjectFileSource b = SourceOf(newB, QStringLiteral("gone/b.wav"), 1);
    a.fullPath = dir.Path(QStringLiteral("gone/a.wav"));
    b.fullPath = dir.Path(QStringLiteral("gone/b.wav"));
    const ProjectFileSource here = PlainSource(QStringLiteral("here.wav"), QStringLiteral("here.wav"), 2);
    const QString project = WriteProject(QStringLiteral("p.svl"), {a, b, here},
                                         {ClipOf(1, 0, 1, 0.0, {2}), ClipOf(2, 1, 2, 0.0, {1}), ClipOf(3, 2, 1, 500.0)});

    CScriptedResolver resolver;
    // Each answer chooses a file together with a directory. The directory given with the first is
    // where the second missing source is then looked for, as the candidates check shows.
    resolver.Queue(MissingSourceAnswer::kChosen, newA, dir.Path(QStringLiteral("new/")));
    resolver.Queue(MissingSourceAnswer::kChosen, newB, dir.Path(QStringLiteral("new/")));
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);

    ASSERT_EQ(resolver.questions.size(), 2u);
    EXPECT_FALSE(resolver.questions[0].candidateDialog); // the first one always browses
    EXPECT_EQ(resolver.questions[0].missingFile, dir.Path(QStringLiteral("gone/a.wav")));
    EXPECT_TRUE(resolver.questions[1].candidateDialog);
    EXPECT_EQ(resolver.questions[1].missingFile, dir.Path(QStringLiteral("gone/b.wav")));
    EXPECT_EQ(resolver.questions[1].candidates, QStringList{newB});
    // Sources found at once come first, then those the user settled.
    EXPECT_EQ(SourcePaths(doc), (QStringList{here.fullPath, newA, newB}));
    EXPECT_EQ(doc.m_state.GetClipCount(), 3);
    // The clips of both re-found sources keep their link across tracks 1 and 2.
    EXPECT_TRUE(doc.m_state.GetTrack(1)->GetClip(0)->IsLinkedWith(doc.m_state.GetTrack(2)->GetClip(0)));
    EXPECT_TRUE(ui.Messages().empty()) << MessageTexts(ui).join(u'\n').toStdString();
}

TEST_F(ProjectIoTest, SkipDropsASourceWithItsClipsAndSkipAllStopsTheQuestionsForThisOpenOnly)
{
    const QString wav = WriteWav(QStringLiteral("found/c.wav"));
    std::vector<ProjectFileSource> sources;
    for (int i = 0; i < 3; ++i) {
        // All three sources describe the one real file c.wav, but are stored as gone/0.wav to
        // gone/2.wav, where nothing exists.
        ProjectFileSource source = SourceOf(wav, QStringLiteral("gone/%1.wav").arg(i), i);
        source.fullPath = dir.Path(source.relativePath);
        source.name = QStringLiteral("%1.wav").arg(i);
        sources.push_back(source);
    }
    const QString project = WriteProject(QStringLiteral("p.svl"), sources,
                                         {ClipOf(1, 0, 1, 0.0), ClipOf(2, 1, 1, 200.0), ClipOf(3, 2, 1, 400.0)});
    CScriptedResolver resolver;
    resolver.Queue(MissingSourceAnswer::kSkip);
    resolver.Queue(MissingSourceAnswer::kSkipAll);
    // Skip drops source 0 and its clip. Skip All drops source 1 and, without asking, source 2.
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    // "Skip All" spares the rest of this file's questions: the third source is not asked for.
    EXPECT_EQ(resolver.questions.size(), 2u);
    EXPECT_TRUE(doc.m_sources.empty());
    EXPECT_EQ(doc.m_state.GetClipCount(), 0);
    EXPECT_FALSE(doc.IsModified()) << "the user chose to skip: the file still holds them";

    // The next open asks again, so that no later open loses sources without a word.
    resolver.Queue(MissingSourceAnswer::kSkip);
    resolver.Queue(MissingSourceAnswer::kSkip);
    // Sources 0 and 1 are skipped and source 2 is pointed at c.wav. Questions from both opens add
    // up to 2 + 3 = 5.
    resolver.Queue(MissingSourceAnswer::kChosen, wav, dir.Path(QStringLiteral("found/")));
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    EXPECT_EQ(resolver.questions.size(), 5u) << "every missing source of the second open is asked for";
    EXPECT_EQ(SourcePaths(doc), QStringList{wav});
    ASSERT_EQ(doc.m_state.GetTrack(1)->GetClipCount(), 1);
    // Only clip 3 (start 400), the clip of source 2, remains on track 1.
    EXPECT_EQ(doc.m_state.GetTrack(1)->GetClip(0)->m_dStart, 400.0);
}

TEST_F(ProjectIoTest, AFifoNamedAsASourceIsNeverOpened)
{
    const QString fifo = dir.Path(QStringLiteral("pipe.wav"));
    ASSERT_TRUE(MakeFifo(fifo));
    ProjectFileSource source = PlainSource(QStringLiteral("other.wav"), QStringLiteral("pipe.wav"), 0);
    source.fullPath = fifo; // stored as a FIFO both ways
    const QString project = WriteProject(QStringLiteral("p.svl"), {source}, {ClipOf(1, 0, 1, 0.0)});
    CScriptedResolver resolver;
    resolver.Queue(MissingSourceAnswer::kChosen, fifo, dir.Path()); // and then picked as its file
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    ASSERT_EQ(resolver.questions.size(), 1u);
    EXPECT_EQ(resolver.questions[0].missingFile, fifo);
    // The FIFO is refused both as the stored path and as the chosen file, so the source and its
    // clip are dropped.
    EXPECT_TRUE(doc.m_sources.empty());
    EXPECT_EQ(doc.m_state.GetClipCount(), 0);
}

TEST_F(ProjectIoTest, PathsWrittenOnWindowsAreUnderstood)
{
    // The relative path uses Windows separators. The open finds media/a.wav under the project's
    // directory.
    ProjectFileSource inside = PlainSource(QStringLiteral("media/a.wav"), QStringLiteral("media\\a.wav"), 0);
    inside.fullPath = QStringLiteral("C:\\proj\\media\\a.wav");
    const QString newB = WriteWav(QStringLiteral("new/b.wav"));
    const QString newC = WriteWav(QStringLiteral("new/c.wav"));
    // The drive and network sources store that path as both full and relative path; neither exists
    // here.
    ProjectFileSource drive = SourceOf(newB, QStringLiteral("D:\\clips\\b.wav"), 1);
    drive.fullPath = drive.relativePath;
    ProjectFileSource network = SourceOf(newC, QStringLiteral("\\\\server\\share\\c.wav"), 2);
    network.fullPath = network.relativePath;
    const QString project = WriteProject(QStringLiteral("p.svl"), {inside, drive, network},
                                         {ClipOf(1, 0, 1, 0.0), ClipOf(2, 1, 1, 200.0), ClipOf(3, 2, 2, 0.0)});
    CScriptedResolver resolver;
    resolver.Queue(MissingSourceAnswer::kChosen, newB, dir.Path(QStringLiteral("new/")));
    resolver.Queue(MissingSourceAnswer::kChosen, newC, dir.Path(QStringLiteral("new/")));
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);

    // Only the drive and network sources are asked for; the inside one is found at once.
    ASSERT_EQ(resolver.questions.size(), 2u);
    EXPECT_EQ(resolver.questions[0].missingFile, QStringLiteral("D:\\clips\\b.wav"));
    EXPECT_TRUE(resolver.questions[1].candidateDialog);
    EXPECT_EQ(resolver.questions[1].candidates, QStringList{newC}); // found by its name alone
    EXPECT_EQ(SourcePaths(doc), (QStringList{dir.Path(QStringLiteral("media/a.wav")), newB, newC}));
    EXPECT_EQ(doc.m_state.GetClipCount(), 3);
}

TEST_F(ProjectIoTest, AChangedSourceIsProbedAgainOrLeftOut)
{
    const QString wav = WriteWav(QStringLiteral("changed.wav"));
    ProjectFileSource changed = SourceOf(wav, QStringLiteral("changed.wav"), 0);
    // The stored date differs from the file's and duration 1.0 from a fresh probe's, so this
    // source gets two messages.
    changed.modified = QStringLiteral("01/01/2000 00:00:00");
    changed.duration = 1.0;
    // QString::number keeps six significant digits, so durations are compared at that precision
    // rather than bit for bit.
    const QString expectedDuration = QString::number(SourceOf(wav, QString(), 0).duration);
    // A plain file with a changed date is probed again; being no sound file, it fails and is left
    // out.
    ProjectFileSource broken = PlainSource(QStringLiteral("broken.wav"), QStringLiteral("broken.wav"), 1);
    broken.modified = QStringLiteral("01/01/2000 00:00:00");
    const QString project = WriteProject(QStringLiteral("p.svl"), {changed, broken},
                                         {ClipOf(1, 0, 1, 0.0), ClipOf(2, 1, 1, 300.0)});
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);

    const QStringList messages = MessageTexts(ui);
    // At least three, since the failed probe adds its own box after these.
    ASSERT_GE(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("Load Clip Collection: Source file ") + wav + QStringLiteral(" \n was modified."));
    EXPECT_EQ(messages[1],
              QStringLiteral("Load Clip Collection: Source file ") + wav + QStringLiteral(" \n has different parameters."));
    EXPECT_EQ(messages[2], QStringLiteral("Load Clip Collection: Source file ") + broken.fullPath
                               + QStringLiteral(" \n was modified."));
    // The broken file's probe fails (its own error box) and it is left out with its clip.
    ASSERT_EQ(SourcePaths(doc), QStringList{wav});
    EXPECT_EQ(QString::number(doc.m_sources[0]->m_dDuration), expectedDuration);
    // The stored date is replaced by the one the new probe gives.
    EXPECT_EQ(doc.m_sources[0]->m_strModified, SourceOf(wav, QString(), 0).modified);
    EXPECT_EQ(doc.m_state.GetClipCount(), 1);
}

TEST_F(ProjectIoTest, FavouritesAndSettingsAreKeptWithinWhatThisSystemHas)
{
    const QString media = dir.MakeDir(QStringLiteral("media"));
    const QString file = dir.WriteFile(QStringLiteral("file.txt"));
    ProjectFileContents contents;
    contents.head = ValidHead();
    // Filter indexes out of range, a first visible track past the two tracks and a repeat value of
    // 0.
    contents.head.loadClipFilterIndex = 999;
    contents.head.loadSourceFilterIndex = -2;
    contents.head.dirViewFilterIndex = 999;
    contents.head.firstVisibleTrack = 99;
    contents.head.repeatClipValue = 0;
    contents.tracks = {Track(CTrack::kVideo, 24, QStringLiteral("V"), 0), Track(CTrack::kAudio, 24, QStringLiteral("A"), 1)};
    // Only the first favourite survives: the empty name, the missing path, the regular file and
    // the drive letter are dropped. Its filter index 999 comes back as 0.
    contents.favourites = {{QStringLiteral("Media"), media, 999},
                           {QString(), media, 0},
                           {QStringLiteral("Gone"), dir.Path(QStringLiteral("gone")), 0},
                           {QStringLiteral("A file"), file, 0},
                           {QStringLiteral("Drive"), QStringLiteral("E:"), 0}};
    contents.treeDirs = {{media, true}, {QString(), false}, {dir.Path(QStringLiteral("gone")), true}};
    doc.SetProjectPath(dir.Path(QStringLiteral("p.svl")));
    // LoadProject takes the contents directly, with no file involved.
    ASSERT_TRUE(io.LoadProject(contents));

    ASSERT_EQ(doc.m_favourites.size(), 1u);
    EXPECT_EQ(doc.m_favourites[0]->m_strPath, media);
    EXPECT_EQ(doc.m_favourites[0]->m_nFilterIndex, 0);
    // Out-of-range indexes are brought into range: both load filters give 1, the directory view 0,
    // first visible track 99 gives 1 (the last of two) and repeat value 0 gives 1.
    EXPECT_EQ(doc.m_nLoadClipFilterIndex, 1);
    EXPECT_EQ(doc.m_nLoadSourceFilterIndex, 1);
    EXPECT_EQ(doc.m_nDirViewFilterIndex, 0);
    EXPECT_EQ(doc.m_nFirstVisibleTrack, 1);
    EXPECT_EQ(doc.m_nRepeatClipValue, 1);
    // Without a tree to show them, the tree directories are kept as they came.
    ASSERT_EQ(doc.m_treeDirs.size(), 3u);
    EXPECT_EQ(doc.m_treeDirs[2]->m_strPath, dir.Path(QStringLiteral("gone")));
    EXPECT_EQ(io.CollectContents().treeDirs, contents.treeDirs);
}

// A collection large enough to have its files looked up on helper threads beforehand is checked as
// one source after another would be: found, missing and modified sources alike, and a file that
// goes while a box is up is missed when its turn comes, not found by the look-up made before.
TEST_F(ProjectIoTest, ALargeCollectionIsCheckedAsOneSourceAfterAnotherWouldBe)
{
    class RemovingWhileAsked : public CRecordingUiServices
    {
    public:
        QString doomed; // removed when the first box shows
    protected:
        MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override
        {
            // The first box removes the doomed file. std::exchange clears doomed, so later boxes
            // remove nothing.
            if (!doomed.isEmpty())
                QFile::remove(std::exchange(doomed, QString()));
            return CRecordingUiServices::ShowMessageBox(text, caption, icon, buttons);
        }
    };
    RemovingWhileAsked asked; // over the fixture's, for this test
    // 300 sources: enough, per the test's note, for their files to be looked up on helper threads
    // beforehand.
    constexpr int kSources = 300;
    std::vector<ProjectFileSource> sources;
    for (int i = 0; i < kSources; ++i) {
        const QString name = QStringLiteral("media/s%1.wav").arg(i);
        sources.push_back(PlainSource(name, name, i + 1));
    }
    // Three sources go wrong in different ways: 7's file is deleted before the open, 40's stored
    // date differs, and 250's file is deleted when 40's box shows.
    const int kMissing = 7;
    const int kModified = 40; // its box comes up; its file, no sound file, then fails its probe
    const int kRemovedMeanwhile = 250;
    ASSERT_TRUE(QFile::remove(sources[kMissing].fullPath));
    sources[kModified].modified = QStringLiteral("01/01/2000 00:00:00");
    asked.doomed = sources[kRemovedMeanwhile].fullPath;
    // No clips: only the checks on the sources are under test.
    const QString project = WriteProject(QStringLiteral("p.svl"), sources, {});

    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    QStringList expected;
    for (int i = 0; i < kSources; ++i) {
        if (i != kMissing && i != kModified && i != kRemovedMeanwhile)
            expected.append(sources[std::size_t(i)].fullPath);
    }
    // Source 250 must be missed even though its file existed when any early look-up ran, because
    // 40's box removed it before its turn.
    EXPECT_EQ(SourcePaths(doc), expected) << "each source is found or left out as when looked up in its turn";
    ASSERT_FALSE(asked.Messages().empty());
    EXPECT_TRUE(asked.Messages().front().text.contains(QStringLiteral("was modified")))
        << asked.Messages().front().text.toStdString();
}

TEST_F(ProjectIoTest, ClipsThatOverlapAreLeftOutWithOneMessageAndTheProjectModified)
{
    const ProjectFileSource here = PlainSource(QStringLiteral("here.wav"), QStringLiteral("here.wav"), 0);
    const auto clip = [](qint32 number, qint32 track, double start, double duration, std::vector<qint32> links = {}) {
        ProjectFileClip c = ClipOf(number, 0, track, start, std::move(links));
        c.duration = duration;
        return c;
    };
    // In "one overlap", clip 2 starts at 50 inside clip 1 (0–100) and is left out, its link to
    // clip 3 with it. In the third case, clips 2 (50–150) and 5 (499–509) overlap. Clip 3 starts
    // at 100, just as clip 1 ends, and touching is no overlap.
    const struct
    {
        const char* what;
        std::vector<ProjectFileClip> clips;
        std::vector<int> kept; // save numbers of the clips placed, track 1 then track 2
        QStringList messages;
    } cases[] = {
        {"no overlap", {clip(1, 1, 0, 100), clip(2, 1, 100, 100), clip(3, 2, 50, 100)}, {1, 2, 3}, {}},
        {"one overlap", {clip(1, 1, 0, 100), clip(2, 1, 50, 100, {3}), clip(3, 2, 50, 100, {2})}, {1, 3},
         {QStringLiteral("Open Project: 1 clip of the project could not be placed: it overlaps another clip of its track.")}},
        {"two overlaps on two tracks",
         {clip(1, 1, 0, 100), clip(2, 1, 50, 100), clip(3, 1, 100, 100), clip(4, 2, 0, 500), clip(5, 2, 499, 10)},
         {1, 3, 4},
         {QStringLiteral("Open Project: 2 clips of the project could not be placed: each overlaps another clip of its track.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString project = WriteProject(QStringLiteral("p.svl"), {here}, c.clips);
        ui.Clear();
        ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened) << "what fits is kept: the file opens";
        std::vector<int> kept;
        for (int t : {1, 2})
            for (const auto& placed : doc.m_state.GetTrack(t)->GetClips()) {
                // m_nSaveNumber is the clip's number from the file, so kept lists the numbers of
                // the clips placed.
                kept.push_back(placed->m_nSaveNumber);
                EXPECT_TRUE(placed->GetLinks().empty()) << "a link to a clip left out is dropped with it";
            }
        EXPECT_EQ(kept, c.kept);
        ASSERT_EQ(doc.m_sources.size(), 1u);
        // A clip left out does not count toward its source's use count.
        EXPECT_EQ(doc.m_sources[0]->m_nUseCount, int(c.kept.size())) << "a clip left out uses no source";
        EXPECT_EQ(MessageTexts(ui), c.messages) << "the user is told once, with the count";
        EXPECT_EQ(doc.IsModified(), !c.messages.isEmpty()) << "a save would drop the clips: the user decides";
    }
}

// A copy written elsewhere (the recovery copy of a run that nobody could ask about): the same checked
// file, whose sources are found from the copy's place, while the document stays the user's project
// with its own file and its unsaved changes, and nothing is shown. A copy that cannot be written
// says why and changes nothing either.
TEST_F(ProjectIoTest, ACopyIsWrittenElsewhereWhileTheDocumentKeepsItsFileAndItsChanges)
{
    const QString project = WriteProject(QStringLiteral("p.svl"),
                                         {SourceOf(WriteWav(QStringLiteral("media/here.wav")), QStringLiteral("media/here.wav"), 0)},
                                         {ClipOf(1, 0, 1, 0.0)});
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    const QByteArray before = ReadAll(project);
    doc.m_dTimeMark = 4321.0; // the unsaved change
    doc.SetModifiedFlag(true);
    ui.Clear();

    // The copy sits in data/recovery. On reopening, its source is still found at media/here.wav
    // under dir.
    const QString copy = dir.MakeDir(QStringLiteral("data/recovery")) + QStringLiteral("/p.svl");
    QString reason;
    ASSERT_TRUE(io.SaveCopy(copy, reason)) << reason.toStdString();
    EXPECT_EQ(doc.GetProjectPath(), project) << "the document stays the user's project";
    EXPECT_TRUE(doc.IsModified()) << "its changes are still unsaved in its own file";
    EXPECT_EQ(ReadAll(project), before);
    EXPECT_TRUE(ui.Messages().empty());

    CStrovanderDoc reopened;
    CProjectIo reopenedIo(reopened);
    ASSERT_EQ(reopenedIo.OpenProject(copy), CProjectIo::OpenResult::Opened) << "the copy is an ordinary project";
    EXPECT_EQ(reopened.m_dTimeMark, 4321.0) << "with the change in it";
    EXPECT_EQ(SourcePaths(reopened), QStringList{dir.Path(QStringLiteral("media/here.wav"))});
    EXPECT_FALSE(reopened.IsModified());

    // A directory is in the copy's place, so the copy cannot be written there.
    const QString taken = dir.MakeDir(QStringLiteral("data/taken.svl"));
    reason.clear();
    EXPECT_FALSE(io.SaveCopy(taken, reason)) << "a directory in the copy's place";
    EXPECT_FALSE(reason.isEmpty()) << "the caller is told why";
    EXPECT_EQ(doc.GetProjectPath(), project);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_TRUE(ui.Messages().empty()) << "the caller tells, not the writer";
}

// The project was saved with its media inside its directory, then the file alone went elsewhere.
TEST_F(ProjectIoTest, AProjectMovedAwayFromItsMediaFindsEachSourceAtItsFullPath)
{
    const QString project = dir.MakeDir(QStringLiteral("proj"));
    QStringList media;
    {
        CStrovanderDoc original;
        CProjectIo originalIo(original);
        for (const char* name : {"proj/media/a.wav", "proj/b.wav"}) {
            media.append(WriteWav(QLatin1String(name)));
            CSrc probed;
            ASSERT_TRUE(ProbeSourceFile(media.back(), probed, {}));
            // Sources built from the probe's values, so the later open finds nothing to report.
            auto source = std::make_unique<CSrc>(probed.m_strPath, probed.m_strName);
            source->m_strModified = probed.m_strModified;
            source->m_nKind = probed.m_nKind;
            source->m_dDuration = probed.m_dDuration;
            source->m_nSize = probed.m_nSize;
            original.m_sources.push_back(std::move(source));
        }
        ASSERT_TRUE(originalIo.SaveProject(project + QStringLiteral("/p.svl")));
        ASSERT_EQ(originalIo.CollectContents().sources[0].relativePath, QStringLiteral("media/a.wav"));
    }
    dir.MakeDir(QStringLiteral("elsewhere"));
    // Only the project file is copied; elsewhere/media/a.wav does not exist. The stored relative
    // path finds nothing, so each source must be found at its full path.
    ASSERT_TRUE(QFile::copy(project + QStringLiteral("/p.svl"), dir.Path(QStringLiteral("elsewhere/p.svl"))));
    CScriptedResolver resolver;
    ASSERT_EQ(io.OpenProject(dir.Path(QStringLiteral("elsewhere/p.svl"))), CProjectIo::OpenResult::Opened);
    EXPECT_TRUE(resolver.questions.empty()) << "every file is still where the project last saw it";
    EXPECT_EQ(SourcePaths(doc), media);
    EXPECT_TRUE(ui.Messages().empty()) << MessageTexts(ui).join(u'\n').toStdString();
}

TEST_F(ProjectIoTest, WindowsDriveAndNetworkPathsAreFoundBesideTheProjectByName)
{
    const QString besideB = WriteWav(QStringLiteral("b.wav"));
    const QString besideC = WriteWav(QStringLiteral("c.wav"));
    ProjectFileSource drive = SourceOf(besideB, QStringLiteral("D:\\clips\\b.wav"), 0);
    drive.fullPath = drive.relativePath;
    ProjectFileSource network = SourceOf(besideC, QStringLiteral("\\\\server\\share\\c.wav"), 1);
    network.fullPath = network.relativePath;
    // No file beside the project is named gone.wav, so only this source is asked for and its clip
    // 3 is dropped.
    ProjectFileSource gone = SourceOf(besideC, QStringLiteral("E:\\gone.wav"), 2);
    gone.fullPath = gone.relativePath;
    const QString project = WriteProject(QStringLiteral("p.svl"), {drive, network, gone},
                                         {ClipOf(1, 0, 1, 0.0), ClipOf(2, 1, 2, 0.0), ClipOf(3, 2, 1, 500.0)});
    CScriptedResolver resolver;
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    // b.wav and c.wav are found beside the project by the last component of their stored path.
    ASSERT_EQ(resolver.questions.size(), 1u) << "only the file that is nowhere near is asked for";
    EXPECT_EQ(resolver.questions[0].missingFile, QStringLiteral("E:\\gone.wav"));
    EXPECT_EQ(SourcePaths(doc), (QStringList{besideB, besideC}));
    EXPECT_EQ(doc.m_state.GetClipCount(), 2);
}

TEST_F(ProjectIoTest, TextWrittenOnWindowsInItsCodePageNamesTheSameFile)
{
    // "Café €.wav" in Windows-1252 is not UTF-8: é is 0xE9 and € is 0x80.
    const QString wav = WriteWav(QString::fromUtf8("Café €.wav"));
    ProjectFileSource source = SourceOf(wav, QStringLiteral("Cafe__.wav"), 0);
    source.fullPath = QStringLiteral("C:\\proj\\Cafe__.wav");
    source.name = QStringLiteral("Cafe__.wav");
    const QString project = WriteProject(QStringLiteral("p.svl"), {source}, {ClipOf(1, 0, 1, 0.0)});
    QByteArray bytes = ReadAll(project);
    // The full path, relative path and name each hold it once: three occurrences.
    ASSERT_EQ(bytes.count("Cafe__.wav"), 3);
    bytes.replace("Cafe__.wav", "Caf\xe9 \x80.wav"); // the same length, so every count stays right
    ASSERT_TRUE(WriteAll(project, bytes));

    CScriptedResolver resolver;
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    EXPECT_TRUE(resolver.questions.empty()) << "the name read from the code page is the file's name";
    EXPECT_EQ(SourcePaths(doc), QStringList{wav});
    EXPECT_EQ(doc.m_state.GetClipCount(), 1);
}

TEST_F(ProjectIoTest, TheFirstVisibleTrackNamesAShownTrack)
{
    // Four tracks, the second and the fourth hidden: two lanes to show.
    const struct
    {
        qint32 stored;
        int opened;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {99, 1}, {-5, 0}};
    // Tracks 0 and 2 are shown and 1 and 3 hidden: two lanes. Stored values come back within 0..1:
    // -5 gives 0, while 2, 3 and 99 give 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ProjectFileContents contents;
        contents.head = ValidHead();
        contents.head.firstVisibleTrack = c.stored;
        for (int i = 0; i < 4; ++i) {
            contents.tracks.push_back(Track(CTrack::kAudio, 48, QStringLiteral("T%1").arg(i), i));
            contents.tracks.back().shown = i % 2 == 0;
        }
        const QString project = dir.Path(QStringLiteral("p.svl"));
        ASSERT_TRUE(WriteAll(project, BuildProjectBytes(contents)));
        ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
        EXPECT_EQ(doc.m_nFirstVisibleTrack, c.opened) << "a first track past the shown ones would leave no lane";
    }
}

TEST_F(ProjectIoTest, AFileThatOtherWritersMadeOpensWithItsValuesPutRight)
{
    ProjectFileContents contents;
    contents.head = ValidHead();
    // An undo depth of 500 comes back as 100.
    contents.head.undoDepth = 500;
    contents.tracks = {Track(CTrack::kVideo, 24, QStringLiteral("V"), 0), Track(CTrack::kMovingTitle, 48, QStringLiteral("M"), 1)};
    contents.tracks[0].direction = 12; // means nothing on a video track
    contents.tracks[1].direction = 7;
    // On the moving-title track, direction 7 and precision -1 come back as 0, and a region width
    // of 100,000 as 65535.
    contents.tracks[1].precision = -1;
    contents.tracks[1].regionWidth = 100'000;
    // A pane width of -7 comes back as -1.
    contents.clipCollectionBar.paneWidth[0] = -7;
    const QString project = dir.Path(QStringLiteral("other.svl"));
    ASSERT_TRUE(WriteAll(project, BuildProjectBytes(contents)));
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    EXPECT_TRUE(ui.Messages().empty()) << MessageTexts(ui).join(u'\n').toStdString();
    EXPECT_EQ(doc.GetUndoDepth(), 100);
    EXPECT_EQ(doc.m_state.GetTrack(0)->m_nDirection, 12);
    EXPECT_EQ(doc.m_state.GetTrack(1)->m_nDirection, 0);
    EXPECT_EQ(doc.m_state.GetTrack(1)->m_nPrecision, 0);
    EXPECT_EQ(doc.m_state.GetTrack(1)->m_nTitleWidth, 65535);
    EXPECT_EQ(io.GetClipCollectionBarLayout().paneWidth[0], -1);
    // Values put right on open do not mark the document modified.
    EXPECT_FALSE(doc.IsModified());
    // What was put right is what a save writes, and it reads back as it is.
    ASSERT_TRUE(io.SaveProject(project));
    ProjectFileContents saved;
    const ProjectFileReadResult read = CProjectFile::Read(ReadAll(project), saved);
    ASSERT_TRUE(read.Ok());
    // An empty repairs list shows that the saved file needs nothing put right when read.
    EXPECT_TRUE(read.repairs.isEmpty()) << read.repairs.join(u'\n').toStdString();
}

// ---- the frame and the bar

TEST_F(ProjectIoTest, TheFrameAndTheBarGiveAndTakeTheirLayout)
{
    // The fakes record what the open asks of them; the checks below read those records.
    CFakeFrame frame;
    CFakeClipCollection bar;
    const QString media = dir.MakeDir(QStringLiteral("media"));
    const QString refused = dir.WriteFile(QStringLiteral("refused.wav"));
    ProjectFileContents contents;
    contents.head = ValidHead();
    contents.head.timeMark = 777.0;
    contents.tracks = {Track(CTrack::kVideo, 24, QStringLiteral("V"), 0), Track(CTrack::kAudio, 24, QStringLiteral("A"), 1)};
    // Frame rectangle, viewer rectangle and viewer state, in that order.
    contents.window = {{10, 20, 810, 620}, {1, 2, 3, 4}, kBarFloating};
    contents.clipCollectionBar.dockState = kBarFloating;
    contents.clipCollectionBar.position = QPoint(5, 6);
    contents.clipCollectionBar.paneShown[1] = false;
    contents.clipCollectionBar.paneWidth[1] = -1;
    // The tree directories include a duplicate, a missing directory and an empty slot. Of these,
    // only media ends up selected.
    contents.treeDirs = {{media, true}, {media, false}, {dir.Path(QStringLiteral("gone")), true}, {QString(), false}};
    ProjectFileSource video = PlainSource(QStringLiteral("v.avi"), QStringLiteral("v.avi"), 0);
    video.kind = CSrc::kVideo | CSrc::kMovie;
    contents.sources = {video, PlainSource(QStringLiteral("refused.wav"), QStringLiteral("refused.wav"), 1),
                        PlainSource(QStringLiteral("s.wav"), QStringLiteral("s.wav"), 2)};
    ProjectFileClip videoClip = ClipOf(1, 0, 0, 0.0);
    videoClip.flags = CSrc::kVideo | CSrc::kMovie;
    // The clips are out of order in the file, and the video clip, numbered 1, is on track 0.
    contents.clips = {ClipOf(4, 2, 1, 600.0), videoClip, ClipOf(2, 1, 1, 0.0), ClipOf(3, 2, 1, 300.0)};
    // The frame refuses refused.wav, so that source and its clip are dropped.
    frame.refusedPaths.insert(refused);
    const QString project = dir.Path(QStringLiteral("p.svl"));
    ASSERT_TRUE(WriteAll(project, BuildProjectBytes(contents)));

    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    // The frame is called in this order: viewer stored, frame moved, viewer applied, viewer
    // resized.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"store viewer", "move frame", "apply viewer", "resize viewer"}));
    EXPECT_EQ(frame.storedViewerRect, (ScreenRect{1, 2, 3, 4}));
    EXPECT_EQ(frame.storedViewerState, kBarFloating);
    EXPECT_EQ(frame.movedTo, (ScreenRect{10, 20, 810, 620}));
    EXPECT_EQ(frame.resizedFor, 2);
    EXPECT_EQ(frame.titleTasksAt, 777.0);
    EXPECT_EQ(bar.applied, contents.clipCollectionBar);
    EXPECT_EQ(bar.dockState, kBarFloating);
    EXPECT_EQ(bar.dockPosition, QPoint(5, 6));
    EXPECT_EQ(bar.treeResets, 1);
    EXPECT_EQ(bar.selectedPaths, std::vector<QString>{media});
    // The play map refused one source: it is left out with its clip.
    EXPECT_EQ(SourcePaths(doc), (QStringList{video.fullPath, dir.Path(QStringLiteral("s.wav"))}));
    EXPECT_EQ(frame.frameImageSources, std::vector<QString>{video.fullPath});
    EXPECT_EQ(doc.m_state.GetClipCount(), 3);
    // Clips enter from the last to the first; after the first movie video clip none is announced.
    EXPECT_EQ(frame.videoSizeCalls, 2);

    // Saving takes the layout from them; what a reader would refuse keeps the last one.
    frame.layout = {{0, 0, 0, 0}, {7, 8, 9, 10}, kBarHidden};
    bar.layout.dockState = kBarHidden;
    bar.layout.paneWidth[2] = 321;
    ASSERT_TRUE(io.SaveProject(project));
    ProjectFileContents saved;
    ASSERT_TRUE(CProjectFile::Read(ReadAll(project), saved).Ok());
    EXPECT_EQ(saved.window.frameRect, (ScreenRect{10, 20, 810, 620}));
    EXPECT_EQ(saved.window.viewerRect, (ScreenRect{7, 8, 9, 10}));
    EXPECT_EQ(saved.window.viewerState, kBarHidden);
    EXPECT_EQ(saved.clipCollectionBar, bar.layout);
}

// ---- paths

TEST(ProjectPathsTest, RelativeAndAbsolutePaths)
{
    const struct
    {
        const char* path;
        const char* dir;
        const char* relative;
    } relative[] = {
        {"/proj/media/a.avi", "/proj", "media/a.avi"},
        {"/projects/a.avi", "/proj", "/projects/a.avi"},  // a longer name is not inside
        {"/Proj/a.avi", "/proj", "/Proj/a.avi"},          // case counts
        {"/proj/a.avi", "/proj", "a.avi"},
        {"/proj", "/proj", "/proj"},
        {"/media/a.avi", "", "media/a.avi"},              // a project at the root
    };
    // The path comes back relative only when dir followed by "/" begins it; otherwise it is
    // unchanged, including the path equal to dir. An empty dir strips just the leading "/".
    for (const auto& c : relative)
        EXPECT_EQ(MakeRelativePath(QLatin1String(c.path), QLatin1String(c.dir)), QLatin1String(c.relative)) << c.path;

    const struct
    {
        const char* stored;
        const char* absolute;
    } absolute[] = {
        {"media/a.avi", "/work/proj/media/a.avi"},
        {"/clips/a.avi", "/clips/a.avi"},
        {"C:\\proj\\a.avi", "C:\\proj\\a.avi"},
        {"c:/proj/a.avi", "/work/proj/c:/proj/a.avi"},     // Windows writes "\": a name here
        {"E:", "E:"},
        {"\\\\server\\share\\a.avi", "\\\\server\\share\\a.avi"},
        {"a:b.avi", "/work/proj/a:b.avi"},                 // a name with a colon, not a drive
        {"media\\a.avi", "/work/proj/media\\a.avi"},       // the reader also tries it with "/"
    };
    // Absolute, drive-with-backslash, bare-drive and UNC paths are kept as they are. Anything
    // else, "c:/..." and "a:b.avi" included, is joined under the project directory with "/".
    for (const auto& c : absolute)
        EXPECT_EQ(MakeAbsolutePath(QLatin1String(c.stored), QStringLiteral("/work/proj")), QLatin1String(c.absolute))
            << c.stored;
    // LastPathComponent also splits at a backslash.
    EXPECT_EQ(LastPathComponent(QStringLiteral("C:\\x\\y.avi")), QStringLiteral("y.avi"));
    EXPECT_EQ(DirectoryWithSeparator(QStringLiteral("/x/y.avi")), QStringLiteral("/x/"));
    // With no directory part the result is empty; otherwise the directory keeps its trailing "/".
    EXPECT_EQ(DirectoryWithSeparator(QStringLiteral("y.avi")), QString());
}
