#include "components/JpegFrameImage.h"

#include "components/MediaLimits.h"
#include "components/QelPlayYCrCbImage.h"

#include <algorithm>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr size_t kMaxJpegBytes = 64u << 20;

struct CodecContextDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace

HRESULT CJpegFrameImage::SetJPEGData(std::vector<std::uint8_t> data, int width, int height)
{
    if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8 || data.size() > kMaxJpegBytes
        || MediaLimits::BufferSize(width, height, 3) < 0)
        return E_INVALIDARG;
    m_data = std::move(data);
    m_width = width;
    m_height = height;
    return S_OK;
}

HRESULT CJpegFrameImage::GetJPEGData(std::vector<std::uint8_t>* data)
{
    if (!data)
        return E_POINTER;
    if (m_data.empty())
        return E_UNEXPECTED;
    *data = m_data;
    return S_OK;
}

HRESULT CJpegFrameImage::Decompress(IQelPlayYCrCbImage* image)
{
    if (!image)
        return E_POINTER;
    if (m_data.empty())
        return E_UNEXPECTED;

    // Motion-JPEG rather than a plain JPEG decoder: movie frames often leave out the Huffman tables.
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return E_NOTIMPL;
    std::unique_ptr<AVCodecContext, CodecContextDeleter> context(avcodec_alloc_context3(codec));
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!context || !packet || !frame)
        return E_OUTOFMEMORY;
    context->thread_count = 1;
    // Refuse absurd sizes inside the decoder, before it allocates.
    context->max_pixels = std::int64_t(MediaLimits::kMaxSide) * MediaLimits::kMaxSide;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return E_FAIL;

    // The decoder may read past the end of its input: hand it a padded copy.
    if (av_new_packet(packet.get(), int(m_data.size())) < 0)
        return E_OUTOFMEMORY;
    std::copy(m_data.begin(), m_data.end(), packet->data);
    packet->flags |= AV_PKT_FLAG_KEY;

    if (avcodec_send_packet(context.get(), packet.get()) < 0)
        return E_BADFORMAT;
    avcodec_send_packet(context.get(), nullptr);
    if (avcodec_receive_frame(context.get(), frame.get()) < 0)
        return E_BADFORMAT;
    if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT))
        return E_BADFORMAT;

    std::vector<std::uint8_t> pixels;
    const HRESULT hr = m_converter.ToRgb24(*frame, m_width, m_height, pixels);
    if (hr != S_OK)
        return hr;
    return image->SetRGB24(m_width, m_height, std::move(pixels));
}
