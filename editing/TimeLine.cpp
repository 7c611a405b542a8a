/*
 * Draws the ruler for the attached document (scale, range band, marks and the current-time line)
 * and turns presses, drags and double clicks on it into changes of the document's range, current
 * time and marks. UpdateLayout computes the scale and the range's pixels and stores the LayoutKey
 * they came from; a paint whose key no longer matches computes them again. A drag past either edge
 * runs one timer at a time, which scrolls the navigation view a line per tick. Menu items and key
 * commands both pass through RunCommandAt, which checks IsCommandEnabled before dispatching to the
 * dialog handlers.
 */
#include "editing/TimeLine.h"

#include "editing/CommandMenuItem.h"
#include "editing/FrameStatusText.h"
#include "editing/MarkInfoDlg.h"
#include "editing/MarkPositionDlg.h"
#include "editing/SetCurrentTimeDlg.h"
#include "editing/SetRangeDlg.h"
#include "editing/rules/NavigationSteps.h"
#include "editing/rules/RulerEdits.h"
#include "editing/rules/RulerHitTests.h"
#include "model/commands/CommandPoint.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/CommandMenuText.h"
#include "model/panes/Readouts.h"
#include "model/panes/ScrollHelpers.h"
#include "model/project/DrawingResources.h"
#include "model/project/TimeBase.h"
#include "model/project/TracksWindow.h"
#include "model/project/UMark.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>

namespace {

// The tracks view's column around the current-time line that a move of it repaints.
constexpr int kCursorColumnHalf = 2;
// Height of the column invalidated in the tracks view and the bound its x is clamped to: 1 << 20
// is 1,048,576 pixels, taller than any view, yet small enough that x - 2 and the rectangle's width
// stay well inside int.
constexpr int kTallColumn = 1 << 20;
// The range's pixels are held this close around the ruler; further out nothing is drawn anyway.
constexpr int kRangeMargin = 2;

// Timer ids run consecutively from kTimerRangeLeft to kTimerTimeRight, so an id minus the first
// one indexes m_timers; callers check IsRulerTimer before indexing.
int TimerIndex(int timerId) { return timerId - CTimeLine::kTimerRangeLeft; }

bool IsRulerTimer(int timerId)
{
    return timerId >= CTimeLine::kTimerRangeLeft && timerId <= CTimeLine::kTimerTimeRight;
}

int PeriodOf(int timerId)
{
    // Ids up to kTimerRangeRight are the range-drag timers; the rest drive a current-time drag and
    // tick at their own period.
    return timerId <= CTimeLine::kTimerRangeRight ? CTimeLine::kRangeTimerPeriodMs : CTimeLine::kTimeTimerPeriodMs;
}

} // namespace

