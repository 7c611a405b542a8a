// The tracks view's timers beyond auto-scroll: the wheel, the middle-button shuttle and the board
// preview of the frame under the current time.
#include "tests/editing/TracksFixture.h"

#include "editing/BoardPreview.h"
#include "editing/TracksView.h"
#include "tests/playback/PlaybackFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace {

// ---- which frame the board shows

class FindPreviewFrameTest : public TracksFixture
{
protected:
    void SetUp() override
    {
        TracksFixture::SetUp();
        video = AddTrack(CTrack::kVideo);
        source = AddSource(QStringLiteral("/media/a.avi"), CSrc::kVideo | CSrc::kMovie, 60000.0);
        // A still picture first: never shown.
        AddClip(video, 0.0, 800.0, CSrc::kVideo);
        AddClip(video, 1000.0, 1000.0, CSrc::kVideo | CSrc::kMovie, 4000.0, 60000.0, source);
        AddClip(video, 3000.0, 1000.0, CSrc::kVideo | CSrc::kMovie, 0.0, 60000.0, source);
        // Sound is not shown.
        AddClip(AddTrack(CTrack::kAudio), 0.0, 9000.0, CSrc::kAudio | CSrc::kMovie, 0.0, 60000.0, source);
    }
    CTrack* video = nullptr;
    CSrc* source = nullptr;
};

TEST_F(FindPreviewFrameTest, PicksTheClipUnderBeforeOrAfterTheTime)
{
    // 40 ms frames; the clip at 1,000 starts at source frame 100, the one at 3,000 at frame 0.
    struct Case
    {
        double now;
        int frame;
    } cases[] = {
        {1500.0, 113}, // under it (on the grid 1,520): time-line frame 38, moved 100 - 25 into the source
        {2500.0, 124}, // in the gap after it: its last frame
        {500.0, 100},  // before every movie clip (the still ignored): the first frame
        {-300.0, 100}, // before 0 counts as 0
        {3980.0, 24},  // on the grid that is the clip's end, so its last frame
        {9000.0, 24},  // after the last clip: its last frame
    };
    for (const Case& c : cases) {
        const std::optional<CBoardPreview::Frame> frame = CBoardPreview::FindPreviewFrame(doc->m_state, c.now);
        ASSERT_TRUE(frame.has_value()) << c.now;
        EXPECT_EQ(frame->timeMs, RoundToFrame(std::max(0.0, c.now))) << c.now;
        EXPECT_EQ(frame->frame, c.frame) << c.now;
        EXPECT_EQ(frame->path, QStringLiteral("/media/a.avi"));
    }
}

TEST_F(FindPreviewFrameTest, NothingWithoutAShownMovieClip)
{
    video->m_bShown = false;
    EXPECT_FALSE(CBoardPreview::FindPreviewFrame(doc->m_state, 1500.0).has_value());
    video->m_bShown = true;
    EXPECT_FALSE(CBoardPreview::FindPreviewFrame(doc->m_state, std::nan("")).has_value());
}

// ---- the preview on the software board

class BoardPreviewTest : public PlaybackTest::PlaybackFixture
{
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        BuildStandardProject();
        ui.Clear();
    }
    CBoardPreview preview;
};

TEST_F(BoardPreviewTest, ShowsTheFrameOnceForEachTime)
{
    doc->m_dTimeMark = 400.0;
    preview.Tick(*doc, *commands);
    EXPECT_EQ(board->Log().Count("AddSuperClip"), 1) << Dump();
    EXPECT_EQ(preview.GetLastPreviewTime(), 400.0);
    preview.Tick(*doc, *commands);
    EXPECT_EQ(board->Log().Count("AddSuperClip"), 1);
    doc->m_dTimeMark = 440.0;
    preview.Tick(*doc, *commands);
    EXPECT_EQ(board->Log().Count("AddSuperClip"), 2);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'\n').toStdString();
}

