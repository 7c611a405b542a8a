#pragma once
// The movie player over FFmpeg: AVI and WAV files on the local disk.
//
// Each object has its own demuxer, decoder and scaler, so the thumbnail worker's objects and the
// user-interface thread's never share state. Every operation is bounded: reads stop at a deadline
// and a frame search gives up after a fixed number of packets, so a hostile file cannot hang it.
//
// In an open-file set (the play map's players) the movie may be told to close its file while idle:
// it keeps its facts (GetMovieInfo still answers) and opens the file again when a frame is next
// asked for.
//
// For thumbnails it also hands over a frame reduced to a small size (IScaledMovieFrame), decoded
// with its own decoder (Motion-JPEG pictures too) and converted a band of rows at a time.
#include "components/FrameConverter.h"
#include "components/LocalMediaFile.h"
#include "components/OpenFileSetMember.h"
#include "components/QelMovieAudioFormat.h"
#include "components/QelPlayMovie.h"
#include "components/ScaledMovieFrame.h"

#include <chrono>
#include <cstdint>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;

class CFfmpegMovie final : public IQelPlayMovie,
                           public IQelMovieAudioFormat,
                           public IOpenFileSetMember,
                           public IScaledMovieFrame
{
public:
    CFfmpegMovie() = default;
    ~CFfmpegMovie() override;
    CFfmpegMovie(const CFfmpegMovie&) = delete;
    CFfmpegMovie& operator=(const CFfmpegMovie&) = delete;

    HRESULT OpenFile(const QString& path) override;
    HRESULT GetMovieInfo(int reserved, int* streamFlags, int* width, int* height, double* videoDurationS,
                         double* fps, double* audioDurationS, double* audioSampleRateHz) override;
    HRESULT CopyToJPEGImage(IQelPlayJPEGImage* image, double s) override;
    HRESULT CopyToYCrCbImage(IQelPlayYCrCbImage* image, double s) override;
    HRESULT GetAudioFormat(int* channels, int* bitsPerSample) override;
    HRESULT CopyAreaReducedRgb24(double s, int width, int height, std::uint8_t* pixels, int stride,
                                 ScaledFrameStep* failedStep) override;

    void JoinOpenFileSet(COpenFileSet& set) override;
    void CloseIdleFile() override;
    void LeaveOpenFileSet() override { m_pOpenFiles = nullptr; }
    // The file is open (not closed while idle, not failed).
    bool IsFileOpen() const { return m_format != nullptr; }

    // Packets read in one frame search before it gives up.
    static constexpr int kMaxPacketsPerSearch = 20000;
    // Wall-clock bound of one operation's reading.
    static constexpr std::chrono::seconds kOperationTimeLimit{20};

private:
    // Everything, the facts included.
    void Close();
    // The file and all that reads it; the facts stay.
    void CloseReading();
    HRESULT Open(const QString& path);
    // Before an operation that reads the file: opens it again when it was closed while idle.
    HRESULT ReadyToRead();
    // Everything a decode at s seconds needs: an open (or idle) movie, a finite time, the file
    // readable again, a video stream with its decoder.
    HRESULT ReadyToDecodeAt(double s);
    HRESULT OpenDemuxer();
    void FindStreams();
    void StartOperation();
    bool TimedOut() const;
    // The video stream's timestamp of the frame shown at s seconds.
    std::int64_t TimestampAt(double s) const;
    // Positions the demuxer at the key frame at or before target.
    HRESULT SeekVideo(std::int64_t target);
    // Leaves in m_best the decoded frame shown at target.
    HRESULT DecodeFrameAt(std::int64_t target);
    // Takes the frames the decoder has ready; done when the frame shown at target is in m_best.
    HRESULT TakeFrames(std::int64_t target, bool& haveBest, std::int64_t& lastTs, bool& done);
    // Motion-JPEG: leaves in m_jpeg the packet of the JPEG picture shown at target (an empty or
    // damaged chunk shows the picture before it).
    HRESULT FindJpegPacketAt(std::int64_t target);
    // Motion-JPEG: decodes m_jpeg with the stream's decoder into m_best.
    HRESULT DecodeJpegPacket();

    static int ReadPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence);
    static int Interrupt(void* opaque);
    static int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, struct AVDictionary**);

    COpenFileSet* m_pOpenFiles = nullptr; // not owned
    QString m_strPath;                     // of the movie opened last, while it is open or idle
    bool m_bIdle = false;                  // the file was closed while idle; the facts stay
    CLocalMediaFile m_file;
    const char* m_formatName = nullptr; // "avi" or "wav"
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    AVFrame* m_best = nullptr;
    AVPacket* m_jpeg = nullptr;
    CFrameConverter m_converter;
    bool m_atStart = false; // nothing read since the demuxer was opened
    std::chrono::steady_clock::time_point m_deadline;

    int m_videoStream = -1;
    int m_audioStream = -1;
    int m_streamFlags = 0;
    int m_width = 0;
    int m_height = 0;
    double m_videoDuration = 0.0;
    double m_fps = 0.0;
    double m_audioDuration = 0.0;
    double m_sampleRate = 0.0;
    int m_audioChannels = 0;
    int m_audioBits = 0;
    std::int64_t m_dataStart = 0;   // where the demuxer's header ends (a WAV file's samples start)
    std::int64_t m_videoStart = 0;  // first timestamp of the video stream
    std::int64_t m_frameTicks = 1;  // one frame in video stream timestamps
};
