/*
 * Builds the Project Viewer bar's contents by hand, without a Qt layout: two time labels stacked
 * at the left and the overview widget to their right, on the menu colour. An event filter on the
 * contents and the labels drives the placing. A resize of the contents moves the overview and, the
 * first time a document is at hand, fills the labels from its visible range. A font change or a
 * new label text resizes the labels, which sets the contents' height and then moves the overview.
 * The stored dock state is read once at construction and kept for the frame to put back.
 */
#include "editing/ProjectViewerBar.h"

#include "editing/ProjectViewerWnd.h"
#include "editing/ToolTipStatic.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/DrawingResources.h"
#include "model/project/TimeBase.h"
#include "model/settings/SettingsSections.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace {

// Where the labels start, the gap between them and the gap that separates them from the overview.
constexpr int kLabelLeft = 10;
constexpr int kLabelTop = 2;
constexpr int kLabelGap = 1;
constexpr int kOverviewGap = 2;
// kOverviewTop is taken off both the top and the bottom of the contents, so the overview stands 10
// pixels lower than the contents; kLabelTop is likewise the space left below the stop label.
constexpr int kOverviewTop = 5;

// Each label starts with a zero time text, so it can be measured before any document fills it; the
// id only goes into the object name, e.g. workAreaLabel105.
CToolTipStatic* MakeLabel(QWidget* parent, int id, const QString& tip)
{
    auto* label = new CToolTipStatic(QStringLiteral("00:00:00:000"), parent);
    label->setObjectName(QStringLiteral("workAreaLabel%1").arg(id));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(SharedGdiResources().font);
    label->SetTipText(tip, true);
    return label;
}

} // namespace

QSize CProjectViewerBar::WorkAreaLabelSize() const
{
    // Both labels have the same size, so the overview beside them keeps its place while a drag
    // changes their texts; a project beyond 99 hours widens them to its longer texts.
    int width = 0;
    int height = 0;
    // Each label's width is the larger of the widest time text its font gives and its current
    // text, plus frame and margin on both sides (a 1-pixel frame and 2-pixel margin add 6); the
    // maximum over both labels gives them one shared size.
    for (const CToolTipStatic* label : {m_pStartLabel, m_pStopLabel}) {
        const QFontMetrics metrics(label->font());
        const int frame = 2 * label->frameWidth() + 2 * label->margin();
        width = std::max({width, CToolTipStatic::WidestTimeTextWidth(metrics) + frame,
                          metrics.horizontalAdvance(label->text()) + frame});
        height = std::max(height, metrics.height() + frame);
    }
    return QSize(width, height);
}

CProjectViewerBar::CProjectViewerBar(QWidget* parent)
    : QDockWidget(QStringLiteral("Project Viewer"), parent),
      m_contents(new QWidget(this)),
      m_registration(CViewRegistry::Instance().projectViewer, this)
{
    setObjectName(QStringLiteral("projectViewerBar"));
    setAllowedAreas(Qt::TopDockWidgetArea);
    // Docked along the top, the caption runs down the bar's left side and leaves its height to the overview.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable
                | QDockWidget::DockWidgetVerticalTitleBar);
    m_contents->setObjectName(QStringLiteral("projectViewerContents"));
    // The menu colour around the overview.
    m_contents->setAutoFillBackground(true);
    QPalette pal = m_contents->palette();
    pal.setColor(QPalette::Window, SharedGdiResources().menuColor);
    m_contents->setPalette(pal);
    m_pStartLabel = MakeLabel(m_contents, kStartLabelId, QStringLiteral("Working area start"));
    m_pStopLabel = MakeLabel(m_contents, kStopLabelId, QStringLiteral("Working area stop"));
    m_overview = new CProjectViewerWnd(m_contents);
    // The filters are in place before setWidget, so the contents' first resize already goes
    // through LayoutContents.
    m_contents->installEventFilter(this);
    m_pStartLabel->installEventFilter(this);
    m_pStopLabel->installEventFilter(this);
    // The labels are sized from their zero texts and the contents get their height before the
    // widget goes into the dock.
    PlaceLabels();
    setWidget(m_contents);

    // Only a stored state replaces the defaults (docked, empty rectangle); the rectangle is stored
    // as edges, so left 10, top 20, right 310, bottom 60 becomes 300 x 40.
    CDockPlateState stored;
    if (LoadDockState(QString::fromLatin1(kProjectViewerDockState), stored)) {
        m_savedState = int(stored.m_dwDockState);
        m_savedRect = QRect(stored.m_left, stored.m_top, stored.m_right - stored.m_left, stored.m_bottom - stored.m_top);
        // A floating state arms TakeRestoreFloatingSize, so the saved size is applied once.
        m_restoreFloatingSize = m_savedState == CDockPlateState::kFloating;
    }
}

