// The Settings sheet with its three pages and the Set Screen Size dialog: their controls, texts and
// clamps, what OK takes from them, and the two commands of the main window that run them.
#include "tests/shell/EditorRun.h"

#include "collection/ClipCollectionBar.h"
#include "editing/ProjectViewerBar.h"
#include "editing/TimeCodeEdit.h"
#include "editing/TracksView.h"
#include "model/commands/CommandIds.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/ClipDurations.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "platform/RecordingUiServices.h"
#include "playback/BoardPresent.h"
#include "shell/CommandRouter.h"
#include "shell/ScreenSizeDlg.h"
#include "shell/SettingsSheet.h"
#include "shell/Settings_AppearancePage.h"
#include "shell/Settings_GeneralPage.h"
#include "shell/Settings_ProjectPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Collects the combo's item texts in order, so a whole list can be compared in one check.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// Moves a new clip into the track's sorted insert, so the track takes ownership; the returned
// pointer is checked against nullptr by the callers before use.
CFilm* AddClip(CStrovanderDoc& doc, int track, double start, double duration)
{
    auto clip = std::make_unique<CFilm>();
    clip->m_dStart = start;
    clip->m_dDuration = duration;
    return doc.m_state.GetTrack(track)->InsertClipSorted(std::move(clip));
}

// A document with the default track set (two video, two audio, two title tracks), no settings
// store, 25 frames/s.
class SettingsPagesTest : public ::testing::Test
{
protected:
    // The video standard and clip durations are global, so setting them to the defaults before and
    // after each test keeps one test's changes from reaching the next.
    void SetUp() override
    {
        SetDefaultVideoStandard();
        SetDefaultClipDurations();
    }
    void TearDown() override
    {
        SetDefaultVideoStandard();
        SetDefaultClipDurations();
    }

    CRecordingUiServices ui;
    // A bare document, with no frame or views, is enough for the pages.
    CStrovanderDoc doc;
};

TEST_F(SettingsPagesTest, TheSheetShowsThreePagesWithOkAndCancel)
{
    CSettingsSheet sheet;
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Settings"));
    ASSERT_EQ(sheet.Tabs()->count(), 3);
    EXPECT_EQ(sheet.Tabs()->tabText(0), QStringLiteral("Project Properties"));
    EXPECT_EQ(sheet.Tabs()->tabText(1), QStringLiteral("General"));
    EXPECT_EQ(sheet.Tabs()->tabText(2), QStringLiteral("Appearance"));
    EXPECT_EQ(sheet.Tabs()->widget(0), sheet.ProjectPage());
    EXPECT_EQ(sheet.Tabs()->widget(1), sheet.GeneralPage());
    EXPECT_EQ(sheet.Tabs()->widget(2), sheet.AppearancePage());
    // Nothing changes before OK: there is no Apply button.
    EXPECT_EQ(sheet.Buttons()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    struct Case
    {
        int first, shown;
    };
    // Indices 0 to 2 open that page; 3 and -1 are out of range and open page 0.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{1, 1}, Case{3, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.first);
        sheet.InitPages(c.first);
        EXPECT_EQ(sheet.GetActiveIndex(), c.shown);
    }
}

