#include "collection/ClipCollectionBar.h"

#include "collection/BarDockState.h"

#include <QMainWindow>

CClipCollectionBar::CClipCollectionBar(QWidget* parent)
    : CSCBarG(QStringLiteral("Clip Collection Bar"), parent),
      m_settings(LoadClipCollectionBarSettings()),
      m_registration(CViewRegistry::Instance().clipCollection, this)
{
    setObjectName(QStringLiteral("clipCollectionBar"));
    setAllowedAreas(Qt::BottomDockWidgetArea);
    auto* contents = new QWidget(this);
    contents->setObjectName(QStringLiteral("clipCollectionContents"));
    setWidget(contents);
    SetSizes(m_settings.hrzSZ, m_settings.vrtSZ, m_settings.floatSZ);
}

void CClipCollectionBar::CreateBar(QMainWindow& frame)
{
    frame.addDockWidget(Qt::BottomDockWidgetArea, this);
    ApplyBarDockState(frame, *this, Qt::BottomDockWidgetArea, int(m_settings.dockState), m_settings.topLeftPos);
}

QPoint CClipCollectionBar::FloatingPosition() const
{
    return isFloating() ? geometry().topLeft() : m_settings.topLeftPos;
}

ClipCollectionBarSettings CClipCollectionBar::CurrentSettings() const
{
    ClipCollectionBarSettings settings = m_settings;
    settings.dockState = quint32(GetBarDockState(*this));
    settings.topLeftPos = FloatingPosition();
    settings.hrzSZ = HorizontalSize();
    settings.vrtSZ = VerticalSize();
    settings.floatSZ = FloatingSize();
    return settings;
}

void CClipCollectionBar::SaveSettings()
{
    m_settings = CurrentSettings();
    SaveClipCollectionBarSettings(m_settings);
}

bool CClipCollectionBar::GetProjectLayout(ClipCollectionBarLayout& layout) const
{
    const ClipCollectionBarSettings settings = CurrentSettings();
    layout.dockState = int(settings.dockState);
    layout.position = settings.topLeftPos;
    layout.verticalSize = settings.vrtSZ;
    layout.horizontalSize = settings.hrzSZ;
    layout.floatingSize = settings.floatSZ;
    layout.paneShown[0] = settings.treePaneCheck != 0;
    layout.paneShown[1] = settings.fileViewerPaneCheck != 0;
    layout.paneShown[2] = settings.clipColPaneCheck != 0;
    layout.paneWidth[0] = settings.treePaneWidth;
    layout.paneWidth[1] = settings.fileViewerPaneWidth;
    layout.paneWidth[2] = settings.clipColPaneWidth;
    return true;
}

void CClipCollectionBar::ApplyProjectLayout(const ClipCollectionBarLayout& layout)
{
    SetSizes(layout.horizontalSize, layout.verticalSize, layout.floatingSize);
    // The bar never lets its last pane go.
    if (layout.paneShown[0] || layout.paneShown[1] || layout.paneShown[2]) {
        m_settings.treePaneCheck = layout.paneShown[0] ? 1 : 0;
        m_settings.fileViewerPaneCheck = layout.paneShown[1] ? 1 : 0;
        m_settings.clipColPaneCheck = layout.paneShown[2] ? 1 : 0;
        m_settings.treePaneWidth = layout.paneWidth[0];
        m_settings.fileViewerPaneWidth = layout.paneWidth[1];
        m_settings.clipColPaneWidth = layout.paneWidth[2];
    }
}

void CClipCollectionBar::ApplyDockState(int state, QPoint position)
{
    QMainWindow* frame = Frame();
    if (!frame && !(frame = qobject_cast<QMainWindow*>(window())))
        return;
    // Docked at the bottom first, then by the state read.
    ApplyBarDockState(*frame, *this, Qt::BottomDockWidgetArea, kBarDocked, QPoint());
    ApplyBarDockState(*frame, *this, Qt::BottomDockWidgetArea, state, position);
    if (state == kBarFloating)
        m_settings.topLeftPos = position;
}
