#pragma once
// The selection band of the tracks view. Its anchor is kept as a time, so that it stays on its moment
// while the view scrolls; its rectangle is in client pixels, normalized, right and bottom exclusive.
#include "model/project/TimeBase.h"

#include <QRect>

#include <vector>

class CFilm;
class CProjectState;

class CRubberBand
{
public:
    void Begin(double anchorTime, int anchorY);
    void Clear();
    bool IsActive() const { return m_bActive; }

    // The band spanned by the anchor and the pointer; returns the new rectangle.
    QRect Update(int x, int y, const TimeLineWindow& window);
    // Vertical scrolling moves the anchor row by the height of the track scrolled past.
    void ShiftAnchorY(int dy) { m_nAnchorY += dy; }

    const QRect& GetRect() const { return m_rect; }
    double GetAnchorTime() const { return m_dAnchorTime; }
    int GetAnchorY() const { return m_nAnchorY; }

    // The clips a band catches: only on the shown tracks that are laid out in the pane, from the
    // first visible one down to the client bottom (never a hidden track, never one scrolled out of
    // the pane, whatever lane position it kept from an earlier layout). A clip's box is
    // [x(start - lead), x(end)) x [lane top, lane bottom + 1), the lead being the title lead time on
    // moving-title tracks. Found by binary search on each track.
    static void CollectClips(const CProjectState& state, int firstVisible, int clientHeight, const QRect& band,
                             const TimeLineWindow& window, std::vector<CFilm*>& out);

private:
    bool m_bActive = false;
    double m_dAnchorTime = 0.0;
    int m_nAnchorY = 0;
    QRect m_rect;
};