TEST_F(SettingsPagesTest, TheProjectPageShowsTheProjectAndHoldsItsTexts)
{
    doc.m_bExclusiveSolo = true;
    CSettings_ProjectPage page;
    // Each page here is filled from the document first and initialised second, so its controls
    // show the document's values.
    page.Values().Fill(doc);
    page.OnInitDialog();
    // The default document is 20 s long, with a working area from 11 s to 14 s, which is 3 s long.
    EXPECT_EQ(page.ProjectSizeEdit()->text(), QStringLiteral("00:00:20:000"));
    EXPECT_EQ(page.WorkAreaStartEdit()->text(), QStringLiteral("00:00:11:000"));
    EXPECT_EQ(page.WorkAreaStopEdit()->text(), QStringLiteral("00:00:14:000"));
    EXPECT_EQ(page.WorkAreaSizeEdit()->text(), QStringLiteral("00:00:03:000"));
    // The length comes from the start and the stop and cannot be typed.
    EXPECT_TRUE(page.WorkAreaSizeEdit()->isReadOnly());
    EXPECT_EQ(page.ExclusiveSoloCheck()->text(), QStringLiteral("Exclusive \"Solo\""));
    EXPECT_TRUE(page.ExclusiveSoloCheck()->isChecked());
    const QStringList oneToFour{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    EXPECT_EQ(Items(page.VideoTracksCombo()), oneToFour);
    EXPECT_EQ(Items(page.AudioTracksCombo()), oneToFour);
    // The index is the count minus one, so the default two video and two audio tracks show as
    // index 1.
    EXPECT_EQ(page.VideoTracksCombo()->currentIndex(), 1);
    EXPECT_EQ(page.AudioTracksCombo()->currentIndex(), 1);

    struct Case
    {
        const char* name;
        CTimeCodeEdit* edit;
        const char* typed;
        const char* start;
        const char* stop;
        const char* size;
        const char* length;
    };
    // The cases run in order, each on what the last one left: a 19 s start past the 14 s stop is
    // pulled to 13.5 s, half a second before it; a 21 s stop is cut to the 20 s project, making
    // the area 6.5 s long; a 0.2 s size is raised to 1 s but leaves the area alone until OK.
    const Case cases[] = {
        {"start past the stop", page.WorkAreaStartEdit(), "00:00:19:000", "00:00:13:500", "00:00:14:000",
         "00:00:20:000", "00:00:00:500"},
        {"stop past the project", page.WorkAreaStopEdit(), "00:00:21:000", "00:00:13:500", "00:00:20:000",
         "00:00:20:000", "00:00:06:500"},
        {"size below one second", page.ProjectSizeEdit(), "00:00:00:200", "00:00:13:500", "00:00:20:000",
         "00:00:01:000", "00:00:06:500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->setText(QLatin1String(c.typed));
        EXPECT_EQ(page.WorkAreaStartEdit()->text().toStdString(), c.start);
        EXPECT_EQ(page.WorkAreaStopEdit()->text().toStdString(), c.stop);
        EXPECT_EQ(page.ProjectSizeEdit()->text().toStdString(), c.size);
        EXPECT_EQ(page.WorkAreaSizeEdit()->text().toStdString(), c.length);
    }

    // Typing leaves the boxes as the user set them.
    page.ExclusiveSoloCheck()->setChecked(false);
    // Typing the 2 s start must not re-tick the solo box.
    page.WorkAreaStartEdit()->setText(QStringLiteral("00:00:02:000"));
    EXPECT_FALSE(page.ExclusiveSoloCheck()->isChecked());

    // OK: a size below the stop pulls the working area in.
    page.OnOK(0);
    EXPECT_EQ(page.WorkAreaStopEdit()->text(), QStringLiteral("00:00:01:000"));
    EXPECT_EQ(page.WorkAreaStartEdit()->text(), QStringLiteral("00:00:00:000"));
    // The unticked box reaches the values at OK.
    EXPECT_FALSE(page.Values().m_bExclusiveSolo);
}

TEST_F(SettingsPagesTest, ARefusedTrackCountPutsTheComboBack)
{
    ASSERT_NE(AddClip(doc, 1, 0.0, 1000.0), nullptr); // the second video track
    CSettings_ProjectPage page;
    page.Values().Fill(doc);
    page.OnInitDialog();

    struct Case
    {
        const char* name;
        QComboBox* combo;
        int chosen;
        int shown;
        int videoCount, audioCount;
        int boxes;
    };
    // Only the first case is refused: the clip on the second video track would be dropped, so one
    // box captioned "Change tracks number" is shown, and the combo goes back to index 1 with the
    // count still 2; every other change is taken at once.
    const Case cases[] = {
        {"one video track would drop the clips", page.VideoTracksCombo(), 0, 1, 2, 2, 1},
        {"two video tracks keep them", page.VideoTracksCombo(), 1, 1, 2, 2, 0},
        {"three video tracks", page.VideoTracksCombo(), 2, 2, 3, 2, 0},
        {"back to two", page.VideoTracksCombo(), 1, 1, 2, 2, 0},
        {"one audio track", page.AudioTracksCombo(), 0, 0, 2, 1, 0},
        {"four audio tracks", page.AudioTracksCombo(), 3, 3, 2, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded messages are cleared for each case, so the count covers only the box raised
        // by this change.
        ui.Clear();
        c.combo->setCurrentIndex(c.chosen);
        EXPECT_EQ(c.combo->currentIndex(), c.shown);
        EXPECT_EQ(page.Values().m_nTrackCounts[CProjectPageModel::ClassVideo], c.videoCount);
        EXPECT_EQ(page.Values().m_nTrackCounts[CProjectPageModel::ClassAudio], c.audioCount);
        ASSERT_EQ(int(ui.Messages().size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Change tracks number"));
        }
    }
}

TEST_F(SettingsPagesTest, ACountTheComboDoesNotOfferSelectsNothing)
{
    // Five video tracks (from a project): the combo offers 1 to 4 and shows none of them.
    CProjectPageModel::SetTrackCount(doc.m_state, 2, 5, CTrack::kSubVideo, CTrack::kGroupVideo,
                                     QStringLiteral("Video track number"), nullptr);
    // The page is built after the document already holds five video tracks, more than the combo
    // offers.
    CSettings_ProjectPage page;
    page.Values().Fill(doc);
    page.OnInitDialog();
    EXPECT_EQ(page.VideoTracksCombo()->count(), 4);
    // -1 means that no item is current.
    EXPECT_EQ(page.VideoTracksCombo()->currentIndex(), -1);
    // OK with nothing selected keeps the document's count rather than reading the empty combo.
    page.OnOK(0);
    EXPECT_EQ(page.Values().m_nTrackCounts[CProjectPageModel::ClassVideo], 5) << "untouched, the count stays";
}

TEST_F(SettingsPagesTest, TheGeneralPageShowsTheSettingsAndHoldsTheDurations)
{
    // These values differ from the defaults, so each check below shows that the control was filled
    // from the document.
    doc.SetUndoDepthSetting(30);
    doc.m_bKestrineCompatible = true;
    doc.m_nPlaybackStartType = 0;
    doc.m_nDirViewFilterIndex = 1;
    CSettings_GeneralPage page;
    page.Values().Fill(doc);
    page.OnInitDialog();

    // The spin range is 1 to 100, and it shows the 30 set above.
    EXPECT_EQ(page.UndoDepthSpin()->minimum(), 1);
    EXPECT_EQ(page.UndoDepthSpin()->maximum(), 100);
    EXPECT_EQ(page.UndoDepthSpin()->value(), 30);
    // The default durations are 5 s for a still image, 15 s for live and 10 s for a slide show.
    EXPECT_EQ(page.StillImageDurationEdit()->text(), QStringLiteral("00:00:05:000"));
    EXPECT_EQ(page.LiveDurationEdit()->text(), QStringLiteral("00:00:15:000"));
    EXPECT_EQ(page.SlideShowDurationEdit()->text(), QStringLiteral("00:00:10:000"));
    EXPECT_EQ(page.KestrineCompatibleCheck()->text(), QStringLiteral("Kestrine compatible"));
    // The box is shown ticked but disabled; OK still hands back what it showed.
    EXPECT_FALSE(page.KestrineCompatibleCheck()->isEnabled());
    EXPECT_TRUE(page.KestrineCompatibleCheck()->isChecked());
    EXPECT_EQ(Items(page.PlaybackStartCombo()),
              (QStringList{QStringLiteral("after keyboard event"), QStringLiteral("immediately")}));
    EXPECT_EQ(page.PlaybackStartCombo()->currentIndex(), 0);
    EXPECT_EQ(page.PickTimeMarkCheck()->text(), QStringLiteral("Pick current time mark on clips"));
    ASSERT_GE(page.FileFilterCombo()->count(), 3);
    EXPECT_EQ(page.FileFilterCombo()->itemText(0), QStringLiteral("AVI files(*.AVI)"));
    EXPECT_EQ(page.FileFilterCombo()->itemText(1), QStringLiteral("Wave files(*.WAV)"));
    EXPECT_EQ(page.FileFilterCombo()->itemText(page.FileFilterCombo()->count() - 1), QStringLiteral("All files(*.*)"));
    // Filter index 1 from the document selects the second item, the wave files filter.
    EXPECT_EQ(page.FileFilterCombo()->currentIndex(), 1);

    struct Case
    {
        const char* name;
        CTimeCodeEdit* edit;
        const char* typed;
        const char* want;
    };
    // A still-image duration of 0 is raised to 40 ms, one frame at the fixture's 25 frames/s; a
    // live duration of 1 min is cut to the 20 s project size; 7.5 s lies inside both bounds and is
    // kept.
    const Case cases[] = {
        {"still image 0", page.StillImageDurationEdit(), "00:00:00:000", "00:00:00:040"},
        {"live beyond the project", page.LiveDurationEdit(), "00:01:00:000", "00:00:20:000"},
        {"slide show inside", page.SlideShowDurationEdit(), "00:00:07:500", "00:00:07:500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->setText(QLatin1String(c.typed));
        EXPECT_EQ(c.edit->text().toStdString(), c.want);
    }

    page.PickTimeMarkCheck()->setChecked(true);
    page.StillImageDurationEdit()->setText(QStringLiteral("00:00:01:000"));
    EXPECT_TRUE(page.PickTimeMarkCheck()->isChecked()) << "typing leaves the boxes as the user set them";
    page.UndoDepthSpin()->setValue(7);
    page.PlaybackStartCombo()->setCurrentIndex(1);
    page.FileFilterCombo()->setCurrentIndex(0);
    // OK copies every control into the page's values, which the checks read back.
    page.OnOK();
    const CGeneralPageModel& values = page.Values();
    EXPECT_EQ(values.m_nUndoDepth, 7);
    EXPECT_EQ(values.m_nPlaybackStart, 1);
    EXPECT_EQ(values.m_nFilterIndex, 0);
    EXPECT_TRUE(values.m_bPickRedLine);
    EXPECT_TRUE(values.m_bKestrineCompatible) << "the disabled box gives back what it was shown";
    EXPECT_EQ(values.m_strStillImageDuration, QStringLiteral("00:00:01:000"));
    // The live duration keeps the clamped 20 s, not the 1 min that was typed.
    EXPECT_EQ(values.m_strLiveDuration, QStringLiteral("00:00:20:000"));
}

TEST_F(SettingsPagesTest, TheAppearancePageChecksOneModePerGroup)
{
    struct Case
    {
        const char* name;
        quint16 type;
        int movieChecked, stillChecked; // -1: none
        int clickMovie, clickStill;     // -1: no click
        int movie, still;
    };
    // A click changes the mode handed back; without one, OK keeps the mode the page was filled
    // with, even 5, for which no movie button exists.
    const Case cases[] = {
        {"the default", 0x204, 2, 1, -1, -1, 2, 1},
        {"a new choice", 0x204, 2, 1, 1, 0, 1, 0},
        {"nothing drawn", 0x101, 0, 0, -1, 1, 0, 1},
        // A stored mode without a button is shown as none and kept unless one is chosen.
        {"a mode beyond the buttons", 0x120, -1, 0, -1, -1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_nSnapshotsType = c.type;
        CSettings_AppearancePage page;
        EXPECT_EQ(page.MovieModeButton(0)->text(), QStringLiteral("Don't draw"));
        EXPECT_EQ(page.MovieModeButton(1)->text(), QStringLiteral("Draw first and last frames at clip edges"));
        EXPECT_EQ(page.MovieModeButton(2)->text(), QStringLiteral("Draw every frame"));
        EXPECT_EQ(page.StillModeButton(0)->text(), QStringLiteral("Don't draw"));
        EXPECT_EQ(page.StillModeButton(1)->text(), QStringLiteral("Draw every frame"));
        // Only three movie buttons exist, so asking for a fourth gives nullptr.
        EXPECT_EQ(page.MovieModeButton(3), nullptr);
        page.Values().Fill(doc);
        page.OnInitDialog();
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(page.MovieModeButton(mode)->isChecked(), mode == c.movieChecked) << mode;
        for (int mode = 0; mode < 2; ++mode)
            EXPECT_EQ(page.StillModeButton(mode)->isChecked(), mode == c.stillChecked) << mode;
        if (c.clickMovie >= 0)
            page.MovieModeButton(c.clickMovie)->click();
        if (c.clickStill >= 0)
            page.StillModeButton(c.clickStill)->click();
        page.OnOK();
        EXPECT_EQ(page.Values().m_nMovieMode, c.movie);
        EXPECT_EQ(page.Values().m_nStillMode, c.still);
    }
}

TEST(ScreenSizeDlgTest, ShowsThePresetsAndWhyTheyAreDisabled)
{
    struct Case
    {
        const char* name;
        int preset;
        bool canSet;
        int click; // -1: none
        int result;
    };
    // With a preset and a click, the click wins; with no preset and no click, -1 stays; when
    // setting is refused, every button is disabled, nothing is clicked and preset 1 comes back
    // unchanged.
    const Case cases[] = {
        {"allowed, 720 x 576, choose NTSC", 0, true, 2, 2},
        {"allowed, no preset, none chosen", -1, true, -1, -1},
        {"allowed, no preset, 640 x 480 chosen", -1, true, 3, 3},
        {"refused", 1, false, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScreenSizeDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Screen Size"));
        const char* texts[] = {"720 X 576 PAL", "768 X 576 PAL", "720 X 480 NTSC", "640 X 480 NTSC"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dialog.PresetButton(i)->text(), QLatin1String(texts[i]));
        dialog.m_nPreset = c.preset;
        dialog.m_bCanSet = c.canSet;
        // The refusal text shows in the info label only when setting is not allowed; otherwise the
        // label is empty.
        dialog.m_strRefusal = QStringLiteral(" You can't set screen size.");
        dialog.OnInitDialog();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(dialog.PresetButton(i)->isChecked(), i == c.preset) << i;
            EXPECT_EQ(dialog.PresetButton(i)->isEnabled(), c.canSet) << i;
        }
        EXPECT_EQ(dialog.InfoText()->text(), c.canSet ? QString() : dialog.m_strRefusal);
        if (c.click >= 0)
            dialog.PresetButton(c.click)->click();
        // After accept(), m_nPreset holds the checked button, or the preset it was given when
        // nothing new was checked.
        dialog.accept();
        EXPECT_EQ(dialog.m_nPreset, c.result);
    }
}

// ---------------------------------------------------------------- the main window's commands

class SettingsCommandsTest : public ::testing::Test
{
protected:
    // Unlike the page tests, a whole editor runs here, so the commands go through the frame's
    // router.
    void SetUp() override
    {
        ResetSettingsStore();
        SetDefaultVideoStandard();
        // The board flag is a global that these tests change; its value is saved here and put back
        // in TearDown.
        m_board = g_bBoardPresent;
        m_run = std::make_unique<CEditorRun>();
        ASSERT_TRUE(m_run->Started());
        Frame().resize(1000, 700);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        ui.SetDefaultAnswer(MsgAnswer::No);
        m_run.reset();
        g_bBoardPresent = m_board;
        SetDefaultVideoStandard();
        ResetSettingsStore();
    }
    CMainFrame& Frame() { return m_run->Frame(); }
    CStrovanderDoc& Doc() { return m_run->Doc(); }

    // Runs a command whose modal dialog of type T is answered by answer once it is open.
    template <class T>
    void RunWithDialog(Cmd::Id id, const std::function<void(T&)>& answer)
    {
        // The zero-delay timer fires only once an event loop runs, which is the modal loop of the
        // dialog the command opens, so the answer is given while Execute is still waiting.
        bool answered = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                answered = true;
                answer(*dialog);
                return;
            }
            // Any other modal window, or none, counts as a failure.
            ADD_FAILURE() << "no dialog open";
        });
        // Execute returns only after the answer has closed the dialog.
        ASSERT_TRUE(Frame().Router().Execute(id));
        EXPECT_TRUE(answered);
    }

    CRecordingUiServices ui;
    std::unique_ptr<CEditorRun> m_run;
    bool m_board = false;
};

TEST_F(SettingsCommandsTest, OkAppliesThePagesAndCancelChangesNothing)
{
    ASSERT_TRUE(Frame().Router().IsEnabled(Cmd::Settings));
    CFilm* clip = AddClip(Doc(), 0, 0.0, 1000.0);
    ASSERT_NE(clip, nullptr);
    // A copy of the clip goes on the clipboard and an undo point is pushed, so the test can see
    // whether OK clears them.
    Doc().m_state.AppendToClipboard(std::make_unique<CFilm>(*clip));
    Doc().PushUndo(UndoAction::DropOnTracks);
    const int tracksBefore = Doc().m_state.GetTrackCount();

    RunWithDialog<CSettingsSheet>(Cmd::Settings, [](CSettingsSheet& sheet) {
        sheet.ProjectPage()->AudioTracksCombo()->setCurrentIndex(3);
        sheet.GeneralPage()->UndoDepthSpin()->setValue(20);
        sheet.Tabs()->setCurrentIndex(CSettingsSheet::PageGeneral);
        // Cancel comes after changes on two pages and a switch to the General tab, and nothing may
        // reach the document.
        sheet.reject();
    });
    EXPECT_EQ(Doc().m_state.GetTrackCount(), tracksBefore);
    // 100 is the depth the document had before the cancelled change to 20.
    EXPECT_EQ(Doc().GetUndoDepth(), 100);
    EXPECT_TRUE(Doc().CanUndo());
    EXPECT_EQ(Doc().m_state.GetClipboard().size(), 1u);

    RunWithDialog<CSettingsSheet>(Cmd::Settings, [](CSettingsSheet& sheet) {
        // The General tab the sheet was cancelled on is not remembered, so the sheet opens on the
        // Project page.
        EXPECT_EQ(sheet.GetActiveIndex(), CSettingsSheet::PageProject) << "Cancel does not keep the page";
        sheet.ProjectPage()->AudioTracksCombo()->setCurrentIndex(3);
        sheet.GeneralPage()->UndoDepthSpin()->setValue(20);
        sheet.AppearancePage()->MovieModeButton(1)->click();
        sheet.Tabs()->setCurrentIndex(CSettingsSheet::PageAppearance);
        sheet.accept();
    });
    // Index 3 asks for four audio tracks, two more than before; the new tracks land at positions 4
    // and 5, named as the third and fourth.
    EXPECT_EQ(Doc().m_state.GetTrackCount(), tracksBefore + 2);
    EXPECT_EQ(Doc().m_state.GetTrack(4)->m_strName, QStringLiteral("Audio track number 3"));
    EXPECT_EQ(Doc().m_state.GetTrack(5)->m_strName, QStringLiteral("Audio track number 4"));
    EXPECT_EQ(Doc().GetUndoDepth(), 20);
    // Clicking movie mode 1 turns the snapshot type into 0x202.
    EXPECT_EQ(Doc().m_nSnapshotsType, 0x202);
    // Applying the sheet empties both the undo history and the clipboard, and marks the document
    // modified.
    EXPECT_FALSE(Doc().CanUndo());
    EXPECT_TRUE(Doc().m_state.GetClipboard().empty());
    EXPECT_TRUE(Doc().IsModified());
    // The viewer bar is resized for the new count by the same rule of 3 pixels per track plus 24.
    EXPECT_EQ(Frame().ProjectViewerBar()->BarHeight(), 3 * (tracksBefore + 2) + 24);
    EXPECT_EQ(Doc().m_state.GetTrack(5)->GetWindow(), Frame().TracksView()) << "the new tracks draw in the view";

    RunWithDialog<CSettingsSheet>(Cmd::Settings, [](CSettingsSheet& sheet) {
        // After OK, the sheet opens on the page it was closed on and shows the applied track
        // count.
        EXPECT_EQ(sheet.GetActiveIndex(), CSettingsSheet::PageAppearance) << "the page last closed with OK";
        EXPECT_EQ(sheet.ProjectPage()->AudioTracksCombo()->currentIndex(), 3);
        sheet.reject();
    });
}

TEST_F(SettingsCommandsTest, TheFileViewerFilterReachesTheClipCollectionBar)
{
    RunWithDialog<CSettingsSheet>(Cmd::Settings, [](CSettingsSheet& sheet) {
        sheet.GeneralPage()->FileFilterCombo()->setCurrentIndex(1);
        sheet.accept();
    });
    EXPECT_EQ(Doc().m_nDirViewFilterIndex, 1);
    ASSERT_NE(Frame().ClipCollectionBar(), nullptr);
    // Index 1 is the wave files item, and the bar's label carries that filter's name without its
    // pattern.
    EXPECT_EQ(Frame().ClipCollectionBar()->FilterLabel(), QStringLiteral("Flle filter: Wave files"));
}

TEST_F(SettingsCommandsTest, TheScreenSizeIsSetOnlyWithoutBoardAndClips)
{
    ASSERT_TRUE(Frame().Router().IsEnabled(Cmd::ScreenSize));
    struct Case
    {
        const char* name;
        bool board, clips;
        bool enabled;
        const char* text;
        int width;
    };
    // With a board or with clips the buttons are disabled, the info text says why, and the click
    // on 640 x 480 does nothing, leaving a width of 720 and a 40 ms frame step; with neither, 640
    // x 480 NTSC is taken, giving a width of 640 and a 33 ms step.
    const Case cases[] = {
        {"a board", true, false, false,
         " There's  VORTANE   on   the  board  with\n output  width / height  :  720 / 576.\n You can't set screen size.",
         720},
        {"clips", false, true, false,
         " There are clips in the project with\n output  width / height  :  720 / 576.\n"
         " You can't set screen size while the project holds clips.",
         720},
        {"neither", false, false, true, "", 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the default standard, where preset 0, 720 x 576, is checked.
        SetDefaultVideoStandard();
        g_bBoardPresent = c.board;
        // Clips from an earlier case are removed, so only this case's clip counts.
        for (const auto& track : Doc().m_state.GetTracks())
            track->DeleteAllClips();
        if (c.clips) {
            // A single clip on track 2 is enough to refuse the change.
            ASSERT_NE(AddClip(Doc(), 2, 0.0, 1000.0), nullptr);
        }
        RunWithDialog<CScreenSizeDlg>(Cmd::ScreenSize, [&c](CScreenSizeDlg& dialog) {
            EXPECT_TRUE(dialog.PresetButton(0)->isChecked());
            EXPECT_EQ(dialog.PresetButton(3)->isEnabled(), c.enabled);
            EXPECT_EQ(dialog.InfoText()->text().toStdString(), c.text);
            dialog.PresetButton(3)->click();
            dialog.accept();
        });
        EXPECT_EQ(g_nFrameWidth, c.width);
        EXPECT_EQ(g_dFrameDelta, c.enabled ? 33.0 : 40.0);
    }
}

// Each page of the sheet and the Set Screen Size dialog as pictures; saved for a person to look at
// when STROVANDER_SCREENSHOT_DIR names a directory.
TEST_F(SettingsCommandsTest, PicturesOfTheDialogs)
{
    const QString dir = qEnvironmentVariable("STROVANDER_SCREENSHOT_DIR");
    // Built directly with the frame as parent and filled by the frame's fill methods, then shown
    // without a modal loop so that it can be grabbed.
    CSettingsSheet sheet(&Frame());
    Frame().FillProjectPage(*sheet.ProjectPage());
    Frame().FillGeneralPage(*sheet.GeneralPage());
    Frame().FillAppearancePage(*sheet.AppearancePage());
    sheet.InitPages(0);
    sheet.show();
    const char* names[] = {"settings-project", "settings-general", "settings-appearance"};
    // Each tab is made current and painted before its picture is taken; a null image fails the
    // test whether or not pictures are saved.
    for (int page = 0; page < CSettingsSheet::PageCount; ++page) {
        sheet.Tabs()->setCurrentIndex(page);
        QApplication::processEvents();
        const QImage picture = sheet.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        if (!dir.isEmpty()) {
            EXPECT_TRUE(picture.save(QDir(dir).filePath(QLatin1String(names[page]) + QStringLiteral(".png"))));
        }
    }
    // Hidden before the next dialog is shown, so only one dialog is up at a time.
    sheet.hide();

    CScreenSizeDlg dialog(&Frame());
    // Only preset 0 and the refusal text are set; m_bCanSet keeps the value the dialog was built
    // with.
    dialog.m_nPreset = 0;
    dialog.m_strRefusal = QStringLiteral(" There's  VORTANE   on   the  board  with\n output  width / height  :  720 / 576.\n"
                                         " You can't set screen size.");
    dialog.OnInitDialog();
    dialog.show();
    QApplication::processEvents();
    const QImage picture = dialog.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    if (!dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(dir).filePath(QStringLiteral("screen-size.png"))));
    }
}

} // namespace
