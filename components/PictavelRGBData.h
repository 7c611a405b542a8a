#pragma once
// The pixels of the picture a loader holds.
#include "components/Component.h"

#include <cstdint>

class IPictavelRGBData : public IComponent
{
public:
    // Writes the picture with 4 bytes a pixel, R, G, B, 0 (the same channel order as
    // IImageRGBData::GetRGB, so that the first three bytes of each pixel read like a movie frame's
    // pixel), rows top first, no row padding: exactly width x height x 4 bytes. Fails, writing
    // nothing, when sizeBytes differs from that, when the buffer is null or nothing is loaded, or
    // when the picture's pixels do not decode (decoded on the first call).
    virtual HRESULT GetRGBData(std::uint8_t* buffer, int sizeBytes) = 0;
};
