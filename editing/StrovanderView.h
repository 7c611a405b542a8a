#pragma once
// The navigation strip below the time ruler, one scroll bar high: four zoom buttons ("+", "-", "/",
// "*") and a horizontal scroll bar over the whole project, in milliseconds (position = visible
// start, page = visible length).
//
// Scrolling moves the visible range: lines by the ruler's major step (the document keeps it), pages
// by the visible length, the thumb to where it is dragged, always held within the project; then
// every pane follows through ShowVisibleRange (the scroll bar itself, the Project Viewer bar and its
// labels, the zoom history, the ruler, overview and tracks view). Other panes scroll through the same path (IScrollBarPane::Scroll: the ruler's and the
// tracks view's auto-scroll); a drag over the tracks view scrolls through DragScroll, at most one
// line per 200 ms (CScrollThrottle).
//
// Zoom: the buttons and the View menu's Zoom commands (through the router) step along the
// document's zoom history, or show the whole project or the selection range.
//
// The initial update gives the strip its document, shows its visible range in every pane (which
// rebuilds the zoom history) and activates the buttons' tips.
#include "editing/rules/ScrollThrottle.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"

#include <QMetaObject>
#include <QWidget>

#include <array>

class CStrovanderDoc;
class CToolTipButton;
class QScrollBar;

class CStrovanderView : public QWidget, public IScrollBarPane
{
    Q_OBJECT

public:
    static constexpr int kScrollBarId = 104;
    static constexpr int kButtonWidth = 15;
    static constexpr int kButtonCount = 4;
    enum Button : int { ButtonZoomIn = 0, ButtonZoomOut, ButtonZoomToProject, ButtonZoomToRange };

    explicit CStrovanderView(QWidget* parent = nullptr);
    ~CStrovanderView() override;
    CStrovanderView(const CStrovanderView&) = delete;
    CStrovanderView& operator=(const CStrovanderView&) = delete;

    // The initial update: the document (nullptr: none); its visible range in every pane, the zoom
    // history, the buttons' tips.
    void OnInitialUpdate(CStrovanderDoc* doc);
    CStrovanderDoc* GetDocument() const { return m_pDoc; }

    // ---- IScrollBarPane (ranges in the scroll bar's own terms: maximum = the project size)
    void SetScrollRange(int minimum, int maximum) override;
    void SetScrollPage(int page) override;
    void SetScrollPosition(int position) override;
    void Scroll(int scrollCode) override;
    void DragScroll(int scrollCode, qint64 stampMs) override;
    void EndDragScroll() override;

    // One scroll request with the thumb's tracking position (for codes 4 and 5).
    void OnHScroll(int scrollCode, int trackingPosition);

    // ---- zoom
    void ZoomIn();
    void ZoomOut();
    void ZoomToProject();
    void ZoomToRange();
    // The zoom-history entry at the document's index becomes the visible range.
    void ApplyZoomEntry();

    // ---- parts
    QScrollBar* ScrollBar() const { return m_pScrollBar; }
    CToolTipButton* ZoomButton(int button) const;
    int ScrollMinimum() const { return m_nMinimum; }
    int ScrollMaximum() const { return m_nMaximum; }
    int ScrollPage() const { return m_nPage; }
    int ScrollPosition() const { return m_nPosition; }
    const CScrollThrottle& Throttle() const { return m_throttle; }

    // The buttons' tips, from the prompts of the View menu's Zoom commands.
    static QString ZoomButtonPrompt(int button);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CStrovanderDoc* Doc();
    void AttachDocument(CStrovanderDoc* doc);
    // The scroll bar takes the stored range, page and position.
    void ApplyToScrollBar();
    void OnScrollAction(int action);

    CStrovanderDoc* m_pDoc = nullptr;
    QMetaObject::Connection m_destroyedConnection;
    QScrollBar* m_pScrollBar = nullptr;
    std::array<CToolTipButton*, kButtonCount> m_buttons{};
    int m_nMinimum = 0;
    int m_nMaximum = 0;
    int m_nPage = 0;
    int m_nPosition = 0;
    bool m_bApplying = false;
    CScrollThrottle m_throttle;
    CScopedRegistration<IScrollBarPane> m_registration;
};
