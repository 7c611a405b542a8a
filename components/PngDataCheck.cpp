#include "components/PngDataCheck.h"

#include "components/LocalMediaFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/crc.h>
}

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length is at most 2^31 - 1.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;
constexpr int kBufferBytes = 1 << 20;

std::uint32_t BigEndian32(const std::uint8_t* b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

bool ReadExactly(CLocalMediaFile& file, std::uint8_t* buffer, std::int64_t size)
{
    while (size > 0) {
        const int n = file.Read(buffer, int(std::min<std::int64_t>(size, kBufferBytes)));
        if (n <= 0)
            return false;
        buffer += n;
        size -= n;
    }
    return true;
}

bool IsCritical(const std::uint8_t* type)
{
    return (type[0] & 0x20) == 0; // an upper-case first letter
}

bool IsType(const std::uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

} // namespace

HRESULT CPngDataCheck::Check(CLocalMediaFile& file)
{
    if (file.Seek(0, SEEK_SET) != 0)
        return E_BADFORMAT;
    std::uint8_t signature[8];
    if (!ReadExactly(file, signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
        return E_BADFORMAT;

    const AVCRC* table = av_crc_get_table(AV_CRC_32_IEEE_LE);
    std::vector<std::uint8_t> buffer;
    std::int64_t position = 8;
    bool first = true;
    bool imageData = false;
    for (;;) {
        std::uint8_t header[8];
        // Cut off before the chunk that ends the image data: some of that data may be missing.
        if (position + 8 > file.Size() || !ReadExactly(file, header, 8))
            return E_BADFORMAT;
        const std::uint32_t length = BigEndian32(header);
        const std::uint8_t* type = header + 4;
        if (length > kMaxChunkLength)
            return E_BADFORMAT;
        const bool isImageData = IsType(type, "IDAT");
        if (imageData && !isImageData)
            return S_OK; // the image data is there in full; what follows does not make the picture
        if (first ? !IsType(type, "IHDR") : IsType(type, "IHDR") || IsType(type, "IEND"))
            return E_BADFORMAT; // no header first, or an end before any image data
        first = false;
        imageData = isImageData;
        const std::int64_t end = position + 8 + std::int64_t(length) + 4;
        if (end > file.Size())
            return E_BADFORMAT;
        if (!IsCritical(type)) {
            if (file.Seek(end, SEEK_SET) != end)
                return E_BADFORMAT;
            position = end;
            continue;
        }
        std::uint32_t crc = av_crc(table, 0xFFFFFFFFu, type, 4);
        for (std::uint32_t left = length; left > 0;) {
            const std::uint32_t part = std::min<std::uint32_t>(left, kBufferBytes);
            buffer.resize(part);
            if (!ReadExactly(file, buffer.data(), part))
                return E_BADFORMAT;
            crc = av_crc(table, crc, buffer.data(), part);
            left -= part;
        }
        std::uint8_t stored[4];
        if (!ReadExactly(file, stored, 4) || (crc ^ 0xFFFFFFFFu) != BigEndian32(stored))
            return E_BADFORMAT;
        position = end;
    }
}
