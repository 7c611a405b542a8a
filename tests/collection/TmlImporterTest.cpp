// The import of Zorbel time-line files (.tml, written by tests/support/TmlFixtures) into the
// default track set: the clipboard it fills (linked audio and video, the ordinals of the foreign
// tracks, every clip of a track, a reused source), the surplus-tracks question, the conversion
// rules, clips with no track to go on, files or media that cannot be used, one probe per media
// file with the result of the first way of importing, and a progress that stops the import.
#include "tests/collection/CollectionFixture.h"

#include "components/ComponentFactory.h"
#include "model/file/TmlProjectReader.h"
#include "model/sources/ImportProgress.h"
#include "model/sources/SourceAdding.h"
#include "model/sources/TmlImporter.h"
#include "tests/support/TmlFixtures.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <random>
#include <string>

namespace {

using namespace CollectionTest;
using namespace TmlFixtures;
using Kind = CTmlImporter::Kind;

// The caption that every message box of the import is expected to carry.
const QString kCaption = QStringLiteral("Import Zorbel Project");

// What a clipboard clip should be.
struct ExpectedClip
{
    int track;        // index in the default track set
    // Times are in milliseconds, as the "20 ms" limit in the import's messages and the expected
    // numbers show.
    double start;
    double duration;
    double inPoint;
    // The source-kind bits the clip is expected to carry, kAudioClip or kVideoClip.
    quint32 flags;
    QString source;   // path
};

class TmlImporterTest : public CollectionFixture
{
protected:
    // An invalid temporary directory stops the test here, before any WriteTml writes into it.
    void SetUp() override
    {
        CollectionFixture::SetUp();
        ASSERT_TRUE(tmlDir.isValid());
    }

    // Serialises the project with ProjectFile; writing the same name again overwrites the file, so
    // looping tests reuse one path.
    QString WriteTml(const Project& project, const QString& name = QStringLiteral("project.tml"))
    {
        const QString path = tmlDir.filePath(name);
        EXPECT_TRUE(WriteFile(path, ProjectFile(project)));
        return path;
    }
    // The path as UTF-8 bytes, the form in which AvClip stores media paths.
    static QByteArray Stored(const QString& path) { return path.toUtf8(); }

    // A clip left in the clipboard from before the import.
    CFilm* PutOldClipboardClip()
    {
        // A clip with no source, 100 ms in at 200 ms long on the first video track; the returned
        // pointer is owned by the clipboard and lets a test check that a failed import left that
        // very object in place.
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = 100.0;
        clip->m_dDuration = 200.0;
        clip->SetTrack(Track(kVideo1));
        return doc->m_state.AppendToClipboard(std::move(clip));
    }

    // Checks the clipboard in order; the size is asserted first, so the indexing below stays in
    // range, and every clip must have a source and be unselected.
    void ExpectClipboard(const std::vector<ExpectedClip>& expected)
    {
        const auto& clipboard = doc->m_state.GetClipboard();
        ASSERT_EQ(clipboard.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("clipboard clip " + std::to_string(i));
            const CFilm& clip = *clipboard[i];
            EXPECT_EQ(clip.GetTrack(), Track(expected[i].track));
            EXPECT_DOUBLE_EQ(clip.m_dStart, expected[i].start);
            EXPECT_DOUBLE_EQ(clip.m_dDuration, expected[i].duration);
            EXPECT_DOUBLE_EQ(clip.m_dInPoint, expected[i].inPoint);
            EXPECT_EQ(clip.m_nFlags, expected[i].flags);
            ASSERT_NE(clip.m_pSrc, nullptr);
            EXPECT_EQ(clip.m_pSrc->m_strPath, expected[i].source);
            EXPECT_FALSE(clip.m_bSelected);
        }
    }
    // Counts document sources with this path, so a second source for the same file shows up as 2.
    int SourcesAt(const QString& path) const
    {
        return int(std::count_if(doc->m_sources.begin(), doc->m_sources.end(),
                                 [&](const auto& source) { return source->m_strPath == path; }));
    }

