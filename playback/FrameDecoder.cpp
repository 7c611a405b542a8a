#include "playback/FrameDecoder.h"

#include "components/ComponentFactory.h"
#include "components/ImageRGBData.h"
#include "components/MediaLimits.h"
#include "components/Pictavel.h"
#include "components/PictavelRGBData.h"
#include "components/QelPlayJPEGImage.h"
#include "components/QelPlayMovie.h"
#include "components/QelPlayYCrCbImage.h"
#include "model/project/Src.h"
#include "playback/ThumbnailScaling.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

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
    return Failed(request, S_OK, nullptr, sourceUnusable);
}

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
    if (thumbnailWidth < 1 || thumbnailHeight < 1)
        return FailedSilently(request, false);
    QImage thumbnail(thumbnailWidth, thumbnailHeight, QImage::Format_RGB888);
    if (thumbnail.isNull())
        return FailedSilently(request, false);
    if (!DownscaleRgb24(rgb.data(), width * 3, thumbnail.bits(), static_cast<int>(thumbnail.bytesPerLine()), width,
                        height, thumbnailWidth, thumbnailHeight))
        return FailedSilently(request, false);
    FrameResult result;
    result.sourceId = request.sourceId;
    result.time = request.time;
    result.image = std::move(thumbnail);
    return result;
}

FrameResult DecodeMovieFrame(const FrameRequest& request, int thumbnailWidth, int thumbnailHeight)
{
    std::shared_ptr<IQelPlayYCrCbImage> image;
    HRESULT hr = CoCreateInstance(ClassId::QelPlayYCrCbImage, image);
    if (hr != S_OK)
        return Failed(request, hr, "FrameImage : IQelPlayYCrCbImage failed", true);
    std::shared_ptr<IQelPlayMovie> movie;
    hr = CoCreateInstance(ClassId::QelPlayMovie, movie);
    if (hr != S_OK)
        return Failed(request, hr, "FrameImage : IQelPlayMovie failed", true);
    hr = movie->OpenFile(request.path);
    if (hr != S_OK)
        return Failed(request, hr, "FrameImage : Open File failed", true);
    int flags = 0;
    int width = 0;
    int height = 0;
    double durationS = 0.0;
    double fps = 0.0;
    hr = movie->GetMovieInfo(0, &flags, &width, &height, &durationS, &fps, nullptr, nullptr);
    if (hr != S_OK)
        return Failed(request, hr, "FrameImage : Cet MovieInfo failed", true);

    // The size comes from the file: bounded before it becomes a buffer size.
    const int size = MediaLimits::BufferSize(width, height, 3);
    std::vector<quint8> rgb;
    if (size < 0 || !AllocateBytes(rgb, size))
        return FailedSilently(request, true);

    const double seconds = CFrameDecoder::MovieFrameSeconds(request.time, durationS, fps);
    if (flags & kMovieStreamVideo) {
        hr = movie->CopyToYCrCbImage(image.get(), seconds);
        if (hr != S_OK)
            return Failed(request, hr, "FrameImage : Copy to YCrCbImage failed", false);
    } else if (flags & kMovieStreamJpegVideo) {
        std::shared_ptr<IQelPlayJPEGImage> jpeg;
        hr = CoCreateInstance(ClassId::QelPlayJPEGImage, jpeg);
        if (hr != S_OK)
            return Failed(request, hr, "FrameImage : Create IQelPlayJPEGImage failed", true);
        hr = movie->CopyToJPEGImage(jpeg.get(), seconds);
        if (hr != S_OK)
            return Failed(request, hr, "FrameImage : Copy to JPEG Image failed", false);
        hr = jpeg->Decompress(image.get());
        if (hr != S_OK)
            return Failed(request, hr, "FrameImage : Decompress to image failed", false);
    }
    // Neither road: nothing was copied, and no frame of this file ever will be.
    const bool nothingCopied = (flags & (kMovieStreamVideo | kMovieStreamJpegVideo)) == 0;

    std::shared_ptr<IImageRGBData> pixels = std::dynamic_pointer_cast<IImageRGBData>(image);
    hr = pixels ? pixels->GetRGB(rgb.data(), size) : E_NOINTERFACE;
    if (hr != S_OK)
        return Failed(request, hr, "FrameImage : Get RGB data failed", nothingCopied);
    return Scale(request, rgb, width, height, thumbnailWidth, thumbnailHeight);
}

FrameResult DecodePicture(const FrameRequest& request, int thumbnailWidth, int thumbnailHeight)
{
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
    if (loader->GetImageInfo(&loadedWidth, &loadedHeight) == S_OK) {
        width = loadedWidth;
        height = loadedHeight;
    }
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
    for (size_t i = 0; i < count; ++i) {
        pixels[3 * i] = pixels[4 * i];
        pixels[3 * i + 1] = pixels[4 * i + 1];
        pixels[3 * i + 2] = pixels[4 * i + 2];
    }
    pixels.resize(count * 3);
    return Scale(request, pixels, width, height, thumbnailWidth, thumbnailHeight);
}

} // namespace

double CFrameDecoder::MovieFrameSeconds(double requestMs, double durationS, double framesPerSecond)
{
    const double frameS = (framesPerSecond > 0.0 && std::isfinite(framesPerSecond)) ? 1.0 / framesPerSecond : 0.0;
    const double seconds = requestMs * 0.001;
    if (durationS - seconds - frameS < 0.001)
        return durationS - frameS;
    return seconds;
}

FrameResult CFrameDecoder::DecodeFrame(const FrameRequest& request, int thumbnailWidth, int thumbnailHeight)
{
    const quint32 kind = request.kind;
    if (kind & CSrc::kMovie) {
        if (!(kind & (CSrc::kAlphaVideo | CSrc::kVideo)))
            return FailedSilently(request, true);
        return DecodeMovieFrame(request, thumbnailWidth, thumbnailHeight);
    }
    if (!(kind & CSrc::kVideo))
        return FailedSilently(request, true);
    return DecodePicture(request, thumbnailWidth, thumbnailHeight);
}
