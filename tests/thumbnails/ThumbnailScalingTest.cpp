// The box filter that makes thumbnails: exact cases, the smallest pictures, and odd widths against
// an independent area-weighted reference.
#include "playback/ThumbnailScaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// An RGB picture of three bytes a pixel whose rows lie stride bytes apart, so a row may carry
// padding after its width * 3 bytes.
struct Picture
{
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<quint8> bytes;

    // Zero-filled, so padding bytes start with a known value.
    Picture(int w, int h, int rowBytes) : width(w), height(h), stride(rowBytes), bytes(size_t(rowBytes) * h, 0) {}
    quint8* At(int x, int y) { return &bytes[size_t(y) * stride + size_t(x) * 3]; }
    const quint8* At(int x, int y) const { return &bytes[size_t(y) * stride + size_t(x) * 3]; }
};

// Packed rows (no padding), each channel a different function of the position, so that a row or a
// column read from the wrong place shows.
Picture Pattern(int w, int h)
{
    Picture p(w, h, w * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            quint8* px = p.At(x, y);
            // max(1, w - 1) keeps a one-pixel-wide picture from dividing by zero; across the width
            // the ramp runs from 0 to 255.
            px[0] = quint8((x * 255) / std::max(1, w - 1));
            px[1] = quint8((y * 255) / std::max(1, h - 1));
            px[2] = quint8((x * 7 + y * 13) % 256);
        }
    return p;
}

// Area-weighted mean over the same source window, in double precision: the part of each source
// pixel that the destination pixel covers, with the right and bottom edges kept 0.001 inside.
std::vector<double> Reference(const Picture& src, int dw, int dh)
{
    // Gives destination pixel boundaries in source units with step = size / count: 70 over 64
    // gives 1.09375, so destination pixel 0 covers all of source pixel 0 and 0.09375 of pixel 1.
    auto edges = [](int size, int count) {
        std::vector<double> e(size_t(count) + 1);
        const double step = double(size) / count;
        // The clamp keeps the last edge inside the last source pixel, so int() of it never names a
        // pixel past the end.
        for (int i = 0; i <= count; ++i)
            e[size_t(i)] = std::min(i * step, size - 0.001);
        e[0] = 0.0;
        return e;
    };
    const std::vector<double> ex = edges(src.width, dw);
    const std::vector<double> ey = edges(src.height, dh);
    std::vector<double> out(size_t(dw) * dh * 3, 0.0);
    for (int Y = 0; Y < dh; ++Y)
        for (int X = 0; X < dw; ++X) {
            double sum[3] = {0, 0, 0};
            double weight = 0.0;
            // The bound includes the pixel that holds the far edge; when that edge falls exactly
            // on a pixel boundary, as in a 2:1 scale, that pixel's weight is zero and it is
            // skipped below.
            for (int y = int(ey[size_t(Y)]); y <= int(ey[size_t(Y) + 1]) && y < src.height; ++y) {
                const double wy = std::min<double>(y + 1, ey[size_t(Y) + 1]) - std::max<double>(y, ey[size_t(Y)]);
                for (int x = int(ex[size_t(X)]); x <= int(ex[size_t(X) + 1]) && x < src.width; ++x) {
                    const double wx = std::min<double>(x + 1, ex[size_t(X) + 1]) - std::max<double>(x, ex[size_t(X)]);
                    const double w = wx * wy;
                    if (w <= 0.0)
                        continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += src.At(x, y)[c] * w;
                    weight += w;
                }
            }
            // A window with no weight gives 0.
            for (int c = 0; c < 3; ++c)
                out[(size_t(Y) * dw + X) * 3 + c] = weight > 0 ? sum[c] / weight : 0.0;
        }
    return out;
}

Picture Scale(const Picture& src, int dw, int dh, int dstStride)
{
    Picture dst(dw, dh, dstStride);
    // EXPECT_TRUE reports a refused call, but the destination is returned either way, left
    // zero-filled if nothing was written.
    EXPECT_TRUE(DownscaleRgb24(src.bytes.data(), src.stride, dst.bytes.data(), dst.stride, src.width, src.height, dw,
                               dh));
    return dst;
}

TEST(ThumbnailScaling, SourceOfThumbnailSizeIsCopiedUnchanged)
{
    const Picture src = Pattern(64, 48);
    // A stride of 192 is 64 * 3, packed like the source, so the two byte vectors can be compared
    // whole.
    const Picture dst = Scale(src, 64, 48, 192);
    EXPECT_EQ(dst.bytes, src.bytes);
}

