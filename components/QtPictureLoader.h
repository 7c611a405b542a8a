#pragma once
// The picture loader over Qt's image readers.
#include "components/Pictavel.h"
#include "components/PictavelRGBData.h"

#include <QImage>

class CQtPictureLoader final : public IPictavel, public IPictavelRGBData
{
public:
    HRESULT GetImageInfo(int* width, int* height) override;
    HRESULT GetImportFilter(QString* text) override;
    HRESULT LoadFromFile(const QString& path, int flags) override;
    HRESULT GetRGBData(std::uint8_t* buffer, int sizeBytes) override;

private:
    QImage m_image; // Format_RGBX8888
};
