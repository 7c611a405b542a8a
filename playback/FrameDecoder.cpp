/*
 * Turns one frame request into a thumbnail by one of three roads: a movie frame reduced by the
 * movie itself, a movie frame copied at full size and then box-filtered, or a still picture loaded
 * by the picture component and box-filtered. DecodeFrame checks the kind bits, makes the frame
 * image before opening the movie, and hands both to DecodeMovieFrame, which picks the road from
 * the movie's own size and stream flags. Every failure returns a result without an image.
 * sourceUnusable marks the failures that the cache should hold against the whole source rather
 * than one time.
 */
#include "playback/FrameDecoder.h"

#include "components/ComponentFactory.h"
#include "components/ImageRGBData.h"
#include "components/MediaLimits.h"
#include "components/OpenFileSetMember.h"
#include "components/Pictavel.h"
#include "components/PictavelRGBData.h"
#include "components/QelPlayJPEGImage.h"
#include "components/QelPlayMovie.h"
#include "components/QelPlayYCrCbImage.h"
#include "components/ScaledMovieFrame.h"
#include "model/project/Src.h"
#include "playback/ThumbnailScaling.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

// Builds a result with no image for the request's source and time; step names the component step
// for the error box, and sourceUnusable asks the cache to set aside the whole source instead of
// only this time.
FrameResult Failed(const FrameRequest& request, HRESULT error, const char* step, bool sourceUnusable)
{
    FrameResult result;
    result.sourceId = request.sourceId;
    result.time = request.time;
    result.error = error;
    if (step)
        result.errorStep = QString::fromLatin1(step);
    result.sourceUnusable = sourceUnusable;
    return result;
}

// A failure that is no component's and shows no box (no memory, a size of nothing).
FrameResult FailedSilently(const FrameRequest& request, bool sourceUnusable)
{
    // The error stays S_OK and errorStep stays empty, so no component step is named and no box
    // follows.
    return Failed(request, S_OK, nullptr, sourceUnusable);
}