TEST_F(BoardPreviewTest, AFailingBoardIsReportedOnceAndNotAskedAgainUntilTheTimeMoves)
{
    board->Log().FailCall("AddSuperClip", 0x80004005);
    doc->m_dTimeMark = 400.0;
    for (int tick = 0; tick < 20; ++tick)
        preview.Tick(*doc, *commands);
    EXPECT_EQ(Boxes().size(), 1) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(board->Log().Count("AddSuperClip"), 1);
    EXPECT_TRUE(preview.IsPaused());

    // A new time tries again, silently while the step keeps failing.
    doc->m_dTimeMark = 440.0;
    preview.Tick(*doc, *commands);
    EXPECT_EQ(board->Log().Count("AddSuperClip"), 2);
    EXPECT_EQ(Boxes().size(), 1);

    // Once the board works again, Forget (playback ended, state replaced) shows the frame.
    board->Log().ClearFailures();
    preview.Forget();
    preview.Tick(*doc, *commands);
    EXPECT_EQ(preview.GetLastPreviewTime(), 440.0);
    EXPECT_FALSE(preview.IsPaused());
}

TEST_F(BoardPreviewTest, SlideShowTitleShowsThePictureUnderTheTimeOnce)
{
    doc->m_dTimeMark = 800.0; // on the slide-show clip F (400 to 1,600)
    preview.Tick(*doc, *commands);
    EXPECT_EQ(board->Log().Count("ShowPicture"), 1) << Dump();
    doc->m_dTimeMark = 840.0; // the same picture: not shown again
    preview.Tick(*doc, *commands);
    EXPECT_EQ(board->Log().Count("ShowPicture"), 1);
    const int emptiesBefore = board->Log().Count("AddEmpty", "SlideShowTitle1");
    doc->m_dTimeMark = 2000.0; // past it: one empty frame
    preview.Tick(*doc, *commands);
    preview.Tick(*doc, *commands);
    EXPECT_EQ(board->Log().Count("AddEmpty", "SlideShowTitle1"), emptiesBefore + 1) << Dump();
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'\n').toStdString();
}

TEST_F(BoardPreviewTest, AFailingTitlePlayerIsReportedOnce)
{
    board->Log().FailCall("ISlideShowTitle::GetRestTime", 0x80004005);
    for (int tick = 0; tick < 20; ++tick) {
        doc->m_dTimeMark = 400.0 + 40.0 * tick;
        preview.Tick(*doc, *commands);
    }
    EXPECT_EQ(Boxes().size(), 1) << Boxes().join(u'\n').toStdString();
    EXPECT_EQ(board->Log().Count("ShowPicture"), 0);
}

// ---- wheel and shuttle

class TracksViewWheelTest : public TracksFixture
{
protected:
    void SetUp() override
    {
        TracksFixture::SetUp();
        AddTrack(CTrack::kVideo);
        view = std::make_unique<CTracksView>();
        view->resize(kWidth, 200);
        view->OnInitialUpdate(doc.get());
        view->show();
    }
    void TearDown() override { view.reset(); }

    void Wheel(int delta, Qt::MouseButtons buttons = Qt::NoButton, QPoint angle = {})
    {
        const QPointF at(400, 20);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), angle.isNull() ? QPoint(0, delta) : angle, buttons,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &event);
    }

    // The fixture's one lane is 48 pixels high.
    static constexpr QPoint kOnTheLane{400, 20};
    static constexpr QPoint kBelowTheLanes{400, 150};
    std::unique_ptr<CTracksView> view;
};

TEST_F(TracksViewWheelTest, WheelStepsOneFrameInItsDirectionWithinTheProject)
{
    EXPECT_TRUE(view->IsPreviewTimerActive());
    Wheel(120);
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 40.0);
    Wheel(-360); // the size of a step does not count
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 0.0);
    Wheel(-120);
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 0.0);
    EXPECT_EQ(doc->m_state.GetVisibleStart(), 0.0);
    EXPECT_EQ(doc->m_state.GetVisibleStop(), kVisibleStop);

    doc->m_dTimeMark = doc->m_dProjectSize;
    Wheel(120);
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, doc->m_dProjectSize);
}

TEST_F(TracksViewWheelTest, WheelWithoutVerticalStepDoesNothing)
{
    doc->m_dTimeMark = 400.0;
    Wheel(120);
    const int speed = view->GetShuttleSpeed();
    Wheel(0, Qt::NoButton, QPoint(120, 0));
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 440.0);
    EXPECT_EQ(view->GetShuttleSpeed(), speed);
    // Nor does a wheel with the left button down.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, kBelowTheLanes);
    Wheel(120, Qt::LeftButton);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, kBelowTheLanes);
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 440.0);
}

