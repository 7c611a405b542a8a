// The main window: its pane layout with fixed bars, the toolbar and status bar, the Project
// Viewer bar's height and place, the frame's commands, and a picture of the whole window.
#include "tests/shell/EditorRun.h"

#include "collection/BarDockState.h"
#include "collection/ClipCollectionBar.h"
#include "editing/ProjectViewerBar.h"
#include "editing/StrovanderView.h"
#include "editing/TimeLine.h"
#include "editing/ToolTipStatic.h"
#include "editing/TrackStatusView.h"
#include "editing/TracksView.h"
#include "model/commands/CommandIds.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/Readouts.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "platform/RecordingUiServices.h"
#include "shell/CommandRouter.h"
#include "shell/FixedSplitterWnd.h"
#include "shell/InfoView.h"
#include "shell/ToolBarImages.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusTipEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <string>

namespace {

// Fixture that starts a whole editor for each test with a 1000 x 700 frame; Frame() and Doc()
// reach into that run, so they are only valid between SetUp and TearDown.
class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the run starts so that layout or bar state saved by an earlier test
        // cannot change what this one sees; it is cleared again in TearDown for the next test.
        ResetSettingsStore();
        m_run = std::make_unique<CEditorRun>();
        // A failed start stops the test here, so no later line touches a frame that was never
        // built.
        ASSERT_TRUE(m_run->Started());
        Frame().resize(1000, 700);
        // Lets the resize and the first layout settle before any test measures a pane.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Any box the editor asks while shutting down gets No, so the reset below does not wait on
        // an answer.
        ui.SetDefaultAnswer(MsgAnswer::No);
        // The run ends before the store is cleared, so anything written while closing is wiped as
        // well.
        m_run.reset();
        ResetSettingsStore();
    }
    CMainFrame& Frame() { return m_run->Frame(); }
    CStrovanderDoc& Doc() { return m_run->Doc(); }
    // A widget's rectangle in the frame's coordinates.
    QRect InFrame(const QWidget* widget) { return QRect(widget->mapTo(&Frame(), QPoint(0, 0)), widget->size()); }

    // Declared before m_run, so members are destroyed in reverse order and this outlives the run.
    CRecordingUiServices ui;
    std::unique_ptr<CEditorRun> m_run;
};

