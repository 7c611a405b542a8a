#pragma once
// Where the thumbnails of a clip fall: the steps strictly inside a stretch of time.

class CFilm;

// Steps a + k x step strictly inside (a, b) with the first and last step kept free: lo = a + step,
// hi = b - step; -1 when hi < 0, hi <= lo or the step is not a positive number, else
// trunc((hi - lo) / step) + 1.
int CountInnerSteps(double a, double b, double step);
// CountInnerSteps over the clip's stretch of its source (in-point to in-point + duration).
int CountInnerThumbnails(double step, const CFilm& clip);
