// The ways into the Title Track Settings in the running editor: the Command menu's "Title track
// settings..." (32926), the tracks view's menu item (32969) and a pane's OpenTitleTrackSettings for
// one title track; OK applies to the project in front of the user.
#include "tests/shell/EditorRun.h"

#include "editing/ProjectViewerBar.h"
#include "editing/TitleTrackSettingsDlg.h"
#include "editing/TrackNameDlg.h"
#include "editing/TrackStatusView.h"
#include "editing/TracksView.h"
#include "model/commands/CommandIds.h"
#include "model/document/StrovanderDoc.h"
#include "model/commands/CommandPoint.h"
#include "model/panes/OpenTitleTrackSettings.h"
#include "model/project/Track.h"
#include "platform/RecordingUiServices.h"
#include "shell/CommandRouter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace {

// Each test gets an editor run of its own, started after the settings store is reset so it comes
// up as a first run with the default track set; SetUp stops the test unless that set holds two
// title tracks.
class TitleTrackSettingsCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsStore();
        run = std::make_unique<CEditorRun>();
        ASSERT_TRUE(run->Started());
        ASSERT_EQ(Doc().m_state.CountTracksOfGroup(CTrack::kGroupTitle), 2) << "the default track set";
    }
    void TearDown() override
    {
        // The run is ended before the store is reset, so whatever it stores while closing is
        // cleared and the next test starts from the same state.
        run.reset();
        ResetSettingsStore();
    }
    CStrovanderDoc& Doc() { return run->Doc(); }

    // Starts what opens the dialog; while it is open, inDialog works it. False when no dialog came.
    bool WhileOpen(const std::function<void()>& start, const std::function<void(CTitleTrackSettingsDlg&)>& inDialog)
    {
        bool found = false;
        // Queued before start() runs: if start() opens a modal dialog, that dialog's event loop
        // fires this timer, so the lambda finds it as the active modal widget. Any other modal box
        // is closed so the test does not hang, and found stays false.
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<CTitleTrackSettingsDlg*>(QApplication::activeModalWidget());
            if (!open) {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            found = true;
            inDialog(*open);
        });
        start();
        // When start() opened no modal loop, the timer has not fired yet; running it here keeps
        // the lambda, which holds found by reference, from firing after this frame is gone.
        QApplication::processEvents();
        return found;
    }

    CRecordingUiServices ui;
    std::unique_ptr<CEditorRun> run;
};

} // namespace

