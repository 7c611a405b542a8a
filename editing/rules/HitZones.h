#pragma once
// The hover test of the tracks view: which clip and which part of it lie under the pointer, and the
// geometry of a clip's handles. Everything here takes the pane's scale and lane positions as values
// (the lanes as CProjectState::LayoutTracks left them), so it runs without a window.
#include "model/project/TimeBase.h"

#include <QPoint>
#include <QPolygon>
#include <QString>

class CFilm;
class CProjectState;
class CTrack;

// Zones of the hover test, in the order the view keeps them.
namespace TrackZone {
inline constexpr int None = 0;
inline constexpr int LeftEdge = 1;
inline constexpr int Body = 2;
inline constexpr int RightEdge = 3;
inline constexpr int FadeIn = 4;
inline constexpr int FadeOut = 5;
inline constexpr int Level = 6;
inline constexpr int TimeLine = 7;
} // namespace TrackZone

// What the hover test needs besides the lanes.
struct HitTestContext
{
    TimeLineWindow window;   // client width and visible range
    double projectLength = 0.0;
    double currentTime = 0.0;
    int lanesBottom = 0;     // y just below the last drawn lane
    bool pickRedLine = false; // the current-time line wins over a clip body
};

struct HitTestResult
{
    CTrack* track = nullptr; // the shown track whose row holds the point
    CFilm* clip = nullptr;   // the hot clip: none when the zone is 0 (or the current-time line alone)
    int zone = TrackZone::None;
};

namespace HitZones {

// Half the size of a fade handle: handles are 6 by 6 pixels around their point.
inline constexpr int kHandleHalf = 3;

// Level handle row: bottom - trunc(0.8 x lane height x level) - 2.
int GetLevelHandleY(const CFilm& clip, int laneBottom, int laneHeight);
// Fade-in handle column: TimeToPixel(start + fade-in); fade-out: TimeToPixel(end - fade-out) - 1.
int GetFadeInX(const CFilm& clip, const TimeLineWindow& window);
int GetFadeOutX(const CFilm& clip, const TimeLineWindow& window);

// The clip of the track at the pointer time, else the nearest one within the project length (the
// earlier on equal distances); nullptr for a track without clips. A binary search, not a scan.
CFilm* FindClipAtPoint(const CTrack& track, int x, const TimeLineWindow& window, double projectLength);
// Edge and body zones of a clip spanning [xs, xe] on a lane [top, bottom): 1, 2, 3 or 0. A clip less
// than 9 pixels wide has only a body, over [xs - 2, xe + 2).
int ClassifyEdgeZone(int xs, int xe, int top, int bottom, QPoint point);
// Zones 4 and 5 of an audio or slide-show clip (the fade-out handle wins where they overlap); 0 else.
int HitTestFadeHandles(const CFilm& clip, const CTrack& track, QPoint point, const TimeLineWindow& window);
// The current-time line's grab rectangle [xc - 4, xc + 4) x [0, lanes bottom).
bool HitTestTimeCursor(QPoint point, const HitTestContext& context);
// The slanted shape of a clip on a moving-title track: top edge from x(start) to x(end), bottom
// edge from x(start - lead) to x(end - lead).
QPolygon MovingTitleShape(const CFilm& clip, const CTrack& track, const TimeLineWindow& window);

// The full hover test from the first visible track (shown tracks only).
HitTestResult HitTest(const CProjectState& state, int firstVisible, QPoint point, const HitTestContext& context);
// The clip under a point by the strict test of context menus: start < t < end, or inside the shape
// on moving-title tracks; nullptr when none.
CFilm* ClipAtPointStrict(const CProjectState& state, int firstVisible, QPoint point, const TimeLineWindow& window);

// "'name' start: ...ms, stop: ...ms, duration: ...ms", or "Ready" without a clip.
QString ClipStatusText(const CFilm* clip);

} // namespace HitZones
