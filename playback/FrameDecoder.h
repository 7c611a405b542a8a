#pragma once
// Decoding one requested frame into a thumbnail, on the thumbnail worker's thread.
//
// Each decode makes its own component objects and opens the file anew, so nothing is shared with
// the user-interface thread and nothing is kept between requests.
#include "playback/FrameRequest.h"
#include "playback/FrameResult.h"

class CFrameDecoder
{
public:
    static constexpr int kThumbnailWidth = 64;
    static constexpr int kThumbnailHeight = 48;

    // A movie frame (kind 0x10000 with a video or alpha-video bit) at the request's time, or a still
    // picture (kind bit 2 without 0x10000) whatever the time, reduced to width x height. On failure
    // the result has no image; a failed component step names itself in errorStep for the box the
    // user-interface thread shows.
    static FrameResult DecodeFrame(const FrameRequest& request, int thumbnailWidth = kThumbnailWidth,
                                   int thumbnailHeight = kThumbnailHeight);

    // The time in seconds actually asked of the movie: the request's time, or the last frame's
    // (duration less one frame) when the request lies within 1 ms of it or past it. A frame rate
    // that is 0 or no number counts as frames of no length.
    static double MovieFrameSeconds(double requestMs, double durationS, double framesPerSecond);
};
