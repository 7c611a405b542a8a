#include "editing/ProjectViewerBar.h"

#include "model/settings/SettingsSections.h"

#include <algorithm>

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
    setWidget(m_contents);

    CDockPlateState stored;
    if (LoadDockState(QString::fromLatin1(kProjectViewerDockState), stored)) {
        m_savedState = int(stored.m_dwDockState);
        m_savedRect = QRect(stored.m_left, stored.m_top, stored.m_right - stored.m_left, stored.m_bottom - stored.m_top);
        m_restoreFloatingSize = m_savedState == CDockPlateState::kFloating;
    }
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
}

void CProjectViewerBar::SetVisibleRange(double startMs, double stopMs)
{
    m_shownStart = startMs;
    m_shownEnd = stopMs;
}

void CProjectViewerBar::SetBarHeight(int pixels)
{
    m_height = std::max(pixels, 0);
    m_contents->setFixedHeight(m_height);
}
