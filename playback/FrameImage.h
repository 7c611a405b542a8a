#pragma once
// One cached thumbnail: a decoded frame of a source at a time.
#include <QImage>
#include <QtGlobal>

class CSrc;

class CFrameImage
{
public:
    CFrameImage() = default;
    CFrameImage(const CSrc* source, double timeMs, quint32 birthTick, QImage image)
        : m_pSrc(source), m_dTime(timeMs), m_nBirthTick(birthTick), m_image(std::move(image))
    {
    }

    const CSrc* m_pSrc = nullptr; // not owned; the cache drops the frame before the source goes
    double m_dTime = 0.0;         // ms into the source
    quint32 m_nBirthTick = 0;     // the cache's tick count (ms) when the frame was stored
    QImage m_image;               // 64 x 48, Format_RGB888, rows of 192 bytes, top row first
};
