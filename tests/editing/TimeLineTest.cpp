// The time ruler as a widget: presses, drags and the double click on the document, its auto-scroll
// timers through the navigation strip, its marks and commands, its dialogs, and what it paints.
#include "tests/editing/PanesFixture.h"

#include "editing/MarkInfoDlg.h"
#include "editing/MarkPositionDlg.h"
#include "editing/SetCurrentTimeDlg.h"
#include "editing/SetRangeDlg.h"
#include "editing/TimeCodeEdit.h"
#include "editing/rules/NavigationSteps.h"
#include "model/commands/CommandIds.h"
#include "model/project/DrawingResources.h"
#include "model/project/UMark.h"
#include "model/project/UndoManager.h"

#include <QAction>
#include <QElapsedTimer>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>

#include <functional>

namespace {

// Runs the action on the next modal dialog of that class once it is open (a dialog of another
// class, or none within a second, is rejected so the test cannot hang).
template <class Dialog>
void AnswerDialog(std::function<void(Dialog&)> action)
{
    // The timer has no parent, so only its deleteLater calls free it. It polls every 10 ms from
    // inside the modal dialog's own event loop, so callers must schedule it before the command
    // that opens the dialog.
    auto* timer = new QTimer;
    // The counter is shared so that every copy of the lambda counts into one number; 100 polls at
    // 10 ms give the one-second limit.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            // The timer is stopped before the action runs, so a later poll cannot answer a second
            // dialog that the action itself opens.
            timer->deleteLater();
            timer->stop();
            action(*dialog);
        } else if (++*tries > 100) {
            timer->deleteLater();
            timer->stop();
            // Only a QDialog can be rejected here; an open modal widget of any other class is left
            // as it is.
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
        }
    });
    timer->start(10);
}

class TimeLineTest : public PanesFixture
{
protected:
    // The base teardown runs first. SetDefaultVideoStandard then restores the frame duration,
    // which some cases change through g_dFrameDelta.
    void TearDown() override
    {
        PanesFixture::TearDown();
        SetDefaultVideoStandard();
    }
    double VisibleStart() const { return doc->m_state.GetVisibleStart(); }
    double VisibleStop() const { return doc->m_state.GetVisibleStop(); }
    // Opening the context menu at x makes that point the place of the new mark, and the add
    // command then acts on it. The newest mark is at the back of the list, and nullptr means the
    // command added none.
    CUMark* AddMarkAt(int x)
    {
        ruler->CreateContextMenu(QPoint(x, 10));
        ruler->RunMenuCommand(Cmd::MarkAdd);
        return doc->m_state.GetMarks().empty() ? nullptr : doc->m_state.GetMarks().back().get();
    }
};

// The ruler maps 10 ms to a pixel from a visible start of 0, and a frame lasts 40 ms. Pixel 459 is
// 4,590 ms, and 4,590 / 40 = 114.75 floors to 114 × 40 = 4,560.
TEST_F(TimeLineTest, APressPutsTheCurrentTimeOnAFrameNeverBeforeTheVisibleStart)
{
    ruler->PressAt(QPoint(459, 10));
    EXPECT_EQ(doc->m_dTimeMark, 4560) << "4,590 ms floored to its frame";
    EXPECT_TRUE(ruler->IsTimeDrag());
    ruler->Release();
    // Pixel 0 now stands for 1,010 ms. Its floor, 1,000, lies before the visible start, so the
    // press must give the next frame, 1,040.
    doc->m_state.SetVisibleRange(1010, 11010);
    ruler->InvalidateWhole();
    ruler->PressAt(QPoint(0, 10));
    EXPECT_EQ(doc->m_dTimeMark, 1040) << "the first pixel of a range starting between frames gives the next frame";
    ruler->Release();
    EXPECT_FALSE(doc->m_bRangeSet) << "a press above the band sets no range";
}

