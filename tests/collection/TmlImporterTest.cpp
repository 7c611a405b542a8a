// The import of Zorbel time-line files (.tml, written by tests/support/TmlFixtures) into the
// default track set: the clipboard it fills (linked audio and video, the ordinals of the foreign
// tracks, every clip of a track, a reused source), the surplus-tracks question, the conversion
// rules, clips with no track to go on, and files or media that cannot be used.
#include "tests/collection/CollectionFixture.h"

#include "model/file/TmlProjectReader.h"
#include "model/sources/SourceAdding.h"
#include "model/sources/TmlImporter.h"
#include "tests/support/TmlFixtures.h"

#include <QTemporaryDir>

#include <string>

namespace {

using namespace CollectionTest;
using namespace TmlFixtures;
using Kind = CTmlImporter::Kind;

const QString kCaption = QStringLiteral("Import Zorbel Project");

// What a clipboard clip should be.
struct ExpectedClip
{
    int track;        // index in the default track set
    double start;
    double duration;
    double inPoint;
    quint32 flags;
    QString source;   // path
};

class TmlImporterTest : public CollectionFixture
{
protected:
    void SetUp() override
    {
        CollectionFixture::SetUp();
        ASSERT_TRUE(tmlDir.isValid());
    }

    QString WriteTml(const Project& project, const QString& name = QStringLiteral("project.tml"))
    {
        const QString path = tmlDir.filePath(name);
        EXPECT_TRUE(WriteFile(path, ProjectFile(project)));
        return path;
    }
    static QByteArray Stored(const QString& path) { return path.toUtf8(); }

    // A clip left in the clipboard from before the import.
    CFilm* PutOldClipboardClip()
    {
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = 100.0;
        clip->m_dDuration = 200.0;
        clip->SetTrack(Track(kVideo1));
        return doc->m_state.AppendToClipboard(std::move(clip));
    }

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
    int SourcesAt(const QString& path) const
    {
        return int(std::count_if(doc->m_sources.begin(), doc->m_sources.end(),
                                 [&](const auto& source) { return source->m_strPath == path; }));
    }