    // Removed with the fixture, so each test starts with an empty folder for its .tml files.
    QTemporaryDir tmlDir;
    // One importer per test; tests check that it keeps no sources or staged clips after an import.
    CTmlImporter importer;
};

// The flags expected on the audio and the video halves of an imported clip.
constexpr quint32 kAudioClip = CSrc::kMovie | CSrc::kAudio;
constexpr quint32 kVideoClip = CSrc::kMovie | CSrc::kVideo;

TEST_F(TmlImporterTest, TheClipboardGetsLinkedPairsOnTheTracksOfTheirOrdinals)
{
    // The movie is in the collection already: its source is reused.
    CSrc* movie = AddSourceFile(*doc, Media().movie);
    ASSERT_NE(movie, nullptr);
    // The old clip must be gone after a successful import, since ExpectClipboard below asserts
    // exactly five clips.
    PutOldClipboardClip();
    // Recorders are reset so only the import's own calls are counted.
    frame.playMapCalls.clear();
    const int refills = pane.refills;

    Project project;
    // As the expected clipboards show, AvClip takes path, start, end, in-point, foreign video
    // track and foreign audio track, with -1 for no track; each movie clip here has both, the
    // sound clip only audio.
    project.clips = {
        AvClip(Stored(Media().movie), 1000, 1600, 0, 0, 0),
        AvClip(Stored(Media().movie), 2000, 2400, 200, 5, 5),
        AvClip(Stored(Media().sound), 3000, 3400, 0, -1, 0),
    };
    ASSERT_TRUE(importer.ImportProject(*doc, WriteTml(project)));

    // Audio first, then video; foreign tracks 0 and 5 are the first and second of their group;
    // both clips of foreign audio track 0 are there.
    ASSERT_NO_FATAL_FAILURE(ExpectClipboard({
        {kAudio1, 1000, 600, 0, kAudioClip, Media().movie},
        {kAudio1, 3000, 400, 0, kAudioClip, Media().sound},
        {kAudio2, 2000, 400, 200, kAudioClip, Media().movie},
        {kVideo1, 1000, 600, 0, kVideoClip, Media().movie},
        {kVideo2, 2000, 400, 200, kVideoClip, Media().movie},
    }));
    const auto& clipboard = doc->m_state.GetClipboard();
    // Each movie clip yields an audio and a video clip linked to each other both ways; the sound
    // clip, with no video track, has no partner.
    EXPECT_TRUE(clipboard[0]->IsLinkedWith(clipboard[3].get()) && clipboard[3]->IsLinkedWith(clipboard[0].get()));
    EXPECT_TRUE(clipboard[2]->IsLinkedWith(clipboard[4].get()));
    EXPECT_TRUE(clipboard[1]->GetLinks().empty());
    // The clipboard clip points at the source that was in the collection before the import.
    EXPECT_EQ(clipboard[0]->m_pSrc, movie) << "the collection's source is reused";
    EXPECT_DOUBLE_EQ(clipboard[0]->m_dLevel, 1.0);

    EXPECT_EQ(SourcesAt(Media().movie), 1) << "no second source of the same file";
    EXPECT_EQ(SourcesAt(Media().sound), 1);
    EXPECT_EQ(doc->m_sources.size(), 2u);
    // The play map is asked only for the sound, the one source the import adds.
    EXPECT_EQ(frame.playMapCalls, std::vector<QString>{Media().sound});
    EXPECT_TRUE(frame.frameImages.count(movie));
    EXPECT_FALSE(frame.frameImages.count(doc->FindSource(Media().sound))) << "no video stream, no thumbnails";
    EXPECT_GT(pane.refills, refills) << "the clip list shows the new source";

    // Nothing is placed and nothing can be undone; the importer keeps nothing.
    EXPECT_TRUE(AllClips().empty());
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_TRUE(importer.ImportedSources().empty());
    EXPECT_EQ(importer.StagedClipCount(), 0);
    EXPECT_TRUE(ui.Messages().empty());
    // The wait cursor was shown at least once and every show was undone.
    EXPECT_EQ(ui.WaitCursorDepth(), 0);
    EXPECT_GE(ui.CountOf(CRecordingUiServices::Call::Kind::BeginWaitCursor), 1);
}

TEST_F(TmlImporterTest, EveryClipOfAForeignTrackIsKept)
{
    Project project;
    // Four 400 ms clips, 1000 ms apart, all on foreign video track 3 with no audio track.
    for (int i = 0; i < 4; ++i)
        project.clips.push_back(AvClip(Stored(Media().other), 1000 * i, 1000 * i + 400, 0, 3, -1));
    ASSERT_TRUE(importer.ImportProject(*doc, WriteTml(project)));
    ExpectClipboard({
        {kVideo1, 0, 400, 0, kVideoClip, Media().other},
        {kVideo1, 1000, 400, 0, kVideoClip, Media().other},
        {kVideo1, 2000, 400, 0, kVideoClip, Media().other},
        {kVideo1, 3000, 400, 0, kVideoClip, Media().other},
    });
}

// SurplusTracksQuestion takes the used audio and video counts, then the project's audio and video
// counts; its text names only the kinds whose used count exceeds the project's, and it is empty
// when neither does.
TEST_F(TmlImporterTest, TheSurplusTracksQuestionNamesTheCountsThatAreShort)
{
    const struct
    {
        const char* name;
        int usedAudio, usedVideo, projectAudio, projectVideo;
        QString text;
    } cases[] = {
        {"both short", 3, 4, 2, 2,
         QStringLiteral("There're 3 audio and 4 video tracks in the selected Zorbel project.\n"
                        "But in the current project there're 2 audio and 2 video tracks only.\n"
                        "Superfluous clips will be deleted!")},
        {"audio short", 3, 1, 2, 2,
         QStringLiteral("There're 3 audio tracks in the selected Zorbel project.\n"
                        "But in the current project there're 2 audio tracks only.\n"
                        "Superfluous clips will be deleted!")},
        {"video short", 0, 5, 2, 4,
         QStringLiteral("There're 5 video tracks in the selected Zorbel project.\n"
                        "But in the current project there're 4 video tracks only.\n"
                        "Superfluous clips will be deleted!")},
        {"enough of both", 2, 2, 2, 2, QString()},
        {"fewer used than there are", 0, 1, 2, 2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTmlImporter::SurplusTracksQuestion(c.usedAudio, c.usedVideo, c.projectAudio, c.projectVideo), c.text);
    }
}

// Three used foreign audio tracks (0, 2, 4) and four used video tracks (1, 3, 5, 7) for the two of
// each of the default track set.
Project SurplusProject(const QString& movie)
{
    Project project;
    const QByteArray path = movie.toUtf8();
    int start = 0;
    for (int audio : {0, 2, 4}) {
        project.clips.push_back(AvClip(path, start, start + 400, 0, -1, audio));
        start += 1000;
    }
    for (int video : {1, 3, 5, 7}) {
        project.clips.push_back(AvClip(path, start, start + 400, 0, video, -1));
        start += 1000;
    }
    return project;
}

TEST_F(TmlImporterTest, OkToTheSurplusQuestionKeepsTheFirstUsedTracksOfEachKind)
{
    // Answers the surplus-tracks question with Ok.
    ui.QueueAnswer(MsgAnswer::Ok);
    ASSERT_TRUE(importer.ImportProject(*doc, WriteTml(SurplusProject(Media().movie))));
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CTmlImporter::SurplusTracksQuestion(3, 4, 2, 2));
    EXPECT_EQ(messages[0].caption, kCaption);
    EXPECT_EQ(messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
    // The first two used tracks of each kind keep their clips: audio 0 and 2 at 0 and 1000, video
    // 1 and 3 at 3000 and 4000; audio 4 and video 5 and 7 are dropped.
    ExpectClipboard({
        {kAudio1, 0, 400, 0, kAudioClip, Media().movie},
        {kAudio2, 1000, 400, 0, kAudioClip, Media().movie},
        {kVideo1, 3000, 400, 0, kVideoClip, Media().movie},
        {kVideo2, 4000, 400, 0, kVideoClip, Media().movie},
    });
}

TEST_F(TmlImporterTest, CancelToTheSurplusQuestionChangesNothing)
{
    CFilm* old = PutOldClipboardClip();
    ui.QueueAnswer(MsgAnswer::Cancel);
    // Cancel makes the import return false; the old clipboard clip is still the same object, and
    // no source, play-map call or staged clip is left.
    EXPECT_FALSE(importer.ImportProject(*doc, WriteTml(SurplusProject(Media().movie))));
    ASSERT_EQ(doc->m_state.GetClipboard().size(), 1u);
    EXPECT_EQ(doc->m_state.GetClipboard()[0].get(), old);
    EXPECT_TRUE(doc->m_sources.empty());
    EXPECT_TRUE(frame.playMapCalls.empty());
    EXPECT_TRUE(importer.ImportedSources().empty());
    EXPECT_EQ(importer.StagedClipCount(), 0);
}

TEST_F(TmlImporterTest, AFileThatCannotBeUsedIsToldOnceAndChangesNothing)
{
    Project header;
    const QString wrongHeader = tmlDir.filePath(QStringLiteral("wrong.tml"));
    QByteArray bytes = ProjectFile(header);
    // Changes one byte of the header that ProjectFile wrote for an empty project.
    bytes[5] = 'X';
    ASSERT_TRUE(WriteFile(wrongHeader, bytes));
    Project damaged;
    Clip clip = AvClip(Stored(Media().movie), 0, 1000, 0, 0, 0);
    // A level of 4096 lies outside the 0 to 2048 range named in the expected message.
    clip.level = 4096;
    damaged.clips = {clip};
    const QString damagedPath = WriteTml(damaged, QStringLiteral("damaged.tml"));
    // Never written, so opening it fails.
    const QString missing = tmlDir.filePath(QStringLiteral("missing.tml"));

    // The damaged offset follows the stored path's length, so it holds wherever the media lies;
    // with a 20-byte path it is 34 + 8 + 8 + 60 + 56 = 166.
    const struct
    {
        const char* name;
        QString path;
        QString cause;
    } cases[] = {
        {"no such file", missing, QStringLiteral("the file cannot be opened")},
        {"another header", wrongHeader, QStringLiteral("it is not a Zorbel project time line file")},
        {"a damaged clip", damagedPath,
         // The header, the project and clip chunk headers, five number fields and two paths.
         QStringLiteral("the file is damaged at byte %1: clip field 465 holds 4096, outside 0 to 2048")
             .arg(34 + 8 + 8 + 5 * 12 + 2 * (8 + Stored(Media().movie).size()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no recorded messages and a clipboard of just one old clip.
        ui.Clear();
        doc->m_state.ClearClipboard();
        CFilm* old = PutOldClipboardClip();
        EXPECT_FALSE(importer.ImportProject(*doc, c.path));
        const auto messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        // The message is the fixed prefix, the .tml path, a colon, the cause and a full stop.
        EXPECT_EQ(messages[0].text, QStringLiteral("Can't import Zorbel project '") + c.path + QStringLiteral("': ")
                                        + c.cause + QStringLiteral("."));
        EXPECT_EQ(messages[0].caption, kCaption);
        EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
        ASSERT_EQ(doc->m_state.GetClipboard().size(), 1u);
        EXPECT_EQ(doc->m_state.GetClipboard()[0].get(), old);
        EXPECT_TRUE(doc->m_sources.empty());
        EXPECT_EQ(ui.WaitCursorDepth(), 0);
    }
}

// A file that reads well but gives no clip to place was dropped without a word; it is told, with
// what became of its clips, and the collection and the clipboard stay as they were.
TEST_F(TmlImporterTest, AFileThatGivesNoClipIsToldWhyAndChangesNothing)
{
    // The largest 32-bit value, far outside the tracks 0 to 31 that a clip may use.
    constexpr qint32 kImpossibleTrack = 2147483647;
    Clip withoutMedia;
    withoutMedia.start = 0;
    withoutMedia.end = 1000;
    // No path is set, so these clips name no media file.
    withoutMedia.videoTrack = 0;
    withoutMedia.audioTrack = 0;
    Project nameless;
    nameless.clips = {withoutMedia, withoutMedia};
    Project empty;
    // Two clip chunks with no fields at all.
    empty.afterClips = Chunk(TmlChunk::Clip, {}) + Chunk(TmlChunk::Clip, {});
    Project offTracks;
    // The movie clip lies on impossible tracks of both kinds, and the sound's audio is on track
    // 32, one past the last allowed.
    offTracks.clips = {AvClip(Stored(Media().movie), 0, 1000, 0, kImpossibleTrack, kImpossibleTrack),
                       AvClip(Stored(Media().sound), 2000, 3000, 0, -1, 32)};
    Project tooShort;
    // Nineteen milliseconds, one under the 20 ms minimum.
    tooShort.clips = {AvClip(Stored(Media().movie), 0, 19, 0, 0, 0)};

    // One reason text covers all four cases, whatever made the clips unusable.
    const QString why =
        QStringLiteral("none of its clips names a media file, lies on a track from 0 to 31 and lasts 20 ms or more");
    const struct
    {
        const char* name;
        Project project;
    } cases[] = {
        {"clips that name no media file", nameless},
        {"empty clip chunks", empty},
        {"clips on tracks outside 0 to 31", offTracks},
        {"a clip shorter than 20 ms", tooShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        doc->m_state.ClearClipboard();
        CFilm* old = PutOldClipboardClip();
        // The same file name for every case, so each write replaces the last.
        const QString path = WriteTml(c.project, QStringLiteral("no-clip.tml"));
        EXPECT_FALSE(importer.ImportProject(*doc, path));
        const auto messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u) << "one message for the file, none dropped without a word";
        EXPECT_EQ(messages.back().text.toStdString(), (QStringLiteral("Can't import Zorbel project '") + path
                                                       + QStringLiteral("': no clip could be taken from it: ") + why
                                                       + QStringLiteral("."))
                                                          .toStdString());
        EXPECT_EQ(messages.back().caption, kCaption);
        ASSERT_EQ(doc->m_state.GetClipboard().size(), 1u) << "the clipboard is kept";
        EXPECT_EQ(doc->m_state.GetClipboard()[0].get(), old);
        EXPECT_TRUE(doc->m_sources.empty()) << "no source joins for clips that are not placed";
        EXPECT_EQ(importer.StagedClipCount(), 0);
        EXPECT_TRUE(importer.ImportedSources().empty());
    }
}

TEST_F(TmlImporterTest, MediaThatCannotBeUsedIsToldOnceAndTheRestImports)
{
    // Never created.
    const QString gone = tmlDir.filePath(QStringLiteral("gone.avi"));
    Project project;
    // The missing file is named by three clips and the garbage file by two; only the movie's clip
    // at 2000 is usable.
    project.clips = {
        AvClip(Stored(gone), 0, 400, 0, 0, 0),
        AvClip(Stored(Media().garbage), 500, 900, 0, 1, -1),
        AvClip(Stored(gone), 1000, 1400, 0, 0, 0),
        AvClip(Stored(Media().movie), 2000, 2400, 0, 0, -1),
        AvClip(Stored(Media().garbage), 2500, 2900, 0, 1, -1),
        AvClip(Stored(gone), 3000, 3400, 0, 1, -1),
    };
    ASSERT_TRUE(importer.ImportProject(*doc, WriteTml(project)));
    // Counts messages of the exact missing-file form; the test expects one although three clips
    // name that file.
    int goneMessages = 0;
    for (const auto& message : ui.Messages())
        goneMessages += message.text == QStringLiteral("Can't find file: '") + gone + QStringLiteral("'");
    EXPECT_EQ(goneMessages, 1) << "one missing file, one message";
    // Only the movie's video clip remains, and the import still succeeds.
    ExpectClipboard({{kVideo1, 2000, 400, 0, kVideoClip, Media().movie}});
    EXPECT_EQ(doc->m_sources.size(), 1u);
}

TEST_F(TmlImporterTest, ASourceThePlayMapRefusesTakesItsClipsWithIt)
{
    // The fixture's frame refuses this path when it is added to the play map.
    frame.refusedPaths.insert(Media().sound);
    Project project;
    project.clips = {
        AvClip(Stored(Media().sound), 0, 400, 0, -1, 0),
        AvClip(Stored(Media().movie), 1000, 1400, 0, 0, 1),
    };
    ASSERT_TRUE(importer.ImportProject(*doc, WriteTml(project)));
    // The sound's clip goes with its refused source; the movie's audio on foreign track 1 still
    // lands on the second audio track, so the dropped clip's track 0 still counts as the first
    // used one.
    ExpectClipboard({
        {kAudio2, 1000, 400, 0, kAudioClip, Media().movie},
        {kVideo1, 1000, 400, 0, kVideoClip, Media().movie},
    });
    EXPECT_EQ(SourcesAt(Media().sound), 0);
    EXPECT_EQ(SourcesAt(Media().movie), 1);
}

TEST_F(TmlImporterTest, ClipsOnForeignTracksPast31AreDropped)
{
    // Through the file: the audio on track 40 goes, its video stays.
    Project project;
    project.clips = {AvClip(Stored(Media().movie), 0, 400, 0, 2, 40)};
    ASSERT_TRUE(importer.ImportProject(*doc, WriteTml(project)));
    ASSERT_NO_FATAL_FAILURE(ExpectClipboard({{kVideo1, 0, 400, 0, kVideoClip, Media().movie}}));
    // The movie clip's audio half was dropped, so its video half is left with no links.
    EXPECT_TRUE(doc->m_state.GetClipboard()[0]->GetLinks().empty());

    // Straight into the staging, as any caller of AddImportedClip could.
    CSrc source(QStringLiteral("/media/a.avi"), QStringLiteral("a.avi"));
    source.m_dDuration = 1000.0;
    auto audio = std::make_unique<CFilm>(&source);
    auto video = std::make_unique<CFilm>(&source);
    CFilm* kept = video.get();
    // Linked before staging, so dropping the audio clip must also undo its link on the kept
    // partner.
    audio->LinkWith(kept);
    // Track 32 is past the last allowed, and -1 is not a track, so only the clip on video track 0
    // is staged.
    importer.StageAudioClip(32, std::move(audio));
    importer.StageVideoClip(0, std::move(video));
    importer.StageVideoClip(-1, std::make_unique<CFilm>(&source));
    EXPECT_EQ(importer.StagedClipCount(), 1);
    EXPECT_TRUE(kept->GetLinks().empty()) << "the dropped partner left its links";
    // No audio track counts as used, as the dropped clip was never counted.
    for (int track = 0; track < CTmlImporter::kTrackCount; ++track)
        EXPECT_EQ(importer.TrackUse(Kind::Audio, track), 0);
    importer.DeleteAllStagedClips();
}

TEST_F(TmlImporterTest, AClipWithNoProjectTrackIsDroppedAndCounted)
{
    // With the second audio track deleted, the default set has one audio track, found below at
    // index 2.
    doc->m_state.DeleteTrack(Track(kAudio2));
    CSrc source(QStringLiteral("/media/a.avi"), QStringLiteral("a.avi"));
    source.m_dDuration = 4000.0;
    source.m_nKind = CSrc::kMovie | CSrc::kAudio | CSrc::kVideo;
    const auto staged = [&](double start, quint32 flags) {
        auto clip = std::make_unique<CFilm>(&source);
        clip->m_dStart = start;
        clip->m_dDuration = 400.0;
        clip->m_nFlags = flags;
        return clip;
    };
    auto second = staged(1000, kAudioClip);
    auto partner = staged(1000, kVideoClip);
    second->LinkWith(partner.get());
    // Audio on foreign tracks 0 and 3 gets ordinals 1 and 2; the project has no second audio track
    // for ordinal 2.
    importer.StageAudioClip(0, staged(0, kAudioClip));
    importer.StageAudioClip(3, std::move(second));
    importer.StageVideoClip(0, std::move(partner));

    // ConvertClips moves the staged clips into the clipboard and reports how many were converted,
    // lacked a project track or were dropped.
    const TmlConversionCounts counts = importer.ConvertClips(doc->m_state);
    EXPECT_EQ(counts.converted, 2);
    EXPECT_EQ(counts.withoutTrack, 1) << "the second used audio track has no project track";
    EXPECT_EQ(counts.dropped, 0);
    const auto& clipboard = doc->m_state.GetClipboard();
    ASSERT_EQ(clipboard.size(), 2u);
    const CTrack* audio = doc->m_state.GetTrack(2);
    ASSERT_TRUE(audio->IsAudio());
    EXPECT_EQ(clipboard[0]->GetTrack(), audio);
    EXPECT_DOUBLE_EQ(clipboard[0]->m_dStart, 0.0);
    EXPECT_EQ(clipboard[1]->GetTrack(), Track(kVideo1));
    // The video clip's partner was dropped, so its link went too.
    EXPECT_TRUE(clipboard[1]->GetLinks().empty());
    EXPECT_EQ(importer.StagedClipCount(), 0);
    // The clipboard's clips point at the stack source, so they are cleared before it goes.
    doc->m_state.ClearClipboard();
}

TEST_F(TmlImporterTest, ConversionPutsClipsOnFramesWithinTheirSource)
{
    // The expected numbers follow a 40 ms frame grid: "times to the nearest frame" turns start
    // 1019 into 1000 (25.475 frames round to 25), duration 61 into 80 (1.525 to 2) and in-point 19
    // into 0; 990 ms of source floors to 24 frames, 960 ms.
    const struct
    {
        const char* name;
        double sourceDuration; // 0 for a still picture
        double start, duration, inPoint, fadeIn;
        bool kept;
        double startOut, durationOut, inPointOut, sourceLengthOut, fadeInOut;
    } cases[] = {
        {"on frames already", 1000, 400, 400, 80, 0, true, 400, 400, 80, 1000, 0},
        {"times to the nearest frame", 1000, 1019, 61, 19, 0, true, 1000, 80, 0, 1000, 0},
        {"a half frame rounds up", 1000, 1020, 60, 20, 0, true, 1040, 80, 40, 1000, 0},
        {"longer than the source: cut to it", 1000, 0, 1500, 0, 0, true, 0, 1000, 0, 1000, 0},
        {"the source length floored to a frame", 990, 0, 990, 0, 0, true, 0, 960, 0, 960, 0},
        {"past the source's end: cut at it", 1000, 0, 800, 600, 0, true, 0, 400, 600, 1000, 0},
        {"a fade longer than what is left: the clip", 1000, 0, 1500, 0, 1500, true, 0, 1000, 0, 1000, 1000},
        {"an in-point at the source length", 1000, 0, 400, 1000, 0, false, 0, 0, 0, 0, 0},
        {"an in-point past the source length", 1000, 0, 400, 5000, 0, false, 0, 0, 0, 0, 0},
        {"under half a frame", 1000, 0, 19, 0, 0, false, 0, 0, 0, 0, 0},
        {"half a frame is a frame", 1000, 0, 20, 0, 0, true, 0, 40, 0, 1000, 0},
        {"in the last frame of the source", 1000, 0, 400, 980, 0, false, 0, 0, 0, 0, 0},
        {"a still picture", 0, 0, 400, 0, 0, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSrc source(QStringLiteral("/media/a.avi"), QStringLiteral("a.avi"));
        source.m_dDuration = c.sourceDuration;
        auto clip = std::make_unique<CFilm>(&source);
        clip->m_nFlags = kAudioClip;
        clip->m_dStart = c.start;
        clip->m_dDuration = c.duration;
        clip->m_dInPoint = c.inPoint;
        clip->m_dFadeIn = c.fadeIn;
        // Foreign audio track 1 is the only used one, so its ordinal is 1 and the clip lands on
        // the first audio track.
        importer.StageAudioClip(1, std::move(clip));
        const TmlConversionCounts counts = importer.ConvertClips(doc->m_state);
        // Usage is cleared between cases, so track 1's count does not build up from case to case.
        importer.ClearTrackUse();
        const auto& clipboard = doc->m_state.GetClipboard();
        if (!c.kept) {
            EXPECT_TRUE(clipboard.empty());
            EXPECT_EQ(counts.dropped, 1);
            continue;
        }
        ASSERT_EQ(clipboard.size(), 1u);
        const CFilm& out = *clipboard[0];
        EXPECT_EQ(out.GetTrack(), Track(kAudio1));
        EXPECT_DOUBLE_EQ(out.m_dStart, c.startOut);
        EXPECT_DOUBLE_EQ(out.m_dDuration, c.durationOut);
        EXPECT_DOUBLE_EQ(out.m_dInPoint, c.inPointOut);
        EXPECT_DOUBLE_EQ(out.m_dSourceLength, c.sourceLengthOut);
        EXPECT_DOUBLE_EQ(out.m_dFadeIn, c.fadeInOut);
        // Each case's source is local to the loop, so the clipboard is emptied before it goes.
        doc->m_state.ClearClipboard();
    }
}

TEST_F(TmlImporterTest, OrdinalsAndCutsFollowTheUsedTracks)
{
    CSrc source(QStringLiteral("/media/a.avi"), QStringLiteral("a.avi"));
    // Foreign track 5 is staged twice, so three tracks are used and track 5 has two clips.
    for (int track : {5, 0, 9, 5})
        importer.StageVideoClip(track, std::make_unique<CFilm>(&source));
    EXPECT_EQ(importer.CountUsedTracks(Kind::Video), 3);
    EXPECT_EQ(importer.CountUsedTracks(Kind::Audio), 0);
    EXPECT_EQ(importer.TrackUse(Kind::Video, 5), 2);
    // Ordinals follow track numbers upward: 0 is first, 5 second, 9 third; an unused or
    // out-of-range track gives 0.
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 0), 1);
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 5), 2);
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 9), 3);
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 1), 0);
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 99), 0);
    // The cut for n kept tracks is the track just past the n-th used one: 0 for none, 1 after
    // track 0, 6 after track 5, 10 after track 9, and kTrackCount when n exceeds the used count.
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 0), 0);
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 1), 1);
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 2), 6);
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 3), 10);
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 4), CTmlImporter::kTrackCount);

    // Cutting at 6 drops track 9's clip and keeps both on track 5, leaving 3 of the 4.
    importer.DropStagedClipsBeyond(Kind::Video, 6);
    EXPECT_EQ(importer.StagedClips(Kind::Video, 5).size(), 2u);
    EXPECT_TRUE(importer.StagedClips(Kind::Video, 9).empty());
    EXPECT_EQ(importer.StagedClipCount(), 3);

    CSrc other(QStringLiteral("/media/b.avi"), QStringLiteral("b.avi"));
    // A map from old to new source: this switches every staged clip to other, and the next call,
    // with nullptr, drops them all.
    importer.ReplaceStagedSources({{&source, &other}});
    EXPECT_EQ(importer.StagedClips(Kind::Video, 0)[0]->m_pSrc, &other);
    importer.ReplaceStagedSources({{&other, nullptr}});
    EXPECT_EQ(importer.StagedClipCount(), 0);
    importer.ClearTrackUse();
    EXPECT_EQ(importer.CountUsedTracks(Kind::Video), 0);
}

