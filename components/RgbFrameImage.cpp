/*
 * Holds one frame as packed R, G, B bytes. SetRGB24 stores a frame only when its vector length
 * equals BufferSize at 3 bytes per pixel. GetSize and GetRGB answer E_UNEXPECTED until a frame is
 * held.
 */
#include "components/RgbFrameImage.h"

#include "components/MediaLimits.h"

#include <cstring>

HRESULT CRgbFrameImage::SetRGB24(int width, int height, std::vector<std::uint8_t> pixels)
{
    const int size = MediaLimits::BufferSize(width, height, 3);
    // A negative size is refused before the comparison, so it is never cast to a huge size_t.
    if (size < 0 || pixels.size() != size_t(size))
        return E_INVALIDARG;
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);
    return S_OK;
}

HRESULT CRgbFrameImage::GetSize(int* width, int* height)
{
    if (m_pixels.empty())
        return E_UNEXPECTED;
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
    return S_OK;
}

HRESULT CRgbFrameImage::GetRGB(std::uint8_t* buffer, int sizeBytes)
{
    if (m_pixels.empty())
        return E_UNEXPECTED;
    if (!buffer)
        return E_POINTER;
    // The caller's buffer must be exactly the frame's size; a shorter or longer one is refused.
    if (sizeBytes < 0 || size_t(sizeBytes) != m_pixels.size())
        return E_INVALIDARG;
    std::memcpy(buffer, m_pixels.data(), m_pixels.size());
    return S_OK;
}
