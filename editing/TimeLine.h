#pragma once
// The time ruler above the navigation strip (40 pixels high): the scale of the visible range in the
// document's time display mode, the selection-range band, the user marks and the current time.
//
// Layout. The scale (CRulerScale) and the range's pixels are worked out at layout time: on every
// resize, at the initial update and whenever a repaint of the ruler is asked for (every zoom,
// scroll and range change asks for one). Each layout stores the chosen major step in the document,
// where the navigation strip takes its line step, so the step is right before the ruler has ever
// painted. Painting only reads the layout (one that has fallen behind the model is renewed first).
//
// Mouse. A press sets the current time (and, in the band below the scale, starts a range drag);
// dragging moves the current time or the range's moving end, and beyond either end of the ruler
// scrolls the time line through the navigation strip on the ruler's own timers (1 and 2 for a range
// drag every 250 ms, 3 and 4 for the current time every 100 ms; at most one runs, the release stops
// it). A press on a mark's flag moves that mark to the pressed time without an undo step. Hovering
// picks the mark under the pointer (mark cursor, its description as the tooltip). A double click
// sets the range to the whole extent of the clips.
//
// Commands (the context menu, and keys of the ruler's shortcut scope through the router): "Set
// current time...", "Set range...", and the mark commands: add a mark at the pressed point, and
// for the picked mark its info, its position and its deletion, with their undo steps.
//
// The picked mark points into the live project state: it is dropped whenever the state is
// replaced (undo, redo, a new or opened project) and when the document goes.
#include "editing/RulerPainter.h"
#include "editing/rules/RulerScale.h"
#include "model/commands/CommandIds.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"

#include <QMetaObject>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class CStrovanderDoc;
class CUMark;
class QMenu;

class CTimeLine : public QWidget, public IRepaintable
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    // The auto-scroll timers, one QTimer each, so no identifier can stand for another pane's timer.
    static constexpr int kNoTimer = 0;
    static constexpr int kTimerRangeLeft = 1;
    static constexpr int kTimerRangeRight = 2;
    static constexpr int kTimerTimeLeft = 3;
    static constexpr int kTimerTimeRight = 4;
    static constexpr int kRangeTimerPeriodMs = 250;
    static constexpr int kTimeTimerPeriodMs = 100;

    explicit CTimeLine(QWidget* parent = nullptr);
    ~CTimeLine() override;
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    // ---- life
    // The initial update: the document shown (nullptr: none); the dragged time starts at its time
    // mark and the layout is made.
    void OnInitialUpdate(CStrovanderDoc* doc);
    CStrovanderDoc* GetDocument() const { return m_pDoc; }

    // ---- layout
    void UpdateLayout();
    const CRulerScale& Scale() const { return m_scale; }
    int RangeLeftX() const { return m_nRangeLeftX; }
    int RangeRightX() const { return m_nRangeRightX; }
    TimeLineWindow GetTimeLineWindow() const;

    // ---- IRepaintable: lays out again, then repaints
    void InvalidateWhole() override;

    // ---- state
    CUMark* GetPickedMark() const { return m_pPickedMark; }
    bool IsRangeDrag() const { return m_bRangeDrag; }
    bool IsTimeDrag() const { return m_bTimeDrag; }
    int GetActiveTimer() const { return m_nActiveTimer; }
    bool IsTimerRunning(int timerId) const;
    double GetDraggedTime() const { return m_dDraggedTime; }
    QPoint GetContextMenuPoint() const { return m_contextPoint; }

    // ---- commands
    // The menu of a right click at a client point: "Set current time...", "Set range..." and the
    // mark commands (those of the picked mark enabled only with one). Fixes the menu point.
    std::unique_ptr<QMenu> CreateContextMenu(QPoint point);
    // A choice from the menu, at the point fixed when it opened.
    void RunMenuCommand(Cmd::Id id);
    // A command from the router (a key of the ruler's scope): Add Mark at the pointer.
    void OnCommand(Cmd::Id id);
    bool IsCommandEnabled(Cmd::Id id) const;
    // The status prompt of a menu item ("Ready" without one).
    void OnMenuSelect(Cmd::Id id);
    static QString StatusPromptOf(Cmd::Id id, const CStrovanderDoc* doc);

    // The handlers: each opens its dialog, then applies it on OK.
    void OnSetCurrentTime();
    void OnSetRange();
    void OnAddMark();
    void OnMarkInfo();
    void OnDeleteMark();
    void OnMarkPosition();
    // What each dialog's OK does.
    void ApplyCurrentTime(double t);
    void ApplyRange(double leftMs, double rightMs);
    void ApplyMarkInfo(const QString& name, const QString& comments, int kind);
    void ApplyMarkPosition(double positionMs);

    // ---- the parts of the mouse handlers (client coordinates), for the event handlers and tests
    void PressAt(QPoint point);
    void MoveTo(QPoint point);
    void Release();
    void DoubleClick();
    void OnTimer(int timerId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The values a layout is made from; a paint whose values differ lays out again first.
    struct LayoutKey
    {
        int width = -1;
        double visibleStart = 0.0;
        double visibleStop = 0.0;
        double projectSize = 0.0;
        double rangeStart = 0.0;
        double rangeStop = 0.0;
        int timeMode = -1;
        double frameDelta = 0.0;
        std::vector<double> zoomSteps;
        bool operator==(const LayoutKey&) const = default;
    };

    CStrovanderDoc* Doc();
    void AttachDocument(CStrovanderDoc* doc);
    void DropMarkPointer();
    LayoutKey CurrentLayoutKey(const CStrovanderDoc* doc) const;
    void SetRangeOrdered(double a, double b);
    void SetCurrentTimeFromDrag();
    void InvalidateTimeLineCursor(double t);
    void StartAutoScroll(int timerId);
    void StopAutoScroll();
    void SetStatus(const QString& text);
    void RunCommandAt(Cmd::Id id, QPoint point);

    CStrovanderDoc* m_pDoc = nullptr;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_destroyedConnection;
    CScopedRegistration<IRepaintable> m_registration;
    CRulerPainter m_painter;

    // layout
    CRulerScale m_scale;
    LayoutKey m_layoutKey;
    int m_nRangeLeftX = 0;
    int m_nRangeRightX = 0;

    // interaction
    double m_dAnchorTime = 0.0;
    double m_dFixedEnd = 0.0;
    double m_dMovingEnd = 0.0;
    double m_dDraggedTime = 0.0;
    int m_nLastPointerX = 0;
    bool m_bRangeDrag = false;
    bool m_bTimeDrag = false;
    QPoint m_contextPoint;
    int m_nActiveTimer = kNoTimer;
    CUMark* m_pPickedMark = nullptr;
    std::array<QTimer, 4> m_timers;
};
