#include "components/PngDataCheck.h"

#include "components/LocalMediaFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length is at most 2^31 - 1.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;
constexpr std::size_t kBufferBytes = std::size_t(1) << 20;

std::uint32_t BigEndian32(const std::uint8_t* b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

bool IsCritical(const std::uint8_t* type)
{
    return (type[0] & 0x20) == 0; // an upper-case first letter
}

bool IsType(const std::uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// The file read forward in large blocks: chunks of a few kilobytes each would otherwise cost a
// system call apiece.
class CBlockReader
{
public:
    explicit CBlockReader(CLocalMediaFile& file) : m_file(file), m_buffer(kBufferBytes) {}

    // The next size bytes, handed to sink in the pieces the buffer holds. False at the file's end.
    template <typename Sink>
    bool Take(std::int64_t size, Sink&& sink)
    {
        while (size > 0) {
            if (m_at == m_filled && !Fill())
                return false;
            const std::size_t part = std::size_t(std::min<std::int64_t>(size, std::int64_t(m_filled - m_at)));
            sink(m_buffer.data() + m_at, part);
            m_at += part;
            size -= std::int64_t(part);
        }
        return true;
    }
    bool Take(std::uint8_t* out, std::size_t size)
    {
        return Take(std::int64_t(size), [&out](const std::uint8_t* data, std::size_t part) {
            std::memcpy(out, data, part);
            out += part;
        });
    }

private:
    bool Fill()
    {
        const int n = m_file.Read(m_buffer.data(), int(m_buffer.size()));
        if (n <= 0)
            return false;
        m_at = 0;
        m_filled = std::size_t(n);
        return true;
    }

    CLocalMediaFile& m_file;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_filled = 0;
};

} // namespace

HRESULT CPngDataCheck::Check(CLocalMediaFile& file)
{
    if (file.Seek(0, SEEK_SET) != 0)
        return E_BADFORMAT;
    CBlockReader reader(file);
    std::uint8_t signature[8];
    if (!reader.Take(signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
        return E_BADFORMAT;

    bool first = true;
    bool imageData = false;
    for (;;) {
        std::uint8_t header[8];
        // Cut off before the chunk that ends the image data: some of that data may be missing.
        if (!reader.Take(header, 8))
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
        // An ancillary chunk is only passed over; the decoder drops one whose checksum is wrong.
        const bool critical = IsCritical(type);
        uLong crc = crc32(crc32(0L, Z_NULL, 0), type, 4);
        const bool whole = reader.Take(std::int64_t(length), [&](const std::uint8_t* data, std::size_t part) {
            if (critical)
                crc = crc32(crc, data, uInt(part));
        });
        std::uint8_t stored[4];
        if (!whole || !reader.Take(stored, 4))
            return E_BADFORMAT;
        if (critical && std::uint32_t(crc) != BigEndian32(stored))
            return E_BADFORMAT;
    }
}
