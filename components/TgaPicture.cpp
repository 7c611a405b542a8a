#include "components/TgaPicture.h"

#include "components/LocalMediaFile.h"
#include "components/MediaLimits.h"
#include "components/StandalonePicture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kHeaderBytes = 18;
// A run-length packet (one byte, then one pixel value or up to 128) covers at most 128 pixels.
constexpr std::int64_t kMaxPixelsPerPacket = 128;

// Image types; the run-length bit makes types 9, 10 and 11 of 1, 2 and 3.
constexpr int kColourMapped = 1;
constexpr int kTrueColour = 2;
constexpr int kGrey = 3;
constexpr int kRunLength = 8;

struct TgaHeader
{
    int width = 0;
    int height = 0;
    bool runLength = false;
    int pixelBytes = 0;          // bytes of one pixel value in the file
    std::int64_t dataStart = 0;  // where the pixels start: after the header, the image ID and the colour map

    std::int64_t Pixels() const { return std::int64_t(width) * height; }
    // The fewest bytes the pixels can take in the file.
    std::int64_t LeastDataBytes() const
    {
        return runLength ? (Pixels() + kMaxPixelsPerPacket - 1) / kMaxPixelsPerPacket * (1 + pixelBytes)
                         : Pixels() * pixelBytes;
    }
    // The most bytes the decoder can use for them (run-length: a packet for every pixel).
    std::int64_t MostDataBytes() const { return Pixels() * (runLength ? 1 + pixelBytes : pixelBytes); }
};

// 15-bit entries are stored in two bytes, like 16-bit ones.
int BytesOfBits(int bits)
{
    return (bits + 1) / 8;
}

bool IsColourDepth(int bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool ReadAll(CLocalMediaFile& file, std::int64_t offset, std::uint8_t* buffer, std::int64_t size)
{
    if (file.Seek(offset, SEEK_SET) != offset)
        return false;
    while (size > 0) {
        const int n = file.Read(buffer, int(std::min<std::int64_t>(size, 1 << 20)));
        if (n <= 0)
            return false;
        buffer += n;
        size -= n;
    }
    return true;
}

HRESULT ParseHeader(CLocalMediaFile& file, TgaHeader& header, QSize& size)
{
    size = QSize();
    std::uint8_t h[kHeaderBytes];
    if (file.Size() < kHeaderBytes || !ReadAll(file, 0, h, kHeaderBytes))
        return E_BADFORMAT;
    const auto u16 = [&](int at) { return int(h[at]) | int(h[at + 1]) << 8; };
    const int idLength = h[0];
    const int colourMapType = h[1];
    const int imageType = h[2];
    const int firstEntry = u16(3);
    const int mapLength = u16(5);
    const int mapDepth = h[7];
    const int depth = h[16];
    const int kind = imageType & ~kRunLength;

    if (imageType > (kGrey | kRunLength) || kind < kColourMapped || kind > kGrey || colourMapType > 1)
        return E_BADFORMAT;
    if (kind == kTrueColour ? !IsColourDepth(depth) : depth != 8)
        return E_BADFORMAT;
    // Without a colour map the map's fields mean nothing. A map must fit a palette of 256 entries;
    // a true-colour or grey picture may carry one, which is skipped.
    std::int64_t mapBytes = 0;
    if (colourMapType == 1 && mapLength > 0) {
        if (firstEntry + mapLength > 256 || !IsColourDepth(mapDepth))
            return E_BADFORMAT;
        mapBytes = std::int64_t(mapLength) * BytesOfBits(mapDepth);
    }
    if (kind == kColourMapped && mapBytes == 0)
        return E_BADFORMAT;

    header.width = u16(12);
    header.height = u16(14);
    header.runLength = (imageType & kRunLength) != 0;
    header.pixelBytes = BytesOfBits(depth);
    header.dataStart = kHeaderBytes + idLength + mapBytes;
    if (header.width < 1 || header.height < 1)
        return E_BADFORMAT;
    size = QSize(header.width, header.height);
    if (!MediaLimits::IsPictureSizeAccepted(header.width, header.height))
        return E_TOOLARGE;
    return header.dataStart + header.LeastDataBytes() <= file.Size() ? S_OK : E_BADFORMAT;
}

std::uint8_t Widen5(int v)
{
    return std::uint8_t(v << 3 | v >> 2);
}

// The decoder's pixel formats for TGA, as R, G, B, 255.
HRESULT ToRgbx(const AVFrame& frame, QImage& out)
{
    QImage image(frame.width, frame.height, QImage::Format_RGBX8888);
    if (image.isNull())
        return E_OUTOFMEMORY;
    const auto* palette = reinterpret_cast<const std::uint32_t*>(frame.data[1]);
    const auto format = AVPixelFormat(frame.format);
    if (format == AV_PIX_FMT_PAL8 && !palette)
        return E_BADFORMAT;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* in = frame.data[0] + std::ptrdiff_t(y) * frame.linesize[0];
        std::uint8_t* o = image.scanLine(y);
        for (int x = 0; x < frame.width; ++x, o += 4) {
            switch (format) {
            case AV_PIX_FMT_GRAY8:
                o[0] = o[1] = o[2] = in[x];
                break;
            case AV_PIX_FMT_PAL8: {
                const std::uint32_t argb = palette[in[x]];
                o[0] = std::uint8_t(argb >> 16);
                o[1] = std::uint8_t(argb >> 8);
                o[2] = std::uint8_t(argb);
                break;
            }
            case AV_PIX_FMT_RGB555LE: {
                const int v = in[2 * x] | in[2 * x + 1] << 8;
                o[0] = Widen5((v >> 10) & 31);
                o[1] = Widen5((v >> 5) & 31);
                o[2] = Widen5(v & 31);
                break;
            }
            case AV_PIX_FMT_BGR24:
                o[0] = in[3 * x + 2];
                o[1] = in[3 * x + 1];
                o[2] = in[3 * x];
                break;
            case AV_PIX_FMT_BGRA:
                o[0] = in[4 * x + 2];
                o[1] = in[4 * x + 1];
                o[2] = in[4 * x];
                break;
            default:
                return E_BADFORMAT;
            }
            o[3] = 255;
        }
    }
    out = std::move(image);
    return S_OK;
}

} // namespace

