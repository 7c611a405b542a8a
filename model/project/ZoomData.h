#pragma once
// One entry of the zoom history: a visible range that zoom in and zoom out step to.
class CZoomData
{
public:
    CZoomData() = default;
    CZoomData(double startMs, double endMs) : start(startMs), end(endMs) {}

    double start = 0.0; // ms
    double end = 0.0;   // ms
};
