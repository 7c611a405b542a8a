/*
 * Turns a movie frame or a still picture from the media components into an RGB888 QImage, and can
 * shrink such an image by averaging. A movie frame goes through OpenMovie, which creates the
 * player and a YCrCb image object once per path and keeps them. The frame is then copied into that
 * image, either directly or through a JPEG object that decompresses into it. The image's RGB bytes
 * go into a buffer that ToImage turns into a QImage. A picture goes through a fresh loader on each
 * call at four bytes per pixel, of which ToImage keeps the first three.
 */
#include "model/file/PreviewFrameReader.h"

#include "components/ComponentFactory.h"
#include "components/ImageRGBData.h"
#include "components/MediaLimits.h"
#include "components/Pictavel.h"
#include "components/PictavelRGBData.h"
#include "components/QelPlayJPEGImage.h"
#include "components/QelPlayMovie.h"
#include "components/QelPlayYCrCbImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Turns an allocation failure into false instead of an exception, so callers can fold it into
// their chain of checks and return a null image; callers test size < 0 earlier in the same
// condition, so size is never negative here.
bool Allocate(std::vector<std::uint8_t>& buffer, int size)
{
    try {
        buffer.assign(std::size_t(size), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Packed rows of width x height pixels, bytesPerPixel each with R, G, B first, as an RGB888 image.
QImage ToImage(const std::vector<std::uint8_t>& pixels, int width, int height, int bytesPerPixel)
{
    // Copied row by row because QImage scan lines are padded to a four-byte boundary: a width of 5
    // gives 15 bytes of pixels in a 16-byte scan line, so the packed buffer cannot be copied in
    // one piece.
    QImage image(width, height, QImage::Format_RGB888);
    // A null image here means Qt could not allocate it.
    if (image.isNull())
        return QImage();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels.data() + std::size_t(y) * std::size_t(width) * std::size_t(bytesPerPixel);
        std::uint8_t* to = image.scanLine(y);
        if (bytesPerPixel == 3) {
            std::memcpy(to, from, std::size_t(width) * 3);
            continue;
        }
        // With four bytes per pixel the fourth byte of each pixel is dropped.
        for (int x = 0; x < width; ++x) {
            to[3 * x] = from[bytesPerPixel * x];
            to[3 * x + 1] = from[bytesPerPixel * x + 1];
            to[3 * x + 2] = from[bytesPerPixel * x + 2];
        }
    }
    return image;
}

} // namespace

CPreviewFrameReader::CPreviewFrameReader() = default;

CPreviewFrameReader::~CPreviewFrameReader() = default;

void CPreviewFrameReader::CloseMovie()
{
    m_movie.reset();
    m_image.reset();
    m_strMoviePath.clear();
    m_nStreamFlags = m_nWidth = m_nHeight = 0;
}

bool CPreviewFrameReader::OpenMovie(const QString& path)
{
    // The same path with a player already open reuses that player, so stepping through one movie
    // does not reopen the file for each frame.
    if (m_movie && m_strMoviePath == path)
        return true;
    // Closing first means a failed open leaves the reader with no movie; the members are set only
    // after every check has passed.
    CloseMovie();
    std::shared_ptr<IQelPlayMovie> movie;
    std::shared_ptr<IQelPlayYCrCbImage> image;
    if (CoCreateInstance(ClassId::QelPlayMovie, movie) != S_OK || CoCreateInstance(ClassId::QelPlayYCrCbImage, image) != S_OK)
        return false;
    int flags = 0;
    int width = 0;
    int height = 0;
    if (movie->OpenFile(path) != S_OK || movie->GetMovieInfo(0, &flags, &width, &height, nullptr, nullptr, nullptr, nullptr) != S_OK)
        return false;
    // The movie needs a plain or JPEG video stream, and its frame size must give a non-negative
    // buffer size at three bytes per pixel.
    if (!(flags & (kMovieStreamVideo | kMovieStreamJpegVideo)) || MediaLimits::BufferSize(width, height, 3) < 0)
        return false;
    m_movie = std::move(movie);
    m_image = std::move(image);
    m_strMoviePath = path;
    m_nStreamFlags = flags;
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

QImage CPreviewFrameReader::ReadMovieFrame(const QString& path, double seconds)
{
    // A non-finite time is refused before anything is opened.
    if (!std::isfinite(seconds) || !OpenMovie(path))
        return QImage();
    HRESULT hr = E_FAIL;
    // When the plain video flag is set it wins; otherwise each frame's JPEG data goes into a new
    // JPEG object, which decompresses into the same YCrCb image.
    if (m_nStreamFlags & kMovieStreamVideo) {
        hr = m_movie->CopyToYCrCbImage(m_image.get(), seconds);
    } else {
        std::shared_ptr<IQelPlayJPEGImage> jpeg;
        hr = CoCreateInstance(ClassId::QelPlayJPEGImage, jpeg);
        if (hr == S_OK)
            hr = m_movie->CopyToJPEGImage(jpeg.get(), seconds);
        if (hr == S_OK)
            hr = jpeg->Decompress(m_image.get());
    }
    if (hr != S_OK)
        return QImage();
    // The frame's own size: the player answers for the image it filled.
    int width = 0;
    int height = 0;
    if (m_image->GetSize(&width, &height) != S_OK)
        return QImage();
    const int size = MediaLimits::BufferSize(width, height, 3);
    std::vector<std::uint8_t> pixels;
    // The YCrCb image object must also offer IImageRGBData; if it does not, the result is a null
    // image.
    const auto rgb = std::dynamic_pointer_cast<IImageRGBData>(m_image);
    if (size < 0 || !rgb || !Allocate(pixels, size) || rgb->GetRGB(pixels.data(), size) != S_OK)
        return QImage();
    return ToImage(pixels, width, height, 3);
}

QImage CPreviewFrameReader::ReadPicture(const QString& path)
{
    std::shared_ptr<IPictavel> loader;
    if (CoCreateInstance(ClassId::Pictavel, loader) != S_OK || loader->LoadFromFile(path, 0) != S_OK)
        return QImage();
    int width = 0;
    int height = 0;
    if (loader->GetImageInfo(&width, &height) != S_OK)
        return QImage();
    // Pictures are fetched at four bytes per pixel; ToImage keeps R, G and B.
    const int size = MediaLimits::BufferSize(width, height, 4);
    std::vector<std::uint8_t> pixels;
    const auto data = std::dynamic_pointer_cast<IPictavelRGBData>(loader);
    if (size < 0 || !data || !Allocate(pixels, size) || data->GetRGBData(pixels.data(), size) != S_OK)
        return QImage();
    return ToImage(pixels, width, height, 4);
}

QImage CPreviewFrameReader::ReduceToFit(const QImage& image, const QSize& size)
{
    // The image also comes back unchanged when the reduced image cannot be allocated.
    if (image.isNull() || size.isEmpty() || image.format() != QImage::Format_RGB888
        || (image.width() <= size.width() && image.height() <= size.height()))
        return image;
    const int sourceWidth = image.width();
    const int sourceHeight = image.height();
    QImage reduced(size, QImage::Format_RGB888);
    if (reduced.isNull())
        return image;
    // Each target pixel covers source rows [top, bottom) and columns [left, right), found by
    // integer proportion: 10 columns into 4 give 0..2, 2..5, 5..7 and 7..10. The max with +1 keeps
    // each span at least one pixel, so a side already smaller than the target repeats pixels: 3
    // columns into 4 give 0..1, 0..1, 1..2 and 2..3. The qint64 products keep y * sourceHeight
    // from overflowing.
    for (int y = 0; y < size.height(); ++y) {
        const int top = int(qint64(y) * sourceHeight / size.height());
        const int bottom = std::max(top + 1, int(qint64(y + 1) * sourceHeight / size.height()));
        std::uint8_t* to = reduced.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const int left = int(qint64(x) * sourceWidth / size.width());
            const int right = std::max(left + 1, int(qint64(x + 1) * sourceWidth / size.width()));
            quint64 sum[3] = {0, 0, 0};
            for (int sy = top; sy < bottom; ++sy) {
                const std::uint8_t* from = image.constScanLine(sy) + 3 * left;
                for (int sx = left; sx < right; ++sx, from += 3) {
                    sum[0] += from[0];
                    sum[1] += from[1];
                    sum[2] += from[2];
                }
            }
            const quint64 count = quint64(bottom - top) * quint64(right - left);
            for (int c = 0; c < 3; ++c)
                to[3 * x + c] = std::uint8_t((sum[c] + count / 2) / count);
        }
    }
    return reduced;
}