// y = 30 lies in the range band. The press at 600 anchors 6,000 ms and the move to 200 gives 2,000
// ms, so start and stop have to be swapped into order.
TEST_F(TimeLineTest, DraggingInTheBandSetsAnOrderedRange)
{
    ruler->PressAt(QPoint(600, 30));
    EXPECT_TRUE(ruler->IsRangeDrag());
    EXPECT_TRUE(doc->m_bRangeSet);
    ruler->MoveTo(QPoint(200, 30));
    EXPECT_EQ(doc->m_dRangeStart, 2000);
    EXPECT_EQ(doc->m_dRangeStop, 6000) << "dragged right to left, the ends are still ordered";
    EXPECT_EQ(doc->m_dTimeMark, 2000) << "the current time follows the moving end";
    ruler->Release();
    EXPECT_TRUE(doc->m_bRangeSet);
    EXPECT_EQ(doc->m_dRangeStart, 2000);
    EXPECT_EQ(doc->m_dRangeStop, 6000);
    EXPECT_EQ(UndoCount(), 0) << "the range keeps no undo step";

    // A press elsewhere keeps a range drawn wider than a pixel; one in the band starts anew.
    ruler->PressAt(QPoint(700, 10));
    ruler->Release();
    EXPECT_TRUE(doc->m_bRangeSet);
    // A press and release at the same pixel leave a zero-width range. The ruler clears it and
    // resets both ends to 0.
    ruler->PressAt(QPoint(300, 30));
    ruler->Release();
    EXPECT_FALSE(doc->m_bRangeSet) << "a press and release at one place leaves no range";
    EXPECT_EQ(doc->m_dRangeStart, 0);
    EXPECT_EQ(doc->m_dRangeStop, 0);
}

// RangeLeftX and RangeRightX have to come from layout rather than from a previous paint: the ends
// at 200 and 600 ms-pixels map to x 200 and 600 without any paint.
TEST_F(TimeLineTest, AReleaseBeforeAnyPaintJudgesTheRangeAsAPaintWouldDrawIt)
{
    // The ruler has never been shown, so it has never painted.
    ASSERT_FALSE(ruler->isVisible());
    ruler->PressAt(QPoint(600, 30));
    ruler->MoveTo(QPoint(200, 30));
    ruler->Release();
    EXPECT_TRUE(doc->m_bRangeSet) << "a 400-pixel range is no empty one, painted or not";
    EXPECT_EQ(ruler->RangeLeftX(), 200);
    EXPECT_EQ(ruler->RangeRightX(), 600);
}

// m_dRulerMajorStep must be set by layout alone. A line scroll with kLineRight then moves both
// ends of the 10,000 ms window by exactly one step.
TEST_F(TimeLineTest, TheLineStepIsTheRulersMajorStepBeforeTheRulerEverPaints)
{
    ASSERT_FALSE(ruler->isVisible());
    const double step = doc->m_dRulerMajorStep;
    ASSERT_GT(step, 0.0) << "laid out at its size, not at its first paint";
    EXPECT_EQ(step, ruler->Scale().MajorStep());
    doc->m_state.SetVisibleRange(4000, 14000);
    strip->Scroll(NavigationSteps::kLineRight);
    EXPECT_EQ(VisibleStart(), 4000 + step);
    EXPECT_EQ(VisibleStop(), 14000 + step);

    // grab paints the hidden ruler offscreen, so this is its first paint.
    ruler->grab();
    EXPECT_EQ(doc->m_dRulerMajorStep, step) << "painting gives the step the layout gave";
    ruler->show(); // a shown ruler gets its resize events at once, still before it paints
    // At 200 pixels each pixel spans more time, so the scale picks a longer major step. The
    // document's copy of the step follows the resize without waiting for a paint.
    ruler->resize(200, CTimeLine::kHeight);
    EXPECT_GT(doc->m_dRulerMajorStep, step) << "a narrower ruler takes a longer step at once";
}