TEST_F(TracksViewWheelTest, AButtonHeldInTheViewStopsTheWheelWhateverTheEventSays)
{
    struct Case
    {
        const char* what;
        Qt::MouseButton held;         // pressed in the view (Qt::NoButton: none)
        Qt::MouseButtons eventSays;   // the buttons the wheel event carries
        double step;                  // how far one message moves the time, ms
    };
    // Below the lanes the right button opens no menu, so the view sees its release.
    const Case cases[] = {
        {"nothing held", Qt::NoButton, Qt::NoButton, 40.0},
        {"left held", Qt::LeftButton, Qt::LeftButton, 0.0},
        {"right held", Qt::RightButton, Qt::RightButton, 0.0},
        {"a left the view never saw pressed", Qt::NoButton, Qt::LeftButton, 40.0},
        {"a right the view never saw pressed", Qt::NoButton, Qt::RightButton, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->m_dTimeMark = 1000.0;
        if (c.held != Qt::NoButton)
            QTest::mousePress(view.get(), c.held, {}, kBelowTheLanes);
        Wheel(120, c.eventSays);
        EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1000.0 + c.step);
        if (c.held != Qt::NoButton) {
            QTest::mouseRelease(view.get(), c.held, {}, kBelowTheLanes);
            Wheel(120, c.eventSays);
            EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1040.0) << "released, the wheel steps again";
        }
        EXPECT_EQ(view->HeldButtons(), Qt::NoButton);
    }
}

TEST_F(TracksViewWheelTest, WheelStepsAfterAPopUpClosedByAClickOutsideIt)
{
    // The context menu runs its own loop: while it is open, the right button comes up over it
    // and a click outside it closes it. The window system never brings that click's release (the
    // pop-up had taken the press), so Qt keeps the left button down in what it builds the wheel's
    // messages from.
    QWindow* window = view->windowHandle();
    ASSERT_NE(window, nullptr);
    bool menuShown = false;
    QTimer::singleShot(0, view.get(), [&] {
        QWidget* popup = QApplication::activePopupWidget();
        menuShown = popup != nullptr;
        if (!popup)
            return;
        QTest::mouseRelease(window, Qt::RightButton, {}, kOnTheLane);
        const QPoint outside(900, 150);
        ASSERT_FALSE(popup->geometry().contains(view->mapToGlobal(outside)));
        QTest::mousePress(window, Qt::LeftButton, {}, outside);
    });
    QTest::mousePress(window, Qt::RightButton, {}, kOnTheLane);
    ASSERT_TRUE(menuShown);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr) << "the click outside closed the menu";
    ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::LeftButton) << "Qt's buttons are stale, as the fault needs";

    doc->m_dTimeMark = 1000.0;
    for (int message = 0; message < 2; ++message)
        Wheel(120, QGuiApplication::mouseButtons());
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1080.0) << "two messages, two frames";
    EXPECT_EQ(view->HeldButtons(), Qt::NoButton);

    // The next click brings Qt's buttons back to what they are.
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(900, 150));
}

TEST_F(TracksViewWheelTest, ShuttleRunsAtTheSpeedTheWheelSetsWhileTheMiddleButtonIsHeld)
{
    doc->m_dTimeMark = 1000.0;
    QTest::mousePress(view.get(), Qt::MiddleButton, {}, QPoint(400, 20));
    EXPECT_TRUE(view->IsShuttleActive());
    EXPECT_EQ(view->GetShuttleSpeed(), 0);
    view->OnShuttleTick(); // speed 0: nothing
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1000.0);
    for (int i = 0; i < 3; ++i)
        Wheel(120, Qt::MiddleButton);
    EXPECT_EQ(view->GetShuttleSpeed(), 3);
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1000.0); // the wheel only sets the speed
    view->OnShuttleTick();
    EXPECT_DOUBLE_EQ(doc->m_dTimeMark, 1120.0);
    QTest::mouseRelease(view.get(), Qt::MiddleButton, {}, QPoint(400, 20));
    EXPECT_FALSE(view->IsShuttleActive());
}

} // namespace
