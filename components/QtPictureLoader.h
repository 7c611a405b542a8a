#pragma once
// The picture loader over Qt's image readers. Loading reads the picture's header (format and size);
// the pixels are decoded when they are first asked for, so that probing a picture costs its header,
// not its pixels.
#include "components/Pictavel.h"
#include "components/PictavelRGBData.h"

#include <QImage>
#include <QSize>
#include <QString>

class CQtPictureLoader final : public IPictavel, public IPictavelRGBData
{
public:
    HRESULT GetImageInfo(int* width, int* height) override;
    HRESULT GetImportFilter(QString* text) override;
    HRESULT LoadFromFile(const QString& path, int flags) override;
    HRESULT GetRGBData(std::uint8_t* buffer, int sizeBytes) override;

private:
    QString m_path;     // the loaded picture's file; empty while nothing is loaded
    QSize m_size;       // its size, or what a picture refused as too large states
    bool m_bTooLarge = false;
    QImage m_image;     // Format_RGBX8888, once decoded
};
