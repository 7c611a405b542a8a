/*
 * Start works out each destination column's source span and edge weights once. AddRow then folds
 * each source row into running sums for the current destination row, and FinishDestinationRow
 * divides those sums into bytes. Start must come first, and rows then arrive top to bottom. A row
 * cut by a destination edge is added to both destination rows it touches. The vectors are resized,
 * not freed, so the next picture reuses them.
 */
#include "components/AreaDownscaler.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The right and bottom edges stay this far inside the source, as in the thumbnails' box filter.
constexpr double kEdgeInset = 0.001;
constexpr std::uint32_t kWholePixel = 256;

// A fraction of a pixel in 1/256 units, rounded: 0.5 gives 128, 0.999 gives 256.
std::uint32_t Weight(double fraction)
{
    return static_cast<std::uint32_t>(std::lround(fraction * kWholePixel));
}

} // namespace

bool CAreaDownscaler::Start(int sourceWidth, int sourceHeight, std::uint8_t* destination, int destinationStride,
                            int destinationWidth, int destinationHeight)
{
    // Cleared first so a failed call leaves AddRow and IsComplete inert.
    m_bStarted = false;
    if (!destination || destinationWidth < 1 || destinationHeight < 1 || sourceWidth < destinationWidth
        || sourceHeight < destinationHeight || destinationStride / 3 < destinationWidth)
        return false;
    try {
        m_columns.resize(static_cast<size_t>(destinationWidth));
        m_rowSums.resize(static_cast<size_t>(sourceWidth) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_nSourceWidth = sourceWidth;
    m_nSourceHeight = sourceHeight;
    m_nDestinationWidth = destinationWidth;
    m_nDestinationHeight = destinationHeight;
    m_pDestination = destination;
    m_nDestinationStride = destinationStride;
    m_dStepY = static_cast<double>(sourceHeight) / destinationHeight;

    // Width 10 to 4: the step is 2.5. Column 0 spans 0 to 2.5 (pixels 0 to 2, weights 256, 256,
    // 128, total 640). The last column spans 7.5 to 9.999 (pixels 7 to 9, weights 128, 256, 256,
    // total 640).
    const double stepX = static_cast<double>(sourceWidth) / destinationWidth;
    double x0 = 0.0;
    for (Column& column : m_columns) {
        double x1 = x0 + stepX;
        if (x1 >= sourceWidth)
            x1 = sourceWidth - kEdgeInset;
        column.first = static_cast<int>(x0);
        column.last = static_cast<int>(x1);
        // Both edges fall in one source pixel, as when the clamped right edge lands in x0's pixel;
        // that pixel then carries the whole step.
        if (column.first == column.last) {
            column.firstWeight = Weight(stepX);
            column.lastWeight = 0;
            column.totalWeight = column.firstWeight;
        } else {
            column.firstWeight = Weight((column.first + 1) - x0);
            column.lastWeight = Weight(x1 - column.last);
            column.totalWeight = column.firstWeight
                                 + kWholePixel * static_cast<std::uint32_t>(column.last - column.first - 1)
                                 + column.lastWeight;
        }
        x0 = x1;
    }
    m_nSourceRow = 0;
    m_nDestinationRow = 0;
    m_dTop = 0.0;
    BeginDestinationRow();
    m_bStarted = true;
    return true;
}

void CAreaDownscaler::BeginDestinationRow()
{
    m_dBottom = m_dTop + m_dStepY;
    if (m_dBottom >= m_nSourceHeight)
        m_dBottom = m_nSourceHeight - kEdgeInset;
    m_nFirstRow = static_cast<int>(m_dTop);
    m_nLastRow = static_cast<int>(m_dBottom);
    m_nRowWeight = 0;
    // The sums span the full source width because column weights are applied only in
    // FinishDestinationRow.
    std::fill(m_rowSums.begin(), m_rowSums.end(), 0u);
}

std::uint32_t CAreaDownscaler::RowWeight(int sourceRow) const
{
    if (m_nFirstRow == m_nLastRow)
        return Weight(m_dStepY);
    if (sourceRow == m_nFirstRow)
        return Weight((m_nFirstRow + 1) - m_dTop);
    if (sourceRow == m_nLastRow)
        return Weight(m_dBottom - m_nLastRow);
    return kWholePixel;
}

void CAreaDownscaler::AddRow(const std::uint8_t* row)
{
    if (!m_bStarted || m_nSourceRow >= m_nSourceHeight)
        return;
    const int sourceRow = m_nSourceRow++;
    // A source row may close one destination row and open the next (a cut row weighs in both).
    while (m_nDestinationRow < m_nDestinationHeight && sourceRow >= m_nFirstRow) {
        const std::uint32_t weight = RowWeight(sourceRow);
        if (weight > 0) {
            // Sums stay below 2^32: 255 x 256 x (8,192 rows at most).
            std::uint32_t* sums = m_rowSums.data();
            const int count = m_nSourceWidth * 3;
            for (int i = 0; i < count; ++i)
                sums[i] += static_cast<std::uint32_t>(row[i]) * weight;
            m_nRowWeight += weight;
        }
        if (sourceRow < m_nLastRow)
            return;
        FinishDestinationRow();
        ++m_nDestinationRow;
        m_dTop = m_dBottom;
        if (m_nDestinationRow < m_nDestinationHeight)
            BeginDestinationRow();
    }
}

void CAreaDownscaler::FinishDestinationRow()
{
    std::uint8_t* out = m_pDestination + static_cast<std::ptrdiff_t>(m_nDestinationRow) * m_nDestinationStride;
    const std::uint32_t* sums = m_rowSums.data();
    for (int x = 0; x < m_nDestinationWidth; ++x) {
        const Column& column = m_columns[static_cast<size_t>(x)];
        // The covered area's total weight, so dividing by it gives the mean: a flat 200 area sums
        // to 200 times total and yields 200; a zero total writes 0.
        const std::uint64_t total = static_cast<std::uint64_t>(column.totalWeight) * m_nRowWeight;
        for (int c = 0; c < 3; ++c) {
            std::uint64_t sum = static_cast<std::uint64_t>(sums[3 * column.first + c]) * column.firstWeight;
            if (column.last != column.first) {
                std::uint64_t inner = 0;
                for (int j = column.first + 1; j < column.last; ++j)
                    inner += sums[3 * j + c];
                sum += inner * kWholePixel + static_cast<std::uint64_t>(sums[3 * column.last + c]) * column.lastWeight;
            }
            // Rounded rather than truncated: the fast colour conversion that feeds it comes out
            // about half a level darker than the exact one, and rounding takes that back.
            out[3 * x + c] = total > 0 ? static_cast<std::uint8_t>(std::min<std::uint64_t>((sum + total / 2) / total, 255))
                                       : 0;
        }
    }
}