CProjectViewerBar::~CProjectViewerBar()
{
    // The filters come off first: the contents and labels are children of the dock and outlive
    // this body, and their events would otherwise still reach this object.
    m_contents->removeEventFilter(this);
    m_pStartLabel->removeEventFilter(this);
    m_pStopLabel->removeEventFilter(this);
}

void CProjectViewerBar::SetDocument(CStrovanderDoc* doc)
{
    m_pDoc = doc;
    m_overview->SetDocument(doc);
}

// No event is eaten; the base filter always runs after the bar has reacted.
bool CProjectViewerBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contents && event->type() == QEvent::Resize)
        LayoutContents();
    else if ((watched == m_pStartLabel || watched == m_pStopLabel) && event->type() == QEvent::FontChange)
        PlaceLabels();
    return QDockWidget::eventFilter(watched, event);
}

void CProjectViewerBar::PlaceLabels()
{
    const QSize size = WorkAreaLabelSize();
    const QRect start(QPoint(kLabelLeft, kLabelTop), size);
    const QRect stop(QPoint(kLabelLeft, start.bottom() + 1 + kLabelGap), size);
    // An unchanged size returns early, so a font change that keeps the labels' size leaves the
    // height and the overview as they are.
    if (m_pStartLabel->geometry() == start && m_pStopLabel->geometry() == stop)
        return;
    m_pStartLabel->setGeometry(start);
    m_pStopLabel->setGeometry(stop);
    // The height is fixed first, so PlaceOverview reads the contents at their new height.
    ApplyContentsHeight();
    PlaceOverview();
}

void CProjectViewerBar::ApplyContentsHeight()
{
    // However few tracks the overview has rows for, both labels show to their bottom.
    const int labelsBottom = m_pStopLabel->geometry().bottom() + 1 + kLabelTop;
    m_contents->setFixedHeight(std::max(m_height, labelsBottom));
}

void CProjectViewerBar::PlaceOverview()
{
    const int cx = m_contents->width();
    const int cy = m_contents->height();
    // Labels 90 wide at x 10 end at column 99, so the overview starts at 102 and, in contents 500
    // wide, is 396 wide; the max with 0 keeps narrow contents from giving a negative size.
    const int left = m_pStartLabel->geometry().right() + 1 + kOverviewGap;
    m_overview->setGeometry(left, kOverviewTop, std::max(cx - left - kOverviewGap, 0),
                            std::max(cy - 2 * kOverviewTop, 0));
}

void CProjectViewerBar::LayoutContents()
{
    PlaceOverview();
    // Later resizes only move the overview; after the first fill the texts come through
    // SetWorkAreaLabels.
    if (m_bLabelsFilled)
        return;
    const CStrovanderDoc* doc = m_pDoc ? m_pDoc.data() : GetActiveDoc();
    if (!doc)
        return;
    // Set before the texts go in, so a resize that filling them causes does not fill them again.
    m_bLabelsFilled = true;
    SetWorkAreaLabels(FormatTimeTextCompact(doc->m_state.GetVisibleStart()),
                      FormatTimeTextCompact(doc->m_state.GetVisibleStop()));
}

void CProjectViewerBar::SetSavedPlacement(int state, const QRect& rect)
{
    m_savedState = state;
    m_savedRect = rect;
    // A floating state arms the one-time size restore, as the constructor does.
    m_restoreFloatingSize = state == CDockPlateState::kFloating;
}

bool CProjectViewerBar::TakeRestoreFloatingSize()
{
    const bool restore = m_restoreFloatingSize;
    // Reading the flag clears it, so each saved floating placement restores its size once.
    m_restoreFloatingSize = false;
    return restore;
}

void CProjectViewerBar::ToggleVisible()
{
    // isHidden tells whether the bar itself was hidden, whatever its parents show, so the toggle
    // flips the bar's own state.
    setVisible(isHidden());
}

void CProjectViewerBar::SetWorkAreaLabels(const QString& start, const QString& stop)
{
    m_startLabel = start;
    m_stopLabel = stop;
    m_pStartLabel->setText(start);
    m_pStopLabel->setText(stop);
    // A text wider than the stored width widens both labels, which can raise the bar and moves the
    // overview.
    PlaceLabels();
}

void CProjectViewerBar::SetVisibleRange(double startMs, double stopMs)
{
    m_shownStart = startMs;
    m_shownEnd = stopMs;
    // Kept for ShownStart and ShownEnd and handed to the overview's drag, which shows it until a
    // drag edits it.
    m_overview->SetShownRange(startMs, stopMs);
}

void CProjectViewerBar::SetBarHeight(int pixels)
{
    // Negative heights count as 0; the labels' own need still sets the least height.
    m_height = std::max(pixels, 0);
    ApplyContentsHeight();
}
