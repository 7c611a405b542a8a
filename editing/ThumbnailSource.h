#pragma once
// Where the lane drawing takes its thumbnails from: decoded frames that are already at hand (the
// frame-image cache). The drawing never decodes and never waits; a frame that is not there yet is
// drawn as an empty box and comes later through the thumbnail worker, which repaints the clips that
// show it.
#include <QImage>

class CSrc;

class IThumbnailSource
{
public:
    virtual ~IThumbnailSource() = default;

    // The frame of the source at timeMs (ms into the source), a 64 by 48 picture, or a null image
    // when none is at hand. exact: only a frame within one frame duration of the time will do;
    // otherwise the nearest frame held for that source. Still pictures are asked at time 0. Not
    // const: a cache may note what was missed.
    virtual QImage FindFrame(const CSrc& source, double timeMs, bool exact) = 0;
};