// Hovering at 302,20 picks the flag before the press. The press moves the mark to 3,020 ms
// exactly, while the current time is floored: 3,020 / 40 = 75.5, so 75 × 40 = 3,000.
TEST_F(TimeLineTest, APressOnAMarksFlagMovesTheMarkWithoutAnUndoStep)
{
    CUMark* mark = AddMarkAt(300);
    ASSERT_NE(mark, nullptr);
    // The add's undo record is cleared, so any record counted afterwards could only come from the
    // move.
    doc->ClearUndoHistory();
    ruler->MoveTo(QPoint(302, 20));
    ASSERT_EQ(ruler->GetPickedMark(), mark);
    ruler->PressAt(QPoint(302, 20));
    EXPECT_EQ(mark->m_dPosition, 3020) << "to the pressed time, not snapped";
    EXPECT_EQ(doc->m_dTimeMark, 3000);
    ruler->Release();
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(TimeLineTest, MarksAreAddedAtTheMenuPointAndDeletedWithUndo)
{
    // x = 250 maps to 2,500 ms, and the first generated name ends in 1.
    CUMark* mark = AddMarkAt(250);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->m_dPosition, 2500);
    EXPECT_EQ(mark->m_strName, QStringLiteral("Time Line Mark 1"));
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), UndoAction::AddMark);

    // y = 22 hits the flag. The delete command acts on the picked mark, so the hover must come
    // before the menu.
    ruler->MoveTo(QPoint(250, 22));
    ASSERT_EQ(ruler->GetPickedMark(), mark);
    ruler->CreateContextMenu(QPoint(250, 22));
    ruler->RunMenuCommand(Cmd::MarkDelete);
    EXPECT_TRUE(doc->m_state.GetMarks().empty());
    EXPECT_EQ(ruler->GetPickedMark(), nullptr);
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), UndoAction::DeleteMark);

    // The first undo reverses the delete and restores the mark at 2,500. The second undo reverses
    // the add, and redo brings the mark back.
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(doc->m_state.GetMarks().size(), 1u);
    EXPECT_EQ(doc->m_state.GetMarks()[0]->m_dPosition, 2500);
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(doc->m_state.GetMarks().empty());
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(doc->m_state.GetMarks().size(), 1u);
}

// Each case adds a mark, picks it and then replaces the document state, so the CUMark pointer the
// ruler held no longer names a live mark. GetPickedMark must return nullptr and the mark commands
// must be off.
TEST_F(TimeLineTest, APickedMarkIsDroppedWhenTheStateIsReplaced)
{
    struct Case
    {
        const char* name;
        std::function<void(CStrovanderDoc&)> replace;
    } const cases[] = {
        {"undo", [](CStrovanderDoc& d) { ASSERT_TRUE(d.Undo()); }},
        {"a new project", [](CStrovanderDoc& d) { d.ClearProject(CStrovanderDoc::kClearForNew); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(AddMarkAt(300), nullptr);
        ruler->MoveTo(QPoint(300, 20));
        ASSERT_NE(ruler->GetPickedMark(), nullptr);
        c.replace(*doc);
        EXPECT_EQ(ruler->GetPickedMark(), nullptr) << "the mark it pointed to is gone";
        EXPECT_FALSE(ruler->IsCommandEnabled(Cmd::MarkDelete));
        // The count is taken here so that none of the calls below, the press on the old flag
        // included, may add an undo record.
        const int records = UndoCount();
        // None of these may touch the mark that was freed (the sanitizer watches).
        ruler->OnDeleteMark();
        ruler->ApplyMarkPosition(100);
        ruler->ApplyMarkInfo(QStringLiteral("x"), QString(), 12);
        QHelpEvent tip(QEvent::ToolTip, QPoint(300, 20), ruler->mapToGlobal(QPoint(300, 20)));
        QApplication::sendEvent(ruler.get(), &tip);
        ruler->PressAt(QPoint(300, 20));
        ruler->Release();
        EXPECT_EQ(UndoCount(), records);
        // Removing every mark and the undo history gives the next case the same empty start.
        doc->m_state.DeleteAllMarks();
        doc->ClearUndoHistory();
    }
}

// The description contains <, > and &. These must appear escaped in the tooltip's rich text so
// that they show as plain characters, and the tip must also carry the colour's name.
TEST_F(TimeLineTest, TheTooltipOfAPickedMarkIsItsDescription)
{
    CUMark* mark = AddMarkAt(300);
    ASSERT_NE(mark, nullptr);
    mark->m_strDescription = QStringLiteral("Cut <here> & there");
    ruler->show();
    ruler->MoveTo(QPoint(300, 20));
    QHelpEvent over(QEvent::ToolTip, QPoint(300, 20), ruler->mapToGlobal(QPoint(300, 20)));
    QApplication::sendEvent(ruler.get(), &over);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Cut &lt;here&gt; &amp; there")))
        << "the description, shown as text: " << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(mark->m_color.name())) << "in the mark's colour";
    // x = 600 is 300 pixels from the flag, so no mark is picked. The tip may hide after a delay,
    // hence the wait of up to 5 s.
    ruler->MoveTo(QPoint(600, 20));
    QHelpEvent away(QEvent::ToolTip, QPoint(600, 20), ruler->mapToGlobal(QPoint(600, 20)));
    QApplication::sendEvent(ruler.get(), &away);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) << "no mark under the pointer, no tip";
    ruler->hide();
}

