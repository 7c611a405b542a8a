#pragma once
// A movie player that can hand over a frame already reduced to a small size (a thumbnail), decoded
// and converted only as far as that size needs. Players that can implement it beside IQelPlayMovie.
#include "components/Component.h"

#include <cstdint>

// Which part of the work failed: getting the frame (for Motion-JPEG, its picture data), or turning
// that data into pixels.
enum class ScaledFrameStep { Copy, Decompress };

class IScaledMovieFrame
{
public:
    virtual ~IScaledMovieFrame() = default;

    // The frame shown at time s (as CopyToYCrCbImage, or for Motion-JPEG as CopyToJPEGImage picks
    // it), reduced by area-weighted averaging to width x height packed R, G, B pixels in rows of
    // stride bytes, top row first. The size may not exceed the movie's frame size. On failure the
    // pixels are left in no particular state and failedStep (when not null) says which part failed.
    virtual HRESULT CopyAreaReducedRgb24(double s, int width, int height, std::uint8_t* pixels, int stride,
                                         ScaledFrameStep* failedStep) = 0;
};
