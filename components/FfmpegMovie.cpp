/*
 * Plays AVI and WAV files through FFmpeg, with all reading done through the object's own I/O
 * callbacks over m_file. Open checks the RIFF header, opens a demuxer, then picks a video stream
 * whose decoder opens and an audio stream, and records their facts. Every frame request first
 * passes ReadyToRead, which reopens a file closed while idle, restarts the deadline, turns seconds
 * into a stream timestamp, seeks to the key frame before it and reads forward until the frame
 * shown then is in m_best or m_jpeg. The open-file set is told Opening before a file opens, Used
 * when an open file is read again, and Closed when it closes.
 */
#include "components/FfmpegMovie.h"

#include "components/MediaLimits.h"
#include "components/OpenFileSet.h"
#include "components/QelPlayJPEGImage.h"
#include "components/QelPlayYCrCbImage.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kIoBufferSize = 64 * 1024;
// Failed packet sends or frame receives tolerated in one frame search before the file is called
// damaged.
constexpr int kMaxDecodeErrors = 64;
// Rates above this count as missing, which keeps 1 / fps and the frame-tick estimate away from
// tiny values.
constexpr double kMaxFps = 1000.0;

double FiniteNonNegative(double value)
{
    // NaN, infinities, negatives and zero all become 0.0, so a duration is either positive and
    // finite or 0.
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

// Duration of a stream in seconds, from the stream, else from its frame count, else from the file.
double StreamDuration(const AVFormatContext& format, const AVStream& stream, double fps)
{
    // Duration in time-base units: 750 ticks at a time base of 1/25 give 30 s.
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0 && stream.time_base.num > 0
        && stream.time_base.den > 0)
        return FiniteNonNegative(double(stream.duration) * av_q2d(stream.time_base));
    // 300 frames at 25 fps give 12 s; audio passes an fps of 0 and skips this step.
    if (stream.nb_frames > 0 && fps > 0.0)
        return FiniteNonNegative(double(stream.nb_frames) / fps);
    // The file's duration is in AV_TIME_BASE units (microseconds).
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0)
        return FiniteNonNegative(double(format.duration) / AV_TIME_BASE);
    return 0.0;
}

double FrameRate(const AVStream& stream)
{
    // The average rate is tried before r_frame_rate; 30000/1001 gives about 29.97.
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0) {
            const double fps = av_q2d(rate);
            if (std::isfinite(fps) && fps > 0.0 && fps <= kMaxFps)
                return fps;
        }
    }
    return 0.0;
}

// "avi" or "wav" from the file's RIFF header, or null for anything else.
const char* RiffFormat(const std::uint8_t (&header)[12])
{
    // Only the 4-byte tags at offsets 0 and 8 are compared; bytes 4 to 7, the chunk size, are not
    // looked at.
    const auto is = [&](int at, const char* tag) { return std::memcmp(header + at, tag, 4) == 0; };
    if (is(0, "RIFF") && is(8, "AVI "))
        return "avi";
    // The RIFX and RF64 headers are accepted only with a WAVE form.
    if ((is(0, "RIFF") || is(0, "RIFX") || is(0, "RF64")) && is(8, "WAVE"))
        return "wav";
    return nullptr;
}

} // namespace

CFfmpegMovie::~CFfmpegMovie()
{
    // Leaving before Close means the set stops tracking this object before its file goes; Close
    // itself never reports to the set.
    if (m_pOpenFiles)
        m_pOpenFiles->Leave(*this);
    Close();
}

void CFfmpegMovie::JoinOpenFileSet(COpenFileSet& set)
{
    // Joining the same set again does nothing; switching sets leaves the old one first, and an
    // already open file is reported with Opening so the new set counts it.
    if (m_pOpenFiles == &set)
        return;
    if (m_pOpenFiles)
        m_pOpenFiles->Leave(*this);
    m_pOpenFiles = &set;
    set.Join(*this);
    if (IsFileOpen())
        set.Opening(*this);
}

void CFfmpegMovie::CloseIdleFile()
{
    if (!IsFileOpen())
        return;
    // Only the reading state goes; the path and facts stay, and m_bIdle makes the next ReadyToRead
    // open m_strPath again.
    CloseReading();
    m_bIdle = true;
    if (m_pOpenFiles)
        m_pOpenFiles->Closed(*this);
}