// The visible range is 3,000 to 13,000 ms. Pressing at 400 starts a current-time drag at y 10 or a
// range drag at y 30. Moving past either edge starts that side's timer, and crossing to the other
// edge must swap timers rather than add one.
TEST_F(TimeLineTest, OnlyOneAutoScrollTimerRunsAndTheReleaseStopsIt)
{
    doc->m_state.SetVisibleRange(3000, 13000);
    ruler->InvalidateWhole();
    struct Case
    {
        const char* name;
        int y, leftTimer, rightTimer;
    } const cases[] = {
        {"current time", 10, CTimeLine::kTimerTimeLeft, CTimeLine::kTimerTimeRight},
        {"range", 30, CTimeLine::kTimerRangeLeft, CTimeLine::kTimerRangeRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ruler->PressAt(QPoint(400, c.y));
        ruler->MoveTo(QPoint(-20, c.y));
        EXPECT_EQ(ruler->GetActiveTimer(), c.leftTimer);
        EXPECT_TRUE(ruler->IsTimerRunning(c.leftTimer));
        ruler->MoveTo(QPoint(1100, c.y));
        EXPECT_EQ(ruler->GetActiveTimer(), c.rightTimer);
        EXPECT_TRUE(ruler->IsTimerRunning(c.rightTimer));
        EXPECT_FALSE(ruler->IsTimerRunning(c.leftTimer)) << "the other end's timer does not keep running";
        // A timer event of another object's numbering means nothing to the ruler.
        QTimerEvent foreign(c.leftTimer);
        QApplication::sendEvent(ruler.get(), &foreign);
        EXPECT_EQ(VisibleStart(), 3000);
        ruler->Release();
        EXPECT_EQ(ruler->GetActiveTimer(), CTimeLine::kNoTimer);
        // This loop assumes the timer constants run contiguously from kTimerRangeLeft to
        // kTimerTimeRight.
        for (int id = CTimeLine::kTimerRangeLeft; id <= CTimeLine::kTimerTimeRight; ++id)
            EXPECT_FALSE(ruler->IsTimerRunning(id)) << id;
    }
}

// Ticks are driven by calling OnTimer directly, without waiting. From 3,000 each tick takes one
// major step off the visible start, clamped at 0. Once the start reaches 0 the timer stops. The
// cap of 100 ticks ends the loop if the timer never stops.
TEST_F(TimeLineTest, DraggingTheTimeLeftOfTheRulerScrollsOneStepPerTickToZero)
{
    doc->m_state.SetVisibleRange(3000, 13000);
    ruler->InvalidateWhole();
    doc->m_dRangeStart = 500;
    doc->m_dRangeStop = 900;
    const double step = doc->m_dRulerMajorStep;
    ASSERT_GT(step, 0.0);
    ruler->PressAt(QPoint(400, 10));
    ruler->MoveTo(QPoint(-20, 10));
    ASSERT_EQ(ruler->GetActiveTimer(), CTimeLine::kTimerTimeLeft);
    int ticks = 0;
    while (ruler->GetActiveTimer() != CTimeLine::kNoTimer && ticks < 100) {
        const double before = VisibleStart();
        ruler->OnTimer(CTimeLine::kTimerTimeLeft);
        ++ticks;
        // The tick that stops the timer skips the check below, so only ticks that keep scrolling
        // are held to the one-step rule.
        if (ruler->GetActiveTimer() == CTimeLine::kNoTimer)
            break;
        EXPECT_EQ(VisibleStart(), std::max(before - step, 0.0));
        EXPECT_EQ(doc->m_dTimeMark, FloorToFrame(VisibleStart())) << "the current time follows the visible start";
    }
    EXPECT_EQ(VisibleStart(), 0);
    // The 10,000 ms window width is kept, so at a start of 0 the stop is 10,000.
    EXPECT_EQ(VisibleStop(), 10000);
    EXPECT_EQ(doc->m_dRangeStart, 500) << "a current-time drag never changes the range";
    EXPECT_EQ(doc->m_dRangeStop, 900);
    ruler->Release();
}

// With the window at 8,000 to 18,000, pixel 500 is 13,000 ms, the fixed end. The test waits in
// real time, up to 10 s, until the visible stop reaches the 20,000 ms project end. At least 240 ms
// must pass, which is the 250 ms period less a margin for timer slack.
TEST_F(TimeLineTest, ARangeDragBeyondTheRightEndScrollsEvery250MsToTheProjectEnd)
{
    doc->m_state.SetVisibleRange(8000, 18000);
    ruler->InvalidateWhole();
    ruler->PressAt(QPoint(500, 30)); // 13,000 ms
    ruler->MoveTo(QPoint(1100, 30));
    ASSERT_EQ(ruler->GetActiveTimer(), CTimeLine::kTimerRangeRight);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ruler->GetActiveTimer() == CTimeLine::kNoTimer; }, 10000));
    EXPECT_GE(clock.elapsed(), 240) << "no step before the first period";
    EXPECT_EQ(VisibleStop(), 20000);
    EXPECT_EQ(doc->m_dRangeStart, 13000);
    EXPECT_EQ(doc->m_dRangeStop, 20000) << "the moving end follows the visible stop";
    ruler->Release();
    EXPECT_TRUE(doc->m_bRangeSet);
}

