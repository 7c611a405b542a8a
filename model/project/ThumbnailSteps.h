#pragma once
// Where the thumbnails of a clip fall: the steps strictly inside a stretch of time, the width a
// thumbnail takes in a lane, and the source times its thumbnails show. The lane drawing and the
// thumbnail requests must agree on these to the last bit: a frame asked for at one time and looked
// up exactly at another, even 1e-11 ms away, can leave a thumbnail empty for good.

class CFilm;
struct TimeLineWindow;

// The thumbnail interval (the spacing of the frames decoded along a clip) is the time that this
// many pixels of the tracks view cover.
inline constexpr int kThumbnailIntervalPixels = 32;

// A thumbnail is as high as its lane and 4/3 as wide (integer division): 32, 64 or 128 pixels.
int ThumbnailWidthInLane(int laneHeight);

// The thumbnail interval at a scale: PixelToTime(kThumbnailIntervalPixels) - visible start.
double ThumbnailIntervalOf(const TimeLineWindow& window);
// The source time one thumbnail of a lane covers at that interval.
double ThumbnailSpan(double interval, int laneHeight);
// The frame a movie clip's last thumbnail shows: the thumbnail ends at the clip's end, so its frame
// lies one thumbnail span before the end of the clip's stretch of its source.
double LastThumbnailTime(double inPoint, double duration, double span);

// Steps a + k x step strictly inside (a, b) with the first and last step kept free: lo = a + step,
// hi = b - step; -1 when hi < 0, hi <= lo or the step is not a positive number, else
// trunc((hi - lo) / step) + 1.
int CountInnerSteps(double a, double b, double step);
// CountInnerSteps over the clip's stretch of its source (in-point to in-point + duration).
int CountInnerThumbnails(double step, const CFilm& clip);
