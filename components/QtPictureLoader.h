#pragma once
// The picture loader over Qt's image readers. Loading reads the picture's header (format and size)
// and checks that its pixels can be read, decoding them only where a format leaves no cheaper way
// (CPictureReader::Probe); the pixels are handed out when they are first asked for, so that
// probing a picture costs reading its file, not decoding it.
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