HRESULT CFfmpegMovie::ReadyToRead()
{
    if (m_bIdle) {
        // A copy is needed because OpenFile starts with Close, which clears m_strPath.
        const QString path = m_strPath;
        return OpenFile(path);
    }
    // Telling the set of each use keeps this file off the list of least recently used ones it
    // closes first.
    if (m_pOpenFiles && IsFileOpen())
        m_pOpenFiles->Used(*this);
    return S_OK;
}

void CFfmpegMovie::Close()
{
    CloseReading();
    m_bIdle = false;
    m_strPath.clear();
    m_videoStream = m_audioStream = -1;
    m_streamFlags = m_width = m_height = 0;
    m_videoDuration = m_fps = m_audioDuration = m_sampleRate = 0.0;
    m_audioChannels = m_audioBits = 0;
    m_dataStart = 0;
    m_videoStart = 0;
    // Back to one tick per frame, so timestamps guessed from the previous frame always advance.
    m_frameTicks = 1;
}

void CFfmpegMovie::CloseReading()
{
    // These FFmpeg free calls null the pointer and accept an already null one, so this runs on any
    // partly opened state and may run twice.
    av_frame_free(&m_best);
    av_frame_free(&m_frame);
    av_packet_free(&m_jpeg);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_format); // leaves our own I/O context alone
    if (m_io) {
        // The buffer is freed through m_io because FFmpeg may have replaced the one OpenDemuxer
        // allocated.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    m_file.Close();
    m_formatName = nullptr;
    // Once the demuxer is gone, a later failed seek must not be taken as still being at the start.
    m_atStart = false;
}

void CFfmpegMovie::StartOperation()
{
    // Each operation gets its own deadline, which ReadPacket and Interrupt compare against, so one
    // operation's reading ends after kOperationTimeLimit.
    m_deadline = std::chrono::steady_clock::now() + kOperationTimeLimit;
}

bool CFfmpegMovie::TimedOut() const
{
    return std::chrono::steady_clock::now() > m_deadline;
}

// FFmpeg read callback: AVERROR_EXIT past the deadline, AVERROR(EIO) on a read error, and
// AVERROR_EOF rather than 0 at the end of the file.
int CFfmpegMovie::ReadPacket(void* opaque, std::uint8_t* buffer, int size)
{
    auto* self = static_cast<CFfmpegMovie*>(opaque);
    if (self->TimedOut())
        return AVERROR_EXIT;
    const int n = self->m_file.Read(buffer, size);
    if (n < 0)
        return AVERROR(EIO);
    return n == 0 ? AVERROR_EOF : n;
}

std::int64_t CFfmpegMovie::SeekStream(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<CFfmpegMovie*>(opaque);
    // AVSEEK_SIZE asks for the file's size without moving; AVSEEK_FORCE is a hint bit, masked off
    // so m_file.Seek gets a plain SEEK_SET, SEEK_CUR or SEEK_END.
    if (whence & AVSEEK_SIZE)
        return self->m_file.Size();
    const std::int64_t position = self->m_file.Seek(offset, whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(EIO) : position;
}

int CFfmpegMovie::Interrupt(void* opaque)
{
    // A non-zero answer makes FFmpeg abandon blocking work such as stream probing once the
    // deadline has passed.
    return static_cast<const CFfmpegMovie*>(opaque)->TimedOut() ? 1 : 0;
}

// Installed as the format context's io_open, so any request of the demuxer to open a further file
// or URL fails with EPERM.
int CFfmpegMovie::RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    // An AVI or WAV demuxer never needs a second file; whatever asks for one is not to be trusted.
    return AVERROR(EPERM);
}

HRESULT CFfmpegMovie::OpenFile(const QString& path)
{
    // Close first, so a second OpenFile starts from a fresh state; Opening lets the set close
    // other members' files to make room before this one opens.
    Close();
    // A file closed while idle is opened again here too: the set makes room first.
    if (m_pOpenFiles)
        m_pOpenFiles->Opening(*this);
    const HRESULT hr = Open(path);
    // On failure the set is told Closed, and m_strPath stays empty with m_bIdle false, so later
    // operations answer E_UNEXPECTED.
    if (hr != S_OK) {
        Close();
        if (m_pOpenFiles)
            m_pOpenFiles->Closed(*this);
        return hr;
    }
    m_strPath = path;
    return S_OK;
}