// ---- media that cannot be used

TEST_F(TmlImporterTest, AProjectWhoseMediaCannotBeUsedIsToldInOneMessage)
{
    // A folder and a FIFO given media names, so only their type shows they cannot be used.
    const QString folder = tmlDir.filePath(QStringLiteral("folder.wav"));
    const QString fifo = tmlDir.filePath(QStringLiteral("pipe.avi"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QStringList unreadNames;
    // Seven garbage files with names the editor does not read; the message names the first five
    // and counts the rest.
    for (const char* name : {"a.txt", "b.mp4", "c.mov", "d.doc", "e.mkv", "f.ogg", "g.flac"}) {
        const QString path = tmlDir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(MediaFixtures::WriteGarbage(path, 100, 3, nullptr));
        unreadNames.append(path);
    }
    const QString gone = tmlDir.filePath(QStringLiteral("gone.avi"));
    const QString prefix = QStringLiteral("Can't import Zorbel project '");

    const struct
    {
        const char* name;
        QStringList media;     // one clip each, in this order
        QString named;         // the files the message names
    } cases[] = {
        {"missing files", {gone, tmlDir.filePath(QStringLiteral("gone.wav"))}, QStringLiteral("'gone.avi', 'gone.wav'")},
        {"a folder and a FIFO with media names", {folder, fifo}, QStringLiteral("'folder.wav', 'pipe.avi'")},
        {"files that hold no media", {Media().garbage, Media().truncated, Media().garbage},
         QStringLiteral("'garbage.avi', 'truncated.avi'")},
        {"names the editor does not read, more than five", unreadNames,
         QStringLiteral("'a.txt', 'b.mp4', 'c.mov', 'd.doc', 'e.mkv' and 2 more")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        doc->m_state.ClearClipboard();
        CFilm* old = PutOldClipboardClip();
        Project project;
        // One 400 ms clip per file, 1000 ms apart, on video and audio track 0.
        for (qsizetype i = 0; i < c.media.size(); ++i)
            project.clips.push_back(AvClip(Stored(c.media[i]), qint32(i) * 1000, qint32(i) * 1000 + 400, 0, 0, 0));
        const QString tml = WriteTml(project);

        EXPECT_FALSE(importer.ImportProject(*doc, tml));
        const auto messages = ui.Messages();
        ASSERT_FALSE(messages.empty()) << "the user learns why nothing was imported";
        const auto& last = messages.back();
        EXPECT_EQ(last.text.toStdString(),
                  (prefix + tml + QStringLiteral("': none of the media files it names can be used: ") + c.named
                   + QStringLiteral("."))
                      .toStdString());
        EXPECT_EQ(last.caption, kCaption);
        EXPECT_EQ(last.icon, MsgIcon::Exclamation);
        // Exactly one message starts with the import prefix, whatever other messages come before
        // it.
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const auto& message) { return message.text.startsWith(prefix); }),
                  1)
            << "one message for the whole import";
        ASSERT_EQ(doc->m_state.GetClipboard().size(), 1u);
        EXPECT_EQ(doc->m_state.GetClipboard()[0].get(), old) << "the clipboard stays as it was";
        EXPECT_TRUE(doc->m_sources.empty());
        EXPECT_TRUE(frame.playMapCalls.empty());
        EXPECT_EQ(ui.WaitCursorDepth(), 0);
    }
}

