#pragma once
// The movie player: one per opened AVI or WAV file.
#include "components/Component.h"

#include <QString>

class IQelPlayYCrCbImage;
class IQelPlayJPEGImage;

// Stream flags, the first result of GetMovieInfo. Only these are ever set:
// - kMovieStreamVideo: a video stream whose frames can be decoded; frames come through
//   CopyToYCrCbImage.
// - kMovieStreamJpegVideo: the video stream is Motion-JPEG, so every frame is a JPEG picture of its
//   own; frames come through CopyToJPEGImage and IQelPlayJPEGImage::Decompress (CopyToYCrCbImage
//   works as well). Set instead of kMovieStreamVideo, never with it, so that the JPEG road, which
//   needs no seek-and-decode run, is the one callers take for such movies.
// - kMovieStreamAudio: an audio stream that can be decoded.
// The further video (0x4) and alpha video (0x10, 0x20) flags are never set: no supported file
// carries such streams.
inline constexpr int kMovieStreamVideo = 0x1;
inline constexpr int kMovieStreamJpegVideo = 0x2;
inline constexpr int kMovieStreamAudio = 0x1000;

class IQelPlayMovie : public IComponent
{
public:
    // Opens an AVI or WAV file, judged by its content, not its name. Only a local regular file is
    // opened (a symbolic link to one counts); a URL, a directory, a device, a FIFO or a socket is
    // refused. A file that is not AVI or WAV, that is damaged beyond reading its header, or whose
    // frame size exceeds 8192 pixels a side is refused. A stream that cannot be decoded (unknown
    // codec, a size the decoder itself refuses) is left out of the stream flags; an AVI file may open
    // with no flags at all, a WAV file whose sound cannot be decoded (no channels, a sample size no
    // decoder takes) is refused. Opening again replaces the movie held; a failed open leaves none.
    virtual HRESULT OpenFile(const QString& path) = 0;

    // Facts of the open movie; reserved is ignored. Without video: width, height, video duration and
    // frames per second are 0; without audio: audio duration and sample rate are 0. Durations are
    // seconds. Any out pointer may be null and is then not written. Fails when no movie is open.
    virtual HRESULT GetMovieInfo(int reserved, int* streamFlags, int* width, int* height, double* videoDurationS,
                                 double* fps, double* audioDurationS, double* audioSampleRateHz) = 0;

    // The JPEG data of the frame shown at time s (seconds from the start of the movie), with the
    // movie's frame size. Only for kMovieStreamJpegVideo movies; others answer E_NOTIMPL.
    virtual HRESULT CopyToJPEGImage(IQelPlayJPEGImage* image, double s) = 0;

    // Decodes the frame shown at time s into the image at the movie's width x height: the frame
    // whose presentation interval holds s. A time before the start gives the first frame, a time at
    // or past the end the last frame. Fails, leaving the image as it was, for a movie without
    // decodable video, a time that is not a finite number, or a frame that cannot be decoded.
    virtual HRESULT CopyToYCrCbImage(IQelPlayYCrCbImage* image, double s) = 0;
};