// With no clips, the double click leaves the range unset. With two clips the range starts at 0,
// not at the earliest clip. The expected stop of 8,500 equals 2,000 + 6,500 from the audio clip,
// which is the later end compared with 1,000 + 4,000.
TEST_F(TimeLineTest, ADoubleClickSelectsEveryClip)
{
    ruler->DoubleClick();
    EXPECT_EQ(doc->m_dRangeStart, 0);
    EXPECT_EQ(doc->m_dRangeStop, 0);
    EXPECT_FALSE(doc->m_bRangeSet) << "without clips there is nothing to select";
    AddClip(AddTrack(CTrack::kVideo), 1000, 4000);
    AddClip(AddTrack(CTrack::kAudio), 2000, 6500);
    ruler->DoubleClick();
    EXPECT_EQ(doc->m_dRangeStart, 0);
    EXPECT_EQ(doc->m_dRangeStop, 8500);
    EXPECT_TRUE(doc->m_bRangeSet);
}

// Each case yields a scale without ticks: a ruler one pixel wide, or a frame duration of 0 in
// display modes 1 and 2. Everything above y 25 must stay white with a black baseline at 25. A
// press, move and release in the band must still pass through the handlers.
TEST_F(TimeLineTest, RulersOfNoScaleShowTheBaselineAndStillTakePresses)
{
    struct Case
    {
        const char* name;
        int width;
        int mode;
        double frame;
    } const cases[] = {
        {"one pixel wide", 1, 0, 40.0},
        {"frames counted by a duration of 0", 1001, 1, 0.0},
        {"SMPTE with a duration of 0", 1001, 2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_nTimeDisplayMode = c.mode;
        doc->BuildZoomScaleTable();
        // g_dFrameDelta is global, so SetDefaultVideoStandard at the end of each pass restores it
        // for the next case, and TearDown restores it once more.
        g_dFrameDelta = c.frame;
        doc->m_dTimeMark = 20000; // off the ruler: no red line
        ruler->resize(c.width, CTimeLine::kHeight);
        ruler->InvalidateWhole();
        EXPECT_FALSE(ruler->Scale().HasTicks());
        const QImage image = ruler->grab().toImage();
        ASSERT_EQ(image.width(), c.width);
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << "nothing above the baseline at " << x << "," << y;
        }
        EXPECT_EQ(image.pixelColor(0, 25), QColor(Qt::black));
        ruler->PressAt(QPoint(0, 30));
        ruler->MoveTo(QPoint(5, 30));
        ruler->Release();
        SetDefaultVideoStandard();
    }
}

