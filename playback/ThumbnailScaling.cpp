/*
 * Box-filters a 3-byte-per-pixel picture down. Each destination cell sums the source pixels under
 * its rectangle, weighted by covered row fraction times covered column fraction. Each cell's sums
 * are then divided by its total weight and clamped to a byte. DownscaleRgb24 slices destination
 * rows, AccumulateWeightedRow slices the columns of one source row, and AccumulateWeightedPixel
 * adds one pixel.
 */
#include "playback/ThumbnailScaling.h"

#include <new>
#include <vector>

namespace {

// Keeps the right and bottom edges strictly inside the source, so the last pixel's index stays
// below the size.
constexpr double kEdgeInset = 0.001;
constexpr double kMinWeight = 0.001;

} // namespace

int ClampToByte(float value)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, gives 0.
    if (!(value >= 0.0f))
        return 0;
    if (value > 255.0f)
        return 255;
    return static_cast<int>(value);
}

void AccumulateWeightedPixel(const quint8* sourcePixel, ScaleAccumulatorCell& cell, double weight)
{
    if (weight < kMinWeight)
        return;
    for (int c = 0; c < 3; ++c)
        cell.channel[c] = static_cast<float>(cell.channel[c] + sourcePixel[c] * weight);
    cell.weight = static_cast<float>(cell.weight + weight);
}

void AccumulateWeightedRow(const quint8* sourceRow, int sourceWidth, ScaleAccumulatorCell* accumulatorRow,
                           int destinationWidth, double rowWeight)
{
    if (rowWeight < kMinWeight)
        return;
    // Source pixels per destination column: 10 over 4 gives 2.5, so column 0 spans [0, 2.5) and
    // column 1 spans [2.5, 5).
    const double stepX = static_cast<double>(sourceWidth) / destinationWidth;
    double x0 = 0.0;
    for (int column = 0; column < destinationWidth; ++column) {
        double x1 = x0 + stepX;
        // The last column ends at 9.999 instead of 10, so j1 stays 9 and never indexes past the
        // row.
        if (x1 >= sourceWidth)
            x1 = sourceWidth - kEdgeInset;
        const int j0 = static_cast<int>(x0);
        const int j1 = static_cast<int>(x1);
        ScaleAccumulatorCell& cell = accumulatorRow[column];
        if (j0 == j1) {
            AccumulateWeightedPixel(sourceRow + 3 * j0, cell, stepX * rowWeight);
        } else {
            // For [2.5, 5) with row weight 1, pixel 2 gets 0.5 and pixels 3 and 4 get 1 each.
            // Pixel 5 gets 5 - 5 = 0, below the minimum, so it is skipped and never read.
            AccumulateWeightedPixel(sourceRow + 3 * j0, cell, ((j0 + 1) - x0) * rowWeight);
            for (int j = j0 + 1; j < j1; ++j)
                AccumulateWeightedPixel(sourceRow + 3 * j, cell, rowWeight);
            AccumulateWeightedPixel(sourceRow + 3 * j1, cell, (x1 - j1) * rowWeight);
        }
        x0 = x1;
    }
}

bool DownscaleRgb24(const quint8* source, int sourceStride, quint8* destination, int destinationStride,
                    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight)
{
    if (!source || !destination || sourceWidth < 1 || sourceHeight < 1 || destinationWidth < 1
        || destinationHeight < 1)
        return false;
    // Stride over 3 must cover the width: a 100-pixel row needs at least 300 bytes.
    if (sourceStride / 3 < sourceWidth || destinationStride / 3 < destinationWidth)
        return false;

    std::vector<ScaleAccumulatorCell> accumulator;
    try {
        // Sizes are multiplied as size_t so width times height cannot overflow int, and a failed
        // allocation returns before the destination is written.
        accumulator.resize(static_cast<size_t>(destinationWidth) * static_cast<size_t>(destinationHeight));
    } catch (const std::bad_alloc&) {
        return false;
    }

    const auto sourceRow = [&](int row) { return source + static_cast<qptrdiff>(row) * sourceStride; };
    const double stepY = static_cast<double>(sourceHeight) / destinationHeight;
    double y0 = 0.0;
    for (int row = 0; row < destinationHeight; ++row) {
        double y1 = y0 + stepY;
        if (y1 >= sourceHeight)
            y1 = sourceHeight - kEdgeInset;
        const int i0 = static_cast<int>(y0);
        const int i1 = static_cast<int>(y1);
        ScaleAccumulatorCell* cells = accumulator.data() + static_cast<size_t>(row) * destinationWidth;
        // Rows are sliced like columns: the first and last source rows are weighted by the
        // fraction covered, those between by 1.
        if (i0 == i1) {
            AccumulateWeightedRow(sourceRow(i0), sourceWidth, cells, destinationWidth, stepY);
        } else {
            AccumulateWeightedRow(sourceRow(i0), sourceWidth, cells, destinationWidth, (i0 + 1) - y0);
            for (int i = i0 + 1; i < i1; ++i)
                AccumulateWeightedRow(sourceRow(i), sourceWidth, cells, destinationWidth, 1.0);
            AccumulateWeightedRow(sourceRow(i1), sourceWidth, cells, destinationWidth, y1 - i1);
        }
        y0 = y1;
    }

    for (int row = 0; row < destinationHeight; ++row) {
        const ScaleAccumulatorCell* cells = accumulator.data() + static_cast<size_t>(row) * destinationWidth;
        quint8* out = destination + static_cast<qptrdiff>(row) * destinationStride;
        for (int column = 0; column < destinationWidth; ++column) {
            const ScaleAccumulatorCell& cell = cells[column];
            for (int c = 0; c < 3; ++c) {
                // No weight at all (a source far smaller than the thumbnail) comes out black.
                const float value = cell.weight > 0.0f ? cell.channel[c] / cell.weight : 0.0f;
                // The weighted average: a channel sum of 500 over weight 2.5 gives 200.
                out[3 * column + c] = static_cast<quint8>(ClampToByte(value));
            }
        }
    }
    return true;
}