TEST_F(MainFrameTest, PanesSitInFourSplittersWithFixedBars)
{
    // The four splitters nest into one tree: A stacks B over D, B puts the information view left
    // of C, C stacks the ruler over the navigation strip, and D puts the track status view left of
    // the tracks view.
    CFixedSplitterWnd* a = Frame().Splitter(CMainFrame::SplitterA);
    CFixedSplitterWnd* b = Frame().Splitter(CMainFrame::SplitterB);
    CFixedSplitterWnd* c = Frame().Splitter(CMainFrame::SplitterC);
    CFixedSplitterWnd* d = Frame().Splitter(CMainFrame::SplitterD);
    ASSERT_EQ(Frame().centralWidget(), a);
    struct Case
    {
        CFixedSplitterWnd* splitter;
        Qt::Orientation orientation;
        QWidget* first;
        QWidget* second;
        int gap;
    };
    // Every splitter holds exactly two panes, and every bar is 4 pixels wide except the 1-pixel
    // bar between the ruler and the navigation strip.
    const Case cases[] = {
        {a, Qt::Vertical, b, d, 4},
        {b, Qt::Horizontal, Frame().InfoView(), c, 4},
        {c, Qt::Vertical, Frame().TimeLine(), Frame().NavigationView(), 1},
        {d, Qt::Horizontal, Frame().TrackStatusView(), Frame().TracksView(), 4},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(k.splitter->count(), 2) << k.splitter->objectName().toStdString();
        EXPECT_EQ(k.splitter->orientation(), k.orientation);
        EXPECT_EQ(k.splitter->widget(0), k.first);
        EXPECT_EQ(k.splitter->widget(1), k.second);
        EXPECT_EQ(k.splitter->handleWidth(), k.gap);
    }

    const int scrollBar = Frame().style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The same sizes must hold at three window sizes, so the side panes and the ruler stay fixed
    // and only the tracks view takes up the difference.
    for (QSize size : {QSize(1000, 700), QSize(640, 480), QSize(1200, 900)}) {
        Frame().resize(size);
        QApplication::processEvents();
        EXPECT_EQ(Frame().InfoView()->width(), 79);
        EXPECT_EQ(Frame().TrackStatusView()->width(), 79);
        EXPECT_EQ(Frame().TimeLine()->height(), 40);
        // B is as tall as C, which is the 40-pixel ruler, C's 1-pixel bar and the navigation
        // strip, so this checks that the strip is exactly one scroll bar high; with a 16-pixel
        // scroll bar, B is 57.
        EXPECT_EQ(b->height(), 40 + 1 + scrollBar);
        // The ruler and the navigation strip line up with the tracks view.
        EXPECT_EQ(InFrame(Frame().TimeLine()).left(), InFrame(Frame().TracksView()).left());
        EXPECT_EQ(InFrame(Frame().NavigationView()).right(), InFrame(Frame().TracksView()).right());
        // At least three scroll-bar heights are left for tracks, even at 640 x 480.
        EXPECT_GE(Frame().TracksView()->height(), 3 * scrollBar);
    }

    // Dragging a bar changes nothing.
    QSplitterHandle* handle = d->handle(1);
    // The sizes are taken before a 120-pixel drag to the right and a double click on D's bar;
    // neither may change them.
    const QList<int> before = d->sizes();
    const QPoint middle = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(handle, middle + QPoint(120, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, middle + QPoint(120, 0));
    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(d->sizes(), before);
    // An arrow rather than a resize cursor over the bar shows that it offers no dragging.
    EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainFrameTest, WindowNeverShrinksBelowItsMinimum)
{
    // The request is far below the minimum; the frame must stay at or above kMinimumWidth by
    // kMinimumHeight.
    Frame().resize(100, 100);
    QApplication::processEvents();
    EXPECT_GE(Frame().width(), CMainFrame::kMinimumWidth);
    EXPECT_GE(Frame().height(), CMainFrame::kMinimumHeight);
    const int scrollBar = Frame().style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Even at the minimum height the tracks view is still three scroll bars tall.
    EXPECT_GE(Frame().TracksView()->height(), 3 * scrollBar);
}

TEST_F(MainFrameTest, ToolBarHasItsButtonsAndPictures)
{
    QToolBar* toolBar = Frame().ToolBar();
    std::vector<Cmd::Id> expected;
    // The router's list gives the toolbar's order; an entry of 0 marks a separator, and every
    // other entry must become an action with a picture at the same position.
    for (Cmd::Id id : CCommandRouter::ToolBarButtons())
        expected.push_back(id);
    const QList<QAction*> actions = toolBar->actions();
    ASSERT_EQ(actions.size(), qsizetype(expected.size()));
    EXPECT_EQ(expected.size(), 24u); // twenty buttons and four separators
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (expected[size_t(i)] == 0) {
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
            continue;
        }
        EXPECT_FALSE(actions[i]->icon().isNull()) << i;
        // A negative index would mean the command has no picture in the toolbar's image set.
        EXPECT_EQ(CToolBarImages::ImageIndex(expected[size_t(i)]) >= 0, true) << i;
    }
    // The toolbar stays put: it can neither be dragged to another edge nor torn off.
    EXPECT_FALSE(toolBar->isMovable());
    EXPECT_FALSE(toolBar->isFloatable());
}

TEST_F(MainFrameTest, StatusBarShowsReadyAndTheLockIndicators)
{
    EXPECT_EQ(Frame().statusBar()->currentMessage(), QStringLiteral("Ready"));
    // A prompt shows while the pointer rests on a button, then "Ready" comes back.
    QStatusTipEvent tip(QStringLiteral("Create a new project"));
    // The tip is sent straight to the frame, as a hovered button sends it, without moving the
    // pointer.
    QApplication::sendEvent(&Frame(), &tip);
    EXPECT_EQ(Frame().statusBar()->currentMessage(), QStringLiteral("Create a new project"));
    // An empty tip, as sent when the pointer leaves a button, clears the prompt and brings "Ready"
    // back.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(&Frame(), &none);
    EXPECT_EQ(Frame().statusBar()->currentMessage(), QStringLiteral("Ready"));
    // The three lock keys map one to one onto these labels, and each label must sit inside the
    // status bar.
    const LockKey keys[] = {LockKey::Caps, LockKey::Num, LockKey::Scroll};
    const char* texts[] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        QLabel* indicator = Frame().LockIndicator(keys[i]);
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->text(), QString::fromLatin1(texts[i]));
        EXPECT_TRUE(Frame().statusBar()->isAncestorOf(indicator));
    }
}