bool CTgaPicture::Available()
{
    return avcodec_find_decoder(AV_CODEC_ID_TARGA) != nullptr;
}

HRESULT CTgaPicture::ReadHeader(CLocalMediaFile& file, QSize& size)
{
    TgaHeader header;
    return ParseHeader(file, header, size);
}

HRESULT CTgaPicture::CheckPixels(CLocalMediaFile& file)
{
    TgaHeader header;
    QSize size;
    const HRESULT hr = ParseHeader(file, header, size);
    if (hr != S_OK || !header.runLength)
        return hr;
    // Each packet: a byte whose top bit marks a run of one value and whose low bits count the
    // pixels less one, then one value (a run) or that many values.
    constexpr int kBufferBytes = 1 << 20;
    std::vector<std::uint8_t> buffer;
    std::int64_t bufferStart = header.dataStart;
    std::int64_t position = header.dataStart;
    std::int64_t left = header.Pixels();
    while (left > 0) {
        if (position >= file.Size())
            return E_BADFORMAT;
        if (position >= bufferStart + std::int64_t(buffer.size())) {
            const std::int64_t part = std::min<std::int64_t>(kBufferBytes, file.Size() - position);
            buffer.resize(std::size_t(part));
            if (!ReadAll(file, position, buffer.data(), part))
                return E_BADFORMAT;
            bufferStart = position;
        }
        const std::uint8_t packet = buffer[std::size_t(position - bufferStart)];
        const std::int64_t count = (packet & 0x7F) + 1;
        position += 1 + ((packet & 0x80) ? header.pixelBytes : count * header.pixelBytes);
        left -= count;
    }
    // The decoder wants each packet's first byte; the values of the last packet may be cut short
    // (it leaves them black), so a file that ends within them is taken as the decoder takes it.
    return S_OK;
}

HRESULT CTgaPicture::Decode(CLocalMediaFile& file, QImage& out)
{
    TgaHeader header;
    QSize size;
    HRESULT hr = ParseHeader(file, header, size);
    if (hr != S_OK)
        return hr;

    // The decoder reads the header, the colour map and the pixels and nothing after them (the
    // footer and the extension area); a packet may not exceed the library's largest block.
    const std::int64_t largest = std::int64_t(MediaLimits::kMaxLibraryBlockBytes) - AV_INPUT_BUFFER_PADDING_SIZE;
    const std::int64_t bytes = std::min({file.Size(), header.dataStart + header.MostDataBytes(), largest});
    UniquePacket packet(av_packet_alloc());
    UniqueFrame frame(av_frame_alloc());
    if (!packet || !frame || av_new_packet(packet.get(), int(bytes)) < 0)
        return E_OUTOFMEMORY;
    if (!ReadAll(file, 0, packet->data, bytes))
        return E_BADFORMAT; // the file shrank since it was opened
    hr = DecodeStandalonePicture(AV_CODEC_ID_TARGA, *packet, *frame);
    if (hr != S_OK)
        return hr;
    if (frame->width != header.width || frame->height != header.height)
        return E_BADFORMAT;
    return ToRgbx(*frame, out);
}