HRESULT CFfmpegMovie::Open(const QString& path)
{
    StartOperation();
    HRESULT hr = m_file.Open(path);
    if (hr != S_OK)
        return hr;

    // The first 12 bytes hold the RIFF tag, the chunk size and the form type.
    std::uint8_t header[12] = {};
    // m_formatName is set inside the condition; the rewind is needed because the demuxer reads
    // through m_file from wherever it stands.
    if (m_file.Read(header, sizeof header) != int(sizeof header) || !(m_formatName = RiffFormat(header))
        || m_file.Seek(0, SEEK_SET) != 0) {
        Close();
        return E_BADFORMAT;
    }
    hr = OpenDemuxer();
    if (hr != S_OK) {
        Close();
        return hr;
    }
    // Packets and frames are allocated only once the demuxer has opened.
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    m_best = av_frame_alloc();
    m_jpeg = av_packet_alloc();
    if (!m_packet || !m_frame || !m_best || !m_jpeg) {
        Close();
        return E_OUTOFMEMORY;
    }
    FindStreams();
    // FindStreams records the size of an oversized video without opening a decoder for it, and
    // this check refuses such a file.
    if (m_width > MediaLimits::kMaxSide || m_height > MediaLimits::kMaxSide) {
        Close();
        return E_BADFORMAT;
    }
    // A WAV file is its sound: one whose format states no channels, or a sample size that no
    // decoder takes, is a file the player cannot open, not a movie without usable streams.
    if (std::strcmp(m_formatName, "wav") == 0 && m_audioStream < 0) {
        Close();
        return E_BADFORMAT;
    }
    m_atStart = true;
    return S_OK;
}