TEST_F(TitleTrackSettingsCommandTest, TheCommandOpensOnTheFirstTitleTrackAndAppliesOk)
{
    const bool opened = WhileOpen([&] { EXPECT_TRUE(run->Frame().Router().Execute(Cmd::TitleTrackSettings)); },
                                  [&](CTitleTrackSettingsDlg& dialog) {
                                      // The Command menu's route selects no track of its own, so
                                      // the dialog opens at index 0, the first title track.
                                      EXPECT_EQ(dialog.Settings().SelectedIndex(), 0);
                                      EXPECT_EQ(dialog.parentWidget(), &run->Frame());
                                      CTitleTrackSettings::TrackValues values = dialog.Settings().NewTrackValues();
                                      values.name = QStringLiteral("Credits");
                                      CTitleTrackInfo* added = dialog.Settings().AddRecord(values);
                                      ASSERT_NE(added, nullptr);
                                      added->SetRegion(QRect(600, 400, 80, 80));
                                      dialog.accept();
                                  });
    ASSERT_TRUE(opened);
    CStrovanderDoc& doc = Doc();
    // The default set has six tracks (the reject case below leaves six), so the title track added
    // on OK is the seventh, at index 6.
    ASSERT_EQ(doc.m_state.GetTrackCount(), 7);
    const CTrack* added = doc.m_state.GetTrack(6);
    EXPECT_EQ(added->m_strName, QStringLiteral("Credits"));
    EXPECT_EQ(added->GetKind(), CTrack::kSlideTitle);
    EXPECT_EQ(added->GetWindow(), static_cast<ITracksWindow*>(run->Frame().TracksView()));
    // The bar's height follows the track count: 3 per track plus 24, so 7 tracks give 3 * 7 + 24 =
    // 45.
    EXPECT_EQ(run->Frame().ProjectViewerBar()->BarHeight(), 3 * 7 + 24) << "the bar is sized for one more track";
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(TitleTrackSettingsCommandTest, TheTracksViewMenuItemOpensTheDialog)
{
    const bool opened = WhileOpen([&] { run->Frame().TracksView()->OnContextCommand(Cmd::ContextTitleTrackSettings); },
                                  [](CTitleTrackSettingsDlg& dialog) {
                                      // The dialog lists only the default set's two title tracks;
                                      // reject leaves the project at its six tracks.
                                      EXPECT_EQ(dialog.Settings().Count(), 2);
                                      dialog.reject();
                                  });
    EXPECT_TRUE(opened);
    EXPECT_EQ(Doc().m_state.GetTrackCount(), 6);
}

TEST_F(TitleTrackSettingsCommandTest, APaneOpensTheDialogOnItsOwnTitleTrack)
{
    CTrack* moving = Doc().m_state.GetTrack(5);
    ASSERT_TRUE(moving->IsMovingTitle());
    bool result = false;
    const bool opened = WhileOpen([&] { result = OpenTitleTrackSettings(moving); },
                                  [&](CTitleTrackSettingsDlg& dialog) {
                                      // Track 5 is the second title track in the dialog's order,
                                      // so the pane's route selects index 1 rather than the first
                                      // record.
                                      EXPECT_EQ(dialog.Settings().SelectedIndex(), 1);
                                      EXPECT_EQ(dialog.Settings().Selected()->m_pTrack, moving);
                                      dialog.reject();
                                  });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(result);

    // A video track, or a track of no project, opens nothing.
    const bool video = WhileOpen([&] { EXPECT_FALSE(OpenTitleTrackSettings(Doc().m_state.GetTrack(0))); },
                                 [](CTitleTrackSettingsDlg& dialog) { dialog.reject(); });
    EXPECT_FALSE(video);
    // Called directly, without WhileOpen: a track held by no project must return false at once,
    // since a modal dialog opened here would block the test with nothing to close it.
    CTrack stranger(CTrack::kSlideTitle, 48);
    EXPECT_FALSE(OpenTitleTrackSettings(&stranger));
    EXPECT_FALSE(OpenTitleTrackSettings(nullptr));
}

TEST_F(TitleTrackSettingsCommandTest, TheTrackHeadersOpenTheDialogAndTheNameDialogOfTheirTrack)
{
    CTrackStatusView* headers = run->Frame().TrackStatusView();
    ASSERT_NE(headers, nullptr);
    CTrack* moving = Doc().m_state.GetTrack(5);
    ASSERT_TRUE(moving->IsMovingTitle());
    const bool opened = WhileOpen([&] { headers->OpenTitleTrackSettings(*moving); },
                                  [&](CTitleTrackSettingsDlg& dialog) {
                                      EXPECT_EQ(dialog.Settings().Selected()->m_pTrack, moving)
                                          << "the dialog opens at the header's track";
                                      dialog.reject();
                                  });
    EXPECT_TRUE(opened);

    // "Name...": the Track Name dialog with the track's name; OK renames the track.
    CTrack* first = Doc().m_state.GetTrack(0);
    bool named = false;
    // The Track Name dialog is worked the same way as in WhileOpen: the timer fires inside the
    // dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CTrackNameDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        named = true;
        EXPECT_EQ(dialog->NameEdit()->text(), first->m_strName);
        dialog->NameEdit()->setText(QStringLiteral("Interview"));
        dialog->accept();
    });
    // The command point is placed inside the first track's lane, 2 pixels below its top, in global
    // coordinates, so the header's Name command acts on track 0.
    g_ptCommandPoint = headers->mapToGlobal(QPoint(5, first->m_nLaneTop + 2));
    headers->OnTrackCommand(Cmd::TrackName);
    QApplication::processEvents();
    EXPECT_TRUE(named);
    EXPECT_EQ(first->m_strName, QStringLiteral("Interview"));
    EXPECT_TRUE(Doc().IsModified());
}
