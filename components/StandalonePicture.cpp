/*
 * Decodes one picture packet with a decoder of its own that is freed on every return. The decoder
 * is single-threaded and capped in pixels, and the packet is marked as a key frame. The code sends
 * the packet, then a null packet to flush the decoder, and takes one frame. A frame flagged with
 * errors or as corrupt is unreferenced and refused.
 */
#include "components/StandalonePicture.h"

#include "components/MediaLimits.h"

#include <cstdint>

HRESULT DecodeStandalonePicture(AVCodecID codecId, AVPacket& packet, AVFrame& frame)
{
    const AVCodec* codec = avcodec_find_decoder(codecId);
    if (!codec)
        return E_NOTIMPL;
    UniqueCodecContext context(avcodec_alloc_context3(codec));
    if (!context)
        return E_OUTOFMEMORY;
    context->thread_count = 1;
    context->max_pixels = std::int64_t(MediaLimits::kMaxSide) * MediaLimits::kMaxSide;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return E_FAIL;
    packet.flags |= AV_PKT_FLAG_KEY;
    if (avcodec_send_packet(context.get(), &packet) < 0)
        return E_BADFORMAT;
    avcodec_send_packet(context.get(), nullptr);
    if (avcodec_receive_frame(context.get(), &frame) < 0)
        return E_BADFORMAT;
    if (frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT)) {
        av_frame_unref(&frame);
        return E_BADFORMAT;
    }
    return S_OK;
}