// At 10 ms a pixel, the time 7,000 is pixel 700 and the range 2,000 to 5,000 spans pixels 200 to
// 500. Inside the band, pixel 300 gets the range colour and pixel 100 the pale colour, and y 25 is
// the band's outline. The red line runs from y 5 to 39.
TEST_F(TimeLineTest, PaintsTheScaleTheRangeTheMarksAndTheCurrentTime)
{
    const CDrawingResources& res = SharedGdiResources();
    doc->m_dTimeMark = 7000;
    doc->m_dRangeStart = 2000;
    doc->m_dRangeStop = 5000;
    doc->m_bRangeSet = true;
    CUMark* mark = AddMarkAt(800);
    ASSERT_NE(mark, nullptr);
    ruler->InvalidateWhole();
    QImage image = ruler->grab().toImage();
    EXPECT_EQ(image.pixelColor(300, 30), res.visibleRangeColor);
    EXPECT_EQ(image.pixelColor(100, 30), res.paleColor);
    EXPECT_EQ(image.pixelColor(300, 25), QColor(Qt::black)) << "the band's outline";
    EXPECT_EQ(image.pixelColor(700, 5), QColor(255, 0, 0)) << "the current-time line";
    EXPECT_EQ(image.pixelColor(700, 39), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(800, 23), mark->m_color) << "the mark's flag";
    // Counting non-white pixels left of x 690 and above y 19 keeps out the red line at 700 and the
    // mark's name near 800, so only scale labels are counted. 50 is only a low floor.
    int inked = 0;
    for (int x = 0; x < 690; ++x) { // left of the current time and of the mark's name
        for (int y = 0; y < 19; ++y)
            inked += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    }
    EXPECT_GT(inked, 50) << "labels are drawn";

    // Each grab paints anew, so the changed fields show without a call to InvalidateWhole.
    doc->m_bRangeSet = false;
    image = ruler->grab().toImage();
    EXPECT_EQ(image.pixelColor(300, 30), QColor(Qt::white)) << "no fill without a range";
    // 12,000 lies past the visible stop of 10,000, so no red line is drawn at pixel 700.
    doc->m_dTimeMark = 12000;
    image = ruler->grab().toImage();
    EXPECT_NE(image.pixelColor(700, 5), QColor(255, 0, 0));
}