TEST_F(MainFrameTest, ProjectViewerBarFollowsTheTrackCountAndKeepsItsPlace)
{
    CProjectViewerBar* bar = Frame().ProjectViewerBar();
    // The height is 3 pixels per track plus 24: 10 tracks give 54, 4 give 36 and 0 gives 24.
    Frame().ResizeProjectViewerBar(10);
    EXPECT_EQ(bar->BarHeight(), 54);
    EXPECT_EQ(GetBarDockState(*bar), kBarDocked);

    // A hidden bar still takes the new height but stays hidden.
    bar->hide();
    Frame().ResizeProjectViewerBar(4);
    EXPECT_EQ(bar->BarHeight(), 36);
    EXPECT_EQ(GetBarDockState(*bar), kBarHidden);

    // A floating bar is not pushed back into the frame by a change of the track set.
    ApplyBarDockState(Frame(), *bar, Qt::TopDockWidgetArea, kBarFloating, CMainFrame::WorkArea().topLeft() + QPoint(40, 40));
    // The float requested just above took effect, 40 pixels in from the work area's corner.
    ASSERT_EQ(GetBarDockState(*bar), kBarFloating);
    // For 3, 12 and 0 tracks the heights are 33, 60 and 24 pixels, and the bar stays floating
    // throughout.
    for (int tracks : {3, 12, 0}) {
        Frame().ResizeProjectViewerBar(tracks);
        EXPECT_EQ(GetBarDockState(*bar), kBarFloating);
        EXPECT_EQ(bar->BarHeight(), 3 * tracks + 24);
    }
}

TEST_F(MainFrameTest, BarCommandsShowAndHideTheBars)
{
    CCommandRouter& router = Frame().Router();
    CProjectViewerBar* viewer = Frame().ProjectViewerBar();
    CClipCollectionBar* clips = Frame().ClipCollectionBar();
    ASSERT_NE(clips, nullptr);
    // Both bars start shown: round 0 hides each with one command, round 1 shows it again, and the
    // tick follows the bar each time.
    for (int round = 0; round < 2; ++round) {
        const bool shown = round == 1;
        EXPECT_TRUE(router.Execute(Cmd::ViewProjectViewer));
        EXPECT_EQ(!viewer->isHidden(), shown);
        EXPECT_EQ(router.IsChecked(Cmd::ViewProjectViewer), shown);
        EXPECT_TRUE(router.Execute(Cmd::ViewClipCollectionBar));
        EXPECT_EQ(!clips->isHidden(), shown);
        EXPECT_EQ(router.IsChecked(Cmd::ViewClipCollectionBar), shown);
    }
}

TEST_F(MainFrameTest, ABarsTickSaysWhetherItIsOnScreenAndOneClickBringsItUp)
{
    CCommandRouter& router = Frame().Router();
    struct Bar
    {
        const char* what;
        QDockWidget* bar;
        Qt::DockWidgetArea area;
        Cmd::Id command;
    };
    const Bar bars[] = {
        {"Project Viewer", Frame().ProjectViewerBar(), Qt::TopDockWidgetArea, Cmd::ViewProjectViewer},
        {"Clip Collection Bar", Frame().ClipCollectionBar(), Qt::BottomDockWidgetArea, Cmd::ViewClipCollectionBar},
    };
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.what);
        // Floated 300 pixels down from the work area's top, so that the window lies on screen once
        // it is put up.
        ApplyBarDockState(Frame(), *b.bar, b.area, kBarFloating, CMainFrame::WorkArea().topLeft() + QPoint(40, 300));
        // Qt counts the floating bar as shown at once; the window system has not put its window up
        // yet (its answer waits in the event queue), and now and then it never does.
        ASSERT_TRUE(b.bar->isVisible());
        ASSERT_NE(b.bar->windowHandle(), nullptr);
        ASSERT_FALSE(b.bar->windowHandle()->isExposed());
        // The tick follows what is on screen, not Qt's visibility, which is already true here.
        EXPECT_FALSE(router.IsChecked(b.command)) << "not ticked while nothing is on screen";
        // One click brings it up rather than hiding it.
        EXPECT_TRUE(router.Execute(b.command));
        // Lets the window system put the floating window up before the bar is checked.
        QApplication::processEvents();
        EXPECT_TRUE(IsBarOnScreen(*b.bar));
        EXPECT_TRUE(router.IsChecked(b.command));
        // Bringing the bar up keeps it floating rather than docking it.
        EXPECT_EQ(GetBarDockState(*b.bar), kBarFloating);
        // Now that the bar is on screen, the same command hides it.
        EXPECT_TRUE(router.Execute(b.command));
        EXPECT_TRUE(b.bar->isHidden());
        EXPECT_FALSE(router.IsChecked(b.command));
    }
}

