#pragma once
// FFmpeg's packets, frames and decoder contexts owned by std::unique_ptr, and the decoding of a
// picture that stands alone (a Motion-JPEG frame, a TGA file): a fresh decoder of its own for each,
// on one thread, with sizes beyond MediaLimits refused inside the decoder before it allocates.
#include "components/Component.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

struct PacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct CodecContextDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using UniquePacket = std::unique_ptr<AVPacket, PacketDeleter>;
using UniqueFrame = std::unique_ptr<AVFrame, FrameDeleter>;
using UniqueCodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

// Decodes packet (its data padded as av_new_packet pads it, the decoder may read past the end) into
// frame. E_NOTIMPL when FFmpeg lacks the decoder, E_BADFORMAT for data that does not decode whole
// and clean (frame then holds nothing).
HRESULT DecodeStandalonePicture(AVCodecID codecId, AVPacket& packet, AVFrame& frame);