CTimeLine::CTimeLine(QWidget* parent)
    : QWidget(parent), m_registration(CViewRegistry::Instance().ruler, this), m_painter(SharedGdiResources())
{
    setObjectName(QStringLiteral("timeLine"));
    // Moves with no button held reach MoveTo, which hit-tests the marks for the cursor, the
    // tooltip and the mark commands.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(SharedGdiResources().font);
    setCursor(SharedGdiResources().arrowCursor);
    // Each timer's lambda carries its id, so OnTimer can ignore a tick from a timer that is no
    // longer the active one.
    for (int id = kTimerRangeLeft; id <= kTimerTimeRight; ++id) {
        QTimer& timer = m_timers[static_cast<std::size_t>(TimerIndex(id))];
        timer.setInterval(PeriodOf(id));
        connect(&timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
}

CTimeLine::~CTimeLine()
{
    StopAutoScroll();
    disconnect(m_stateConnection);
    disconnect(m_destroyedConnection);
}

// ---- life

void CTimeLine::OnInitialUpdate(CStrovanderDoc* doc)
{
    AttachDocument(doc);
    if (doc)
        m_dDraggedTime = doc->m_dTimeMark;
    UpdateLayout();
    update();
}

CStrovanderDoc* CTimeLine::Doc()
{
    // With no document attached, the active one is attached on first use, connections included;
    // the result is null only when there is no active document either.
    if (!m_pDoc) {
        if (CStrovanderDoc* active = GetActiveDoc())
            AttachDocument(active);
    }
    return m_pDoc;
}

void CTimeLine::AttachDocument(CStrovanderDoc* doc)
{
    if (doc == m_pDoc)
        return;
    // The picked mark belongs to the old document's state and must not outlive the switch.
    DropMarkPointer();
    disconnect(m_stateConnection);
    disconnect(m_destroyedConnection);
    m_pDoc = doc;
    if (!doc)
        return;
    m_stateConnection = connect(doc, &CStrovanderDoc::stateReplaced, this, [this] {
        // Every mark from before is gone (undo, redo, a new or opened project).
        DropMarkPointer();
        UpdateLayout();
        update();
    });
    m_destroyedConnection = connect(doc, &QObject::destroyed, this, [this] {
        // The document is going away: the drags, their timers and the mark pointer are dropped, so
        // nothing refers to it afterwards.
        DropMarkPointer();
        StopAutoScroll();
        m_bRangeDrag = false;
        m_bTimeDrag = false;
        m_pDoc = nullptr;
        update();
    });
}

void CTimeLine::DropMarkPointer()
{
    // The cursor goes back to the arrow except during a range drag, which keeps its own cursor
    // until Release.
    m_pPickedMark = nullptr;
    if (!m_bRangeDrag)
        setCursor(SharedGdiResources().arrowCursor);
}

TimeLineWindow CTimeLine::GetTimeLineWindow() const
{
    // Const, so the active document is read but not attached. Without any document the window has
    // the ruler's width and an empty time span.
    const CStrovanderDoc* doc = m_pDoc ? m_pDoc : GetActiveDoc();
    if (!doc)
        return {width(), 0.0, 0.0};
    return doc->m_state.GetTimeLineWindow(width());
}

// ---- layout

CTimeLine::LayoutKey CTimeLine::CurrentLayoutKey(const CStrovanderDoc* doc) const
{
    // Gathers every input of the scale and the range pixels; paintEvent compares it with
    // m_layoutKey to see whether UpdateLayout must run again. Without a document only the width
    // and the frame delta are filled.
    LayoutKey key;
    key.width = width();
    key.frameDelta = g_dFrameDelta;
    if (!doc)
        return key;
    key.visibleStart = doc->m_state.GetVisibleStart();
    key.visibleStop = doc->m_state.GetVisibleStop();
    key.projectSize = doc->m_dProjectSize;
    key.rangeStart = doc->m_dRangeStart;
    key.rangeStop = doc->m_dRangeStop;
    key.timeMode = doc->m_nTimeDisplayMode;
    key.zoomSteps = doc->m_zoomSteps;
    return key;
}

void CTimeLine::UpdateLayout()
{
    CStrovanderDoc* doc = Doc();
    m_layoutKey = CurrentLayoutKey(doc);
    const int w = width();
    if (!doc) {
        m_scale.Compute(RulerScaleInput{}, {});
        m_nRangeLeftX = m_nRangeRightX = 0;
        return;
    }
    const QFontMetrics metrics(SharedGdiResources().font);
    RulerScaleInput input;
    input.clientWidth = w;
    input.labelHeight = metrics.height();
    input.visibleStart = doc->m_state.GetVisibleStart();
    input.visibleStop = doc->m_state.GetVisibleStop();
    input.projectSize = doc->m_dProjectSize;
    input.timeMode = doc->m_nTimeDisplayMode;
    input.frameDelta = g_dFrameDelta;
    input.zoomSteps = &doc->m_zoomSteps;
    m_scale.Compute(input, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    // The navigation strip scrolls one major step per line.
    doc->m_dRulerMajorStep = m_scale.MajorStep();

    const TimeLineWindow window = GetTimeLineWindow();
    // Range ends are held within kRangeMargin of the client: with a width of 800, a start far left
    // of the view reads -2 and a stop far right reads 802, so the band's edges fall just outside
    // the drawn area.
    m_nRangeLeftX = std::clamp(TimeToPixel(doc->m_dRangeStart, window), -kRangeMargin, w + kRangeMargin);
    m_nRangeRightX = std::clamp(TimeToPixel(doc->m_dRangeStop, window), -kRangeMargin, w + kRangeMargin);
}

void CTimeLine::InvalidateWhole()
{
    UpdateLayout();
    update();
}

void CTimeLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Width is part of the layout key, so the scale and the range pixels are recomputed at once
    // rather than at the next paint.
    UpdateLayout();
}

void CTimeLine::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    CStrovanderDoc* doc = Doc();
    // A change made elsewhere (zoom, scrolling, a range set by another view) alters the key and is
    // picked up here without the ruler being told.
    if (doc && !(CurrentLayoutKey(doc) == m_layoutKey))
        UpdateLayout();
    RulerPaintInput input;
    input.scale = &m_scale;
    input.clientWidth = width();
    input.clientHeight = height();
    input.font = SharedGdiResources().font;
    input.window = GetTimeLineWindow();
    if (doc) {
        input.rangeSet = doc->m_bRangeSet;
        input.rangeLeftX = m_nRangeLeftX;
        input.rangeRightX = m_nRangeRightX;
        input.marks = &doc->m_state.GetMarks();
        input.timeMark = doc->m_dTimeMark;
    } else {
        // Without a project the current-time line has nowhere to be.
        input.timeMark = input.window.visibleStop + 1.0;
    }
    m_painter.Paint(painter, input);
}

// ---- mouse

void CTimeLine::PressAt(QPoint point)
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    const TimeLineWindow window = GetTimeLineWindow();
    const CDrawingResources& res = SharedGdiResources();
    // A press in the range band starts a range drag anchored at the frame-floored press time, and
    // then, like any press, a time drag as well; MoveTo handles the range drag first.
    if (RulerHitTests::InRangeBand(point, width())) {
        m_bRangeDrag = true;
        doc->m_bRangeSet = true;
        setCursor(res.rangeDragCursor);
        m_dAnchorTime = FloorToFrame(PixelToTime(point.x(), window));
        // An empty range just left of the ruler until the first move.
        const double outside = PixelToTime(-1, window);
        doc->SetRange(outside, outside);
    }
    const double t = PixelToTime(point.x(), window);
    m_dDraggedTime = t;
    // The mark under the pointer moves to the pressed time, without an undo step.
    if (m_pPickedMark && RulerEdits::IsLiveMark(*doc, m_pPickedMark))
        m_pPickedMark->m_dPosition = t;
    doc->m_dTimeMark = RulerEdits::PressedTimeMark(t, window.visibleStart);
    m_bTimeDrag = true;
    // The tracks view repaints whole here, because the old current time was overwritten above
    // without invalidating its column.
    InvalidateViews(kPaneTracksView | kPaneOverview | kPaneRuler);
    ShowRangeAndTimeMark(doc->m_dRangeStart, doc->m_dRangeStop, doc->m_dTimeMark);
}