TEST_F(MainFrameTest, InformationViewShowsRangeAndTimeMark)
{
    CInfoView* view = Frame().InfoView();
    // The three read-outs are matched with their tips, places and values by index.
    const CToolTipStatic* readouts[] = {view->RangeStart(), view->RangeStop(), view->TimeMark()};
    const char* tips[] = {"Range start", "Range stop", "Current time mark"};
    // Across the view but for a small margin each side, so that the widest time fits (the view is
    // as narrow as the track headers).
    const int across = view->width() - 2 * CInfoView::kReadoutMargin;
    // The read-outs are stacked 19 pixels apart from y = 2, each 16 high and as wide as the
    // margins allow.
    const QRect rects[] = {QRect(2, 2, across, 16), QRect(2, 21, across, 16), QRect(2, 40, across, 16)};
    // Before any change, each read-out shows the document's own value.
    const double values[] = {Doc().m_dRangeStart, Doc().m_dRangeStop, Doc().m_dTimeMark};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(readouts[i]->TipText(), QString::fromLatin1(tips[i]));
        EXPECT_TRUE(readouts[i]->IsTipActive());
        EXPECT_EQ(readouts[i]->geometry(), rects[i]);
        EXPECT_EQ(readouts[i]->text(), FormatTimeTextCompact(values[i]));
    }
    // Values are in milliseconds; for example, 3723250 is 1 h 2 min 3.25 s.
    ShowRangeAndTimeMark(1500.0, 90500.0, 3723250.0);
    EXPECT_EQ(view->RangeStart()->text(), FormatTimeTextCompact(1500.0));
    EXPECT_EQ(view->RangeStop()->text(), FormatTimeTextCompact(90500.0));
    EXPECT_EQ(view->TimeMark()->text(), FormatTimeTextCompact(3723250.0));
    // Only the time mark changes; the range read-outs keep what they showed before.
    ShowTimeMark(250.0);
    EXPECT_EQ(view->TimeMark()->text(), FormatTimeTextCompact(250.0));
    EXPECT_EQ(view->RangeStart()->text(), FormatTimeTextCompact(1500.0));
}