HRESULT CFfmpegMovie::OpenDemuxer()
{
    // A null answer means this FFmpeg has no demuxer of that name, reported as E_NOTIMPL.
    const AVInputFormat* input = av_find_input_format(m_formatName);
    if (!input)
        return E_NOTIMPL;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return E_OUTOFMEMORY;
    m_io = avio_alloc_context(buffer, kIoBufferSize, 0, this, &ReadPacket, nullptr, &SeekStream);
    if (!m_io) {
        // Until the I/O context exists the buffer is this function's to free; afterwards it goes
        // with m_io in CloseReading.
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    m_format = avformat_alloc_context();
    // m_io already exists here and is freed by the Close that Open calls on failure.
    if (!m_format)
        return E_OUTOFMEMORY;
    m_format->pb = m_io;
    // The custom-I/O flag keeps avformat_close_input from closing pb, which CloseReading frees
    // itself.
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_format->interrupt_callback.callback = &Interrupt;
    m_format->interrupt_callback.opaque = this;
    m_format->io_open = &RefuseNestedOpen;

    AVDictionary* options = nullptr;
    // Only the file protocol and the avi and wav demuxers are allowed, whatever the data claims.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "avi,wav", 0);
    // The path is never given to FFmpeg: the data comes through our I/O context alone.
    const int opened = avformat_open_input(&m_format, "", input, &options);
    av_dict_free(&options);
    if (opened < 0)
        return E_BADFORMAT; // m_format is freed and null
    // The position after the header read by avformat_open_input and before probing reads further;
    // FindStreams takes it as the start of a WAV file's samples.
    m_dataStart = avio_tell(m_format->pb);
    // Probing reads packets through ReadPacket, so it is bounded by the same deadline.
    if (avformat_find_stream_info(m_format, nullptr) < 0)
        return E_BADFORMAT;
    return S_OK;
}

void CFfmpegMovie::FindStreams()
{
    const AVCodec* videoCodec = nullptr;
    // A negative index or no decoder leaves the movie without video.
    const int video = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
    if (video >= 0 && videoCodec) {
        const AVStream& stream = *m_format->streams[video];
        const AVCodecParameters& par = *stream.codecpar;
        const double fps = FrameRate(stream);
        // Returning here skips the audio search, and Open then refuses the file on its size.
        if (par.width > MediaLimits::kMaxSide || par.height > MediaLimits::kMaxSide) {
            m_width = par.width; // refused by OpenFile
            m_height = par.height;
            return;
        }
        // Attached pictures (cover art), zero sizes, a missing frame rate or a bad time base leave
        // the movie without video; only its audio can then be found.
        const bool usable = !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC) && par.width > 0 && par.height > 0
                            && fps > 0.0 && stream.time_base.num > 0 && stream.time_base.den > 0;
        if (usable && (m_decoder = avcodec_alloc_context3(videoCodec))) {
            m_decoder->thread_count = 1;
            // max_pixels makes the decoder refuse frames above kMaxSide squared, even when a later
            // packet changes the size.
            m_decoder->max_pixels = std::int64_t(MediaLimits::kMaxSide) * MediaLimits::kMaxSide;
            m_decoder->pkt_timebase = stream.time_base;
            if (avcodec_parameters_to_context(m_decoder, &par) < 0 || avcodec_open2(m_decoder, videoCodec, nullptr) < 0) {
                // A decoder that will not open leaves the movie without video; the audio search
                // still runs.
                avcodec_free_context(&m_decoder);
            } else {
                m_videoStream = video;
                // Motion-JPEG is flagged apart so its packets can be handed over whole
                // (CopyToJPEGImage) or decoded one by one.
                m_streamFlags |= par.codec_id == AV_CODEC_ID_MJPEG ? kMovieStreamJpegVideo : kMovieStreamVideo;
                m_width = par.width;
                m_height = par.height;
                m_fps = fps;
                m_videoDuration = StreamDuration(*m_format, stream, fps);
                m_videoStart = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
                // Ticks per frame: 25 fps with a time base of 1/1000 gives 40; 29.97 fps with
                // 1/90000 gives 3003.003, rounded to 3003; a value below 1 or not finite falls
                // back to 1.
                const double ticks = 1.0 / (fps * av_q2d(stream.time_base));
                m_frameTicks = std::isfinite(ticks) && ticks >= 1.0 && ticks < 1e12 ? std::int64_t(std::llround(ticks)) : 1;
            }
        }
    }

    const AVCodec* audioCodec = nullptr;
    const int audio = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &audioCodec, 0);
    if (audio >= 0 && audioCodec) {
        const AVStream& stream = *m_format->streams[audio];
        const AVCodecParameters& par = *stream.codecpar;
        // Audio without a sample rate or channels is ignored, and for a WAV file Open then fails.
        if (par.sample_rate > 0 && par.ch_layout.nb_channels > 0) {
            m_audioStream = audio;
            m_streamFlags |= kMovieStreamAudio;
            m_sampleRate = par.sample_rate;
            m_audioDuration = StreamDuration(*m_format, stream, 0.0);
            m_audioChannels = par.ch_layout.nb_channels;
            // PCM has its size by codec; compressed sound has no sample size (0).
            const int bits = av_get_bits_per_sample(par.codec_id);
            // A size outside 1 to 64 bits is reported as 0, as for compressed sound.
            m_audioBits = bits > 0 && bits <= 64 ? bits : 0;
            // A WAV header whose data chunk claims more than the file holds gives no length, and
            // FFmpeg then guesses one from the header's byte rate, which may be anything. Samples of
            // a fixed size have the length of the bytes that are there.
            const int exactBits = av_get_exact_bits_per_sample(par.codec_id);
            // Bytes per sample frame: 16-bit stereo gives 32 / 8 = 4.
            const std::int64_t frameBytes = std::int64_t(exactBits) * par.ch_layout.nb_channels / 8;
            const std::int64_t bytes = m_file.Size() - m_dataStart;
            // 16-bit stereo at 44,100 Hz with 1,764,000 bytes after the header gives 441,000
            // frames, 10 s; integer division drops a trailing partial frame.
            if (std::strcmp(m_formatName, "wav") == 0 && m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE
                && exactBits > 0 && exactBits % 8 == 0 && frameBytes > 0 && bytes >= 0)
                m_audioDuration = double(bytes / frameBytes) / par.sample_rate;
        }
    }
}

HRESULT CFfmpegMovie::GetAudioFormat(int* channels, int* bitsPerSample)
{
    // m_format is null while the file is closed idle, so this answers E_UNEXPECTED then, unlike
    // GetMovieInfo.
    if (!m_format || m_audioStream < 0)
        return E_UNEXPECTED;
    if (channels)
        *channels = m_audioChannels;
    if (bitsPerSample)
        *bitsPerSample = m_audioBits;
    return S_OK;
}