void CTimeLine::MoveTo(QPoint point)
{
    // Recorded before anything else, even without a document: OnTimer reads it to tell whether the
    // pointer is still past the edge.
    m_nLastPointerX = point.x();
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    const TimeLineWindow window = GetTimeLineWindow();
    const CDrawingResources& res = SharedGdiResources();
    if (m_bRangeDrag) {
        if (!doc->m_bRangeSet)
            return;
        setCursor(res.rangeDragCursor);
        // Example: an anchor of 5000 ms with the pointer at 3000 ms gives SetRangeOrdered(5000,
        // 3000), a range of 3000 to 5000. Past the view's left edge, the moving end stops at the
        // visible start and the left range timer scrolls on.
        const double t = FloorToFrame(PixelToTime(point.x(), window));
        m_dMovingEnd = m_dDraggedTime = t;
        m_dFixedEnd = m_dAnchorTime;
        if (t < window.visibleStart) {
            m_dMovingEnd = m_dDraggedTime = window.visibleStart;
            StartAutoScroll(kTimerRangeLeft);
        } else if (t > window.visibleStop) {
            m_dMovingEnd = m_dDraggedTime = window.visibleStop;
            StartAutoScroll(kTimerRangeRight);
        }
        SetRangeOrdered(m_dFixedEnd, m_dMovingEnd);
        SetCurrentTimeFromDrag();
        return;
    }
    if (m_bTimeDrag) {
        const double t = PixelToTime(point.x(), window);
        m_dDraggedTime = t;
        if (t < window.visibleStart) {
            m_dDraggedTime = window.visibleStart;
            StartAutoScroll(kTimerTimeLeft);
        } else if (t > window.visibleStop) {
            m_dDraggedTime = window.visibleStop;
            StartAutoScroll(kTimerTimeRight);
        }
        SetCurrentTimeFromDrag();
        return;
    }
    // Hovering without a drag picks the mark under the pointer, or none; that pick is what the
    // tooltip and the mark commands act on.
    m_pPickedMark = RulerHitTests::HitTestMark(doc->m_state.GetMarks(), point, window);
    setCursor(m_pPickedMark ? res.pendingCursor : res.arrowCursor);
    if (!m_pPickedMark)
        QToolTip::hideText();
}

