#pragma once
// Reads one still picture through Qt's image readers, and TGA pictures through FFmpeg's decoder
// (CTgaPicture: Qt's TGA reader takes only one kind of TGA file), safely: local regular files only,
// the size bounded before anything is decoded.
//
// The format is judged by content, except for formats whose files carry no signature (a true-colour
// TGA starts like a cursor, and the cursor reader claims it): there the file's extension names the
// reader, and content decides only when that reader does not take the file.
#include "components/Component.h"
#include "components/LocalMediaFile.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

class CPictureReader
{
public:
    CPictureReader() = default;
    CPictureReader(const CPictureReader&) = delete;
    CPictureReader& operator=(const CPictureReader&) = delete;

    // The picture's size from its header, and whether its pixels can be read: E_BADFORMAT for a
    // picture that Read would refuse, found at the cost of reading the file rather than decoding
    // it where a format allows (CheckData). A format whose reader cannot tell the size beforehand
    // is decoded to learn it, and so is one that has no cheaper check: then the picture is in
    // decoded (when given). Refusals as Read;
    // E_TOOLARGE leaves in size what the file states. One use per object.
    HRESULT Probe(const QString& path, QSize& size, QImage* decoded = nullptr);
    // The picture as Format_RGBX8888 (bytes R, G, B, 255 per pixel; transparency is dropped).
    // Refusals as IPictavel::LoadFromFile: E_TOOLARGE beyond 8192 pixels a side or 256 MB of pixels,
    // E_BADFORMAT for what does not decode. One use per object.
    HRESULT Read(const QString& path, QImage& out);

    // The import filter text of IPictavel::GetImportFilter.
    static QString ImportFilter();
    // The reader formats whose files have no signature, named by their extension ("tga").
    static bool IsFormatWithoutSignature(const QByteArray& extension);

private:
    HRESULT Open(const QString& path);
    // The file is read as TGA from here on: its header checked, its size taken.
    HRESULT OpenTga();
    // The size the started reader tells before decoding, if it can: E_TOOLARGE beyond the limits.
    HRESULT CheckSize();
    bool StartReader(const QByteArray& format);
    HRESULT Decode(QImage& out);
    // After Open told the size: whether the pixels can be read. PNG by its chunks and their
    // checksums, TGA and uncompressed bitmaps by the bytes their pixels take, JPEG by a decode at
    // an eighth of its size (which reads every coefficient but works out few pixels); other
    // formats, and run-length bitmaps, are decoded, and the picture handed to decoded (when given).
    HRESULT CheckData(QImage* decoded);
    // S_OK, or for a bitmap whose header promises sides beyond the limits E_TOOLARGE (its size in
    // m_size), or rows the file does not hold E_BADFORMAT; nothing is decoded. rowsChecked (when
    // given) tells whether the file was found to hold every row (it cannot for run-length data).
    HRESULT CheckBitmapHeader(bool* rowsChecked = nullptr);

    CLocalMediaFile m_file;
    QFile m_device;
    QImageReader m_reader; // declared after m_device, so destroyed before it
    QByteArray m_format;
    QSize m_size; // from the header; invalid when the reader cannot tell it beforehand
    bool m_bTga = false; // read by CTgaPicture, not by m_reader
};
