#pragma once
// Reads one still picture through Qt's image readers, safely: local regular files only, the format
// judged by content, the size bounded before anything is decoded.
#include "components/Component.h"
#include "components/LocalMediaFile.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

class CPictureReader
{
public:
    CPictureReader() = default;
    CPictureReader(const CPictureReader&) = delete;
    CPictureReader& operator=(const CPictureReader&) = delete;

    // The picture as Format_RGBX8888 (bytes R, G, B, 255 per pixel; transparency is dropped).
    // Refusals as IPictavel::LoadFromFile; E_BADFORMAT for what does not decode. One use per object.
    HRESULT Read(const QString& path, QImage& out);

    // The import filter text of IPictavel::GetImportFilter.
    static QString ImportFilter();

private:
    HRESULT Open(const QString& path);
    bool DataComplete();

    CLocalMediaFile m_file;
    QFile m_device;
    QImageReader m_reader; // declared after m_device, so destroyed before it
    QByteArray m_format;
};
