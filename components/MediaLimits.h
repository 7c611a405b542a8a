#pragma once
// Bounds on what the media components accept from a file, so that a damaged or hostile file can
// neither overflow a buffer size nor make us allocate without limit.
#include <cstddef>
#include <cstdint>
#include <limits>

namespace MediaLimits {

// Largest frame or picture side in pixels.
inline constexpr int kMaxSide = 8192;
// Largest picture the picture reader may allocate, in megabytes.
inline constexpr int kMaxPictureMegabytes = 256;

// Largest block FFmpeg may allocate at once: the largest frame the sides allow, four bytes a pixel,
// and room for the library's padding. FFmpeg sizes some blocks from what a file declares (the text
// of a RIFF INFO entry, for one), so without a bound a damaged file of a few kilobytes makes a probe
// allocate, and clear, up to two gigabytes.
inline constexpr std::size_t kMaxLibraryBlockBytes = std::size_t(kMaxSide) * kMaxSide * 4 + (std::size_t(1) << 20);

// width x height x bytesPerPixel when both sides are in 1..kMaxSide and the product fits an int
// buffer size; otherwise -1.
inline int BufferSize(int width, int height, int bytesPerPixel)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || bytesPerPixel < 1)
        return -1;
    const std::int64_t size = std::int64_t(width) * height * bytesPerPixel;
    return size <= std::numeric_limits<int>::max() ? int(size) : -1;
}

// A picture of width x height pixels is within the sides and the megabytes a picture may take.
inline bool IsPictureSizeAccepted(int width, int height)
{
    const int bytes = BufferSize(width, height, 4);
    return bytes >= 0 && bytes <= kMaxPictureMegabytes * 1024 * 1024;
}

} // namespace MediaLimits