// The read-outs show every time whole, at both sides, whatever its length and the view's font:
// the font steps down until the widest time of two-digit hours (and any longer text) fits.
TEST_F(MainFrameTest, TheInformationViewHoldsTheLongestTimeInItsFont)
{
    struct Case
    {
        const char* name;
        double start, stop, mark;
    };
    // The cases run from short times up to a 123-hour stop, whose three digits of hours make it
    // longer than any two-digit-hour time.
    const Case cases[] = {
        {"short times", 1500.0, 90500.0, 250.0},
        {"ten hours and more", 10 * 3'600'000.0 + 33 * 60'000.0 + 20'000.0, 12 * 3'600'000.0, 10 * 3'600'000.0},
        {"the 24-hour limit", 23 * 3'600'000.0 + 59 * 60'000.0 + 59'999.0, 86'400'000.0, 88 * 3'600'000.0},
        {"beyond 99 hours", 88 * 3'600'000.0 + 58 * 60'000.0 + 58'888.0, 123 * 3'600'000.0, 99 * 3'600'000.0},
    };
    CInfoView* view = Frame().InfoView();
    // The fit is checked at the side pane's fixed width, the same width that holds at every window
    // size.
    ASSERT_EQ(view->width(), CMainFrame::kSidePaneWidth);
    const QFont normal = view->font();
    QFont large = normal;
    // A doubled point size checks that the read-outs still fit when the view's font is large.
    large.setPointSizeF(normal.pointSizeF() * 2);
    for (const QFont& font : {normal, large}) {
        view->setFont(font);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(font.pointSizeF()) + " pt");
            ShowRangeAndTimeMark(c.start, c.stop, c.mark);
            // Layout and font changes go through the event loop before the read-outs are measured.
            QApplication::processEvents();
            const CToolTipStatic* readouts[] = {view->RangeStart(), view->RangeStop(), view->TimeMark()};
            for (const CToolTipStatic* readout : readouts) {
                SCOPED_TRACE(readout->text().toStdString());
                const QFontMetrics metrics(readout->font());
                EXPECT_LE(metrics.horizontalAdvance(readout->text()), readout->contentsRect().width())
                    << "every digit of the time shows";
                // Checked beside the shown text, so that a short time cannot pass with a font too
                // large for longer ones.
                EXPECT_LE(CToolTipStatic::WidestTimeTextWidth(metrics), readout->contentsRect().width())
                    << "so does any other time of two-digit hours";
                EXPECT_LE(metrics.height(), readout->contentsRect().height()) << "the line shows to its bottom";
                EXPECT_GE(readout->geometry().left(), 0) << "the read-out starts inside the view";
                EXPECT_LT(readout->geometry().right(), view->width()) << "and ends inside it";
            }
            // Neighbouring read-outs must not overlap.
            EXPECT_FALSE(readouts[0]->geometry().intersects(readouts[1]->geometry()));
            EXPECT_FALSE(readouts[1]->geometry().intersects(readouts[2]->geometry()));
        }
    }
    // The normal font and a ten-hour time are restored before the picture is taken.
    view->setFont(normal);
    ShowRangeAndTimeMark(10 * 3'600'000.0 + 33 * 60'000.0 + 20'000.0, 12 * 3'600'000.0, 10 * 3'600'000.0);
    QApplication::processEvents();
    // When the variable is unset or empty, nothing is saved; the checks above run either way.
    const QString dir = qEnvironmentVariable("STROVANDER_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(view->grab().save(QDir(dir).filePath(QStringLiteral("informationView.png"))));
    }
}

// Home and the toolbar's Rewind put the current time at the range start (or the work area's start)
// and the read-out follows, as it does after a frame step.
TEST_F(MainFrameTest, RewindShowsTheNewTimeInTheInformationView)
{
    struct Case
    {
        const char* name;
        double rangeStart, rangeStop;
        double expected;
        bool byKey;
    } const cases[] = {
        {"Home without a range: the work area's start", 0.0, 0.0, 2000.0, true},
        {"Home with a range: its start", 1000.0, 1500.0, 1000.0, true},
        {"the Rewind command", 0.0, 0.0, 2000.0, false},
    };
    const CToolTipStatic* readout = Frame().InfoView()->TimeMark();
    CCommandRouter& router = Frame().Router();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project is made at least 60000 long, past the 12000 stop of the visible range set
        // next.
        Doc().m_dProjectSize = std::max(Doc().m_dProjectSize, 60000.0);
        // The visible range starts at 2000, which is where Home without a range and the Rewind
        // command are both expected to land.
        Doc().m_state.SetVisibleRange(2000.0, 12000.0);
        Doc().SetRange(c.rangeStart, c.rangeStop);
        // One frame step from 4960 must land on 5000, and the read-out is checked before Home or
        // Rewind moves the time.
        Doc().m_dTimeMark = 4960.0;
        ASSERT_TRUE(router.Execute(Cmd::NextFrame));
        ASSERT_EQ(readout->text().toStdString(), FormatTimeTextCompact(5000.0).toStdString())
            << "a frame step shows its time";
        if (c.byKey) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
            // Sent to the window handle, as a real key press arrives, so it goes through the
            // frame's own key handling.
            QCoreApplication::sendEvent(Frame().windowHandle(), &press);
        } else {
            ASSERT_TRUE(router.Execute(Cmd::Rewind));
        }
        EXPECT_DOUBLE_EQ(Doc().m_dTimeMark, c.expected);
        EXPECT_EQ(readout->text().toStdString(), FormatTimeTextCompact(c.expected).toStdString())
            << "the read-out shows where Rewind put the time";
    }
}