HRESULT CFfmpegMovie::GetMovieInfo(int /*reserved*/, int* streamFlags, int* width, int* height, double* videoDurationS,
                                   double* fps, double* audioDurationS, double* audioSampleRateHz)
{
    // Answers while open or idle; width and height read 0 without a video stream.
    if (!m_format && !m_bIdle)
        return E_UNEXPECTED;
    if (streamFlags)
        *streamFlags = m_streamFlags;
    if (width)
        *width = m_videoStream >= 0 ? m_width : 0;
    if (height)
        *height = m_videoStream >= 0 ? m_height : 0;
    if (videoDurationS)
        *videoDurationS = m_videoDuration;
    if (fps)
        *fps = m_fps;
    if (audioDurationS)
        *audioDurationS = m_audioDuration;
    if (audioSampleRateHz)
        *audioSampleRateHz = m_sampleRate;
    return S_OK;
}

std::int64_t CFfmpegMovie::TimestampAt(double s) const
{
    // Needs an open file and a video stream, which ReadyToDecodeAt establishes.
    const AVRational tb = m_format->streams[m_videoStream]->time_base;
    // A small allowance, so that a time computed as n / fps that lands a hair below frame n's
    // start still shows frame n.
    long double ticks = std::max(0.0L, (long double)s * tb.den / tb.num);
    // Negative times become 0 and the cap keeps the cast within 64 bits; at a time base of 1/25,
    // 2.0 s gives tick 50, and a product of 48.9999999 still gives 49.
    ticks = std::min(ticks, 1e15L);
    return m_videoStart + std::int64_t(std::floor(ticks + 1e-6L));
}

HRESULT CFfmpegMovie::SeekVideo(std::int64_t target)
{
    // The backward flag asks for the key frame at or before target.
    if (av_seek_frame(m_format, m_videoStream, target, AVSEEK_FLAG_BACKWARD) >= 0) {
        m_atStart = false;
        return S_OK;
    }
    // A file without an index cannot seek; read from the start when we still are there.
    return m_atStart ? S_OK : E_FAIL;
}

