/*
 * Holds one JPEG's bytes with the size it should be shown at. Decompress copies the bytes into a
 * padded packet, decodes them with the Motion-JPEG decoder, converts the frame to R, G, B at the
 * stored size, and hands the pixels to the given YCrCb image.
 */
#include "components/JpegFrameImage.h"

#include "components/MediaLimits.h"
#include "components/QelPlayYCrCbImage.h"
#include "components/StandalonePicture.h"

#include <algorithm>

namespace {

constexpr size_t kMaxJpegBytes = 64u << 20;

} // namespace

HRESULT CJpegFrameImage::SetJPEGData(std::vector<std::uint8_t> data, int width, int height)
{
    // Accepted data starts with the JPEG start-of-image marker and is at most 64 MB. The stored
    // width and height must pass BufferSize with 3 bytes a pixel.
    if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8 || data.size() > kMaxJpegBytes
        || MediaLimits::BufferSize(width, height, 3) < 0)
        return E_INVALIDARG;
    m_data = std::move(data);
    m_width = width;
    m_height = height;
    return S_OK;
}

HRESULT CJpegFrameImage::GetJPEGData(std::vector<std::uint8_t>* data)
{
    if (!data)
        return E_POINTER;
    if (m_data.empty())
        return E_UNEXPECTED;
    *data = m_data;
    return S_OK;
}

HRESULT CJpegFrameImage::Decompress(IQelPlayYCrCbImage* image)
{
    if (!image)
        return E_POINTER;
    if (m_data.empty())
        return E_UNEXPECTED;

    // The decoder may read past the end of its input: hand it a padded copy.
    UniquePacket packet(av_packet_alloc());
    UniqueFrame frame(av_frame_alloc());
    // Because the size is at most 64 MB, the cast to int fits. av_new_packet adds zeroed padding
    // after the data.
    if (!packet || !frame || av_new_packet(packet.get(), int(m_data.size())) < 0)
        return E_OUTOFMEMORY;
    std::copy(m_data.begin(), m_data.end(), packet->data);
    // Motion-JPEG rather than a plain JPEG decoder: movie frames often leave out the Huffman tables.
    const HRESULT decoded = DecodeStandalonePicture(AV_CODEC_ID_MJPEG, *packet, *frame);
    if (decoded != S_OK)
        return decoded;

    std::vector<std::uint8_t> pixels;
    // The decoded frame is scaled to the stored width and height, which may differ from the size
    // it decodes to.
    const HRESULT hr = m_converter.ToRgb24(*frame, m_width, m_height, pixels);
    if (hr != S_OK)
        return hr;
    return image->SetRGB24(m_width, m_height, std::move(pixels));
}
