#include "components/PictureReader.h"

#include "components/CheckedPictureFiles.h"
#include "components/LocalMediaFile.h"
#include "components/MediaLimits.h"
#include "components/PngDataCheck.h"
#include "components/TgaPicture.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

bool SizeAccepted(QSize size)
{
    return MediaLimits::IsPictureSizeAccepted(size.width(), size.height());
}

} // namespace

bool CPictureReader::IsFormatWithoutSignature(const QByteArray& extension)
{
    // A true-colour TGA begins 00 00 02 00, as a cursor does; a WBMP begins with two zero bytes.
    return extension == "tga" || extension == "wbmp";
}

bool CPictureReader::StartReader(const QByteArray& format)
{
    // A new device start forgets any reader a previous attempt chose.
    if (!m_device.seek(0))
        return false;
    m_reader.setDevice(&m_device);
    m_reader.setFormat(format);
    m_reader.setDecideFormatFromContent(format.isEmpty());
    m_reader.setAllocationLimit(MediaLimits::kMaxPictureMegabytes);
    return m_reader.canRead();
}

HRESULT CPictureReader::OpenTga()
{
    m_format = "tga";
    m_bTga = true;
    return CTgaPicture::ReadHeader(m_file, m_size);
}

HRESULT CPictureReader::Open(const QString& path)
{
    HRESULT hr = m_file.Open(path);
    if (hr != S_OK)
        return hr;
    if (!m_device.open(m_file.Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return E_ACCESSDENIED;
    const QByteArray extension = QFileInfo(path).suffix().toLower().toLatin1();
    const bool tgaDecoder = CTgaPicture::Available();
    if (IsFormatWithoutSignature(extension)) {
        if (extension == "tga" && tgaDecoder) {
            hr = OpenTga();
            if (hr != E_BADFORMAT)
                return hr;
            m_bTga = false;
            m_size = QSize();
        } else if (QImageReader::supportedImageFormats().contains(extension) && StartReader(extension)) {
            m_format = extension;
            return CheckSize();
        }
        // Not a picture of the format its name says: another format may have been given that
        // name, but only one whose content tells it (a damaged TGA reads like a cursor).
        if (!m_device.seek(0))
            return E_BADFORMAT;
        const QByteArray found = QImageReader::imageFormat(&m_device);
        if (found.isEmpty() || IsFormatWithoutSignature(found) || found == "ico" || found == "cur" || !StartReader(found))
            return E_BADFORMAT;
        m_format = found;
    } else {
        // Reader plug-ins are found by content; a file no reader knows is not a picture.
        if (!StartReader(QByteArray()))
            return E_BADFORMAT;
        m_format = m_reader.format(); // read() forgets it
    }
    // What Qt's reader takes as TGA under another name is read as every TGA is.
    if (m_format == "tga" && tgaDecoder)
        return OpenTga();
    return CheckSize();
}

HRESULT CPictureReader::CheckSize()
{
    // Formats that know their size before decoding are refused here, before any allocation.
    m_size = m_reader.size();
    if (m_size.isValid() && !SizeAccepted(m_size))
        return E_TOOLARGE;
    return S_OK;
}

// Qt's BMP reader takes a file cut short, reports success and leaves the missing rows black; an
// uncompressed bitmap must hold all its rows. Its header is checked before anything is decoded: a
// bitmap whose reader tells no size beforehand would otherwise be decoded whole, however tall its
// header says it is.
HRESULT CPictureReader::CheckBitmapHeader(bool* rowsChecked)
{
    if (rowsChecked)
        *rowsChecked = false;
    if (m_format != "bmp")
        return S_OK;
    const qint64 position = m_device.pos();
    if (!m_device.seek(0))
        return E_BADFORMAT;
    const QByteArray h = m_device.read(54);
    const bool restored = m_device.seek(position);
    if (h.size() < 26 || !restored)
        return E_BADFORMAT;
    const auto u16 = [&](int at) { return std::uint32_t(std::uint8_t(h[at])) | std::uint32_t(std::uint8_t(h[at + 1])) << 8; };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    const std::int64_t dataOffset = u32(10);
    std::int64_t width, height, bits, compression;
    if (u32(14) == 12) { // OS/2 core header
        width = u16(18);
        height = u16(20);
        bits = u16(24);
        compression = 0;
    } else {
        if (h.size() < 34)
            return E_BADFORMAT;
        width = std::abs(std::int64_t(std::int32_t(u32(18))));
        height = std::abs(std::int64_t(std::int32_t(u32(22))));
        bits = u16(28);
        compression = u32(30);
    }
    if (width > MediaLimits::kMaxSide || height > MediaLimits::kMaxSide) {
        constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
        m_size = QSize(int(std::min(width, kLargest)), int(std::min(height, kLargest)));
        return E_TOOLARGE;
    }
    if (compression != 0 && compression != 3) // run-length data has no fixed size
        return S_OK;
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    if (dataOffset + rowBytes * height > m_file.Size())
        return E_BADFORMAT;
    if (rowsChecked)
        *rowsChecked = true;
    return S_OK;
}

HRESULT CPictureReader::CheckData(QImage* decoded)
{
    if (m_bTga)
        return CTgaPicture::CheckPixels(m_file);
    if (m_format == "png")
        return CPngDataCheck::Check(m_file);
    if (m_format == "bmp") {
        bool rowsChecked = false;
        if (const HRESULT header = CheckBitmapHeader(&rowsChecked); header != S_OK || rowsChecked)
            return header;
    }
    QImage image;
    if (m_format == "jpeg" || m_format == "jpg") {
        // The decoder scales by eighths while it works out the pixels; what it refuses at an
        // eighth it refuses at full size.
        m_reader.setScaledSize(QSize((m_size.width() + 7) / 8, (m_size.height() + 7) / 8));
        m_reader.setQuality(0); // the fast transform: only a refusal matters here
        return m_reader.read(&image) && !image.isNull() ? S_OK : E_BADFORMAT;
    }
    const HRESULT hr = Decode(image);
    if (hr == S_OK && decoded)
        *decoded = std::move(image);
    return hr;
}

HRESULT CPictureReader::Decode(QImage& out)
{
    if (m_bTga)
        return CTgaPicture::Decode(m_file, out);
    if (const HRESULT header = CheckBitmapHeader(); header != S_OK)
        return header;
    QImage image;
    if (!m_reader.read(&image) || image.isNull())
        return E_BADFORMAT;
    if (!SizeAccepted(image.size())) {
        m_size = image.size();
        return E_TOOLARGE;
    }
    image = image.convertToFormat(QImage::Format_RGBX8888);
    if (image.isNull())
        return E_OUTOFMEMORY;
    out = std::move(image);
    return S_OK;
}

HRESULT CPictureReader::Probe(const QString& path, QSize& size, QImage* decoded)
{
    size = QSize();
    if (decoded)
        *decoded = QImage();
    HRESULT hr = Open(path);
    if (hr == S_OK && m_size.isValid()) {
        // The player opened right after a probe finds the file as the probe found it.
        CCheckedPictureFiles& checked = CCheckedPictureFiles::Instance();
        if (!checked.WasFoundReadable(m_file.Descriptor())) {
            const timespec started = CCheckedPictureFiles::Now();
            hr = CheckData(decoded);
            if (hr == S_OK)
                checked.NoteReadable(m_file.Descriptor(), started);
        }
    } else if (hr == S_OK) {
        QImage image;
        hr = Decode(image);
        if (hr == S_OK) {
            m_size = image.size();
            if (decoded)
                *decoded = std::move(image);
        }
    }
    if (hr == S_OK || hr == E_TOOLARGE)
        size = m_size;
    return hr;
}

HRESULT CPictureReader::Read(const QString& path, QImage& out)
{
    out = QImage();
    const HRESULT hr = Open(path);
    return hr == S_OK ? Decode(out) : hr;
}

QString CPictureReader::ImportFilter()
{
    // Reader format names are extensions; names that are the same format share one entry.
    struct Group
    {
        QString name;
        QStringList extensions;
    };
    const auto canonical = [](const QString& format) {
        if (format == QLatin1String("jpg"))
            return QStringLiteral("jpeg");
        if (format == QLatin1String("tif"))
            return QStringLiteral("tiff");
        return format;
    };
    std::vector<Group> groups;
    QStringList all;
    for (const QByteArray& raw : QImageReader::supportedImageFormats()) {
        const QString format = QString::fromLatin1(raw).toLower();
        // Only plain extensions can become "*." patterns the callers can take apart.
        bool plain = !format.isEmpty();
        for (const QChar c : format)
            plain = plain && ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
        if (!plain || all.contains(format))
            continue;
        all << format;
        const QString name = canonical(format);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == name; });
        if (it == groups.end())
            groups.push_back({name, {format}});
        else
            it->extensions << format;
    }

    const auto patterns = [](const QStringList& extensions) {
        QStringList list;
        for (const QString& e : extensions)
            list << QStringLiteral("*.") + e;
        return list.join(u';');
    };
    QStringList everyExtension;
    for (const Group& g : groups)
        everyExtension << g.extensions;
    QString text = QStringLiteral("All pictures (%1)|%1|").arg(patterns(everyExtension));
    for (const Group& g : groups)
        text += QStringLiteral("%1 (%2)|%2|").arg(g.name.toUpper(), patterns(g.extensions));
    return text;
}
