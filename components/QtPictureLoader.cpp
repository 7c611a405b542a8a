/*
 * Probes a picture with CPictureReader at load time and keeps its path and size. Pixels are kept
 * only when the probe had to decode them; otherwise GetRGBData reads them later. LoadFromFile
 * clears all state first, so a failed load leaves nothing loaded. A picture refused as too large
 * still keeps its stated size, which GetImageInfo reports along with E_TOOLARGE.
 */
#include "components/QtPictureLoader.h"

#include "components/MediaLimits.h"
#include "components/PictureReader.h"

#include <cstring>

HRESULT CQtPictureLoader::GetImageInfo(int* width, int* height)
{
    // A too-large picture leaves m_path empty but still answers here, with its stated size.
    if (m_path.isEmpty() && !m_bTooLarge)
        return E_UNEXPECTED;
    if (width)
        *width = m_size.width();
    if (height)
        *height = m_size.height();
    return m_bTooLarge ? E_TOOLARGE : S_OK;
}

HRESULT CQtPictureLoader::GetImportFilter(QString* text)
{
    if (!text)
        return E_POINTER;
    *text = CPictureReader::ImportFilter();
    return S_OK;
}

HRESULT CQtPictureLoader::LoadFromFile(const QString& path, int /*flags*/)
{
    m_path.clear();
    m_size = QSize();
    m_bTooLarge = false;
    m_image = QImage();
    CPictureReader reader;
    QSize size;
    const HRESULT hr = reader.Probe(path, size, &m_image);
    if (hr == E_TOOLARGE) {
        m_size = size;
        m_bTooLarge = true;
    }
    if (hr != S_OK)
        return hr;
    m_path = path;
    m_size = size;
    return S_OK;
}

HRESULT CQtPictureLoader::GetRGBData(std::uint8_t* buffer, int sizeBytes)
{
    if (m_path.isEmpty())
        return E_UNEXPECTED;
    if (!buffer)
        return E_POINTER;
    const int width = m_size.width();
    const int height = m_size.height();
    if (sizeBytes != MediaLimits::BufferSize(width, height, 4))
        return E_INVALIDARG;
    if (m_image.isNull()) {
        CPictureReader reader;
        const HRESULT hr = reader.Read(m_path, m_image);
        if (hr != S_OK)
            return hr;
    }
    // The file changed since it was loaded: its pixels no longer fit the size the caller was given.
    if (m_image.size() != m_size) {
        // Dropping the pixels makes the next call read the file again rather than reuse a
        // mismatched image.
        m_image = QImage();
        return E_BADFORMAT;
    }
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = buffer + row * size_t(y);
        std::memcpy(out, m_image.constScanLine(y), row);
        // Each pixel's fourth byte is handed out as 0. For example, width 2 gives a row of 8 bytes
        // and zeroes bytes 3 and 7.
        for (size_t x = 3; x < row; x += 4)
            out[x] = 0;
    }
    return S_OK;
}
