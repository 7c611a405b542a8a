// File > "Import Zorbel project..." in the running editor: its file dialog, the clipboard it
// fills, and Paste, which then places the imported clips on the default track set as linked
// audio and video, on the tracks of their foreign tracks' ordinals, over a reused source; a box the
// import asks while its progress window is due comes first.
#include "tests/shell/EditorRun.h"

#include "model/commands/CommandIds.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/sources/SourceAdding.h"
#include "platform/RecordingUiServices.h"
#include "shell/CommandRouter.h"
#include "shell/ImportProgressDialog.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/SlowUiServices.h"
#include "tests/support/TmlFixtures.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace {

using namespace TmlFixtures;

// The default track set.
enum TrackIndex { kVideo1 = 0, kVideo2 = 1, kAudio1 = 2, kAudio2 = 3 };

class TmlImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        movie = dir.filePath(QStringLiteral("movie.avi"));
        sound = dir.filePath(QStringLiteral("sound.wav"));
        ASSERT_TRUE(MediaFixtures::WriteMovie(movie, MediaFixtures::MjpegPcmAvi(), nullptr));
        ASSERT_TRUE(MediaFixtures::WriteMovie(sound, MediaFixtures::PcmWav(), nullptr));
        ResetSettingsStore();
        m_run = std::make_unique<CEditorRun>();
        ASSERT_TRUE(m_run->Started());
        // A first run: the default track set.
        ASSERT_GE(Doc().m_state.GetTrackCount(), 4);
        ASSERT_EQ(Track(kVideo1)->GetKind(), CTrack::kVideo);
        ASSERT_EQ(Track(kVideo2)->GetKind(), CTrack::kVideo);
        ASSERT_EQ(Track(kAudio1)->GetKind(), CTrack::kAudio);
        ASSERT_EQ(Track(kAudio2)->GetKind(), CTrack::kAudio);
        ASSERT_EQ(Doc().m_state.CountTracksOfGroup(CTrack::kGroupVideo), 2);
        ASSERT_EQ(Doc().m_state.CountTracksOfGroup(CTrack::kGroupAudio), 2);
    }
    void TearDown() override
    {
        ui.SetDefaultAnswer(MsgAnswer::No);
        m_run.reset();
        ResetSettingsStore();
    }
    CCommandRouter& Router() { return m_run->Frame().Router(); }
    CStrovanderDoc& Doc() { return m_run->Doc(); }
    CTrack* Track(int index) { return Doc().m_state.GetTrack(index); }

    // Clips on foreign tracks 0 and 5, both of them movie clips with sound, and a sound clip that
    // shares foreign audio track 0. Paths are stored the Windows way, relative to the .tml file.
    QString WriteProject()
    {
        Project project;
        project.clips = {
            AvClip("movie.avi", 0, 600, 0, 0, 0),
            AvClip("movie.avi", 1000, 1400, 200, 5, 5),
            AvClip(".\\sound.wav", 2000, 2400, 0, -1, 0),
        };
        const QString path = dir.filePath(QStringLiteral("project.tml"));
        EXPECT_TRUE(WriteFile(path, ProjectFile(project)));
        return path;
    }
    std::string Spans(int track)
    {
        std::string text;
        for (const auto& clip : Track(track)->GetClips()) {
            text += (text.empty() ? "" : " ") + std::to_string(int(clip->m_dStart)) + "+"
                + std::to_string(int(clip->m_dDuration)) + "@" + std::to_string(int(clip->m_dInPoint));
        }
        return text;
    }

    QTemporaryDir dir;
    QString movie;
    QString sound;
    CRecordingUiServices ui;
    std::unique_ptr<CEditorRun> m_run;
};