HRESULT CFfmpegMovie::TakeFrames(std::int64_t target, bool& haveBest, std::int64_t& lastTs, bool& done)
{
    for (;;) {
        // EAGAIN means the decoder wants more packets and EOF that it is drained; both end this
        // round without error.
        const int received = avcodec_receive_frame(m_decoder, m_frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return S_OK;
        if (received < 0)
            return E_FAIL;
        std::int64_t ts = m_frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            ts = lastTs != AV_NOPTS_VALUE ? lastTs + m_frameTicks : target;
        lastTs = ts;
        // A newer frame past target, once a candidate is held, proves the candidate is the one
        // shown; the newer one is dropped.
        if (ts > target && haveBest) {
            av_frame_unref(m_frame);
            done = true;
            return S_OK;
        }
        // The first frame after the seek is taken even when it starts after the target.
        av_frame_unref(m_best);
        av_frame_move_ref(m_best, m_frame);
        haveBest = true;
        // With 40 ticks per frame, a frame at 80 covers target 100 (100 < 120) and ends the
        // search; target 130 reads on.
        if (ts > target || target < ts + m_frameTicks) {
            done = true;
            return S_OK;
        }
    }
}

HRESULT CFfmpegMovie::DecodeFrameAt(std::int64_t target)
{
    HRESULT hr = SeekVideo(target);
    if (hr != S_OK)
        return hr;
    // Flushing after the seek keeps frames from before it out of this search.
    avcodec_flush_buffers(m_decoder);
    av_frame_unref(m_best);
    bool haveBest = false;
    bool done = false;
    std::int64_t lastTs = AV_NOPTS_VALUE;
    int errors = 0;

    // Packets of every stream count towards kMaxPacketsPerSearch.
    for (int packets = 0; !done; ++packets) {
        if (packets >= kMaxPacketsPerSearch || TimedOut())
            return E_FAIL;
        const int read = av_read_frame(m_format, m_packet);
        // Any read leaves the start, so a later failing seek reports E_FAIL instead of reading on
        // from the middle.
        m_atStart = false;
        if (read < 0) {
            // End of file, or a damaged tail: what the decoder still holds comes last.
            if (read == AVERROR_EXIT)
                return E_FAIL;
            // A null packet starts draining, so frames the decoder still holds come out.
            avcodec_send_packet(m_decoder, nullptr);
            hr = TakeFrames(target, haveBest, lastTs, done);
            break;
        }
        // An empty chunk repeats the frame before it; handing it on would end the decoder's stream.
        if (m_packet->stream_index == m_videoStream && m_packet->size > 0) {
            const int sent = avcodec_send_packet(m_decoder, m_packet);
            // Below the limit a rejected packet is just skipped.
            if (sent < 0 && ++errors > kMaxDecodeErrors) {
                av_packet_unref(m_packet);
                return E_BADFORMAT;
            }
            hr = TakeFrames(target, haveBest, lastTs, done);
            if (hr != S_OK && ++errors > kMaxDecodeErrors) {
                av_packet_unref(m_packet);
                return E_BADFORMAT;
            }
        }
        av_packet_unref(m_packet);
    }
    return haveBest ? S_OK : E_BADFORMAT;
}

HRESULT CFfmpegMovie::ReadyToDecodeAt(double s)
{
    // A movie never opened, or whose open failed, is E_UNEXPECTED; an idle one passes and is
    // reopened next.
    if (!m_format && !m_bIdle)
        return E_UNEXPECTED;
    if (!std::isfinite(s))
        return E_INVALIDARG;
    const HRESULT ready = ReadyToRead();
    if (ready != S_OK)
        return ready;
    // An audio-only movie, or one whose video decoder would not open, cannot give frames.
    if (m_videoStream < 0 || !m_decoder)
        return E_FAIL;
    return S_OK;
}

HRESULT CFfmpegMovie::CopyToYCrCbImage(IQelPlayYCrCbImage* image, double s)
{
    if (!image)
        return E_POINTER;
    const HRESULT ready = ReadyToDecodeAt(s);
    if (ready != S_OK)
        return ready;
    // The deadline restarts here because reopening an idle file spent part of Open's own.
    StartOperation();
    HRESULT hr = DecodeFrameAt(TimestampAt(s));
    if (hr != S_OK)
        return hr;
    std::vector<std::uint8_t> pixels;
    // Converted at the stream's full size; m_best is released right after, so the decoded frame is
    // not kept.
    hr = m_converter.ToRgb24(*m_best, m_width, m_height, pixels);
    av_frame_unref(m_best);
    if (hr != S_OK)
        return hr;
    return image->SetRGB24(m_width, m_height, std::move(pixels));
}

HRESULT CFfmpegMovie::CopyToJPEGImage(IQelPlayJPEGImage* image, double s)
{
    if (!image)
        return E_POINTER;
    if (!m_format && !m_bIdle)
        return E_UNEXPECTED;
    // Only Motion-JPEG video has packets that are whole JPEG pictures.
    if (!(m_streamFlags & kMovieStreamJpegVideo))
        return E_NOTIMPL;
    if (!std::isfinite(s))
        return E_INVALIDARG;
    const HRESULT ready = ReadyToRead();
    if (ready != S_OK)
        return ready;
    StartOperation();
    const HRESULT hr = FindJpegPacketAt(TimestampAt(s));
    if (hr != S_OK)
        return hr;
    // The packet bytes are copied out, and m_jpeg is released before the image takes them.
    std::vector<std::uint8_t> data(m_jpeg->data, m_jpeg->data + m_jpeg->size);
    av_packet_unref(m_jpeg);
    return image->SetJPEGData(std::move(data), m_width, m_height);
}

HRESULT CFfmpegMovie::FindJpegPacketAt(std::int64_t target)
{
    // Released first, so m_jpeg holds nothing after any failure.
    av_packet_unref(m_jpeg);
    HRESULT hr = SeekVideo(target);
    if (hr != S_OK)
        return hr;

    // Every Motion-JPEG frame stands alone: no decoding, just the packet shown at the target.
    bool found = false;
    std::int64_t lastTs = AV_NOPTS_VALUE;
    for (int packets = 0;; ++packets) {
        if (packets >= kMaxPacketsPerSearch || TimedOut()) {
            av_packet_unref(m_jpeg);
            return E_FAIL;
        }
        // The end of the file or a read error ends the search; a picture already found stands.
        if (av_read_frame(m_format, m_packet) < 0)
            break;
        m_atStart = false;
        if (m_packet->stream_index != m_videoStream) {
            av_packet_unref(m_packet);
            continue;
        }
        std::int64_t ts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
        if (ts == AV_NOPTS_VALUE)
            ts = lastTs != AV_NOPTS_VALUE ? lastTs + m_frameTicks : target;
        lastTs = ts;
        // A packet must begin with the two bytes every JPEG picture starts with; others are passed
        // over.
        const bool jpeg = m_packet->size >= 2 && m_packet->data[0] == 0xFF && m_packet->data[1] == 0xD8;
        if (ts > target && found) {
            av_packet_unref(m_packet);
            break;
        }
        // An empty or damaged chunk shows the frame before it.
        if (jpeg) {
            av_packet_unref(m_jpeg);
            av_packet_move_ref(m_jpeg, m_packet);
            found = true;
        }
        av_packet_unref(m_packet);
        // The same rule as in TakeFrames: stop once the held picture covers target or the first
        // one found lies past it.
        if (found && (ts > target || target < ts + m_frameTicks))
            break;
    }
    return found ? S_OK : E_BADFORMAT;
}

HRESULT CFfmpegMovie::DecodeJpegPacket()
{
    if (!m_decoder)
        return E_FAIL;
    // Each picture stands alone: the decoder starts afresh and is left ready for the next.
    avcodec_flush_buffers(m_decoder);
    av_frame_unref(m_best);
    m_jpeg->flags |= AV_PKT_FLAG_KEY;
    int received = avcodec_send_packet(m_decoder, m_jpeg);
    av_packet_unref(m_jpeg);
    if (received >= 0) {
        received = avcodec_receive_frame(m_decoder, m_best);
        // A decoder that holds the frame back answers EAGAIN; sending the end-of-stream packet
        // makes it give the frame up.
        if (received == AVERROR(EAGAIN) && avcodec_send_packet(m_decoder, nullptr) >= 0)
            received = avcodec_receive_frame(m_decoder, m_best);
    }
    // After an end-of-stream packet the decoder accepts no more until flushed, so this flush
    // readies it for the next picture.
    avcodec_flush_buffers(m_decoder);
    // A picture with any decode error flag or marked corrupt is refused rather than shown partly
    // decoded.
    if (received < 0 || m_best->decode_error_flags != 0 || (m_best->flags & AV_FRAME_FLAG_CORRUPT)) {
        av_frame_unref(m_best);
        return E_BADFORMAT;
    }
    return S_OK;
}

HRESULT CFfmpegMovie::CopyAreaReducedRgb24(double s, int width, int height, std::uint8_t* pixels, int stride,
                                           ScaledFrameStep* failedStep)
{
    ScaledFrameStep ignored;
    // failedStep is optional; a local absorbs the writes when it is null.
    ScaledFrameStep& step = failedStep ? *failedStep : ignored;
    // Only a Motion-JPEG decode and the conversion after it report Decompress; every other failure
    // reports Copy.
    step = ScaledFrameStep::Copy;
    if (!pixels)
        return E_POINTER;
    const HRESULT ready = ReadyToDecodeAt(s);
    if (ready != S_OK)
        return ready;
    // The frame can only be reduced, and each row of stride bytes must hold width RGB triples:
    // width 160 needs a stride of at least 480.
    if (width < 1 || height < 1 || width > m_width || height > m_height || stride / 3 < width)
        return E_INVALIDARG;
    StartOperation();
    const std::int64_t target = TimestampAt(s);
    HRESULT hr;
    if (m_streamFlags & kMovieStreamJpegVideo) {
        hr = FindJpegPacketAt(target);
        if (hr != S_OK)
            return hr;
        step = ScaledFrameStep::Decompress;
        hr = DecodeJpegPacket();
    } else {
        hr = DecodeFrameAt(target);
    }
    if (hr != S_OK)
        return hr;
    // Converts into the caller's buffer at the reduced size, a band of rows at a time as the
    // header says.
    hr = m_converter.ToAreaReducedRgb24(*m_best, width, height, pixels, stride);
    av_frame_unref(m_best);
    return hr;
}
