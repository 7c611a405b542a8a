#pragma once
// Decoding one requested frame into a thumbnail, on the thumbnail worker's thread.
//
// DecodeFrame makes its own component objects and opens the file anew; the worker's decoder
// (CThumbnailDecoder) keeps its movies open and hands them to DecodeMovieFrame. Either way nothing
// is shared with the user-interface thread.
//
// A movie frame at least kFastReduction times the thumbnail on both axes is reduced by the movie
// itself, a band of rows at a time (IScaledMovieFrame); a smaller one, and a still picture, is
// turned into a full-size picture and reduced by DownscaleRgb24, which costs little at such sizes
// and keeps every pixel's colour exact where few pixels make a thumbnail pixel.
#include "playback/FrameRequest.h"
#include "playback/FrameResult.h"

#include <memory>

class COpenFileSet;
class IQelPlayMovie;
class IQelPlayYCrCbImage;

class CFrameDecoder
{
public:
    static constexpr int kThumbnailWidth = 64;
    static constexpr int kThumbnailHeight = 48;
    static constexpr int kFastReduction = 8;

    // A movie frame (kind 0x10000 with a video or alpha-video bit) at the request's time, or a still
    // picture (kind bit 2 without 0x10000) whatever the time, reduced to width x height. On failure
    // the result has no image; a failed component step names itself in errorStep for the box the
    // user-interface thread shows.
    static FrameResult DecodeFrame(const FrameRequest& request, int thumbnailWidth = kThumbnailWidth,
                                   int thumbnailHeight = kThumbnailHeight);

    // The picture a movie frame is copied into at full size (made first, before any file is opened);
    // on failure null, and result says why.
    static std::shared_ptr<IQelPlayYCrCbImage> MakeFrameImage(const FrameRequest& request, FrameResult& result);
    // A movie's player, made and opened for the request, its file counted in openFiles when one is
    // given; on failure null, and result says why.
    static std::shared_ptr<IQelPlayMovie> OpenMovie(const FrameRequest& request, FrameResult& result,
                                                    COpenFileSet* openFiles = nullptr);
    // The request's frame of an open movie, through image when it is copied at full size (the request's kind already checked as a movie's).
    static FrameResult DecodeMovieFrame(const FrameRequest& request, IQelPlayMovie& movie, IQelPlayYCrCbImage& image,
                                        int thumbnailWidth = kThumbnailWidth, int thumbnailHeight = kThumbnailHeight);

    // The time in seconds actually asked of the movie: the request's time, or the last frame's
    // (duration less one frame) when the request lies within 1 ms of it or past it. A frame rate
    // that is 0 or no number counts as frames of no length.
    static double MovieFrameSeconds(double requestMs, double durationS, double framesPerSecond);
};
