#include "editing/ProjectViewerBar.h"

#include "editing/ProjectViewerWnd.h"
#include "editing/ToolTipStatic.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/DrawingResources.h"
#include "model/project/TimeBase.h"
#include "model/settings/SettingsSections.h"

#include <QEvent>

#include <algorithm>

namespace {

CToolTipStatic* MakeLabel(QWidget* parent, int id, const QRect& rect, const QString& tip)
{
    auto* label = new CToolTipStatic(QStringLiteral("00:00:00:000"), parent);
    label->setObjectName(QStringLiteral("workAreaLabel%1").arg(id));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(rect);
    label->setFont(SharedGdiResources().font);
    label->SetTipText(tip, true);
    return label;
}

} // namespace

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
    m_contents->setFixedHeight(m_height);
    // The menu colour around the overview.
    m_contents->setAutoFillBackground(true);
    QPalette pal = m_contents->palette();
    pal.setColor(QPalette::Window, SharedGdiResources().menuColor);
    m_contents->setPalette(pal);
    // Rectangles {10, 2, 80, 15} and {10, 16, 80, 29}, right and bottom excluded.
    m_pStartLabel = MakeLabel(m_contents, kStartLabelId, QRect(10, 2, 70, 13), QStringLiteral("Working area start"));
    m_pStopLabel = MakeLabel(m_contents, kStopLabelId, QRect(10, 16, 70, 13), QStringLiteral("Working area stop"));
    m_overview = new CProjectViewerWnd(m_contents);
    m_contents->installEventFilter(this);
    setWidget(m_contents);

    CDockPlateState stored;
    if (LoadDockState(QString::fromLatin1(kProjectViewerDockState), stored)) {
        m_savedState = int(stored.m_dwDockState);
        m_savedRect = QRect(stored.m_left, stored.m_top, stored.m_right - stored.m_left, stored.m_bottom - stored.m_top);
        m_restoreFloatingSize = m_savedState == CDockPlateState::kFloating;
    }
}

CProjectViewerBar::~CProjectViewerBar()
{
    m_contents->removeEventFilter(this);
}

void CProjectViewerBar::SetDocument(CStrovanderDoc* doc)
{
    m_pDoc = doc;
    m_overview->SetDocument(doc);
}

bool CProjectViewerBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contents && event->type() == QEvent::Resize)
        LayoutContents();
    return QDockWidget::eventFilter(watched, event);
}

void CProjectViewerBar::LayoutContents()
{
    const int cx = m_contents->width();
    const int cy = m_contents->height();
    m_overview->setGeometry(82, 5, std::max(cx - 84, 0), std::max(cy - 10, 0));
    if (m_bLabelsFilled)
        return;
    const CStrovanderDoc* doc = m_pDoc ? m_pDoc.data() : GetActiveDoc();
    if (!doc)
        return;
    m_bLabelsFilled = true;
    SetWorkAreaLabels(FormatTimeTextCompact(doc->m_state.GetVisibleStart()),
                      FormatTimeTextCompact(doc->m_state.GetVisibleStop()));
}

void CProjectViewerBar::SetSavedPlacement(int state, const QRect& rect)
{
    m_savedState = state;
    m_savedRect = rect;
    m_restoreFloatingSize = state == CDockPlateState::kFloating;
}

bool CProjectViewerBar::TakeRestoreFloatingSize()
{
    const bool restore = m_restoreFloatingSize;
    m_restoreFloatingSize = false;
    return restore;
}

void CProjectViewerBar::ToggleVisible()
{
    setVisible(isHidden());
}

void CProjectViewerBar::SetWorkAreaLabels(const QString& start, const QString& stop)
{
    m_startLabel = start;
    m_stopLabel = stop;
    m_pStartLabel->setText(start);
    m_pStopLabel->setText(stop);
}

void CProjectViewerBar::SetVisibleRange(double startMs, double stopMs)
{
    m_shownStart = startMs;
    m_shownEnd = stopMs;
    m_overview->SetShownRange(startMs, stopMs);
}

void CProjectViewerBar::SetBarHeight(int pixels)
{
    m_height = std::max(pixels, 0);
    m_contents->setFixedHeight(m_height);
}