void CTimeLine::Release()
{
    // Nothing to end: a hide or a stray release without a drag leaves the document alone.
    if (!m_bRangeDrag && !m_bTimeDrag)
        return;
    m_bRangeDrag = false;
    setCursor(SharedGdiResources().arrowCursor);
    CStrovanderDoc* doc = Doc();
    if (doc) {
        // The range's pixels as a paint would draw them now, painted or not.
        UpdateLayout();
        // A range under two pixels wide is cleared. A click in the band without moving leaves the
        // empty range PressAt set at pixel -1: both ends map to about -1, the difference is 0, so
        // no range remains.
        if (m_nRangeRightX - m_nRangeLeftX <= 1) {
            doc->m_bRangeSet = false;
            doc->SetRange(0.0, 0.0);
            ShowRangeAndTimeMark(doc->m_dRangeStart, doc->m_dRangeStop, doc->m_dTimeMark);
        }
    }
    StopAutoScroll();
    m_bTimeDrag = false;
    InvalidateViews(kPaneTracksView | kPaneOverview | kPaneRuler);
}

void CTimeLine::DoubleClick()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    const RulerEdits::Range range = RulerEdits::WholeClipRange(doc->m_state);
    doc->SetRange(range.start, range.stop);
    doc->m_bRangeSet = range.set;
    InvalidateViews(kPaneOverview | kPaneRuler);
    ShowRangeAndTimeMark(doc->m_dRangeStart, doc->m_dRangeStop, doc->m_dTimeMark);
}

void CTimeLine::SetRangeOrdered(double a, double b)
{
    if (CStrovanderDoc* doc = Doc())
        doc->SetRange(std::min(a, b), std::max(a, b));
}

void CTimeLine::SetCurrentTimeFromDrag()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    // In the tracks view, only the strips around the old line and the new one are repainted, which
    // is why the mask below leaves that view out.
    InvalidateTimeLineCursor(doc->m_dTimeMark);
    // The drag time itself stays unfloored; only the current time is put on a frame.
    doc->m_dTimeMark = FloorToFrame(m_dDraggedTime);
    InvalidateTimeLineCursor(doc->m_dTimeMark);
    InvalidateViews(kPaneOverview | kPaneRuler);
    ShowRangeAndTimeMark(doc->m_dRangeStart, doc->m_dRangeStop, doc->m_dTimeMark);
}

void CTimeLine::InvalidateTimeLineCursor(double t)
{
    ITracksWindow* tracks = CViewRegistry::Instance().tracksWindow;
    if (!tracks)
        return;
    // x is clamped before the rectangle is built, so a time far outside the tracks view still
    // gives a rectangle in int range; the strip is 5 pixels wide (2 × 2 + 1), centred on x.
    const int x = std::clamp(TimeToPixel(t, tracks->GetTimeLineWindow()), -kTallColumn, kTallColumn);
    tracks->InvalidateRect(QRect(x - kCursorColumnHalf, 0, 2 * kCursorColumnHalf + 1, kTallColumn), true);
}

void CTimeLine::mousePressEvent(QMouseEvent* event)
{
    // Only a plain left press starts anything; a left press while the right or middle button is
    // held goes to the default handling.
    if (event->button() != Qt::LeftButton || (event->buttons() & (Qt::RightButton | Qt::MiddleButton))) {
        QWidget::mousePressEvent(event);
        return;
    }
    PressAt(event->position().toPoint());
}

void CTimeLine::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if ((m_bRangeDrag || m_bTimeDrag) && !(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (the grab was lost): end the drag as the release would have.
        m_nLastPointerX = point.x();
        Release();
        return;
    }
    MoveTo(point);
}

void CTimeLine::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_nLastPointerX = event->position().toPoint().x();
    Release();
}

void CTimeLine::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    DoubleClick();
}

void CTimeLine::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Release();
}

