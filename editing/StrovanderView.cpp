/*
 * Shows the project as a horizontal scroll bar next to four zoom buttons: the stored minimum,
 * maximum, page and position, in milliseconds, mirror the document's visible range, and
 * ApplyToScrollBar copies them to the QScrollBar. The bar's own actions and scroll requests from
 * other panes all go through OnHScroll, which asks NavigationSteps for the next visible range,
 * stores it in the document's state and spreads it through ShowVisibleRange. The zoom commands set
 * the visible range from the zoom history, the whole project or the selection range. The document
 * is attached lazily from the active one and dropped when it is destroyed.
 */
#include "editing/StrovanderView.h"

#include "editing/ToolTipButton.h"
#include "editing/rules/NavigationSteps.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/ScrollHelpers.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// The strip, its buttons and its bar are all as tall as the style's scroll-bar thickness.
int ScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

} // namespace

CStrovanderView::CStrovanderView(QWidget* parent)
    : QWidget(parent), m_registration(CViewRegistry::Instance().navigationScrollBar, this)
{
    setObjectName(QStringLiteral("navigationStrip"));
    m_pScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_pScrollBar->setObjectName(QStringLiteral("navigationScrollBar"));
    const char* captions[kButtonCount] = {"+", "-", "/", "*"};
    const char* names[kButtonCount] = {"zoomInButton", "zoomOutButton", "zoomToProjectButton", "zoomToRangeButton"};
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new CToolTipButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QString::fromLatin1(names[i]));
        // With no focus, clicking a zoom button does not take keyboard focus from the other panes.
        button->setFocusPolicy(Qt::NoFocus);
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    connect(m_buttons[ButtonZoomIn], &QPushButton::clicked, this, &CStrovanderView::ZoomIn);
    connect(m_buttons[ButtonZoomOut], &QPushButton::clicked, this, &CStrovanderView::ZoomOut);
    connect(m_buttons[ButtonZoomToProject], &QPushButton::clicked, this, &CStrovanderView::ZoomToProject);
    connect(m_buttons[ButtonZoomToRange], &QPushButton::clicked, this, &CStrovanderView::ZoomToRange);
    // actionTriggered comes before the value changes and only for slider actions, with
    // sliderPosition holding the target, so OnHScroll can decide where the bar really goes.
    connect(m_pScrollBar, &QAbstractSlider::actionTriggered, this, &CStrovanderView::OnScrollAction);

    // Until a document comes: its range as the document's defaults would give it.
    if (const CStrovanderDoc* doc = GetActiveDoc()) {
        // The maximum is the project size less one: a 60000 ms project gives 59999.
        m_nMaximum = TruncateToInt(doc->m_dProjectSize) - 1;
        m_nPage = TruncateToInt(doc->m_state.GetVisibleLength());
        m_nPosition = TruncateToInt(doc->m_state.GetVisibleStart());
    }
    // Applied even without a document: with all values 0 the bar gets the range 0 to 0 and is
    // disabled.
    ApplyToScrollBar();
}

// The destroyed-signal connection is dropped before the members go.
CStrovanderView::~CStrovanderView() { disconnect(m_destroyedConnection); }

QString CStrovanderView::ZoomButtonPrompt(int button)
{
    switch (button) {
    case ButtonZoomIn: return QStringLiteral("Zoom in\nZoom in");
    case ButtonZoomOut: return QStringLiteral("Zoom out\nZoom out");
    case ButtonZoomToProject: return QStringLiteral("Zoom to project size\nZoom to project");
    case ButtonZoomToRange: return QStringLiteral("Zoom to range size\nZoom to range");
    default: return QString();
    }
}

CToolTipButton* CStrovanderView::ZoomButton(int button) const
{
    // Any index outside 0 to 3 gives nullptr.
    return button >= 0 && button < kButtonCount ? m_buttons[static_cast<std::size_t>(button)] : nullptr;
}

// ---- life

void CStrovanderView::OnInitialUpdate(CStrovanderDoc* doc)
{
    // Attached before the null check, so a null document detaches the current one.
    AttachDocument(doc);
    if (!doc)
        return;
    ShowVisibleRange(*doc);
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[static_cast<std::size_t>(i)]->SetTipText(ZoomButtonPrompt(i), true);
}

CStrovanderDoc* CStrovanderView::Doc()
{
    // With no attached document, the active one is taken on first use.
    if (!m_pDoc) {
        if (CStrovanderDoc* active = GetActiveDoc())
            AttachDocument(active);
    }
    return m_pDoc;
}

void CStrovanderView::AttachDocument(CStrovanderDoc* doc)
{
    // The same document keeps its existing connection.
    if (doc == m_pDoc)
        return;
    disconnect(m_destroyedConnection);
    m_pDoc = doc;
    // Clearing the pointer lets the next Doc() fall back to the active document.
    if (doc)
        m_destroyedConnection = connect(doc, &QObject::destroyed, this, [this] { m_pDoc = nullptr; });
}

// ---- layout

void CStrovanderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = ScrollBarExtent();
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[static_cast<std::size_t>(i)]->setGeometry(i * kButtonWidth, 0, kButtonWidth, h);
    const int left = kButtonCount * kButtonWidth;
    // The bar takes the width right of the four 15-pixel buttons: a 400-pixel strip gives a
    // 340-pixel bar at x 60; below 60 pixels its width is 0.
    m_pScrollBar->setGeometry(left, 0, std::max(width() - left, 0), h);
}

// ---- the scroll bar

