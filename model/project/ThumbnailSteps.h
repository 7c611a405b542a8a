#pragma once
// Where the thumbnails of a clip fall: the steps strictly inside a stretch of time, and the width a
// thumbnail takes in a lane, which the lane drawing and the thumbnail requests must agree on.

class CFilm;

// The thumbnail interval (the spacing of the frames decoded along a clip) is the time that this
// many pixels of the tracks view cover.
inline constexpr int kThumbnailIntervalPixels = 32;

// A thumbnail is as high as its lane and 4/3 as wide (integer division): 32, 64 or 128 pixels.
int ThumbnailWidthInLane(int laneHeight);

// Steps a + k x step strictly inside (a, b) with the first and last step kept free: lo = a + step,
// hi = b - step; -1 when hi < 0, hi <= lo or the step is not a positive number, else
// trunc((hi - lo) / step) + 1.
int CountInnerSteps(double a, double b, double step);
// CountInnerSteps over the clip's stretch of its source (in-point to in-point + duration).
int CountInnerThumbnails(double step, const CFilm& clip);
