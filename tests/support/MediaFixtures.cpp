/*
 * Builds media files for tests: movies written with FFmpeg, where every frame below a band of
 * marker rows is one flat colour that NearestFrame maps back to the frame's number, pictures of
 * four coloured quadrants in many formats, PCM WAV files with chosen headers, truncated copies and
 * garbage. CMovieWriter adds the streams, opens the output, writes the header, then feeds each
 * video frame with the sound that falls in its interval, flushes the encoder and writes the
 * trailer. Pictures come from three sources: TGA, GIF and MNG files built byte by byte, Qt's image
 * writers, and FFmpeg's image encoders through EncodePicture. Each writer returns false on failure
 * and, when given a QString, leaves the reason in it.
 */
#include "tests/support/MediaFixtures.h"

#include "components/StandalonePicture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace MediaFixtures {

// Frame 0 is (20, 230, 40), and each frame adds 9 to red, takes 7 from green and adds 5 to blue,
// so frame 10 is (110, 160, 90); all three channels stay within 0 to 255 up to frame 26.
Rgb FrameColour(int frame)
{
    return {20 + 9 * frame, 230 - 7 * frame, 40 + 5 * frame};
}

// The largest difference in any one channel: (20, 230, 40) against (29, 223, 45) gives 9.
int ColourDistance(Rgb a, Rgb b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Only a strictly smaller distance replaces best, so a tie keeps the lower frame, and a frames
// count of 0 or 1 gives 0.
int NearestFrame(Rgb c, int frames)
{
    int best = 0;
    for (int n = 1; n < frames; ++n)
        if (ColourDistance(c, FrameColour(n)) < ColourDistance(c, FrameColour(best)))
            best = n;
    return best;
}

// The halves split at width / 2 and height / 2, so with an odd width of 5 the right half takes
// columns 2 to 4, one more than the left.
Rgb PictureColourAt(int x, int y, int width, int height)
{
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    if (!bottom)
        return right ? Rgb{30, 200, 40} : Rgb{220, 30, 30};
    return right ? Rgb{230, 220, 40} : Rgb{20, 40, 210};
}

// bytesPerPixel only sets the stride, and the first three bytes of the pixel are read as red,
// green and blue; a pixel past the end gives -1 in every channel, which lies far from every frame
// colour.
Rgb PixelAt(const std::vector<std::uint8_t>& pixels, int width, int bytesPerPixel, int x, int y)
{
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * size_t(bytesPerPixel);
    if (at + 3 > pixels.size())
        return {-1, -1, -1};
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

// Only the codec and the sound rate are set here; every other field keeps the MovieSpec default.
MovieSpec MjpegPcmAvi()
{
    MovieSpec spec;
    spec.video = VideoCodec::Mjpeg;
    spec.audioRate = 8000;
    return spec;
}

MovieSpec RawVideoAvi()
{
    MovieSpec spec;
    spec.video = VideoCodec::RawBgr24;
    spec.audioRate = 11025;
    spec.audioChannels = 2;
    return spec;
}

MovieSpec Mpeg4VideoOnlyAvi()
{
    MovieSpec spec;
    spec.video = VideoCodec::Mpeg4;
    spec.width = 70;
    spec.height = 46;
    spec.gop = 6;
    return spec;
}

// The WAV container with sound alone: no video stream is added, so the writer's loop writes
// 1024-sample blocks until the 11025 samples of half a second at 22050 are done.
MovieSpec PcmWav()
{
    MovieSpec spec;
    spec.container = "wav";
    spec.video = VideoCodec::None;
    spec.audioRate = 22050;
    spec.audioSeconds = 0.5;
    return spec;
}

namespace {

// Closes the output's I/O context first, as freeing the format context does not close it; pb is
// null when the output was never opened.
struct FormatDeleter
{
    void operator()(AVFormatContext* format) const
    {
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};
struct SwsDeleter
{
    void operator()(SwsContext* sws) const { sws_freeContext(sws); }
};

// Always false, so a caller can return it directly; the text is stored only when the caller asked
// for it.
bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Frame n as packed R, G, B rows.
std::vector<std::uint8_t> FrameRgb(const MovieSpec& spec, int n)
{
    std::vector<std::uint8_t> rgb(size_t(spec.width) * spec.height * 3);
    for (int y = 0; y < spec.height; ++y) {
        // The top kMarkerRows rows carry the marker colour in every frame; only the rows below
        // change with n.
        const Rgb c = y < kMarkerRows ? kMarkerColour : FrameColour(n);
        for (int x = 0; x < spec.width; ++x) {
            int detail = 0;
            if (spec.textured && y >= kMarkerRows)
                detail = (((x / 8) + (y / 8)) % 2 ? 48 : -48) + (x * 64) / spec.width - 32;
            // Each channel is clamped to 0 to 255 after the detail is added, so very dark or
            // bright values saturate instead of wrapping.
            const auto channel = [&](int value) { return std::uint8_t(std::clamp(value + detail, 0, 255)); };
            std::uint8_t* p = &rgb[(size_t(y) * spec.width + x) * 3];
            p[0] = channel(c.r);
            p[1] = channel(c.g);
            p[2] = channel(c.b);
        }
    }
    return rgb;
}

// Writes one movie from a MovieSpec in one call to Write; each FFmpeg object it allocates is held
// by a unique pointer, so all are freed when the writer goes out of scope, also after a failure
// part way.
class CMovieWriter
{
public:
    explicit CMovieWriter(const MovieSpec& spec) : m_spec(spec) {}

    // The streams must exist before the output is opened and the header written; a failure at any
    // step returns at once and leaves removing the partial file to WriteMovie.
    bool Write(const QString& path, QString* error)
    {
        AVFormatContext* raw = nullptr;
        const QByteArray name = QFile::encodeName(path);
        // The container name picks the muxer, and the path is passed in the file-name encoding
        // QFile uses.
        int ret = avformat_alloc_output_context2(&raw, nullptr, m_spec.container, name.constData());
        if (ret < 0 || !raw)
            return Fail(error, QStringLiteral("no muxer %1: %2").arg(m_spec.container, AvError(ret)));
        m_format.reset(raw);
        if (m_spec.video != VideoCodec::None && !AddVideo(error))
            return false;
        if (m_spec.audioRate > 0 && !AddAudio(error))
            return false;
        if ((ret = avio_open(&m_format->pb, name.constData(), AVIO_FLAG_WRITE)) < 0)
            return Fail(error, QStringLiteral("cannot create %1: %2").arg(path, AvError(ret)));
        if ((ret = avformat_write_header(m_format.get(), nullptr)) < 0)
            return Fail(error, QStringLiteral("header: %1").arg(AvError(ret)));

        const int frames = m_spec.video != VideoCodec::None ? m_spec.frames : 0;
        // Without video no frames are written; the sound length is rounded to whole samples, so
        // 0.5 seconds at 22050 gives 11025.
        const std::int64_t samples = m_spec.audioRate > 0 ? std::llround(m_spec.audioSeconds * m_spec.audioRate) : 0;
        std::int64_t samplesWritten = 0;
        // The loop runs until both the frames and the samples are written, so sound longer than
        // the video goes on in blocks after the last frame.
        for (int n = 0; n < frames || samplesWritten < samples; ++n) {
            if (n < frames && !WriteVideoFrame(n, error))
                return false;
            // Sound up to the end of this frame's interval (or in 1024-sample blocks without video).
            const std::int64_t until =
                frames > 0 && n < frames - 1 ? std::min(samples, std::int64_t(n + 1) * m_spec.audioRate / m_spec.fps)
                                             : std::min(samples, samplesWritten + 1024);
            // For example at 8000 samples and 25 frames a second, frame 0 writes samples 0 to 319
            // and frame 1 samples 320 to 639; from the last frame on, each pass adds at most 1024,
            // and nothing is written when until has not passed samplesWritten.
            if (until > samplesWritten && !WriteAudio(samplesWritten, until - samplesWritten, error))
                return false;
            samplesWritten = std::max(samplesWritten, until);
        }
        // A null frame drains what the encoder still holds; raw video has no encoder and skips
        // this.
        if (m_encoder && !Encode(nullptr, error))
            return false;
        if ((ret = av_write_trailer(m_format.get())) < 0)
            return Fail(error, QStringLiteral("trailer: %1").arg(AvError(ret)));
        return true;
    }

private:
    // Raw video is stored as ready-made packets with no encoder or scaler; MJPEG and MPEG-4 go
    // through an encoder fed YUV 4:2:0 frames that a scaler makes from RGB.
    bool AddVideo(QString* error)
    {
        m_video = avformat_new_stream(m_format.get(), nullptr);
        if (!m_video)
            return Fail(error, QStringLiteral("no video stream"));
        m_videoTimeBase = {1, m_spec.fps};
        m_video->time_base = m_videoTimeBase;
        m_video->avg_frame_rate = {m_spec.fps, 1};
        if (m_spec.video == VideoCodec::RawBgr24) {
            // Each raw row is width * 3 bytes: width 64 gives 192 and passes, width 70 gives 210
            // and is refused.
            if ((m_spec.width * 3) % 4 != 0)
                return Fail(error, QStringLiteral("raw rows must be a multiple of 4 bytes"));
            AVCodecParameters* par = m_video->codecpar;
            par->codec_type = AVMEDIA_TYPE_VIDEO;
            par->codec_id = AV_CODEC_ID_RAWVIDEO;
            par->format = AV_PIX_FMT_BGR24;
            par->width = m_spec.width;
            par->height = m_spec.height;
            par->bits_per_coded_sample = 24;
            return true;
        }
        const bool mjpeg = m_spec.video == VideoCodec::Mjpeg;
        const AVCodec* codec = avcodec_find_encoder(mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_MPEG4);
        if (!codec)
            return Fail(error, QStringLiteral("no encoder"));
        m_encoder.reset(avcodec_alloc_context3(codec));
        if (!m_encoder)
            return Fail(error, QStringLiteral("no encoder context"));
        m_encoder->width = m_spec.width;
        m_encoder->height = m_spec.height;
        m_encoder->time_base = m_videoTimeBase;
        m_encoder->framerate = {m_spec.fps, 1};
        // MJPEG gets the full-range pixel format and MPEG-4 the limited one; both have the plane
        // layout of YUV 4:2:0.
        m_encoder->pix_fmt = mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
        m_encoder->color_range = mjpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        m_encoder->gop_size = m_spec.gop;
        // With no B-frames the packets come out in the order the frames were sent.
        m_encoder->max_b_frames = 0;
        // With QSCALE, global_quality fixes the quantiser at 2 for every frame instead of aiming
        // at a bit rate.
        m_encoder->flags |= AV_CODEC_FLAG_QSCALE;
        m_encoder->global_quality = FF_QP2LAMBDA * 2;
        m_encoder->thread_count = 1;
        int ret = avcodec_open2(m_encoder.get(), codec, nullptr);
        if (ret < 0)
            return Fail(error, QStringLiteral("encoder: %1").arg(AvError(ret)));
        // Copied after the encoder is open, so the stream carries the parameters the encoder
        // settled on.
        if ((ret = avcodec_parameters_from_context(m_video->codecpar, m_encoder.get())) < 0)
            return Fail(error, QStringLiteral("parameters: %1").arg(AvError(ret)));
        // The scaler always writes YUV420P, and the output range is chosen just below.
        m_sws.reset(sws_getContext(m_spec.width, m_spec.height, AV_PIX_FMT_RGB24, m_spec.width, m_spec.height,
                                   AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        if (!m_sws)
            return Fail(error, QStringLiteral("no scaler"));
        // BT.601 in both directions, full-range RGB in, and full range out for MJPEG or limited
        // range for MPEG-4; brightness 0 with contrast and saturation of 1 << 16 leaves the levels
        // as they are.
        sws_setColorspaceDetails(m_sws.get(), sws_getCoefficients(SWS_CS_ITU601), 1, sws_getCoefficients(SWS_CS_ITU601),
                                 mjpeg ? 1 : 0, 0, 1 << 16, 1 << 16);
        return true;
    }

    // The sound is 16-bit little-endian PCM put straight into packets, so this stream needs no
    // encoder; for 2 channels at 11025 a block is 4 bytes and the bit rate is 352800.
    bool AddAudio(QString* error)
    {
        m_audio = avformat_new_stream(m_format.get(), nullptr);
        if (!m_audio)
            return Fail(error, QStringLiteral("no audio stream"));
        AVCodecParameters* par = m_audio->codecpar;
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = AV_CODEC_ID_PCM_S16LE;
        par->sample_rate = m_spec.audioRate;
        av_channel_layout_default(&par->ch_layout, m_spec.audioChannels);
        par->bits_per_coded_sample = 16;
        par->block_align = 2 * m_spec.audioChannels;
        par->bit_rate = std::int64_t(m_spec.audioRate) * 16 * m_spec.audioChannels;
        // A time base of one sample, matching the pts WriteAudio gives.
        m_audio->time_base = {1, m_spec.audioRate};
        return true;
    }

    bool WriteVideoFrame(int n, QString* error)
    {
        const std::vector<std::uint8_t> rgb = FrameRgb(m_spec, n);
        if (m_spec.video == VideoCodec::RawBgr24) {
            std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
            if (!packet || av_new_packet(packet.get(), int(rgb.size())) < 0)
                return Fail(error, QStringLiteral("no packet"));
            // The bytes of each pixel are written in reverse, turning the RGB rows into the BGR
            // order of the raw stream.
            for (size_t i = 0; i < rgb.size(); i += 3) {
                packet->data[i] = rgb[i + 2];
                packet->data[i + 1] = rgb[i + 1];
                packet->data[i + 2] = rgb[i];
            }
            // pts counts frames in the 1 / fps time base, which Mux converts from.
            packet->pts = packet->dts = n;
            packet->duration = 1;
            packet->flags |= AV_PKT_FLAG_KEY;
            return Mux(packet.get(), m_videoTimeBase, m_video, error);
        }
        std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
        if (!frame)
            return Fail(error, QStringLiteral("no frame"));
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = m_spec.width;
        frame->height = m_spec.height;
        // The buffers are aligned to 32 bytes, so a linesize may exceed the width; sws_scale
        // writes by the frame's own linesizes.
        if (av_frame_get_buffer(frame.get(), 32) < 0)
            return Fail(error, QStringLiteral("no frame buffer"));
        const std::uint8_t* source[1] = {rgb.data()};
        const int sourceStride[1] = {m_spec.width * 3};
        sws_scale(m_sws.get(), source, sourceStride, 0, m_spec.height, frame->data, frame->linesize);
        frame->format = m_encoder->pix_fmt; // same planes; the range is told by the format
        frame->color_range = m_encoder->color_range;
        frame->pts = n;
        return Encode(frame.get(), error);
    }

    // Sends one frame, or null to flush, then muxes every packet the encoder has ready; EAGAIN
    // means it wants more input and EOF that the flush is done, and both end the call in success,
    // while any other code fails.
    bool Encode(AVFrame* frame, QString* error)
    {
        int ret = avcodec_send_frame(m_encoder.get(), frame);
        if (ret < 0)
            return Fail(error, QStringLiteral("encode: %1").arg(AvError(ret)));
        std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
        // The same packet takes each new result, since av_interleaved_write_frame takes over its
        // data and leaves it blank.
        while ((ret = avcodec_receive_packet(m_encoder.get(), packet.get())) == 0) {
            if (!Mux(packet.get(), m_encoder->time_base, m_video, error))
                return false;
        }
        if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
            return Fail(error, QStringLiteral("encode: %1").arg(AvError(ret)));
        return true;
    }

    // Writes count samples of a 440 Hz sine at amplitude 8000 from sample first on, the same value
    // in every channel; the wave is computed from the absolute sample index, so blocks of any size
    // join without a break.
    bool WriteAudio(std::int64_t first, std::int64_t count, QString* error)
    {
        std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
        const int channels = m_spec.audioChannels;
        if (!packet || av_new_packet(packet.get(), int(count * 2 * channels)) < 0)
            return Fail(error, QStringLiteral("no packet"));
        for (std::int64_t i = 0; i < count; ++i) {
            const double t = double(first + i) / m_spec.audioRate;
            const auto v = std::int16_t(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * t)));
            for (int c = 0; c < channels; ++c) {
                std::uint8_t* p = packet->data + (i * channels + c) * 2;
                // Low byte first, as PCM_S16LE stores it.
                p[0] = std::uint8_t(v & 0xFF);
                p[1] = std::uint8_t((v >> 8) & 0xFF);
            }
        }
        // pts is the first sample's index in the 1 / audioRate time base.
        packet->pts = packet->dts = first;
        packet->duration = count;
        packet->flags |= AV_PKT_FLAG_KEY;
        return Mux(packet.get(), AVRational{1, m_spec.audioRate}, m_audio, error);
    }

    bool Mux(AVPacket* packet, AVRational from, AVStream* stream, QString* error)
    {
        // The muxer may change a stream's time base when it writes the header, so times are
        // converted from the base they were made in to the stream's current one.
        av_packet_rescale_ts(packet, from, stream->time_base);
        packet->stream_index = stream->index;
        // The interleaving call orders the packets of both streams by time before they reach the
        // file.
        const int ret = av_interleaved_write_frame(m_format.get(), packet);
        if (ret < 0)
            return Fail(error, QStringLiteral("mux: %1").arg(AvError(ret)));
        return true;
    }

    MovieSpec m_spec;
    std::unique_ptr<AVFormatContext, FormatDeleter> m_format;
    std::unique_ptr<AVCodecContext, CodecContextDeleter> m_encoder;
    std::unique_ptr<SwsContext, SwsDeleter> m_sws;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    // Replaced by 1 / fps in AddVideo; this value stays only when no video stream is added.
    AVRational m_videoTimeBase{1, 25};
};

} // namespace

// A failed write removes whatever reached the file, so a test never finds a half-made movie at
// path.
bool WriteMovie(const QString& path, const MovieSpec& spec, QString* error)
{
    CMovieWriter writer(spec);
    if (writer.Write(path, error))
        return true;
    QFile::remove(path);
    return false;
}

namespace {

// Format_RGB888 keeps 8 bits a channel, so each pixel holds its quadrant colour exactly.
QImage QuadrantsImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = PictureColourAt(x, y, width, height);
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return image;
}

// The low 16 bits of v, low byte first.
void AppendLe16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void AppendLe32(QByteArray& out, std::uint32_t v)
{
    AppendLe16(out, int(v & 0xFFFF));
    AppendLe16(out, int(v >> 16));
}

// Big-endian, as PNG and MNG chunks store their lengths and CRCs.
void AppendBe32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

// A TGA 2.0 file (the reader takes no other): uncompressed true colour, top row first, and the
// footer that names the version.
QByteArray TgaBytes(int width, int height)
{
    // The header opens with no image ID and no colour map.
    QByteArray out(2, '\0');
    out.append(char(2)); // uncompressed true colour
    out.append(QByteArray(5, '\0'));
    // The x and y origin, both 0.
    AppendLe16(out, 0);
    AppendLe16(out, 0);
    AppendLe16(out, width);
    AppendLe16(out, height);
    // 24 bits a pixel.
    out.append(char(24));
    out.append(char(0x20)); // top-left origin
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = PictureColourAt(x, y, width, height);
            // Pixels are stored blue, green, red, the byte order of TGA true colour.
            out.append(char(c.b));
            out.append(char(c.g));
            out.append(char(c.r));
        }
    out.append(QByteArray(8, '\0')); // no extension area, no developer directory
    // The 17-character signature with the NUL after it brings the footer to 26 bytes.
    out.append("TRUEVISION-XFILE.");
    out.append('\0');
    return out;
}

// A GIF of the four quadrant colours. The LZW data starts over with a clear code after every two
// pixels, so every code keeps three bits and no table is ever built up.
QByteArray GifBytes(int width, int height)
{
    // The palette order gives each quadrant the index 1 for the right half plus 2 for the bottom
    // half, matching the pixel codes below.
    const Rgb palette[4] = {PictureColourAt(0, 0, 2, 2), PictureColourAt(1, 0, 2, 2), PictureColourAt(0, 1, 2, 2),
                            PictureColourAt(1, 1, 2, 2)};
    QByteArray out("GIF89a");
    AppendLe16(out, width);
    AppendLe16(out, height);
    // A global colour table with size field 1, which gives 2 to the power 2 = 4 entries of 3
    // bytes.
    out.append(char(0x81)); // a global table of 4 colours
    // Background index 0, then an aspect ratio byte of 0.
    out.append(char(0));
    out.append(char(0));
    for (const Rgb& c : palette) {
        out.append(char(c.r));
        out.append(char(c.g));
        out.append(char(c.b));
    }
    // An image descriptor at 0, 0 covering the whole screen, with a flags byte of 0: no local
    // table and no interlace.
    out.append(',');
    AppendLe16(out, 0);
    AppendLe16(out, 0);
    AppendLe16(out, width);
    AppendLe16(out, height);
    out.append(char(0));
    out.append(char(2)); // minimum code size: codes of 3 bits, clear 4, end 5

    QByteArray data;
    std::uint32_t bits = 0;
    int count = 0;
    // Packs 3-bit codes from the low bit up and sends each full byte; after codes 4 and 1, bits
    // holds 4 | 1 << 3 = 12 in 6 bits, and the next code completes the first byte.
    const auto put = [&](int code) {
        bits |= std::uint32_t(code) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    // A 4 by 2 picture gives 4 clear codes, 8 pixel codes and the end code: 13 codes or 39 bits,
    // sent as 4 whole bytes and a padded fifth.
    for (int i = 0; i < width * height; ++i) {
        if (i % 2 == 0)
            put(4);
        const int x = i % width;
        const int y = i / width;
        put((x >= width / 2 ? 1 : 0) + (y >= height / 2 ? 2 : 0));
    }
    put(5);
    // The last bits, fewer than 8, go out with zeros above them.
    if (count > 0)
        data.append(char(bits & 0xFF));
    // The data goes in sub-blocks of at most 255 bytes, each led by its length; a zero-length
    // block and ';' end the image and the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(';');
    return out;
}

// The CRC-32 that PNG chunks carry, computed one bit at a time; 0u - (crc & 1u) is all ones when
// the low bit is set and zero otherwise, so the polynomial is XORed in only then.
std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= std::uint8_t(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the CRC covers the type and the data.
QByteArray PngChunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    AppendBe32(out, std::uint32_t(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    AppendBe32(out, Crc32(typed));
    return out;
}

// An MNG of one frame: its header, the chunks of a PNG of the picture, its end.
bool MngBytes(int width, int height, QByteArray& out)
{
    QByteArray png;
    QBuffer buffer(&png);
    // Qt writes the PNG into memory, so its chunks can be reused inside the MNG.
    if (!buffer.open(QIODevice::WriteOnly) || !QuadrantsImage(width, height).save(&buffer, "png"))
        return false;
    QByteArray header;
    for (const std::uint32_t v : {std::uint32_t(width), std::uint32_t(height), 1u, 0u, 0u, 0u, 1u})
        AppendBe32(header, v); // size, ticks a second, layers, frames, play time, simplicity
    // The eight-byte MNG signature, MHDR, the PNG's chunks with the PNG's own eight-byte signature
    // cut off, and an empty MEND.
    out = QByteArray("\x8aMNG\r\n\x1a\n", 8) + PngChunk("MHDR", header) + png.mid(8) + PngChunk("MEND", {});
    return true;
}

} // namespace

// The three byte-built formats are handled first, so they do not need a Qt writer; any other
// format goes to QImage::save at quality 95.
bool WritePicture(const QString& path, const char* format, int width, int height, QString* error)
{
    const QByteArray name(format);
    QByteArray bytes;
    if (name == "tga")
        return WriteBytes(path, TgaBytes(width, height), error);
    if (name == "gif")
        return WriteBytes(path, GifBytes(width, height), error);
    if (name == "mng")
        return MngBytes(width, height, bytes) ? WriteBytes(path, bytes, error)
                                               : Fail(error, QStringLiteral("cannot make the PNG of %1").arg(path));
    if (!QuadrantsImage(width, height).save(path, format, 95))
        return Fail(error, QStringLiteral("cannot write %1 as %2").arg(path, QString::fromLatin1(format)));
    return true;
}

int GreyOf(Rgb c)
{
    // The weights 11, 16 and 5 add up to 32, so white stays 255; the red quadrant (220, 30, 30)
    // gives 3050 / 32 = 95.
    return (c.r * 11 + c.g * 16 + c.b * 5) / 32;
}

bool CanEncodePicture(const char* encoder)
{
    return avcodec_find_encoder_by_name(encoder) != nullptr;
}

namespace {

// The quadrants, flipped as told, encoded as one picture.
bool EncodePicture(const EncodedPicture& picture, int width, int height, bool flipRows, bool flipColumns,
                   QByteArray& out, QString* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(picture.encoder);
    if (!codec)
        return Fail(error, QStringLiteral("no encoder %1").arg(QString::fromLatin1(picture.encoder)));
    const AVPixelFormat format = av_get_pix_fmt(picture.pixelFormat);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (format == AV_PIX_FMT_NONE || !descriptor)
        return Fail(error, QStringLiteral("no pixel format %1").arg(QString::fromLatin1(picture.pixelFormat)));
    std::unique_ptr<AVCodecContext, CodecContextDeleter> encoder(avcodec_alloc_context3(codec));
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!encoder || !frame)
        return Fail(error, QStringLiteral("no encoder context"));
    // Only the mjpeg encoder gets the fixed quantiser; a yuvj pixel format alone also selects full
    // range.
    const bool jpeg = std::strcmp(picture.encoder, "mjpeg") == 0;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = format;
    encoder->time_base = {1, 25};
    encoder->color_range = jpeg || std::strncmp(picture.pixelFormat, "yuvj", 4) == 0 ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    if (jpeg) {
        encoder->flags |= AV_CODEC_FLAG_QSCALE;
        encoder->global_quality = FF_QP2LAMBDA * 2;
    }
    AVDictionary* options = nullptr;
    // Options are key=value pairs joined by colons, such as "rle=1".
    if (picture.options && av_dict_parse_string(&options, picture.options, "=", ":", 0) < 0)
        return Fail(error, QStringLiteral("bad options %1").arg(QString::fromLatin1(picture.options)));
    int ret = avcodec_open2(encoder.get(), codec, &options);
    // avcodec_open2 leaves in the dictionary the options the encoder did not take, so any left
    // over means one was not understood, and the picture is refused even though the encoder
    // opened.
    const bool unused = av_dict_count(options) > 0;
    av_dict_free(&options);
    if (ret < 0)
        return Fail(error, QStringLiteral("encoder %1: %2").arg(QString::fromLatin1(picture.encoder), AvError(ret)));
    if (unused)
        return Fail(error, QStringLiteral("the encoder has no option of %1").arg(QString::fromLatin1(picture.options)));

    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->color_range = encoder->color_range;
    if (av_frame_get_buffer(frame.get(), 32) < 0)
        return Fail(error, QStringLiteral("no frame buffer"));
    // Reads the quadrant colour at the mirrored place when a flip is asked, so the encoded rows or
    // columns come out reversed.
    const auto colourAt = [&](int x, int y) {
        return PictureColourAt(flipColumns ? width - 1 - x : x, flipRows ? height - 1 - y : y, width, height);
    };
    if (format == AV_PIX_FMT_PAL8) {
        // A PAL8 frame keeps its 256-entry palette of 32-bit ARGB values in data[1]; the entries
        // past the four colours stay opaque black.
        auto* palette = reinterpret_cast<std::uint32_t*>(frame->data[1]);
        std::fill(palette, palette + 256, 0xFF000000u);
        const Rgb corners[4] = {PictureColourAt(0, 0, 2, 2), PictureColourAt(1, 0, 2, 2), PictureColourAt(0, 1, 2, 2),
                                PictureColourAt(1, 1, 2, 2)};
        for (int i = 0; i < 4; ++i)
            palette[i] = 0xFF000000u | std::uint32_t(corners[i].r) << 16 | std::uint32_t(corners[i].g) << 8
                         | std::uint32_t(corners[i].b);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb c = colourAt(x, y);
                // Each pixel's index is the place of its colour among the four corners, and each
                // quadrant colour is one of them.
                frame->data[0][y * frame->linesize[0] + x] = std::uint8_t(std::find(corners, corners + 4, c) - corners);
            }
    } else if (format == AV_PIX_FMT_GRAY8 || format == AV_PIX_FMT_YA8 || format == AV_PIX_FMT_GRAY16LE
               || format == AV_PIX_FMT_GRAY16BE) {
        // 16-bit grey takes 2 bytes a pixel, and YA8 takes 2 for grey and alpha.
        const int bytes = descriptor->comp[0].depth > 8 ? 2 : 1;
        const int step = format == AV_PIX_FMT_YA8 ? 2 : bytes;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = frame->data[0] + y * frame->linesize[0] + x * step;
                const int grey = GreyOf(colourAt(x, y));
                p[0] = p[bytes - 1] = std::uint8_t(grey); // 16 bits: the level in both bytes
                if (format == AV_PIX_FMT_YA8)
                    p[1] = 255;
            }
    } else {
        std::vector<std::uint8_t> rgb(size_t(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb c = colourAt(x, y);
                std::uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                p[0] = std::uint8_t(c.r);
                p[1] = std::uint8_t(c.g);
                p[2] = std::uint8_t(c.b);
            }
        // The same size in and out, so only the pixel format changes.
        std::unique_ptr<SwsContext, SwsDeleter> sws(sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, format,
                                                                   SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        if (!sws)
            return Fail(error, QStringLiteral("no scaler to %1").arg(QString::fromLatin1(picture.pixelFormat)));
        // RGB targets need no colour matrix; YUV ones get BT.601 with the output range chosen for
        // the encoder.
        if (!(descriptor->flags & AV_PIX_FMT_FLAG_RGB))
            sws_setColorspaceDetails(sws.get(), sws_getCoefficients(SWS_CS_ITU601), 1, sws_getCoefficients(SWS_CS_ITU601),
                                     encoder->color_range == AVCOL_RANGE_JPEG ? 1 : 0, 0, 1 << 16, 1 << 16);
        const std::uint8_t* source[1] = {rgb.data()};
        const int stride[1] = {width * 3};
        sws_scale(sws.get(), source, stride, 0, height, frame->data, frame->linesize);
    }
    frame->pts = 0;
    // The picture is sent and followed at once by the flush, so every packet can be collected in
    // one pass that ends at EOF.
    if ((ret = avcodec_send_frame(encoder.get(), frame.get())) < 0 || (ret = avcodec_send_frame(encoder.get(), nullptr)) < 0)
        return Fail(error, QStringLiteral("encode: %1").arg(AvError(ret)));
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    out.clear();
    while ((ret = avcodec_receive_packet(encoder.get(), packet.get())) == 0) {
        out.append(reinterpret_cast<const char*>(packet->data), packet->size);
        av_packet_unref(packet.get());
    }
    // After the flush, only EOF ends the loop in success.
    if (ret != AVERROR_EOF)
        return Fail(error, QStringLiteral("encode: %1").arg(AvError(ret)));
    // An encoder that produced no bytes counts as a failure.
    return !out.isEmpty() || Fail(error, QStringLiteral("the encoder wrote nothing"));
}

} // namespace

bool WriteEncodedPicture(const QString& path, const EncodedPicture& picture, int width, int height, QString* error)
{
    QByteArray bytes;
    return EncodePicture(picture, width, height, false, false, bytes, error) && WriteBytes(path, bytes, error);
}

bool WriteEncodedTga(const QString& path, const char* pixelFormat, bool runLength, const TgaLayout& layout, int width,
                     int height, QString* error)
{
    // The encoder writes rows top first, left to right; the layout's order is made by encoding the
    // picture mirrored and saying so in the descriptor byte.
    constexpr int kDescriptor = 17;
    constexpr int kHeaderBytes = 18;
    constexpr int kFooterBytes = 26;
    // FFmpeg's targa encoder, with run-length coding switched by its option.
    const EncodedPicture picture{"targa", pixelFormat, runLength ? "rle=1" : "rle=0"};
    QByteArray bytes;
    if (!EncodePicture(picture, width, height, layout.bottomUp, layout.rightToLeft, bytes, error))
        return false;
    // Checks that the encoder's output has no image ID, a top-left origin and the 26-byte footer,
    // since the edits below rely on those offsets.
    if (bytes.size() < kHeaderBytes + kFooterBytes || !bytes.endsWith(QByteArray("TRUEVISION-XFILE.\0", 18))
        || bytes[0] != 0 || (bytes[kDescriptor] & 0x30) != 0x20)
        return Fail(error, QStringLiteral("the encoder's TGA is not laid out as expected"));
    char descriptor = bytes[kDescriptor];
    // Clearing bit 0x20 says the rows run bottom first, which matches the vertically mirrored
    // encoding: the picture's last row is stored first and a reader puts it back at the bottom.
    if (layout.bottomUp)
        descriptor = char(descriptor & ~0x20);
    // Bit 0x10 says the columns run right to left, matching the horizontal mirror.
    if (layout.rightToLeft)
        descriptor = char(descriptor | 0x10);
    bytes[kDescriptor] = descriptor;
    // Drops the 26 footer bytes from the end.
    if (!layout.footer)
        bytes.chop(kFooterBytes);
    if (layout.idLength > 0) {
        bytes[0] = char(layout.idLength);
        // The ID of 'I' bytes goes right after the 18-byte header, with its length in byte 0.
        bytes.insert(kHeaderBytes, QByteArray(layout.idLength, 'I'));
    }
    return WriteBytes(path, bytes, error);
}

// A negative quality or compression leaves the writer's own default.
bool WriteQtPicture(const QString& path, const QtPicture& picture, int width, int height, QString* error)
{
    QImageWriter writer(path, picture.format);
    if (picture.quality >= 0)
        writer.setQuality(picture.quality);
    if (picture.compression >= 0)
        writer.setCompression(picture.compression);
    writer.setProgressiveScanWrite(picture.progressive);
    // imageFormat holds a QImage::Format value as a number, so the quadrants can be written from
    // any Qt image format.
    if (!writer.write(QuadrantsImage(width, height).convertToFormat(QImage::Format(picture.imageFormat))))
        return Fail(error, QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
    return true;
}

bool WritePcmWav(const QString& path, int channels, int bitsPerSample, int sampleRate, int dataBytes, QString* error)
{
    // Bits are rounded up to whole bytes a sample, so 2 channels of 12 bits give a block of 4
    // bytes.
    const int blockAlign = channels * ((bitsPerSample + 7) / 8);
    QByteArray format;
    AppendLe16(format, 1); // PCM
    AppendLe16(format, channels);
    AppendLe32(format, std::uint32_t(sampleRate));
    AppendLe32(format, std::uint32_t(sampleRate) * std::uint32_t(blockAlign));
    AppendLe16(format, blockAlign);
    AppendLe16(format, bitsPerSample);
    QByteArray samples;
    // The sample bytes follow i * 37 mod 256 rather than a waveform, and dataBytes need not be a
    // whole number of blocks.
    for (int i = 0; i < dataBytes; ++i)
        samples.append(char((i * 37) & 0xFF));
    QByteArray out("RIFF");
    // The RIFF size counts "WAVE", the fmt chunk with its 8-byte header and the data chunk with
    // its own: 4 + 24 + 8 + dataBytes with the 16-byte format.
    AppendLe32(out, std::uint32_t(4 + 8 + format.size() + 8 + samples.size()));
    out.append("WAVEfmt ");
    AppendLe32(out, std::uint32_t(format.size()));
    out.append(format);
    out.append("data");
    AppendLe32(out, std::uint32_t(samples.size()));
    out.append(samples);
    return WriteBytes(path, out, error);
}

bool CanWritePicture(const char* format)
{
    const QByteArray name(format);
    // The byte-built formats need no Qt writer; any other depends on Qt's image plugins.
    return name == "tga" || name == "gif" || name == "mng" || QImageWriter::supportedImageFormats().contains(name);
}

bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves any
    // earlier file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, QStringLiteral("cannot write %1").arg(path));
    return true;
}

bool WriteTruncatedCopy(const QString& source, const QString& target, qint64 bytes, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("cannot read %1").arg(source));
    // Reads at most bytes; a shorter source is an error instead of a shorter copy.
    const QByteArray data = in.read(bytes);
    if (data.size() != bytes)
        return Fail(error, QStringLiteral("%1 is shorter than %2 bytes").arg(source).arg(bytes));
    return WriteBytes(target, data, error);
}

bool WriteGarbage(const QString& path, int size, unsigned seed, QString* error)
{
    // The file starts with a line of text cut to size, so a size below its length keeps only part
    // of it.
    QByteArray bytes = QByteArrayLiteral("this is not a media file\n").left(size);
    // The rest comes from a linear congruential generator, one top byte a step, so the same seed
    // always gives the same bytes.
    std::uint32_t state = seed * 2654435761u + 1u;
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        bytes.append(char(state >> 24));
    }
    return WriteBytes(path, bytes, error);
}

} // namespace MediaFixtures
