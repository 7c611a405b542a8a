/*
 * Tracks a drag of the overview's box. Press records the zone and the end that stays put, Move
 * updates the shown range from the pointer, and Release returns the zone and ends the drag.
 */
#include "editing/rules/OverviewDrag.h"

#include <cmath>

void COverviewDrag::Press(QPoint point, const COverviewGeometry& geometry, double visibleStart, double visibleStop)
{
    m_dShownStart = visibleStart;
    m_dShownEnd = visibleStop;
    m_nZone = geometry.ZoneAt(point);
    switch (m_nZone) {
    // The end opposite the dragged edge is kept, so the range can be restored when a move pushes
    // the dragged edge past the project.
    case COverviewGeometry::kLeftEdge: m_dFixedEnd = m_dShownEnd; break;
    case COverviewGeometry::kRightEdge: m_dFixedEnd = m_dShownStart; break;
    // Records the pointer's distance from the left zone's left side, which lies 5 pixels left of
    // the box edge.
    case COverviewGeometry::kMiddle: m_nGrabOffset = point.x() - geometry.LeftZone().left(); break;
    default: break;
    }
    m_bButtonDown = true;
}

void COverviewDrag::Move(int x, double scale, double frameDelta, double projectSize, double visibleLength)
{
    // Without a scale no pixel stands for a time.
    if (!m_bButtonDown || !(scale > 0.0) || !std::isfinite(scale))
        return;
    // For example, at 40 ms per frame the box never gets narrower than 80 ms.
    const double narrowest = 2.0 * frameDelta;
    switch (m_nZone) {
    case COverviewGeometry::kLeftEdge: {
        // Pixel x maps to time (x + 1) / scale: x = 99 at 0.1 pixels per ms gives 1000 ms.
        const double t = (x + 1) / scale;
        m_dShownStart = t < m_dShownEnd - narrowest ? t : m_dShownEnd - narrowest;
        if (m_dShownStart < 0.0) {
            m_dShownStart = 0.0;
            m_dShownEnd = m_dFixedEnd;
        }
        break;
    }
    case COverviewGeometry::kRightEdge: {
        const double t = (x + 1) / scale;
        m_dShownEnd = t > m_dShownStart + narrowest ? t : m_dShownStart + narrowest;
        if (m_dShownEnd > projectSize) {
            m_dShownStart = m_dFixedEnd;
            m_dShownEnd = projectSize;
        }
        break;
    }
    case COverviewGeometry::kMiddle: {
        m_dShownStart = (x - m_nGrabOffset + 2) / scale;
        m_dShownEnd = m_dShownStart + visibleLength;
        if (m_dShownStart < 0.0) {
            m_dShownStart = 0.0;
            m_dShownEnd = visibleLength;
        } else if (m_dShownEnd > projectSize) {
            m_dShownStart = projectSize - visibleLength;
            m_dShownEnd = projectSize;
        }
        break;
    }
    default: break;
    }
}

int COverviewDrag::Release()
{
    const int zone = m_nZone;
    m_nZone = COverviewGeometry::kNoZone;
    m_bButtonDown = false;
    return zone;
}