bool CTimeLine::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        QColor colour;
        const bool inside = rect().contains(help->pos());
        CStrovanderDoc* doc = Doc();
        // The picked mark is shown only while it is still among the document's marks;
        // FillMarkToolTip uses inside to decide whether anything shows at all.
        const CUMark* mark = doc && RulerEdits::IsLiveMark(*doc, m_pPickedMark) ? m_pPickedMark : nullptr;
        // The text is HTML-escaped so a mark name shows literally inside the coloured span.
        if (FillMarkToolTip(mark, inside, text, colour))
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<span style=\"color:%1; white-space:pre-wrap\">%2</span>")
                                   .arg(colour.name(), text.toHtmlEscaped()),
                               this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// ---- auto-scroll

bool CTimeLine::IsTimerRunning(int timerId) const
{
    return IsRulerTimer(timerId) && m_timers[static_cast<std::size_t>(TimerIndex(timerId))].isActive();
}

void CTimeLine::StartAutoScroll(int timerId)
{
    if (!IsRulerTimer(timerId))
        return;
    // Each move past the edge calls this again; returning while the same timer runs keeps it from
    // being restarted, which would push its next tick a full period away.
    if (m_nActiveTimer == timerId && IsTimerRunning(timerId))
        return;
    // One at a time: a drag that goes from one end to the other leaves no timer behind.
    StopAutoScroll();
    m_timers[static_cast<std::size_t>(TimerIndex(timerId))].start();
    m_nActiveTimer = timerId;
}

void CTimeLine::StopAutoScroll()
{
    for (QTimer& timer : m_timers)
        timer.stop();
    m_nActiveTimer = kNoTimer;
}

void CTimeLine::OnTimer(int timerId)
{
    CStrovanderDoc* doc = Doc();
    // A tick from a timer that is no longer the active one, or one arriving after the drag ended
    // or the document went, stops every timer.
    if (!doc || timerId != m_nActiveTimer || !(m_bRangeDrag || m_bTimeDrag)) {
        StopAutoScroll();
        return;
    }
    const CProjectState& state = doc->m_state;
    const bool left = timerId == kTimerRangeLeft || timerId == kTimerTimeLeft;
    const bool rangeTimer = timerId == kTimerRangeLeft || timerId == kTimerRangeRight;
    // Scrolling ends when the view already reaches the project's edge or the pointer has come back
    // inside: going left needs x below 0, going right needs x beyond the width.
    if (left ? (state.GetVisibleStart() <= 0.0 || m_nLastPointerX >= 0)
             : (state.GetVisibleStop() >= doc->m_dProjectSize || m_nLastPointerX <= width())) {
        StopAutoScroll();
        return;
    }
    SendHScrollToNavigationView(left ? NavigationSteps::kLineLeft : NavigationSteps::kLineRight);
    // Read through the state reference after the scroll request, so a scroll applied at once gives
    // the new visible edge.
    m_dDraggedTime = left ? state.GetVisibleStart() : state.GetVisibleStop();
    if (rangeTimer) {
        m_dMovingEnd = m_dDraggedTime;
        SetRangeOrdered(m_dFixedEnd, m_dMovingEnd);
    }
    SetCurrentTimeFromDrag();
}

// ---- context menu and commands

std::unique_ptr<QMenu> CTimeLine::CreateContextMenu(QPoint point)
{
    CStrovanderDoc* doc = Doc();
    if (!doc || m_bRangeDrag || m_bTimeDrag)
        return nullptr;
    // The point is kept for the chosen command, and its global copy for OnCommand, so a later key
    // acts at the same place.
    m_contextPoint = point;
    g_ptCommandPoint = mapToGlobal(point);
    const bool picked = RulerEdits::IsLiveMark(*doc, m_pPickedMark);
    // Not parented to the ruler: the ruler may be destroyed while the menu's loop runs.
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("timeLineMenu"));
    QObject::connect(menu.get(), &QMenu::hovered, this, [this](QAction* action) {
        if (action->data().isValid())
            OnMenuSelect(action->data().toUInt());
    });
    QObject::connect(menu.get(), &QMenu::aboutToHide, this, [this] { SetStatus(QStringLiteral("Ready")); });
    AddCommandItem(menu.get(), Cmd::SetCurrentTime, MenuTextOf(Cmd::SetCurrentTime, "Set current time..."));
    AddCommandItem(menu.get(), Cmd::SetRange, MenuTextOf(Cmd::SetRange, "Set range..."));
    menu->addSeparator();
    AddCommandItem(menu.get(), Cmd::MarkAdd, QStringLiteral("Add mark"));
    // The three mark items are enabled only while the mark picked by the last hover is still live.
    AddCommandItem(menu.get(), Cmd::MarkInfo, QStringLiteral("Mark info..."), picked);
    AddCommandItem(menu.get(), Cmd::MarkPosition, QStringLiteral("Mark position..."), picked);
    AddCommandItem(menu.get(), Cmd::MarkDelete, QStringLiteral("Delete mark"), picked);
    return menu;
}

