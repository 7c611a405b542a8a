#include "collection/FrameScrollBar.h"

CFrameScrollBar::CFrameScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("frameScrollBar"));
    setRange(0, 0);
    setSingleStep(1);
    setPageStep(1);
    // Every action (arrows, page clicks, keys, the dragged thumb) is told, clamped to the range:
    // the slider position already holds where the action lands.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int) { emit frameChosen(sliderPosition()); });
}

void CFrameScrollBar::SetFrameCount(int count)
{
    m_nFrameCount = count > 0 ? count : 0;
    setRange(0, m_nFrameCount > 0 ? m_nFrameCount - 1 : 0);
    setSingleStep(1);
    setPageStep(m_nFrameCount < 11 ? 1 : 10);
    setValue(0);
}
