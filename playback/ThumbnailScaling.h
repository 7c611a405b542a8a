#pragma once
// The area-weighted box filter that reduces a decoded frame to a thumbnail.
//
// Pictures are rows of 3-byte pixels whose channel order is kept as it is. Every function takes the
// row stride in bytes of its buffers, so a frame of packed rows (width x 3 bytes, as the media
// components deliver) is never read as if its rows were padded to 4 bytes.
#include <QtGlobal>

// One destination pixel while it is being summed: three weighted channel sums and the sum of the
// weights, in single precision (each addition rounded to float).
struct ScaleAccumulatorCell
{
    float channel[3] = {0.0f, 0.0f, 0.0f};
    float weight = 0.0f;
};

// Fills the destination (dw x dh) from the source (sw x sh). False, with the destination untouched,
// when a buffer is missing, a size is below 1, a stride is shorter than its row, or the accumulator
// cannot be allocated.
bool DownscaleRgb24(const quint8* source, int sourceStride, quint8* destination, int destinationStride,
                    int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight);

// Adds one source row into one accumulator row; nothing when the row weight is below 0.001.
void AccumulateWeightedRow(const quint8* sourceRow, int sourceWidth, ScaleAccumulatorCell* accumulatorRow,
                           int destinationWidth, double rowWeight);
// Adds one pixel; nothing when the weight is below 0.001.
void AccumulateWeightedPixel(const quint8* sourcePixel, ScaleAccumulatorCell& cell, double weight);
// 0 below 0 (and for a value that is not a number), 255 above 255, otherwise truncated toward zero.
int ClampToByte(float value);