// At y 10 no flag is hovered, so only the first three entries are enabled. section(u'\t', 0, 0)
// drops the shortcut text that follows a tab.
TEST_F(TimeLineTest, TheContextMenuOffersTheTimeAndRangeDialogsAndTheMarkCommands)
{
    std::unique_ptr<QMenu> menu = ruler->CreateContextMenu(QPoint(250, 10));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ruler->GetContextMenuPoint(), QPoint(250, 10));
    QStringList texts;
    std::vector<bool> enabled;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        texts << action->text().section(u'\t', 0, 0);
        enabled.push_back(action->isEnabled());
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Set current time..."), QStringLiteral("Set range..."),
                                  QStringLiteral("Add mark"), QStringLiteral("Mark info..."),
                                  QStringLiteral("Mark position..."), QStringLiteral("Delete mark")}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, false})) << "no mark is picked";

    AddMarkAt(250);
    ruler->MoveTo(QPoint(250, 20));
    menu = ruler->CreateContextMenu(QPoint(250, 20));
    for (QAction* action : menu->actions())
        EXPECT_TRUE(action->isSeparator() || action->isEnabled()) << action->text().toStdString();

    // StatusPromptOf is static and takes the document; an id of 0 gives the idle prompt.
    EXPECT_TRUE(CTimeLine::StatusPromptOf(Cmd::SetCurrentTime, doc.get()).startsWith(QStringLiteral("Set current time mark")));
    EXPECT_TRUE(CTimeLine::StatusPromptOf(Cmd::SetRange, doc.get()).startsWith(QStringLiteral("Set range's left/right value")));
    EXPECT_EQ(CTimeLine::StatusPromptOf(Cmd::MarkAdd, doc.get()), QStringLiteral("Add a time mark at this point"));
    EXPECT_EQ(CTimeLine::StatusPromptOf(0, doc.get()), QStringLiteral("Ready"));
}

// The answer is scheduled before RunMenuCommand because the dialog blocks. With no range set, the
// edits show the whole project, 0 to 20 s. 1,020 ms lies between frames 1,000 and 1,040, and the
// stop lands on 1,040 while the left end stays on 1,000.
TEST_F(TimeLineTest, SetRangeTakesTheDialogsEndsOnFrames)
{
    AnswerDialog<CSetRangeDlg>([](CSetRangeDlg& dialog) {
        EXPECT_EQ(dialog.LeftEdit()->text(), QStringLiteral("00:00:00:000")) << "no range: the whole project";
        EXPECT_EQ(dialog.RightEdit()->text(), QStringLiteral("00:00:20:000"));
        dialog.LeftEdit()->setText(QStringLiteral("00:00:01:000"));
        dialog.RightEdit()->setText(QStringLiteral("00:00:01:020"));
        dialog.accept();
    });
    ruler->CreateContextMenu(QPoint(10, 10));
    ruler->RunMenuCommand(Cmd::SetRange);
    EXPECT_EQ(doc->m_dRangeStart, 1000);
    EXPECT_EQ(doc->m_dRangeStop, 1040);
    EXPECT_TRUE(doc->m_bRangeSet);

    AnswerDialog<CSetRangeDlg>([](CSetRangeDlg& dialog) {
        dialog.LeftEdit()->setText(QStringLiteral("00:00:00:000"));
        dialog.reject();
    });
    // No new menu is opened, so the command uses the menu point kept from before. The rejected
    // dialog leaves both the range and the undo history untouched.
    ruler->RunMenuCommand(Cmd::SetRange);
    EXPECT_EQ(doc->m_dRangeStart, 1000) << "Cancel changes nothing";
    EXPECT_EQ(UndoCount(), 0);
}

