#pragma once
// A decoded movie frame. The movie player and the JPEG image fill it; callers ask it for
// IImageRGBData to read the pixels.
//
// Despite the name it holds 24-bit R, G, B pixels: nothing in this program needs the YCrCb planes.
#include "components/Component.h"

#include <cstdint>
#include <vector>

class IQelPlayYCrCbImage : public IComponent
{
public:
    // Replaces the frame: rows of packed R, G, B bytes, top row first; pixels.size() must be exactly
    // width x height x 3 (both sides at least 1). On failure the image keeps what it held.
    virtual HRESULT SetRGB24(int width, int height, std::vector<std::uint8_t> pixels) = 0;
    // Size of the frame held; fails while the image is empty.
    virtual HRESULT GetSize(int* width, int* height) = 0;
};