void CTimeLine::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu = CreateContextMenu(event->pos());
    if (!menu)
        return;
    // exec runs a nested loop in which the ruler may be destroyed; the QPointer tells whether it
    // still exists.
    const QPointer<CTimeLine> self(this);
    QAction* chosen = menu->exec(event->globalPos());
    if (!self || !chosen || !chosen->isEnabled() || !chosen->data().isValid())
        return;
    // The id is read while the menu and its action still exist; the menu is destroyed before the
    // command runs.
    const Cmd::Id id = chosen->data().toUInt();
    menu.reset();
    RunMenuCommand(id);
}

void CTimeLine::RunMenuCommand(Cmd::Id id) { RunCommandAt(id, m_contextPoint); }

void CTimeLine::OnCommand(Cmd::Id id)
{
    // A key acts where the pointer is, as a menu opened there would.
    RunCommandAt(id, mapFromGlobal(g_ptCommandPoint));
}

void CTimeLine::RunCommandAt(Cmd::Id id, QPoint point)
{
    // Checked again here, since a key command can arrive during a drag, without a document, or
    // with no live mark.
    if (!IsCommandEnabled(id))
        return;
    m_contextPoint = point;
    switch (id) {
    case Cmd::SetCurrentTime: OnSetCurrentTime(); break;
    case Cmd::SetRange: OnSetRange(); break;
    case Cmd::MarkAdd: OnAddMark(); break;
    case Cmd::MarkInfo: OnMarkInfo(); break;
    case Cmd::MarkDelete: OnDeleteMark(); break;
    case Cmd::MarkPosition: OnMarkPosition(); break;
    default: break;
    }
}

bool CTimeLine::IsCommandEnabled(Cmd::Id id) const
{
    // Const, so it reads the active document without attaching it, as GetTimeLineWindow does.
    const CStrovanderDoc* doc = m_pDoc ? m_pDoc : GetActiveDoc();
    if (!doc || m_bRangeDrag || m_bTimeDrag)
        return false;
    switch (id) {
    case Cmd::SetCurrentTime:
    case Cmd::SetRange:
    case Cmd::MarkAdd: return true;
    case Cmd::MarkInfo:
    case Cmd::MarkDelete:
    case Cmd::MarkPosition: return RulerEdits::IsLiveMark(*doc, m_pPickedMark);
    default: return false;
    }
}

QString CTimeLine::StatusPromptOf(Cmd::Id id, const CStrovanderDoc* doc)
{
    QString prompt;
    // The shortcut catalogue's status text comes first; an empty one falls back to the texts
    // below, and an id with neither reads Ready.
    if (doc && doc->GetShortCutManager())
        doc->GetShortCutManager()->GetStatusText(id, prompt);
    if (!prompt.isEmpty())
        return prompt;
    // The mark commands have no catalogue entry of their own.
    switch (id) {
    case Cmd::MarkAdd: return QStringLiteral("Add a time mark at this point");
    case Cmd::MarkInfo: return QStringLiteral("Edit the name, comments and kind of the mark");
    case Cmd::MarkPosition: return QStringLiteral("Move the mark to a time you type");
    case Cmd::MarkDelete: return QStringLiteral("Delete the mark");
    default: return QStringLiteral("Ready");
    }
}

void CTimeLine::OnMenuSelect(Cmd::Id id) { SetStatus(StatusPromptOf(id, Doc())); }

void CTimeLine::SetStatus(const QString& text) { ShowFrameStatusText(this, text); }

void CTimeLine::OnSetCurrentTime()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    // The dialog starts at the current time and is limited by the project size; its text is parsed
    // back after OK.
    CSetCurrentTimeDlg dialog(FormatTimeText(doc->m_dTimeMark), doc->m_dProjectSize, this);
    const QPointer<CTimeLine> self(this);
    // The ruler may be destroyed during exec; nothing is applied then.
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    ApplyCurrentTime(ParseTimeText(dialog.GetTimeText()));
}

