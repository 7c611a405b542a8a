#include "components/QtPictureLoader.h"

#include "components/MediaLimits.h"
#include "components/PictureReader.h"

#include <cstring>

HRESULT CQtPictureLoader::GetImageInfo(int* width, int* height)
{
    if (m_image.isNull())
        return E_UNEXPECTED;
    if (width)
        *width = m_image.width();
    if (height)
        *height = m_image.height();
    return S_OK;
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
    CPictureReader reader;
    return reader.Read(path, m_image);
}

HRESULT CQtPictureLoader::GetRGBData(std::uint8_t* buffer, int sizeBytes)
{
    if (m_image.isNull())
        return E_UNEXPECTED;
    if (!buffer)
        return E_POINTER;
    const int width = m_image.width();
    const int height = m_image.height();
    if (sizeBytes != MediaLimits::BufferSize(width, height, 4))
        return E_INVALIDARG;
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = buffer + row * size_t(y);
        std::memcpy(out, m_image.constScanLine(y), row);
        for (size_t x = 3; x < row; x += 4)
            out[x] = 0;
    }
    return S_OK;
}