// ---- one probe per file, the result of the first way

// The import as it was first written, kept to compare with: each clip probes its file and makes a
// source of its own; the sources then go into the document from the last to the first, each
// replaced by the document's source of the same path where there is one, its staged clips switched
// (or dropped) one source at a time. The staging, the question and the conversion are the
// importer's.
class CFirstWayImport : public IImportedClipStaging
{
public:
    // Returns false, with the staging and its own sources emptied, when the file cannot be read,
    // no source is made or the question is cancelled; otherwise it adds or reuses sources and
    // converts the staged clips into the clipboard.
    bool Import(CStrovanderDoc& doc, const QString& path)
    {
        // Usage from an earlier import would skew the ordinals and the question.
        importer.ClearTrackUse();
        QSet<QString> unusable;
        // ReadTmlProject hands over each clip; a path that failed once is kept in unusable, so
        // later clips naming it are skipped without a second probe.
        const HRESULT result = ReadTmlProject(path, [&](const TmlHandedClip& clip) {
            if (unusable.contains(clip.path))
                return;
            if (!AddImportedClip(clip.path, clip.title, clip.audioTrack, clip.videoTrack, clip.start, clip.duration,
                                 clip.inPoint, clip.fadeIn, clip.fadeOut, clip.level, doc.m_importExtensions, *this))
                unusable.insert(clip.path);
        });
        if (result != S_OK || m_sources.empty())
            return Discard();
        // The project's track counts decide whether the question is asked at all.
        const int projectAudio = doc.m_state.CountTracksOfGroup(CTrack::kGroupAudio);
        const int projectVideo = doc.m_state.CountTracksOfGroup(CTrack::kGroupVideo);
        const QString question = CTmlImporter::SurplusTracksQuestion(
            importer.CountUsedTracks(Kind::Audio), importer.CountUsedTracks(Kind::Video), projectAudio, projectVideo);
        if (!question.isEmpty()) {
            if (UiServices().MessageBox(question, kCaption, MsgIcon::Exclamation, MsgButtons::OkCancel) != MsgAnswer::Ok)
                return Discard();
            // After Ok, each kind keeps only the clips up to its cut track, as many used tracks as
            // the project has.
            importer.DropStagedClipsBeyond(Kind::Audio, importer.FindCutTrack(Kind::Audio, projectAudio));
            importer.DropStagedClipsBeyond(Kind::Video, importer.FindCutTrack(Kind::Video, projectVideo));
        }
        // The clipboard is cleared only once the question has passed, so a Cancel leaves it as it
        // was.
        doc.m_state.ClearClipboard();
        IFrameServices* frame = CViewRegistry::Instance().frame;
        // Sources go from last to first; one whose path is already in the document gives way to
        // it, one refused by the play map takes its staged clips with it, and any other joins the
        // document.
        for (auto it = m_sources.rbegin(); it != m_sources.rend(); ++it) {
            std::unique_ptr<CSrc> source = std::move(*it);
            if (CSrc* existing = doc.FindSource(source->m_strPath)) {
                importer.ReplaceStagedSources({{source.get(), existing}});
                continue;
            }
            // Live sources are not put in the play map.
            if (!source->IsLive() && frame && !frame->AddSourceToPlayMap(*source)) {
                importer.ReplaceStagedSources({{source.get(), nullptr}});
                continue;
            }
            CSrc* added = doc.m_sources.emplace_back(std::move(source)).get();
            // Only sources with video, plain or with alpha, get frame images.
            if (frame && (added->m_nKind & (CSrc::kAlphaVideo | CSrc::kVideo)))
                frame->AddFrameImageSource(*added);
        }
        // All sources were moved out in the loop, so only empty pointers remain here.
        m_sources.clear();
        importer.ConvertClips(doc.m_state);
        return true;
    }

