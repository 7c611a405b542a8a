#pragma once
// The YCrCb image: one decoded movie frame held as packed R, G, B rows.
#include "components/ImageRGBData.h"
#include "components/QelPlayYCrCbImage.h"

#include <cstdint>
#include <vector>

class CRgbFrameImage final : public IQelPlayYCrCbImage, public IImageRGBData
{
public:
    HRESULT SetRGB24(int width, int height, std::vector<std::uint8_t> pixels) override;
    HRESULT GetSize(int* width, int* height) override;
    HRESULT GetRGB(std::uint8_t* buffer, int sizeBytes) override;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};
