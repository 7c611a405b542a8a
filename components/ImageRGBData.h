#pragma once
// The pixels of a decoded movie frame, asked of a YCrCb image.
#include "components/Component.h"

#include <cstdint>

class IImageRGBData : public IComponent
{
public:
    // Writes the frame as rows of 3-byte pixels R, G, B, top row first, no row padding: exactly
    // width x height x 3 bytes. Fails, writing nothing, when sizeBytes differs from that, when the
    // buffer is null or when the image holds no frame.
    virtual HRESULT GetRGB(std::uint8_t* buffer, int sizeBytes) = 0;
};