    // Keeps each new source until Import decides its fate; the returned pointer is what the staged
    // clips refer to.
    CSrc* AddImportedSource(std::unique_ptr<CSrc> source) override
    {
        m_sources.push_back(std::move(source));
        return m_sources.back().get();
    }
    void StageAudioClip(int foreignTrack, std::unique_ptr<CFilm> clip) override
    {
        importer.StageAudioClip(foreignTrack, std::move(clip));
    }
    void StageVideoClip(int foreignTrack, std::unique_ptr<CFilm> clip) override
    {
        importer.StageVideoClip(foreignTrack, std::move(clip));
    }

private:
    // Frees the staged clips and the held sources together, so no staged clip is left pointing at
    // a freed source.
    bool Discard()
    {
        importer.DeleteAllStagedClips();
        m_sources.clear();
        return false;
    }

    std::vector<std::unique_ptr<CSrc>> m_sources;
    CTmlImporter importer;
};

// The document's sources, then its clipboard, a line each, with the clipboard's links and sources
// as positions.
std::vector<std::string> ImportResult(const CStrovanderDoc& doc)
{
    // Sources and clipboard clips are written as text with pointers replaced by positions, so two
    // separate documents can be compared line for line.
    std::vector<std::string> lines;
    // Gives -1 for a clip with no source or a source not in the document.
    const auto sourceIndex = [&](const CSrc* source) {
        for (std::size_t i = 0; i < doc.m_sources.size(); ++i) {
            if (doc.m_sources[i].get() == source)
                return int(i);
        }
        return -1;
    };
    for (const auto& source : doc.m_sources) {
        // Kind and flags are printed in hexadecimal.
        lines.push_back(QStringLiteral("source %1 %2 kind %3 %4 ms %5x%6 %7 bytes")
                            .arg(source->m_strPath, source->m_strName)
                            .arg(source->m_nKind, 0, 16)
                            .arg(source->m_dDuration)
                            .arg(source->m_nWidth)
                            .arg(source->m_nHeight)
                            .arg(source->m_nSize)
                            .toStdString());
    }
    const auto& clipboard = doc.m_state.GetClipboard();
    for (const auto& clip : clipboard) {
        std::string links;
        for (const CFilm* partner : clip->GetLinks()) {
            const auto at = std::find_if(clipboard.begin(), clipboard.end(),
                                         [&](const auto& other) { return other.get() == partner; });
            // A partner outside the clipboard is written as -1.
            links += " " + std::to_string(at == clipboard.end() ? -1 : int(at - clipboard.begin()));
        }
        lines.push_back(QStringLiteral("clip track %1 at %2 for %3 from %4 of %5 flags %6 fades %7/%8 level %9")
                            .arg(doc.m_state.IndexOfTrack(clip->GetTrack()))
                            .arg(clip->m_dStart)
                            .arg(clip->m_dDuration)
                            .arg(clip->m_dInPoint)
                            .arg(clip->m_dSourceLength)
                            .arg(clip->m_nFlags, 0, 16)
                            .arg(clip->m_dFadeIn)
                            .arg(clip->m_dFadeOut)
                            .arg(clip->m_dLevel)
                            .toStdString()
                        + " name " + clip->m_strName.toStdString() + " source "
                        + std::to_string(sourceIndex(clip->m_pSrc)) + " links" + links);
    }
    return lines;
}

