/*
 * Declares the JPEG image component, which keeps its data, target size and its own frame
 * converter.
 */
#pragma once
// The JPEG image: one Motion-JPEG frame's data, decoded on demand.
#include "components/FrameConverter.h"
#include "components/QelPlayJPEGImage.h"

#include <cstdint>
#include <vector>

class CJpegFrameImage final : public IQelPlayJPEGImage
{
public:
    HRESULT Decompress(IQelPlayYCrCbImage* image) override;
    HRESULT SetJPEGData(std::vector<std::uint8_t> data, int width, int height) override;
    HRESULT GetJPEGData(std::vector<std::uint8_t>* data) override;

private:
    // Empty means nothing is set yet.
    std::vector<std::uint8_t> m_data;
    int m_width = 0;
    int m_height = 0;
    CFrameConverter m_converter;
};