TEST_F(TmlImportTest, ImportThenPastePlacesLinkedClipsOnTheirOrdinalTracks)
{
    CSrc* collected = AddSourceFile(Doc(), movie);
    ASSERT_NE(collected, nullptr);
    {
        auto old = std::make_unique<CFilm>(collected);
        old->m_dDuration = 200.0;
        old->SetTrack(Track(kVideo1));
        Doc().m_state.AppendToClipboard(std::move(old));
    }

    ui.QueueOpenFileNames({WriteProject()});
    ASSERT_TRUE(Router().Execute(Cmd::ImportProject));
    const auto& calls = ui.Calls();
    const auto dialog = std::find_if(calls.begin(), calls.end(), [](const CRecordingUiServices::Call& call) {
        return call.kind == CRecordingUiServices::Call::Kind::GetOpenFileNames;
    });
    ASSERT_NE(dialog, calls.end());
    EXPECT_EQ(dialog->request.caption, QStringLiteral("Import Zorbel Project"));
    EXPECT_EQ(dialog->request.filter, QStringLiteral("Zorbel project(*.tml)"));
    EXPECT_EQ(dialog->request.defaultSuffix, QStringLiteral("tml"));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(Doc().m_state.GetClipboard().size(), 5u) << "the previous clipboard is gone";
    EXPECT_EQ(Doc().m_state.GetClipCount(), 0) << "the import itself places nothing";
    EXPECT_FALSE(Doc().CanUndo());

    Doc().m_dTimeMark = 10000.0;
    ASSERT_TRUE(Router().Execute(Cmd::EditPaste));
    EXPECT_EQ(Spans(kVideo1), "10000+600@0");
    EXPECT_EQ(Spans(kVideo2), "11000+400@200");
    EXPECT_EQ(Spans(kAudio1), "10000+600@0 12000+400@0");
    EXPECT_EQ(Spans(kAudio2), "11000+400@200");

    // Each movie clip's audio and video are linked; the sound clip stands alone.
    const CFilm* video1 = Track(kVideo1)->GetClip(0);
    const CFilm* video2 = Track(kVideo2)->GetClip(0);
    const CFilm* audio1 = Track(kAudio1)->GetClip(0);
    const CFilm* soundClip = Track(kAudio1)->GetClip(1);
    const CFilm* audio2 = Track(kAudio2)->GetClip(0);
    EXPECT_TRUE(video1->IsLinkedWith(audio1) && audio1->IsLinkedWith(video1));
    EXPECT_TRUE(video2->IsLinkedWith(audio2) && audio2->IsLinkedWith(video2));
    EXPECT_EQ(video1->GetLinks().size(), 1u);
    EXPECT_TRUE(soundClip->GetLinks().empty());
    EXPECT_EQ(video1->m_nFlags, CSrc::kMovie | CSrc::kVideo);
    EXPECT_EQ(audio1->m_nFlags, CSrc::kMovie | CSrc::kAudio);

    // The collection's movie is reused; the sound joined it once.
    ASSERT_EQ(Doc().m_sources.size(), 2u);
    EXPECT_EQ(video1->m_pSrc, collected);
    EXPECT_EQ(audio2->m_pSrc, collected);
    EXPECT_EQ(soundClip->m_pSrc, Doc().FindSource(sound));
    EXPECT_EQ(collected->m_nUseCount, 4);

    // One undo step takes the paste back; the clipboard stays for another paste.
    ASSERT_TRUE(Router().Execute(Cmd::Undo));
    EXPECT_EQ(Doc().m_state.GetClipCount(), 0);
    EXPECT_EQ(Doc().m_state.GetClipboard().size(), 5u);
}

// The box about a missing file comes while the import's progress window is due (its delay runs out
// while the user reads the box). Were the progress window shown over the box, its modality would
// keep the box's OK from taking a click and the import could never end.
TEST_F(TmlImportTest, ABoxDuringTheImportComesFirstAndTheImportEnds)
{
    Project project;
    project.clips = {
        AvClip("missing.avi", 0, 600, 0, 0, 0),
        AvClip("movie.avi", 1000, 1400, 0, 0, 0),
    };
    const QString path = dir.filePath(QStringLiteral("part.tml"));
    ASSERT_TRUE(WriteFile(path, ProjectFile(project)));

    CSlowUiServices slow(CImportProgressDialog::kShowAfterMs + 100);
    int progressSeen = 0;
    int boxesOpen = 0;
    slow.whileOpen = [&] {
        ++boxesOpen;
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<QProgressDialog*>(widget) && widget->isVisible())
                ++progressSeen;
    };
    slow.QueueOpenFileNames({path});
    ASSERT_TRUE(Router().Execute(Cmd::ImportProject));

    ASSERT_EQ(slow.Messages().size(), 1u);
    EXPECT_EQ(slow.Messages()[0].text, QStringLiteral("Can't find file: '%1'").arg(dir.filePath(QStringLiteral("missing.avi"))));
    EXPECT_GT(boxesOpen, 1) << "the box stayed open past the progress window's delay";
    EXPECT_EQ(progressSeen, 0) << "no progress window may cover the box it waits on";
    const auto& clipboard = Doc().m_state.GetClipboard();
    ASSERT_EQ(clipboard.size(), 2u) << "the present file's audio and video reach the clipboard";
    for (const auto& clip : clipboard)
        EXPECT_EQ(clip->m_pSrc->m_strPath, movie);
    for (QWidget* widget : QApplication::allWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(widget) && widget->isVisible()) << "the import ended";
}

TEST_F(TmlImportTest, ACancelledDialogImportsNothing)
{
    WriteProject();
    ui.QueueOpenFileNames({});
    ASSERT_TRUE(Router().Execute(Cmd::ImportProject));
    EXPECT_TRUE(Doc().m_state.GetClipboard().empty());
    EXPECT_TRUE(Doc().m_sources.empty());
    EXPECT_TRUE(ui.Messages().empty());
}

} // namespace