void CTimeLine::ApplyCurrentTime(double t)
{
    CStrovanderDoc* doc = Doc();
    if (!doc || !std::isfinite(t))
        return;
    m_dDraggedTime = t;
    CProjectState& state = doc->m_state;
    // When ScrollToShow gives a new visible span, the view moves there; otherwise only the zoom
    // history is rebuilt.
    if (const auto shown = RulerEdits::ScrollToShow(t, state.GetVisibleStart(), state.GetVisibleStop(),
                                                    doc->m_dProjectSize)) {
        state.SetVisibleRange(shown->start, shown->stop);
        ShowVisibleRange(*doc);
    } else {
        doc->RebuildZoomHistory();
    }
    // m_dDraggedTime keeps the exact time, while the current time is floored to a frame.
    doc->m_dTimeMark = FloorToFrame(t);
    InvalidateViews(kPaneTracksView | kPaneOverview | kPaneRuler);
    ShowRangeAndTimeMark(doc->m_dRangeStart, doc->m_dRangeStop, doc->m_dTimeMark);
}

void CTimeLine::OnSetRange()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    CSetRangeDlg dialog(FormatTimeText(doc->m_dRangeStart), FormatTimeText(doc->m_dRangeStop), doc->m_dProjectSize,
                        this);
    const QPointer<CTimeLine> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    ApplyRange(ParseTimeText(dialog.GetLeftText()), ParseTimeText(dialog.GetRightText()));
}

void CTimeLine::ApplyRange(double leftMs, double rightMs)
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    // RangeFromDialog decides the stored ends and whether the range counts as set, given the
    // project size.
    const RulerEdits::Range range = RulerEdits::RangeFromDialog(leftMs, rightMs, doc->m_dProjectSize);
    doc->SetRange(range.start, range.stop);
    doc->m_bRangeSet = range.set;
    InvalidateViews(kPaneOverview | kPaneRuler);
    ShowRangeAndTimeMark(doc->m_dRangeStart, doc->m_dRangeStop, doc->m_dTimeMark);
}

void CTimeLine::OnAddMark()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    // The mark goes at the time under the stored point: where the menu was clicked, or where the
    // pointer was when a key ran the command.
    RulerEdits::AddMark(*doc, PixelToTime(m_contextPoint.x(), GetTimeLineWindow()));
    update();
}

void CTimeLine::OnMarkInfo()
{
    CStrovanderDoc* doc = Doc();
    if (!doc || !RulerEdits::IsLiveMark(*doc, m_pPickedMark))
        return;
    const CUMark& mark = *m_pPickedMark;
    CMarkInfoDlg dialog(doc->m_groupNames, mark.m_strName, mark.m_strDescription, mark.m_nKind, this);
    const QPointer<CTimeLine> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    ApplyMarkInfo(dialog.GetName(), dialog.GetComments(), dialog.GetKindIndex());
}

void CTimeLine::ApplyMarkInfo(const QString& name, const QString& comments, int kind)
{
    CStrovanderDoc* doc = Doc();
    // The mark is looked at again: the state may have been replaced while the dialog was open.
    if (doc && RulerEdits::SetMarkInfo(*doc, m_pPickedMark, name, comments, kind))
        update();
}

void CTimeLine::OnDeleteMark()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    RulerEdits::DeleteMark(*doc, m_pPickedMark);
    // The pick is dropped together with the cursor and tooltip that showed it, so no later command
    // acts on the deleted mark.
    m_pPickedMark = nullptr;
    setCursor(SharedGdiResources().arrowCursor);
    QToolTip::hideText();
    update();
}

void CTimeLine::OnMarkPosition()
{
    CStrovanderDoc* doc = Doc();
    if (!doc || !RulerEdits::IsLiveMark(*doc, m_pPickedMark))
        return;
    // The new position is limited to the span from 0 through the project size.
    CMarkPositionDlg dialog(FormatTimeText(m_pPickedMark->m_dPosition), 0.0, doc->m_dProjectSize, this);
    const QPointer<CTimeLine> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    ApplyMarkPosition(ParseTimeText(dialog.GetTimeText()));
}

void CTimeLine::ApplyMarkPosition(double positionMs)
{
    CStrovanderDoc* doc = Doc();
    if (doc && RulerEdits::MoveMark(*doc, m_pPickedMark, positionMs))
        update();
}