    QTemporaryDir tmlDir;
    CTmlImporter importer;
};

constexpr quint32 kAudioClip = CSrc::kMovie | CSrc::kAudio;
constexpr quint32 kVideoClip = CSrc::kMovie | CSrc::kVideo;

TEST_F(TmlImporterTest, TheClipboardGetsLinkedPairsOnTheTracksOfTheirOrdinals)
{
    // The movie is in the collection already: its source is reused.
    CSrc* movie = AddSourceFile(*doc, Media().movie);
    ASSERT_NE(movie, nullptr);
    PutOldClipboardClip();
    frame.playMapCalls.clear();
    const int refills = pane.refills;

    Project project;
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
    EXPECT_TRUE(clipboard[0]->IsLinkedWith(clipboard[3].get()) && clipboard[3]->IsLinkedWith(clipboard[0].get()));
    EXPECT_TRUE(clipboard[2]->IsLinkedWith(clipboard[4].get()));
    EXPECT_TRUE(clipboard[1]->GetLinks().empty());
    EXPECT_EQ(clipboard[0]->m_pSrc, movie) << "the collection's source is reused";
    EXPECT_DOUBLE_EQ(clipboard[0]->m_dLevel, 1.0);

    EXPECT_EQ(SourcesAt(Media().movie), 1) << "no second source of the same file";
    EXPECT_EQ(SourcesAt(Media().sound), 1);
    EXPECT_EQ(doc->m_sources.size(), 2u);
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
    EXPECT_EQ(ui.WaitCursorDepth(), 0);
    EXPECT_GE(ui.CountOf(CRecordingUiServices::Call::Kind::BeginWaitCursor), 1);
}

TEST_F(TmlImporterTest, EveryClipOfAForeignTrackIsKept)
{
    Project project;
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
    ui.QueueAnswer(MsgAnswer::Ok);
    ASSERT_TRUE(importer.ImportProject(*doc, WriteTml(SurplusProject(Media().movie))));
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CTmlImporter::SurplusTracksQuestion(3, 4, 2, 2));
    EXPECT_EQ(messages[0].caption, kCaption);
    EXPECT_EQ(messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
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
    bytes[5] = 'X';
    ASSERT_TRUE(WriteFile(wrongHeader, bytes));
    Project damaged;
    Clip clip = AvClip(Stored(Media().movie), 0, 1000, 0, 0, 0);
    clip.level = 4096;
    damaged.clips = {clip};
    const QString damagedPath = WriteTml(damaged, QStringLiteral("damaged.tml"));
    const QString missing = tmlDir.filePath(QStringLiteral("missing.tml"));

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
        ui.Clear();
        doc->m_state.ClearClipboard();
        CFilm* old = PutOldClipboardClip();
        EXPECT_FALSE(importer.ImportProject(*doc, c.path));
        const auto messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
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

TEST_F(TmlImporterTest, MediaThatCannotBeUsedIsToldOnceAndTheRestImports)
{
    const QString gone = tmlDir.filePath(QStringLiteral("gone.avi"));
    Project project;
    project.clips = {
        AvClip(Stored(gone), 0, 400, 0, 0, 0),
        AvClip(Stored(Media().garbage), 500, 900, 0, 1, -1),
        AvClip(Stored(gone), 1000, 1400, 0, 0, 0),
        AvClip(Stored(Media().movie), 2000, 2400, 0, 0, -1),
        AvClip(Stored(Media().garbage), 2500, 2900, 0, 1, -1),
        AvClip(Stored(gone), 3000, 3400, 0, 1, -1),
    };
    ASSERT_TRUE(importer.ImportProject(*doc, WriteTml(project)));
    int goneMessages = 0;
    for (const auto& message : ui.Messages())
        goneMessages += message.text == QStringLiteral("Can't find file: '") + gone + QStringLiteral("'");
    EXPECT_EQ(goneMessages, 1) << "one missing file, one message";
    ExpectClipboard({{kVideo1, 2000, 400, 0, kVideoClip, Media().movie}});
    EXPECT_EQ(doc->m_sources.size(), 1u);
}

TEST_F(TmlImporterTest, ASourceThePlayMapRefusesTakesItsClipsWithIt)
{
    frame.refusedPaths.insert(Media().sound);
    Project project;
    project.clips = {
        AvClip(Stored(Media().sound), 0, 400, 0, -1, 0),
        AvClip(Stored(Media().movie), 1000, 1400, 0, 0, 1),
    };
    ASSERT_TRUE(importer.ImportProject(*doc, WriteTml(project)));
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
    EXPECT_TRUE(doc->m_state.GetClipboard()[0]->GetLinks().empty());

    // Straight into the staging, as any caller of AddImportedClip could.
    CSrc source(QStringLiteral("/media/a.avi"), QStringLiteral("a.avi"));
    source.m_dDuration = 1000.0;
    auto audio = std::make_unique<CFilm>(&source);
    auto video = std::make_unique<CFilm>(&source);
    CFilm* kept = video.get();
    audio->LinkWith(kept);
    importer.StageAudioClip(32, std::move(audio));
    importer.StageVideoClip(0, std::move(video));
    importer.StageVideoClip(-1, std::make_unique<CFilm>(&source));
    EXPECT_EQ(importer.StagedClipCount(), 1);
    EXPECT_TRUE(kept->GetLinks().empty()) << "the dropped partner left its links";
    for (int track = 0; track < CTmlImporter::kTrackCount; ++track)
        EXPECT_EQ(importer.TrackUse(Kind::Audio, track), 0);
    importer.DeleteAllStagedClips();
}

TEST_F(TmlImporterTest, AClipWithNoProjectTrackIsDroppedAndCounted)
{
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
    importer.StageAudioClip(0, staged(0, kAudioClip));
    importer.StageAudioClip(3, std::move(second));
    importer.StageVideoClip(0, std::move(partner));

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
    EXPECT_TRUE(clipboard[1]->GetLinks().empty());
    EXPECT_EQ(importer.StagedClipCount(), 0);
    doc->m_state.ClearClipboard();
}

TEST_F(TmlImporterTest, ConversionPutsClipsOnFramesWithinTheirSource)
{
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
        importer.StageAudioClip(1, std::move(clip));
        const TmlConversionCounts counts = importer.ConvertClips(doc->m_state);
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
        doc->m_state.ClearClipboard();
    }
}

TEST_F(TmlImporterTest, OrdinalsAndCutsFollowTheUsedTracks)
{
    CSrc source(QStringLiteral("/media/a.avi"), QStringLiteral("a.avi"));
    for (int track : {5, 0, 9, 5})
        importer.StageVideoClip(track, std::make_unique<CFilm>(&source));
    EXPECT_EQ(importer.CountUsedTracks(Kind::Video), 3);
    EXPECT_EQ(importer.CountUsedTracks(Kind::Audio), 0);
    EXPECT_EQ(importer.TrackUse(Kind::Video, 5), 2);
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 0), 1);
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 5), 2);
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 9), 3);
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 1), 0);
    EXPECT_EQ(importer.TrackOrdinal(Kind::Video, 99), 0);
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 0), 0);
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 1), 1);
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 2), 6);
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 3), 10);
    EXPECT_EQ(importer.FindCutTrack(Kind::Video, 4), CTmlImporter::kTrackCount);

    importer.DropStagedClipsBeyond(Kind::Video, 6);
    EXPECT_EQ(importer.StagedClips(Kind::Video, 5).size(), 2u);
    EXPECT_TRUE(importer.StagedClips(Kind::Video, 9).empty());
    EXPECT_EQ(importer.StagedClipCount(), 3);

    CSrc other(QStringLiteral("/media/b.avi"), QStringLiteral("b.avi"));
    importer.SwitchStagedClipsOfSource(&source, &other);
    EXPECT_EQ(importer.StagedClips(Kind::Video, 0)[0]->m_pSrc, &other);
    importer.DropStagedClipsOfSource(&other);
    EXPECT_EQ(importer.StagedClipCount(), 0);
    importer.ClearTrackUse();
    EXPECT_EQ(importer.CountUsedTracks(Kind::Video), 0);
}

} // namespace