void CStrovanderView::ApplyToScrollBar()
{
    // The bar's maximum counts the page in; a Qt slider's counts only where the page may start.
    const int last = std::max(m_nMinimum, m_nMaximum - std::max(m_nPage, 0));
    // While this is set OnScrollAction returns at once. Example: maximum 59999, page 10000 gives a
    // slider range of 0 to 49999.
    m_bApplying = true;
    m_pScrollBar->setRange(m_nMinimum, last);
    m_pScrollBar->setPageStep(std::max(m_nPage, 1));
    m_pScrollBar->setValue(std::clamp(m_nPosition, m_nMinimum, last));
    // Disabled when the whole project is in view.
    m_pScrollBar->setEnabled(last > m_nMinimum);
    m_bApplying = false;
}

void CStrovanderView::SetScrollRange(int minimum, int maximum)
{
    m_nMinimum = minimum;
    // The maximum is never below the minimum.
    m_nMaximum = std::max(minimum, maximum);
    ApplyToScrollBar();
}

void CStrovanderView::SetScrollPage(int page)
{
    m_nPage = page;
    ApplyToScrollBar();
}

void CStrovanderView::SetScrollPosition(int position)
{
    m_nPosition = position;
    ApplyToScrollBar();
}

// Other panes have no thumb, so the stored position stands in as the tracking position.
void CStrovanderView::Scroll(int scrollCode) { OnHScroll(scrollCode, m_nPosition); }

void CStrovanderView::DragScroll(int scrollCode, qint64 stampMs)
{
    // The stamp lets the throttle's Accept in OnHScroll refuse steps that come too soon after the
    // last.
    m_throttle.Stamp(stampMs);
    OnHScroll(scrollCode, m_nPosition);
}

// Releasing the throttle ends the drag, so later scrolls are not held back by its timing.
void CStrovanderView::EndDragScroll() { m_throttle.Release(); }

void CStrovanderView::OnScrollAction(int action)
{
    if (m_bApplying)
        return;
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = NavigationSteps::kLineLeft; break;
    case QAbstractSlider::SliderSingleStepAdd: code = NavigationSteps::kLineRight; break;
    case QAbstractSlider::SliderPageStepSub: code = NavigationSteps::kPageLeft; break;
    case QAbstractSlider::SliderPageStepAdd: code = NavigationSteps::kPageRight; break;
    case QAbstractSlider::SliderMove: code = NavigationSteps::kThumbTrack; break;
    // To the minimum or maximum, sliderPosition already holds the end, so it is handled like a
    // thumb drop there.
    case QAbstractSlider::SliderToMinimum: code = NavigationSteps::kThumbPosition; break;
    case QAbstractSlider::SliderToMaximum: code = NavigationSteps::kThumbPosition; break;
    // Any other action leaves the visible range as it is.
    default: return;
    }
    OnHScroll(code, m_pScrollBar->sliderPosition());
    // The slider goes where the strip put it, not where its own step would have taken it.
    m_bApplying = true;
    m_pScrollBar->setSliderPosition(m_pScrollBar->value());
    m_bApplying = false;
}

void CStrovanderView::OnHScroll(int scrollCode, int trackingPosition)
{
    CStrovanderDoc* doc = Doc();
    // With no document, or when the throttle refuses the step, nothing moves.
    if (!doc || !m_throttle.Accept())
        return;
    CProjectState& state = doc->m_state;
    NavigationSteps::ScrollState now;
    now.start = state.GetVisibleStart();
    now.stop = state.GetVisibleStop();
    now.position = TruncateToInt(now.start);
    const NavigationSteps::ScrollState next =
        NavigationSteps::Scroll(scrollCode, now, trackingPosition, doc->m_dRulerMajorStep, doc->m_dProjectSize);
    // The new range goes to the document first; ShowVisibleRange then brings every pane, this bar
    // among them, into line with it.
    state.SetVisibleRange(next.start, next.stop);
    ShowVisibleRange(*doc);
}

// ---- zoom

void CStrovanderView::ZoomIn()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    int index = doc->m_nZoomIndex;
    // The index is moved in place and kept only when the step succeeds; at either end of the
    // history nothing changes.
    if (NavigationSteps::ZoomInIndex(index, static_cast<int>(doc->m_zoomHistory.size()))) {
        doc->m_nZoomIndex = index;
        ApplyZoomEntry();
    }
}

void CStrovanderView::ZoomOut()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    int index = doc->m_nZoomIndex;
    if (NavigationSteps::ZoomOutIndex(index, static_cast<int>(doc->m_zoomHistory.size()))) {
        doc->m_nZoomIndex = index;
        ApplyZoomEntry();
    }
}

void CStrovanderView::ApplyZoomEntry()
{
    CStrovanderDoc* doc = Doc();
    // An index outside the history is ignored.
    if (!doc || doc->m_nZoomIndex < 0 || doc->m_nZoomIndex >= static_cast<int>(doc->m_zoomHistory.size()))
        return;
    const CZoomData& entry = doc->m_zoomHistory[static_cast<std::size_t>(doc->m_nZoomIndex)];
    doc->m_state.SetVisibleRange(entry.start, entry.end);
    // Keep stops stepping through the history from rebuilding it.
    ShowVisibleRange(*doc, ZoomHistoryUse::Keep);
}

void CStrovanderView::ZoomToProject()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    // The visible range becomes 0 to the project size.
    doc->m_state.SetVisibleRange(0.0, doc->m_dProjectSize);
    ShowVisibleRange(*doc);
}

void CStrovanderView::ZoomToRange()
{
    CStrovanderDoc* doc = Doc();
    if (!doc)
        return;
    const double start = doc->m_dRangeStart;
    const double stop = doc->m_dRangeStop;
    // No range, or one of no length: nothing to show.
    if ((start == 0.0 && stop == 0.0) || !(stop > start))
        return;
    // A range of 2000 to 5000 ms shows exactly those 3 seconds.
    doc->m_state.SetVisibleRange(start, stop);
    ShowVisibleRange(*doc);
}