// Counts the movie players and picture loaders made while it lives.
class CMediaObjectCount
{
public:
    // The public counters are declared before these members, so they are zeroed before the
    // counting creators are registered.
    CMediaObjectCount()
        : m_movies(Count(ClassId::QelPlayMovie, movies)), m_pictures(Count(ClassId::Pictavel, pictures))
    {
    }
    // Puts back the creators that were registered before, so later tests get the factory as it
    // was.
    ~CMediaObjectCount()
    {
        CComponentFactory::Instance().Register(ClassId::QelPlayMovie, m_movies);
        CComponentFactory::Instance().Register(ClassId::Pictavel, m_pictures);
    }
    CMediaObjectCount(const CMediaObjectCount&) = delete;
    CMediaObjectCount& operator=(const CMediaObjectCount&) = delete;

    int movies = 0;
    int pictures = 0;

private:
    // The previous creator is held in a shared pointer that the new lambda captures, so the
    // wrapper can call it after Register returns it; each creation adds one to count and then
    // defers to the previous creator.
    static CComponentFactory::Creator Count(std::string_view classId, int& count)
    {
        auto previous = std::make_shared<CComponentFactory::Creator>();
        *previous = CComponentFactory::Instance().Register(classId, [previous, &count](std::shared_ptr<IComponent>& out) {
            ++count;
            return (*previous)(out);
        });
        return *previous;
    }

