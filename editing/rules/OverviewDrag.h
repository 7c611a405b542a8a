#pragma once
// Dragging the overview's box: by its left edge, by its right edge, or whole. The press picks the
// zone and what stays put; each move changes the shown range only (the document's visible range
// follows on the release), held within the project and never narrower than two frames.
#include "editing/rules/OverviewGeometry.h"

#include <QPoint>

class COverviewDrag
{
public:
    // The shown range, as given from outside between drags.
    void SetShown(double start, double end)
    {
        m_dShownStart = start;
        m_dShownEnd = end;
    }
    double ShownStart() const { return m_dShownStart; }
    double ShownEnd() const { return m_dShownEnd; }

    // A press: the shown range becomes the visible range; the zone under the point decides the drag
    // (none outside the zones). The button counts as down in every case.
    void Press(QPoint point, const COverviewGeometry& geometry, double visibleStart, double visibleStop);
    // A move at x with the button down: the dragged edge or the whole box follows the pointer. F is
    // the frame duration; the length of a whole-box drag is the document's visible length.
    void Move(int x, double scale, double frameDelta, double projectSize, double visibleLength);
    // The release: the zone the drag had (0: none, the document's range stays). Ends the drag.
    int Release();

    int Zone() const { return m_nZone; }
    bool IsButtonDown() const { return m_bButtonDown; }
    int GrabOffset() const { return m_nGrabOffset; }
    double FixedEnd() const { return m_dFixedEnd; }

private:
    int m_nZone = COverviewGeometry::kNoZone;
    bool m_bButtonDown = false;
    int m_nGrabOffset = 0;
    double m_dFixedEnd = 0.0;
    double m_dShownStart = 0.0;
    double m_dShownEnd = 0.0;
};
