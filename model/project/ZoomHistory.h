#pragma once
// The zoom history: the visible ranges that zoom in and zoom out step through, kept by the document.
//
// The list runs from the narrowest range to the widest: zoom-in entries (the deepest first), the
// visible range itself, then the zoom-out entries. Zoom in and zoom out only move the document's
// zoom index along it, so zooming out after zooming in comes back to exactly the earlier range. The
// list is rebuilt around the visible range whenever that range changes by other means.
//
// Every build ends, whatever the range: a visible range or project size read from a damaged file
// (zero, negative, not a number) gives fewer entries, never an endless loop.
#include "model/project/ZoomData.h"

#include <vector>

// The list and the index into it that the document keeps.
struct ZoomHistoryView
{
    std::vector<CZoomData>& entries;
    int& index;
};

// Rebuilds the list around the visible range [start, stop] and points the index at that range.
// With the whole project visible ([0, project size] exactly) only zoom-in entries are built.
void RebuildZoomHistory(ZoomHistoryView history, double start, double stop, double projectSize);

// Zoom-in entries around the centre c of [start, stop], each half as wide as the one before, the
// first half the visible length; the last is exactly two frames wide ([c - f, c + f]), taken as soon
// as a halving would be narrower than that. A frame duration that is 0 or no usable number counts
// as 40 ms. Not clamped to the project. Ends that are not finite numbers give no entry.
void BuildZoomInSteps(std::vector<CZoomData>& steps, double start, double stop, double frameDelta);
// Zoom-out entries: the width doubles around the centre c of [start, stop] (the doubling goes on
// from c, entries are not re-centred), each entry clamped to [0, projectSize]; an entry that the
// clamp leaves without length is skipped. The first entry that reaches both 0 and projectSize is
// [0, projectSize] and the last. A range of no positive finite length, or a project size that is
// no positive finite number, gives none.
void BuildZoomOutSteps(std::vector<CZoomData>& steps, double start, double stop, double projectSize);
// Stores CZoomData(start, end) at index, growing the array as needed; nothing for a negative index.
void SetZoomStep(std::vector<CZoomData>& steps, int index, double start, double end);
// The list := the zoom-in entries reversed, the visible range [start, stop], the zoom-out entries;
// the index := the visible range's position (the number of zoom-in entries).
void MergeZoomHistory(ZoomHistoryView history, double start, double stop, const std::vector<CZoomData>& zoomIn,
                      const std::vector<CZoomData>& zoomOut);