    CComponentFactory::Creator m_movies;
    CComponentFactory::Creator m_pictures;
};

TEST_F(TmlImporterTest, EachMediaFileIsProbedOnce)
{
    // Twenty clips of each of two movies and a picture.
    Project project;
    // Sixty clips cycle movie, raw movie and picture, twenty each, on foreign track 0 or 1 of both
    // kinds.
    for (int i = 0; i < 60; ++i) {
        const QString& media = i % 3 == 0 ? Media().movie : i % 3 == 1 ? Media().raw : Media().png;
        project.clips.push_back(AvClip(Stored(media), i * 500, i * 500 + 400, 0, i % 2, i % 2));
    }
    const QString tml = WriteTml(project);
    CMediaObjectCount count;
    ASSERT_TRUE(importer.ImportProject(*doc, tml));
    // One picture loader for twenty clips of the same picture.
    EXPECT_EQ(count.pictures, 1) << "the picture is probed once, not once per clip";
    // A player for each movie's probe and one for its play-map entry.
    EXPECT_LE(count.movies, 4) << "each movie is probed once, not once per clip";
    EXPECT_EQ(doc->m_sources.size(), 3u);
    // Forty movie clips give eighty clipboard clips, an audio and a video clip each; the picture's
    // clips give none.
    EXPECT_EQ(doc->m_state.GetClipboard().size(), 80u) << "every clip of the movies, in audio and video";
}

TEST_F(TmlImporterTest, TheImportGivesWhatTheFirstWayGaveOnRandomProjects)
{
    // Media of every sort, a movie under two more names (one of them stored relative to the .tml
    // file), a missing file and a name the editor does not read.
    const QString copy = tmlDir.filePath(QStringLiteral("copy.avi"));
    const QString refusedCopy = tmlDir.filePath(QStringLiteral("refused.avi"));
    const QString notes = tmlDir.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(QFile::copy(Media().movie, copy));
    ASSERT_TRUE(QFile::copy(Media().movie, refusedCopy));
    ASSERT_TRUE(MediaFixtures::WriteGarbage(notes, 64, 5, nullptr));
    // The copy appears both as a full path and as "copy.avi", a name relative to the .tml file.
    const std::vector<QByteArray> stored = {
        Stored(Media().movie), Stored(Media().raw),       Stored(Media().other),   Stored(Media().sound),
        Stored(Media().png),   Stored(Media().jpg),       Stored(Media().garbage), Stored(Media().truncated),
        Stored(copy),          QByteArray("copy.avi"),    Stored(refusedCopy),     Stored(notes),
        Stored(tmlDir.filePath(QStringLiteral("gone.avi"))),
    };
    // -1 twice makes a missing track as likely as track 0; 1, 2 and 5 spread the rest.
    const int tracks[] = {-1, -1, 0, 0, 1, 2, 5};
    ui.SetDefaultAnswer(MsgAnswer::Ok); // the surplus-tracks question

    // Fixed seeds make each run build the same 24 projects.
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
        Project project;
        const int clips = 1 + pick(40);
        for (int i = 0; i < clips; ++i) {
            // Starts on a coarse grid, so that some are equal.
            const qint32 start = 250 * pick(40);
            // A quarter of the clips last under 40 ms, many under the 20 ms minimum; the rest last
            // 20 to 1519 ms.
            const qint32 length = pick(4) == 0 ? pick(40) : 20 + pick(1500);
            // The in-point is a multiple of 40 ms up to 760.
            Clip clip = AvClip(stored[std::size_t(pick(int(stored.size())))], start, start + length, 40 * pick(20),
                               tracks[pick(7)], tracks[pick(7)]);
            // The level stays within the 0 to 2048 range the reader accepts.
            clip.level = pick(2049);
            clip.title = QByteArray("clip ") + QByteArray::number(i);
            project.clips.push_back(clip);
        }
        const QString tml = WriteTml(project);
        // The same collection, clipboard and play-map refusals before each way.
        const bool collected = pick(2) == 0;
        const bool refuse = pick(2) == 0;
        // Gives both documents the same collection, old clipboard clip and play-map refusal, and
        // makes the document the active one during its import.
        const auto prepare = [&](CStrovanderDoc& target) {
            CViewRegistry::Instance().activeDoc = &target;
            if (collected)
                ASSERT_NE(AddSourceFile(target, Media().sound), nullptr);
            auto old = std::make_unique<CFilm>();
            old->m_dDuration = 200.0;
            target.m_state.AppendToClipboard(std::move(old));
            frame.refusedPaths.clear();
            if (refuse)
                frame.refusedPaths.insert(refusedCopy);
        };

        // The first way runs on its own document, with its own importer inside CFirstWayImport.
        CStrovanderDoc firstDoc;
        firstDoc.m_state.CreateDefaultTracks();
        ASSERT_NO_FATAL_FAILURE(prepare(firstDoc));
        ui.Clear();
        CFirstWayImport firstWay;
        const bool firstImported = firstWay.Import(firstDoc, tml);
        const std::vector<QString> firstMessages = MessageTexts();

        auto newDoc = std::make_unique<CStrovanderDoc>();
        newDoc->m_state.CreateDefaultTracks();
        ASSERT_NO_FATAL_FAILURE(prepare(*newDoc));
        ui.Clear();
        const bool imported = importer.ImportProject(*newDoc, tml);
        std::vector<QString> messages = MessageTexts();
        // Only the new way tells why nothing could be imported.
        std::erase_if(messages, [](const QString& text) { return text.startsWith(QStringLiteral("Can't import")); });
        // The fixture's document is made active again.
        CViewRegistry::Instance().activeDoc = doc.get();

        EXPECT_EQ(imported, firstImported);
        // Sources, clipboard clips, their tracks, times, links and source positions must match
        // line for line.
        EXPECT_EQ(ImportResult(*newDoc), ImportResult(firstDoc));
        EXPECT_EQ(messages, firstMessages) << "the same messages for the files that cannot be used";
        EXPECT_TRUE(importer.ImportedSources().empty());
        EXPECT_EQ(importer.StagedClipCount(), 0);
        newDoc.reset();
        // The play map is emptied between seeds, so the next seed starts without sources
        // registered by this one.
        frame.playMap.Clear();
    }
}

