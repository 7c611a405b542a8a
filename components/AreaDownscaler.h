#pragma once
// Reduces a picture of packed 24-bit rows, handed over one row at a time from the top, to a smaller
// picture by area-weighted averaging: each destination pixel is the mean of the source area it
// covers, source pixels cut by its edges weighing the part that lies inside. The areas are those of
// the thumbnails' box filter (steps of source / destination size, the right and bottom edges held
// 0.001 inside the source), in integer arithmetic with weights in 1/256 of a pixel, so no source
// row is kept and no floating point runs per pixel. The channel order is kept as it is.
//
// For reductions only: the source at least as large as the destination on both axes. One object
// per thread; it reuses its buffers from one picture to the next.
#include <cstdint>
#include <vector>

class CAreaDownscaler
{
public:
    // Starts a picture; false (and nothing started) when a size is below 1, the source is smaller
    // than the destination, the stride is shorter than a destination row, or a buffer cannot be had.
    bool Start(int sourceWidth, int sourceHeight, std::uint8_t* destination, int destinationStride,
               int destinationWidth, int destinationHeight);
    // The next source row (sourceWidth x 3 bytes); rows past the last are ignored.
    void AddRow(const std::uint8_t* row);
    // Every source row was added: the destination is complete.
    bool IsComplete() const { return m_bStarted && m_nSourceRow >= m_nSourceHeight; }

private:
    struct Column
    {
        int first = 0;
        int last = 0;            // equal to first when the column lies inside one source pixel
        std::uint32_t firstWeight = 0;
        std::uint32_t lastWeight = 0;
        std::uint32_t totalWeight = 0;
    };

    void BeginDestinationRow();
    std::uint32_t RowWeight(int sourceRow) const;
    void FinishDestinationRow();

    bool m_bStarted = false;
    int m_nSourceWidth = 0;
    int m_nSourceHeight = 0;
    int m_nDestinationWidth = 0;
    int m_nDestinationHeight = 0;
    std::uint8_t* m_pDestination = nullptr;
    int m_nDestinationStride = 0;
    double m_dStepY = 0.0;
    std::vector<Column> m_columns;
    std::vector<std::uint32_t> m_rowSums; // the weighted sum of the current destination row's source rows
    std::uint32_t m_nRowWeight = 0;       // the sum of their weights
    int m_nSourceRow = 0;                 // the next row to come
    int m_nDestinationRow = 0;
    double m_dTop = 0.0;                  // the current destination row's source span
    double m_dBottom = 0.0;
    int m_nFirstRow = 0;
    int m_nLastRow = 0;
};