// The zoom history is emptied first. A non-empty history afterwards therefore shows that
// ApplyCurrentTime rebuilds it, even though 5,000 ms lies inside 0 to 10,000 and needs no scroll.
TEST_F(TimeLineTest, SetCurrentTimeScrollsAndAlwaysRebuildsTheZoomHistory)
{
    doc->m_zoomHistory.clear();
    ruler->ApplyCurrentTime(5000);
    EXPECT_EQ(doc->m_dTimeMark, 5000);
    EXPECT_EQ(VisibleStart(), 0) << "inside the window nothing scrolls";
    ASSERT_FALSE(doc->m_zoomHistory.empty()) << "the history is rebuilt all the same";

    // 19,010 ms floors to 19,000, since it is 475.25 frames. The 10,000 ms window is then held
    // against the project end, giving 10,000 to 20,000. The strip's scroll position and the zoom
    // entry at m_nZoomIndex match that window.
    AnswerDialog<CSetCurrentTimeDlg>([](CSetCurrentTimeDlg& dialog) {
        dialog.TimeEdit()->setText(QStringLiteral("00:00:19:010"));
        dialog.accept();
    });
    ruler->RunMenuCommand(Cmd::SetCurrentTime);
    EXPECT_EQ(doc->m_dTimeMark, 19000);
    EXPECT_EQ(VisibleStart(), 10000);
    EXPECT_EQ(VisibleStop(), 20000) << "near the end the window ends at the project size";
    EXPECT_EQ(strip->ScrollPosition(), 10000);
    const CZoomData& current = doc->m_zoomHistory[static_cast<std::size_t>(doc->m_nZoomIndex)];
    EXPECT_EQ(current.start, 10000);
    EXPECT_EQ(current.end, 20000);

    // The edit clamps the 30 s that is typed to 20 s. Rejecting the dialog leaves the time at
    // 19,000.
    AnswerDialog<CSetCurrentTimeDlg>([](CSetCurrentTimeDlg& dialog) {
        dialog.TimeEdit()->setText(QStringLiteral("00:00:30:000"));
        EXPECT_EQ(dialog.TimeEdit()->text(), QStringLiteral("00:00:20:000")) << "held to the project size";
        dialog.reject();
    });
    ruler->RunMenuCommand(Cmd::SetCurrentTime);
    EXPECT_EQ(doc->m_dTimeMark, 19000);
}

// The mark at x 300 is at 3,000 ms. Clearing the undo history means every count below comes from
// the dialogs alone. Accepting with kKindExportSeparator sets the kind and also the colour that
// ColorFromRef gives for that kind's value.
TEST_F(TimeLineTest, TheMarkDialogsEditThePickedMark)
{
    CUMark* mark = AddMarkAt(300);
    ASSERT_NE(mark, nullptr);
    doc->ClearUndoHistory();
    ruler->MoveTo(QPoint(300, 20));
    ASSERT_EQ(ruler->GetPickedMark(), mark);

    AnswerDialog<CMarkInfoDlg>([](CMarkInfoDlg& dialog) {
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Time Line Mark 1"));
        EXPECT_EQ(dialog.KindList()->count(), 14);
        EXPECT_EQ(dialog.KindList()->currentIndex(), CUMark::kKindActive);
        dialog.NameEdit()->setText(QStringLiteral("Cut here"));
        dialog.CommentsEdit()->setPlainText(QStringLiteral("first\nsecond"));
        dialog.KindList()->setCurrentIndex(CUMark::kKindExportSeparator);
        dialog.accept();
    });
    ruler->RunMenuCommand(Cmd::MarkInfo);
    EXPECT_EQ(mark->m_strName, QStringLiteral("Cut here"));
    EXPECT_EQ(mark->m_strDescription, QStringLiteral("first\nsecond"));
    EXPECT_EQ(mark->m_nKind, CUMark::kKindExportSeparator);
    EXPECT_EQ(mark->m_color, CDrawingResources::ColorFromRef(0x800080));
    EXPECT_EQ(UndoCount(), 0) << "mark info keeps no undo step";

    // A rejected position dialog adds no record. The accepted one shows 3,000 ms as 00:00:03:000,
    // keeps 4,517 exactly rather than snapping it, and adds a single MoveMark record.
    AnswerDialog<CMarkPositionDlg>([](CMarkPositionDlg& dialog) { dialog.reject(); });
    ruler->RunMenuCommand(Cmd::MarkPosition);
    EXPECT_EQ(UndoCount(), 0) << "a cancelled position pushes nothing";
    AnswerDialog<CMarkPositionDlg>([](CMarkPositionDlg& dialog) {
        EXPECT_EQ(dialog.TimeEdit()->text(), QStringLiteral("00:00:03:000"));
        dialog.TimeEdit()->setText(QStringLiteral("00:00:04:517"));
        dialog.accept();
    });
    ruler->RunMenuCommand(Cmd::MarkPosition);
    EXPECT_EQ(mark->m_dPosition, 4517) << "not snapped";
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(doc->GetUndoManager().GetLastAction(), UndoAction::MoveMark);
}

} // namespace