// ---- progress and Cancel

// Records what the import told it and asks it to stop at one step.
class CRecordingProgress : public IImportProgress
{
public:
    explicit CRecordingProgress(int stopAt) : m_stopAt(stopAt) {}
    // Records every step and asks the import to go on unless done equals the stop step.
    bool Advance(int done, int total) override
    {
        steps.emplace_back(done, total);
        return done != m_stopAt;
    }
    void Finish() override { ++finished; }

    std::vector<std::pair<int, int>> steps;
    int finished = 0;

private:
    int m_stopAt;
};

TEST_F(TmlImporterTest, StoppingWhileTheClipsAreReadLeavesProjectAndClipboardAsTheyWere)
{
    Project project;
    // Four clips: the movie twice with audio and video, the sound with audio only, the raw movie
    // with video only.
    project.clips = {
        AvClip(Stored(Media().movie), 0, 400, 0, 0, 0),
        AvClip(Stored(Media().sound), 1000, 1400, 0, -1, 1),
        AvClip(Stored(Media().raw), 2000, 2400, 0, 1, -1),
        AvClip(Stored(Media().movie), 3000, 3400, 0, 0, 0),
    };
    const QString tml = WriteTml(project);
    constexpr int kNever = -1;
    const struct
    {
        const char* name;
        int stopAt;
    } cases[] = {
        {"before the first clip", 0},
        {"between clips", 2},
        {"after the last clip", 4},
        {"never", kNever},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A collection of one source; two linked clips in the clipboard, one of it.
        doc->m_sources.clear();
        doc->m_state.ClearClipboard();
        CSrc* collected = AddSourceFile(*doc, Media().movie);
        ASSERT_NE(collected, nullptr);
        CFilm* oldVideo = PutOldClipboardClip();
        // The old pair shares the collected source and is linked, so the comparison also checks
        // that links and sources survive a stop.
        oldVideo->m_pSrc = collected;
        auto audio = std::make_unique<CFilm>(collected);
        audio->m_dStart = 100.0;
        audio->m_dDuration = 200.0;
        audio->SetTrack(Track(kAudio1));
        CFilm* oldAudio = doc->m_state.AppendToClipboard(std::move(audio));
        oldAudio->LinkWith(oldVideo);
        // Snapshot of sources and clipboard to compare with after a stopped import.
        const std::vector<std::string> before = ImportResult(*doc);
        frame.playMapCalls.clear();
        frame.frameImages.clear();
        const int refills = pane.refills;
        ui.Clear();

        CRecordingProgress progress(c.stopAt);
        const bool imported = importer.ImportProject(*doc, tml, &progress);

        // Steps 0 to the stop step, each with a total of 4; a run with no stop reports 0 to 4.
        const int last = c.stopAt == kNever ? 4 : c.stopAt;
        std::vector<std::pair<int, int>> steps;
        for (int done = 0; done <= last; ++done)
            steps.emplace_back(done, 4);
        EXPECT_EQ(progress.steps, steps) << "a step before each clip and one after the last";
        EXPECT_EQ(progress.finished, 1);
        EXPECT_TRUE(importer.ImportedSources().empty());
        EXPECT_EQ(importer.StagedClipCount(), 0);
        EXPECT_EQ(ui.WaitCursorDepth(), 0);
        if (c.stopAt == kNever) {
            EXPECT_TRUE(imported);
            // The two movie clips give four clipboard clips, the sound one and the raw movie one,
            // six in all; the old pair is gone.
            EXPECT_EQ(doc->m_state.GetClipboard().size(), 6u);
            continue;
        }
        EXPECT_FALSE(imported);
        EXPECT_EQ(ImportResult(*doc), before) << "the same sources and the same clipboard, links and all";
        const auto& clipboard = doc->m_state.GetClipboard();
        ASSERT_EQ(clipboard.size(), 2u);
        EXPECT_EQ(clipboard[0].get(), oldVideo);
        EXPECT_EQ(clipboard[1].get(), oldAudio);
        ASSERT_EQ(doc->m_sources.size(), 1u);
        EXPECT_EQ(doc->m_sources[0].get(), collected);
        EXPECT_TRUE(frame.playMapCalls.empty());
        EXPECT_TRUE(frame.frameImages.empty());
        EXPECT_EQ(pane.refills, refills);
        EXPECT_TRUE(ui.Messages().empty()) << "a stop the user asked for needs no message";
        EXPECT_TRUE(AllClips().empty());
        EXPECT_EQ(UndoCount(), 0);
    }
    // The clipboard's clips refer to the document's sources, so it is emptied at the end of the
    // test.
    doc->m_state.ClearClipboard();
}

} // namespace
