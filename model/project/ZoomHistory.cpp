#include "model/project/ZoomHistory.h"

#include "model/project/TimeBase.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFallbackFrameDelta = 40.0;

double UsableFrame(double frameDelta)
{
    return std::isfinite(frameDelta) && frameDelta > 0.0 ? frameDelta : kFallbackFrameDelta;
}

} // namespace

void SetZoomStep(std::vector<CZoomData>& steps, int index, double start, double end)
{
    if (index < 0)
        return;
    const auto at = static_cast<std::size_t>(index);
    if (steps.size() <= at)
        steps.resize(at + 1);
    steps[at] = CZoomData(start, end);
}

void BuildZoomInSteps(std::vector<CZoomData>& steps, double start, double stop, double frameDelta)
{
    if (!std::isfinite(start) || !std::isfinite(stop) || !std::isfinite(stop - start))
        return;
    const double f = UsableFrame(frameDelta);
    const double length = stop - start;
    const double centre = start + length / 2.0;
    // Halving a finite width reaches two frames in at most a few thousand steps; a width of no
    // length (or a negative one) takes the two-frame entry at once.
    double width = length / 2.0;
    for (int k = 0;; ++k, width /= 2.0) {
        if (!(width >= 2.0 * f)) {
            SetZoomStep(steps, k, centre - f, centre + f);
            return;
        }
        SetZoomStep(steps, k, centre - width / 2.0, centre + width / 2.0);
    }
}

void BuildZoomOutSteps(std::vector<CZoomData>& steps, double start, double stop, double projectSize)
{
    const double length = stop - start;
    if (!std::isfinite(start) || !std::isfinite(length) || !(length > 0.0))
        return;
    if (!std::isfinite(projectSize) || !(projectSize > 0.0))
        return;
    const double centre = start + length / 2.0;
    double width = length;
    int k = 0;
    // The doubling ends at the latest when the width is no longer a finite number.
    while (std::isfinite(width *= 2.0)) {
        double from = centre - width / 2.0;
        double to = centre + width / 2.0;
        if (from <= 0.0 && to >= projectSize) {
            SetZoomStep(steps, k, 0.0, projectSize);
            return;
        }
        // Clamped to the project; a visible range lying outside the project gives entries without
        // length until the doubling reaches the project again.
        from = std::max(from, 0.0);
        to = std::min(to, projectSize);
        if (to > from)
            SetZoomStep(steps, k++, from, to);
    }
}

void MergeZoomHistory(ZoomHistoryView history, double start, double stop, const std::vector<CZoomData>& zoomIn,
                      const std::vector<CZoomData>& zoomOut)
{
    std::vector<CZoomData> list(zoomIn.rbegin(), zoomIn.rend());
    list.emplace_back(start, stop);
    list.insert(list.end(), zoomOut.begin(), zoomOut.end());
    history.entries = std::move(list);
    history.index = static_cast<int>(zoomIn.size());
}

void RebuildZoomHistory(ZoomHistoryView history, double start, double stop, double projectSize)
{
    history.entries.clear();
    std::vector<CZoomData> zoomIn;
    std::vector<CZoomData> zoomOut;
    // With the whole project in view there is nothing to zoom out to.
    if (!(stop == projectSize && start == 0.0))
        BuildZoomOutSteps(zoomOut, start, stop, projectSize);
    BuildZoomInSteps(zoomIn, start, stop, g_dFrameDelta);
    MergeZoomHistory(history, start, stop, zoomIn, zoomOut);
}