TEST(ThumbnailScaling, DoubleSizeGivesTruncatedMeanOfEachBlock)
{
    const Picture src = Pattern(128, 96);
    const Picture dst = Scale(src, 64, 48, 192);
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 63; ++x)
            for (int c = 0; c < 3; ++c) {
                const int sum = src.At(2 * x, 2 * y)[c] + src.At(2 * x + 1, 2 * y)[c] + src.At(2 * x, 2 * y + 1)[c]
                                + src.At(2 * x + 1, 2 * y + 1)[c];
                // Integer division truncates: four values summing to 10 must give 2, not 3.
                EXPECT_EQ(dst.At(x, y)[c], sum / 4) << "at " << x << "," << y << " channel " << c;
            }
}

TEST(ThumbnailScaling, PictureTooSmallToWeighComesOutBlack)
{
    // A 1 x 1 and a 1 x 3 picture, both filled with 200, must give all-zero bytes rather than any
    // grey.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{1, 3}}) {
        Picture src(w, h, w * 3);
        std::fill(src.bytes.begin(), src.bytes.end(), quint8(200));
        const Picture dst = Scale(src, 64, 48, 192);
        EXPECT_TRUE(std::all_of(dst.bytes.begin(), dst.bytes.end(), [](quint8 b) { return b == 0; }))
            << w << "x" << h;
    }
}

// Widths that are not a multiple of 4 come packed from the components; reading them as padded
// rows would shear the picture and run past the buffer's end.
TEST(ThumbnailScaling, PackedRowsOfOddWidthsMatchTheReference)
{
    // Widths that are not multiples of 4, a very short picture, a tall narrow one and the identity
    // size 64 x 48.
    const struct
    {
        int w, h;
    } sizes[] = {{70, 46}, {70, 48}, {721, 576}, {65, 49}, {99, 7}, {13, 200}, {64, 48}};
    for (const auto& size : sizes) {
        const Picture src = Pattern(size.w, size.h);
        const Picture dst = Scale(src, 64, 48, 192);
        const std::vector<double> ref = Reference(src, 64, 48);
        // The largest rounded absolute difference against the double-precision reference, over
        // every byte of the thumbnail.
        int worst = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, int(std::lround(std::fabs(dst.At(x, y)[c] - ref[(size_t(y) * 64 + x) * 3 + c]))));
        EXPECT_LE(worst, 1) << size.w << "x" << size.h;
    }
}

TEST(ThumbnailScaling, PaddedDestinationRowsKeepTheirPadding)
{
    const Picture src = Pattern(70, 46);
    Picture dst(30, 10, 92); // 90 bytes of pixels, 2 of padding
    // Prefilled so that any write into a row's two padding bytes would show.
    std::fill(dst.bytes.begin(), dst.bytes.end(), quint8(0xAB));
    ASSERT_TRUE(DownscaleRgb24(src.bytes.data(), src.stride, dst.bytes.data(), dst.stride, 70, 46, 30, 10));
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(dst.bytes[size_t(y) * 92 + 90], 0xAB);
        EXPECT_EQ(dst.bytes[size_t(y) * 92 + 91], 0xAB);
    }
}

TEST(ThumbnailScaling, RefusesMissingBuffersSizesAndShortStrides)
{
    std::vector<quint8> src(70 * 46 * 3, 1);
    std::vector<quint8> dst(192 * 48, 7);
    // Each entry spoils one argument: a null buffer, a source stride one short of 70 * 3 = 210, a
    // destination stride one short of 64 * 3 = 192, or a zero or negative size.
    const struct
    {
        const quint8* src;
        int srcStride;
        quint8* dst;
        int dstStride, sw, sh, dw, dh;
    } bad[] = {
        {nullptr, 210, dst.data(), 192, 70, 46, 64, 48}, {src.data(), 210, nullptr, 192, 70, 46, 64, 48},
        {src.data(), 209, dst.data(), 192, 70, 46, 64, 48}, {src.data(), 210, dst.data(), 191, 70, 46, 64, 48},
        {src.data(), 210, dst.data(), 192, 0, 46, 64, 48}, {src.data(), 210, dst.data(), 192, 70, -1, 64, 48},
        {src.data(), 210, dst.data(), 192, 70, 46, 0, 48},
    };
    for (const auto& b : bad)
        EXPECT_FALSE(DownscaleRgb24(b.src, b.srcStride, b.dst, b.dstStride, b.sw, b.sh, b.dw, b.dh));
    // Every refused call leaves the destination untouched, not even partly written.
    EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](quint8 v) { return v == 7; }));
}

TEST(ThumbnailScaling, ClampToByteTruncatesAndClamps)
{
    // Within range the conversion truncates, so 12.99 gives 12 and 254.999 gives 254; values below
    // 0 and NaN give 0, and values above 255 give 255.
    const struct
    {
        float in;
        int out;
    } cases[] = {{-0.5f, 0}, {0.0f, 0}, {12.99f, 12}, {254.999f, 254}, {255.0f, 255}, {300.0f, 255},
                 {std::nanf(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampToByte(c.in), c.out) << c.in;
}

} // namespace
