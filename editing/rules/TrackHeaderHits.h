#pragma once
// Where a point of the track headers lies: on the solo or mute button of a header, on its kind
// icon, or elsewhere on it. The rows of the shown tracks are stacked from y 0, from the first visible
// track down, each as high as its track, left of the pane's scroll bar; the two buttons take the 30
// pixels left of the scroll bar and the top 24 pixels of a row, the icon its top-left 26 by 24.
#include <QPoint>
#include <QRect>

class CProjectState;
class CTrack;

namespace TrackHeaderHits {

// The header whose button column holds the point, with its two halves (inclusive rectangles).
struct ButtonHit
{
    CTrack* track = nullptr; // none: no button there
    QRect solo;              // upper half
    QRect mute;              // lower half
    bool inMute = false;     // the point lies in the mute half
};
ButtonHit HitButtons(const CProjectState& state, int first, QPoint point, int clientWidth, int scrollBarWidth);

// The header that holds the point anywhere in its row.
struct HeaderHit
{
    CTrack* track = nullptr;
    int rowTop = 0;
    bool inIcon = false; // the point lies on the kind icon
};
HeaderHit HitHeader(const CProjectState& state, int first, QPoint point, int clientWidth, int scrollBarWidth);

// The kind icon of the row whose top is rowTop.
QRect IconArea(int rowTop);

} // namespace TrackHeaderHits
