#pragma once
// What a track needs of the pane that shows it: the time scale for pixel conversions and a way to
// have a part of it repainted. The tracks view implements it; the model never sees a widget.
#include "model/project/TimeBase.h"

#include <QRect>

class ITracksWindow
{
public:
    virtual ~ITracksWindow() = default;

    // Client width and visible range of the pane, as TimeToPixel and PixelToTime take them.
    virtual TimeLineWindow GetTimeLineWindow() const = 0;
    // Repaints the rectangle (client coordinates), erasing its background first when asked.
    virtual void InvalidateRect(const QRect& rect, bool erase) = 0;
};