// Fills a zeroed buffer of size bytes; a failed allocation becomes false instead of an exception
// leaving the decoder.
bool AllocateBytes(std::vector<quint8>& buffer, int size)
{
    try {
        buffer.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Common tail: packed 24-bit rows of w x h to the thumbnail.
FrameResult Scale(const FrameRequest& request, const std::vector<quint8>& rgb, int width, int height,
                  int thumbnailWidth, int thumbnailHeight)
{
    // A thumbnail side below 1 gives no image, the same silent failure as running out of memory,
    // and the source stays usable.
    if (thumbnailWidth < 1 || thumbnailHeight < 1)
        return FailedSilently(request, false);
    QImage thumbnail(thumbnailWidth, thumbnailHeight, QImage::Format_RGB888);
    if (thumbnail.isNull())
        return FailedSilently(request, false);
    // The source rows are packed, so their stride is width * 3 (a 720-wide frame gives 2160); the
    // thumbnail's stride comes from QImage, whose rows may be padded.
    if (!DownscaleRgb24(rgb.data(), width * 3, thumbnail.bits(), static_cast<int>(thumbnail.bytesPerLine()), width,
                        height, thumbnailWidth, thumbnailHeight))
        return FailedSilently(request, false);
    FrameResult result;
    result.sourceId = request.sourceId;
    result.time = request.time;
    result.image = std::move(thumbnail);
    return result;
}

QImage NewThumbnail(int thumbnailWidth, int thumbnailHeight)
{
    if (thumbnailWidth < 1 || thumbnailHeight < 1)
        return {};
    return QImage(thumbnailWidth, thumbnailHeight, QImage::Format_RGB888);
}

// The movie reduces its own frame (see IScaledMovieFrame).
FrameResult ReduceInMovie(const FrameRequest& request, IScaledMovieFrame& scaled, int flags, double seconds,
                          int thumbnailWidth, int thumbnailHeight)
{
    // The thumbnail is made first so that the movie writes its reduced rows straight into its
    // bits.
    QImage thumbnail = NewThumbnail(thumbnailWidth, thumbnailHeight);
    if (thumbnail.isNull())
        return FailedSilently(request, false);
    // CopyAreaReducedRgb24 may report through step the stage that failed; this matters only for
    // JPEG streams, where Copy and any other stage get different texts.
    ScaledFrameStep step = ScaledFrameStep::Copy;
    const HRESULT hr = scaled.CopyAreaReducedRgb24(seconds, thumbnailWidth, thumbnailHeight, thumbnail.bits(),
                                                   static_cast<int>(thumbnail.bytesPerLine()), &step);
    if (hr != S_OK) {
        // A YCrCb stream names a single step whatever failed; sourceUnusable is false on this
        // road, so only this time is set aside.
        if (flags & kMovieStreamVideo)
            return Failed(request, hr, "FrameImage : Copy to YCrCbImage failed", false);
        return Failed(request, hr,
                      step == ScaledFrameStep::Copy ? "FrameImage : Copy to JPEG Image failed"
                                                    : "FrameImage : Decompress to image failed",
                      false);
    }
    FrameResult result;
    result.sourceId = request.sourceId;
    result.time = request.time;
    result.image = std::move(thumbnail);
    return result;
}

// The full-size picture first, then the box filter.
FrameResult ReduceFullSize(const FrameRequest& request, IQelPlayMovie& movie, IQelPlayYCrCbImage& image, int flags,
                           int width, int height, double seconds, int thumbnailWidth, int thumbnailHeight)
{
    HRESULT hr = S_OK;
    // Three bytes per pixel at the movie's full size; BufferSize answers negative for a size out
    // of bounds, and that, like no memory, sets the source aside without a box.
    const int size = MediaLimits::BufferSize(width, height, 3);
    std::vector<quint8> rgb;
    if (size < 0 || !AllocateBytes(rgb, size))
        return FailedSilently(request, true);

    // A YCrCb stream copies straight into image, while a JPEG stream goes through a fresh JPEG
    // object that is then decompressed into image, so both roads end in the same picture.
    if (flags & kMovieStreamVideo) {
        hr = movie.CopyToYCrCbImage(&image, seconds);
        if (hr != S_OK)
            return Failed(request, hr, "FrameImage : Copy to YCrCbImage failed", false);
    } else if (flags & kMovieStreamJpegVideo) {
        std::shared_ptr<IQelPlayJPEGImage> jpeg;
        hr = CoCreateInstance(ClassId::QelPlayJPEGImage, jpeg);
        // Only failing to create the JPEG object marks the source unusable; a failed copy or
        // decompression sets aside only this time.
        if (hr != S_OK)
            return Failed(request, hr, "FrameImage : Create IQelPlayJPEGImage failed", true);
        hr = movie.CopyToJPEGImage(jpeg.get(), seconds);
        if (hr != S_OK)
            return Failed(request, hr, "FrameImage : Copy to JPEG Image failed", false);
        hr = jpeg->Decompress(&image);
        if (hr != S_OK)
            return Failed(request, hr, "FrameImage : Decompress to image failed", false);
    }
    // Neither road: nothing was copied, and no frame of this file ever will be.
    const bool nothingCopied = (flags & (kMovieStreamVideo | kMovieStreamJpegVideo)) == 0;

    // The RGB bytes are read through the image's IImageRGBData side; an image without it answers
    // E_NOINTERFACE, reported as the Get RGB step.
    auto* pixels = dynamic_cast<IImageRGBData*>(&image);
    hr = pixels ? pixels->GetRGB(rgb.data(), size) : E_NOINTERFACE;
    // When neither stream flag was set, nothing was copied into image, so this failure marks the
    // whole source unusable; otherwise it sets aside only this time.
    if (hr != S_OK)
        return Failed(request, hr, "FrameImage : Get RGB data failed", nothingCopied);
    return Scale(request, rgb, width, height, thumbnailWidth, thumbnailHeight);
}

FrameResult DecodePicture(const FrameRequest& request, int thumbnailWidth, int thumbnailHeight)
{
    // A still picture makes and loads its own loader on each request, and every component failure
    // on this road marks the source unusable.
    std::shared_ptr<IPictavel> loader;
    HRESULT hr = CoCreateInstance(ClassId::Pictavel, loader);
    if (hr != S_OK)
        return Failed(request, hr, "Pictavel : CoCreateInstance failed", true);
    hr = loader->LoadFromFile(request.path, 0);
    if (hr != S_OK)
        return Failed(request, hr, "Pictavel : LoadFromFile failed", true);

    // The loaded picture's own size: the file may have changed since the source was probed, and
    // its pixels come only at their exact size.
    int width = request.width;
    int height = request.height;
    int loadedWidth = 0;
    int loadedHeight = 0;
    // If the loader cannot give its size, the size from the request is used.
    if (loader->GetImageInfo(&loadedWidth, &loadedHeight) == S_OK) {
        width = loadedWidth;
        height = loadedHeight;
    }
    // Four bytes per pixel here, because the loader hands over R, G, B and a fourth byte for each
    // pixel.
    const int size = MediaLimits::BufferSize(width, height, 4);
    std::vector<quint8> pixels;
    if (size < 0 || !AllocateBytes(pixels, size))
        return FailedSilently(request, true);
    std::shared_ptr<IPictavelRGBData> data = std::dynamic_pointer_cast<IPictavelRGBData>(loader);
    hr = data ? data->GetRGBData(pixels.data(), size) : E_NOINTERFACE;
    if (hr != S_OK)
        return Failed(request, hr, "Pictavel : GetRGBData failed", true);

    // R, G, B, 0 to packed R, G, B, in place (each pixel moves to a lower or equal offset).
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Pixel i moves from offset 4i to 3i, so walking upward never overwrites a byte still to be
    // read: pixel 1 moves from bytes 4..6 to 3..5 after pixel 0 has been read.
    for (size_t i = 0; i < count; ++i) {
        pixels[3 * i] = pixels[4 * i];
        pixels[3 * i + 1] = pixels[4 * i + 1];
        pixels[3 * i + 2] = pixels[4 * i + 2];
    }
    // Cuts the last quarter, leaving count * 3 packed bytes for Scale.
    pixels.resize(count * 3);
    return Scale(request, pixels, width, height, thumbnailWidth, thumbnailHeight);
}

} // namespace

double CFrameDecoder::MovieFrameSeconds(double requestMs, double durationS, double framesPerSecond)
{
    // A rate of 25 gives frameS 0.04; a rate that is 0, negative, infinite or NaN gives 0.
    const double frameS = (framesPerSecond > 0.0 && std::isfinite(framesPerSecond)) ? 1.0 / framesPerSecond : 0.0;
    const double seconds = requestMs * 0.001;
    // Example: duration 10 s at 25 fps with a request of 9970 ms gives 10 - 9.97 - 0.04 = -0.01,
    // below 0.001, so 9.96 s is asked for; a request of 5000 ms stays at 5 s.
    if (durationS - seconds - frameS < 0.001)
        return durationS - frameS;
    return seconds;
}

std::shared_ptr<IQelPlayYCrCbImage> CFrameDecoder::MakeFrameImage(const FrameRequest& request, FrameResult& result)
{
    std::shared_ptr<IQelPlayYCrCbImage> image;
    const HRESULT hr = CoCreateInstance(ClassId::QelPlayYCrCbImage, image);
    // A success without an object counts as E_FAIL, and either failure marks the source unusable.
    if (hr != S_OK || !image) {
        result = Failed(request, hr != S_OK ? hr : E_FAIL, "FrameImage : IQelPlayYCrCbImage failed", true);
        return nullptr;
    }
    return image;
}

std::shared_ptr<IQelPlayMovie> CFrameDecoder::OpenMovie(const FrameRequest& request, FrameResult& result,
                                                        COpenFileSet* openFiles)
{
    std::shared_ptr<IQelPlayMovie> movie;
    HRESULT hr = CoCreateInstance(ClassId::QelPlayMovie, movie);
    if (hr != S_OK || !movie) {
        result = Failed(request, hr != S_OK ? hr : E_FAIL, "FrameImage : IQelPlayMovie failed", true);
        return nullptr;
    }
    // A movie that takes part in the open-file set joins it before opening, so the set counts its
    // file; without a set or that interface, the movie opens on its own.
    if (auto* member = dynamic_cast<IOpenFileSetMember*>(movie.get()); member && openFiles)
        member->JoinOpenFileSet(*openFiles);
    hr = movie->OpenFile(request.path);
    if (hr != S_OK) {
        // A file that cannot be opened marks the source unusable.
        result = Failed(request, hr, "FrameImage : Open File failed", true);
        return nullptr;
    }
    return movie;
}

FrameResult CFrameDecoder::DecodeMovieFrame(const FrameRequest& request, IQelPlayMovie& movie,
                                            IQelPlayYCrCbImage& image, int thumbnailWidth, int thumbnailHeight)
{
    int flags = 0;
    int width = 0;
    int height = 0;
    double durationS = 0.0;
    double fps = 0.0;
    const HRESULT hr = movie.GetMovieInfo(0, &flags, &width, &height, &durationS, &fps, nullptr, nullptr);
    // Without the movie's information no frame can be placed, so the source is marked unusable.
    if (hr != S_OK)
        return Failed(request, hr, "FrameImage : Cet MovieInfo failed", true);
    // The size comes from the file: bounded before it becomes a buffer size.
    if (MediaLimits::BufferSize(width, height, 3) < 0)
        return FailedSilently(request, true);

    // The request's time is in ms; MovieFrameSeconds converts it and keeps it short of the last
    // frame's end.
    const double seconds = MovieFrameSeconds(request.time, durationS, fps);
    auto* scaled = dynamic_cast<IScaledMovieFrame*>(&movie);
    // Example: 720 x 576 against 64 x 48 gives 720 / 8 = 90 >= 64 and 576 / 8 = 72 >= 48, so the
    // movie reduces the frame; 320 x 240 gives 40 < 64 and takes the full-size road.
    const bool large = thumbnailWidth >= 1 && thumbnailHeight >= 1 && width / kFastReduction >= thumbnailWidth
                       && height / kFastReduction >= thumbnailHeight;
    // The movie's own reduction also needs the IScaledMovieFrame side and a YCrCb or JPEG stream;
    // anything else goes the full-size road.
    if (scaled && large && (flags & (kMovieStreamVideo | kMovieStreamJpegVideo)))
        return ReduceInMovie(request, *scaled, flags, seconds, thumbnailWidth, thumbnailHeight);
    return ReduceFullSize(request, movie, image, flags, width, height, seconds, thumbnailWidth, thumbnailHeight);
}

FrameResult CFrameDecoder::DecodeFrame(const FrameRequest& request, int thumbnailWidth, int thumbnailHeight)
{
    const quint32 kind = request.kind;
    // A movie source needs a video or alpha-video bit, and any other source needs the video bit;
    // anything else fails without a box and marks the source unusable.
    if (kind & CSrc::kMovie) {
        if (!(kind & (CSrc::kAlphaVideo | CSrc::kVideo)))
            return FailedSilently(request, true);
        FrameResult failure;
        // failure is filled only when a step returns null, and that result is returned as it
        // stands.
        const std::shared_ptr<IQelPlayYCrCbImage> image = MakeFrameImage(request, failure);
        if (!image)
            return failure;
        const std::shared_ptr<IQelPlayMovie> movie = OpenMovie(request, failure);
        if (!movie)
            return failure;
        return DecodeMovieFrame(request, *movie, *image, thumbnailWidth, thumbnailHeight);
    }
    if (!(kind & CSrc::kVideo))
        return FailedSilently(request, true);
    return DecodePicture(request, thumbnailWidth, thumbnailHeight);
}