TEST_F(MainFrameTest, FrameCommandsChangeTheDocument)
{
    CCommandRouter& router = Frame().Router();
    // Nothing to undo: refused.
    EXPECT_FALSE(router.Execute(Cmd::Undo));
    // A first track is needed so that its name can change under the undo point pushed next.
    ASSERT_GT(Doc().m_state.GetTrackCount(), 0);
    CTrack* track = Doc().m_state.GetTrack(0);
    const QString name = track->m_strName;
    // The undo point is pushed before the rename, so Undo brings back the old name and Redo the
    // new one.
    ASSERT_TRUE(Doc().PushUndo(1));
    track->m_strName = QStringLiteral("renamed");
    EXPECT_TRUE(router.Execute(Cmd::Undo));
    EXPECT_EQ(Doc().m_state.GetTrack(0)->m_strName, name);
    EXPECT_TRUE(router.Execute(Cmd::Redo));
    EXPECT_EQ(Doc().m_state.GetTrack(0)->m_strName, QStringLiteral("renamed"));

    // Time display modes: checked by the mode, the zoom steps rebuilt on a change.
    EXPECT_TRUE(router.Execute(Cmd::TimeInFrames));
    // Frames give 21 zoom steps and milliseconds give 28; the changed count shows the steps were
    // rebuilt.
    EXPECT_EQ(Doc().m_nTimeDisplayMode, CStrovanderDoc::kTimeFrames);
    EXPECT_EQ(Doc().m_zoomSteps.size(), 21u);
    EXPECT_TRUE(router.IsChecked(Cmd::TimeInFrames));
    EXPECT_TRUE(router.Execute(Cmd::TimeInMilliseconds));
    EXPECT_EQ(Doc().m_zoomSteps.size(), 28u);

    // A track group hidden and shown again by its item.
    const Cmd::Id audio = Cmd::ShowAudioTracks;
    // The audio group starts shown, so the first run of the command hides it.
    ASSERT_TRUE(router.IsChecked(audio));
    // Set past 0 so the test can see that hiding a group sends the first visible track back to 0.
    Doc().m_nFirstVisibleTrack = 2;
    ASSERT_TRUE(router.Execute(audio));
    int audioTracks = 0;
    for (const auto& t : Doc().m_state.GetTracks()) {
        // The test counts a track as audio when its kind has bit 0x20000 set; only those tracks
        // may be hidden.
        if (t->GetKind() & 0x20000) {
            ++audioTracks;
            EXPECT_FALSE(t->m_bShown);
        } else {
            EXPECT_TRUE(t->m_bShown);
        }
    }
    // At least one audio track must exist, or the loop would prove nothing.
    EXPECT_GT(audioTracks, 0);
    EXPECT_EQ(Doc().m_nFirstVisibleTrack, 0);
    EXPECT_FALSE(router.IsChecked(audio));
    // Running the same item again shows every track.
    ASSERT_TRUE(router.Execute(audio));
    for (const auto& t : Doc().m_state.GetTracks())
        EXPECT_TRUE(t->m_bShown);
}

// The whole window as a picture; saved for a person to look at when STROVANDER_SCREENSHOT names a file.
TEST_F(MainFrameTest, PictureOfTheWholeWindow)
{
    Frame().resize(1200, 800);
    QApplication::processEvents();
    const QImage picture = Frame().grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The information view paints its background in the menu colour.
    const QPoint inInfoView = Frame().InfoView()->mapTo(&Frame(), QPoint(2, 60));
    // The grabbed image is in device pixels, so the logical point is scaled by the ratio before
    // its colour is read.
    EXPECT_EQ(picture.pixelColor(inInfoView * picture.devicePixelRatio()), Frame().InfoView()->palette().color(QPalette::Window));
    const QString path = qEnvironmentVariable("STROVANDER_SCREENSHOT");
    if (!path.isEmpty()) {
        EXPECT_TRUE(picture.save(path));
    }
}

} // namespace
