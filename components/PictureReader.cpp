#include "components/PictureReader.h"

#include "components/LocalMediaFile.h"
#include "components/MediaLimits.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool SizeAccepted(QSize size)
{
    const int bytes = MediaLimits::BufferSize(size.width(), size.height(), 4);
    return bytes >= 0 && bytes <= MediaLimits::kMaxPictureMegabytes * 1024 * 1024;
}

} // namespace

HRESULT CPictureReader::Open(const QString& path)
{
    HRESULT hr = m_file.Open(path);
    if (hr != S_OK)
        return hr;
    if (!m_device.open(m_file.Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return E_ACCESSDENIED;
    m_reader.setDevice(&m_device);
    m_reader.setDecideFormatFromContent(true);
    m_reader.setAllocationLimit(MediaLimits::kMaxPictureMegabytes);
    // Reader plug-ins are found by content; a file no reader knows is not a picture.
    if (!m_reader.canRead())
        return E_BADFORMAT;
    m_format = m_reader.format(); // read() forgets it
    // Formats that know their size before decoding are refused here, before any allocation.
    const QSize size = m_reader.size();
    if (size.isValid() && !SizeAccepted(size))
        return E_BADFORMAT;
    return S_OK;
}

// Qt's BMP reader takes a file cut short, reports success and leaves the missing rows black; an
// uncompressed bitmap must hold all its rows.
bool CPictureReader::DataComplete()
{
    if (m_format != "bmp")
        return true;
    if (!m_device.seek(0))
        return false;
    const QByteArray h = m_device.read(54);
    if (h.size() < 26)
        return false;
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
            return false;
        width = std::abs(std::int64_t(std::int32_t(u32(18))));
        height = std::abs(std::int64_t(std::int32_t(u32(22))));
        bits = u16(28);
        compression = u32(30);
    }
    if (compression != 0 && compression != 3) // run-length data has no fixed size
        return true;
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    return dataOffset + rowBytes * height <= m_file.Size();
}

HRESULT CPictureReader::Read(const QString& path, QImage& out)
{
    out = QImage();
    HRESULT hr = Open(path);
    if (hr != S_OK)
        return hr;
    QImage image;
    if (!m_reader.read(&image) || image.isNull() || !SizeAccepted(image.size()) || !DataComplete())
        return E_BADFORMAT;
    image = image.convertToFormat(QImage::Format_RGBX8888);
    if (image.isNull())
        return E_OUTOFMEMORY;
    out = std::move(image);
    return S_OK;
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
