// The thumbnails' area-weighted reduction done fast (integer weights, frames converted a band of
// rows at a time) against the way it was first done, kept here as the reference: the whole frame
// turned into R, G, B with the scaler's most exact settings, then the box filter in single
// precision. Equal within rounding on pictures like those of real movies.
#include "components/AreaDownscaler.h"
#include "components/FrameConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace {

// ---- the reference: the box filter as it was (sources and destinations of packed rows)

struct Cell
{
    // Running sums for one destination pixel: each channel adds source values times the part of
    // the source pixel that falls inside it, and weight adds those parts alone, so the average is
    // channel over weight.
    float channel[3] = {0.0f, 0.0f, 0.0f};
    float weight = 0.0f;
};

// Adds one packed R, G, B pixel at the given weight. The sums are taken in double but stored back
// in float after every addition, which keeps the reference in single precision. Weights under
// 0.001 are dropped: with equal sizes each column's end lands exactly on the next pixel, which
// would otherwise be added with a weight of zero.
void AddPixel(const std::uint8_t* pixel, Cell& cell, double weight)
{
    if (weight < 0.001)
        return;
    for (int c = 0; c < 3; ++c)
        cell.channel[c] = static_cast<float>(cell.channel[c] + pixel[c] * weight);
    cell.weight = static_cast<float>(cell.weight + weight);
}

// Spreads one source row over the dw cells of a destination row. Column c covers source x from
// c·sw/dw to (c+1)·sw/dw. For sw = 720 and dw = 64 the step is 11.25, so column 0 takes pixels 0
// to 10 whole and pixel 11 at 0.25, and column 1 takes pixel 11 at 0.75. Every weight is also
// multiplied by the row's weight.
void AddRow(const std::uint8_t* row, int sw, Cell* cells, int dw, double rowWeight)
{
    if (rowWeight < 0.001)
        return;
    const double stepX = double(sw) / dw;
    double x0 = 0.0;
    for (int column = 0; column < dw; ++column) {
        double x1 = x0 + stepX;
        // The last column ends exactly at sw, which would index one pixel past the row; pulling it
        // back by 0.001 keeps j1 at sw - 1 and costs that pixel a thousandth of its weight.
        if (x1 >= sw)
            x1 = sw - 0.001;
        const int j0 = int(x0);
        const int j1 = int(x1);
        // Both ends in one source pixel: that pixel takes the whole step. With 64 columns from 64
        // pixels this is the last column, where x0 = 63 and the clamped x1 = 63.999.
        if (j0 == j1) {
            AddPixel(row + 3 * j0, cells[column], stepX * rowWeight);
        } else {
            AddPixel(row + 3 * j0, cells[column], ((j0 + 1) - x0) * rowWeight);
            for (int j = j0 + 1; j < j1; ++j)
                AddPixel(row + 3 * j, cells[column], rowWeight);
            AddPixel(row + 3 * j1, cells[column], (x1 - j1) * rowWeight);
        }
        // Each column starts where the previous one ended, so neighbouring columns share their
        // boundary and no part of the row is counted twice or skipped.
        x0 = x1;
    }
}

// The box filter on a packed R, G, B picture of sw × sh without padding, reduced to dw × dh. Rows
// are split as AddRow splits columns, and each source row enters a destination row with the part
// of its height that falls there, so a pixel's weight is its share across times its share down.
std::vector<std::uint8_t> ReferenceBoxFilter(const std::vector<std::uint8_t>& source, int sw, int sh, int dw, int dh)
{
    std::vector<Cell> cells(size_t(dw) * dh);
    const double stepY = double(sh) / dh;
    double y0 = 0.0;
    for (int row = 0; row < dh; ++row) {
        double y1 = y0 + stepY;
        // The same clamp as for columns: the last destination row stops a thousandth short of sh
        // so that i1 stays a valid source row.
        if (y1 >= sh)
            y1 = sh - 0.001;
        const int i0 = int(y0);
        const int i1 = int(y1);
        Cell* line = cells.data() + size_t(row) * dw;
        const auto sourceRow = [&](int i) { return source.data() + size_t(i) * sw * 3; };
        if (i0 == i1) {
            AddRow(sourceRow(i0), sw, line, dw, stepY);
        } else {
            AddRow(sourceRow(i0), sw, line, dw, (i0 + 1) - y0);
            for (int i = i0 + 1; i < i1; ++i)
                AddRow(sourceRow(i), sw, line, dw, 1.0);
            AddRow(sourceRow(i1), sw, line, dw, y1 - i1);
        }
        y0 = y1;
    }
    // Each cell's average is truncated toward zero rather than rounded, so it can sit one level
    // under a rounded result; a cell that received no weight gives 0.
    std::vector<std::uint8_t> out(size_t(dw) * dh * 3);
    for (size_t i = 0; i < cells.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const float value = cells[i].weight > 0.0f ? cells[i].channel[c] / cells[i].weight : 0.0f;
            out[3 * i + c] = std::uint8_t(value < 0.0f ? 0 : value > 255.0f ? 255 : int(value));
        }
    }
    return out;
}

// Largest and mean absolute difference per byte between two pictures of the same layout.
struct Difference
{
    int largest = 0;
    double mean = 0.0; // of the absolute differences
};

// Compares byte by byte up to the shorter length but divides by a's size; for a = {10, 20} and b =
// {11, 20} the largest difference is 1 and the mean 0.5. An empty a gives zeros.
Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    Difference d;
    double sum = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int step = std::abs(int(a[i]) - int(b[i]));
        d.largest = std::max(d.largest, step);
        sum += step;
    }
    d.mean = a.empty() ? 0.0 : sum / double(a.size());
    return d;
}

// ---- the integer filter on R, G, B pictures: the same areas, so within one level

TEST(AreaDownscaler, MatchesTheBoxFilterWithinOneLevel)
{
    // Source sizes reduced to destination sizes: equal sizes, whole steps, fractional steps, steps
    // that leave a sliver of a pixel at the end, and a single destination column of 7 source
    // pixels.
    const struct
    {
        const char* name;
        int sw, sh, dw, dh;
    } cases[] = {
        {"the thumbnail's own size", 64, 48, 64, 48},
        {"two by two blocks", 128, 96, 64, 48},
        {"steps of 11.25 by 12", 720, 576, 64, 48},
        {"a row and a column more", 65, 49, 64, 48},
        {"steps of 30 by 22.5", 1920, 1080, 64, 48},
        {"odd sizes both ways", 641, 479, 64, 48},
        {"a wide strip", 1000, 50, 64, 48},
        {"one column", 7, 300, 1, 48},
    };
    // A fixed seed, so every run tests the same pictures.
    std::mt19937 random(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocks of 5 × 3 pixels alternate between 40 and 180, each channel 20 above the one
        // before, plus noise of 0 to 29; the largest value is 180 + 40 + 29 = 249, so nothing
        // wraps.
        std::vector<std::uint8_t> source(size_t(c.sw) * c.sh * 3);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x)
                for (int k = 0; k < 3; ++k)
                    source[(size_t(y) * c.sw + x) * 3 + k] =
                        std::uint8_t(((x / 5 + y / 3) % 2 ? 180 : 40) + k * 20 + int(random() % 30));
        // Filled with 0xAB so that a destination byte the downscaler never writes shows up as a
        // large difference.
        std::vector<std::uint8_t> fast(size_t(c.dw) * c.dh * 3, 0xAB);
        CAreaDownscaler downscaler;
        // Source size, destination buffer, destination stride in bytes and destination size, in
        // that order.
        ASSERT_TRUE(downscaler.Start(c.sw, c.sh, fast.data(), c.dw * 3, c.dw, c.dh));
        // Rows go in top to bottom, one call each; the downscaler must not report itself complete
        // before the last row is in.
        for (int y = 0; y < c.sh; ++y) {
            EXPECT_FALSE(downscaler.IsComplete()) << "complete before row " << y;
            downscaler.AddRow(source.data() + size_t(y) * c.sw * 3);
        }
        EXPECT_TRUE(downscaler.IsComplete());
        const Difference d = Compare(fast, ReferenceBoxFilter(source, c.sw, c.sh, c.dw, c.dh));
        EXPECT_LE(d.largest, 1) << "the same areas, weighed in 1/256 of a pixel and rounded";
    }
}

TEST(AreaDownscaler, RefusesWhatIsNoReduction)
{
    std::vector<std::uint8_t> out(64 * 48 * 3);
    CAreaDownscaler downscaler;
    // Each call must fail: a source narrower or lower than the destination, a stride one byte
    // short of a destination row, a null destination and a destination of no width.
    EXPECT_FALSE(downscaler.Start(63, 48, out.data(), 64 * 3, 64, 48)) << "narrower than the destination";
    EXPECT_FALSE(downscaler.Start(64, 47, out.data(), 64 * 3, 64, 48)) << "lower than the destination";
    EXPECT_FALSE(downscaler.Start(64, 48, out.data(), 64 * 3 - 1, 64, 48)) << "a stride shorter than a row";
    EXPECT_FALSE(downscaler.Start(64, 48, nullptr, 64 * 3, 64, 48));
    EXPECT_FALSE(downscaler.Start(64, 48, out.data(), 0, 0, 48));
    // No Start succeeded, so the downscaler is still unstarted.
    EXPECT_FALSE(downscaler.IsComplete());
    const std::uint8_t row[64 * 3] = {};
    downscaler.AddRow(row); // ignored: nothing started
    EXPECT_FALSE(downscaler.IsComplete());
}

// ---- decoded frames: band-wise fast conversion and integer filter against the reference

// A frame of the format, width x height, like a real picture: a gentle ramp, sharp-edged squares
// of 8 pixels, moderate colour patches and a little noise.
AVFrame* MakeFrame(AVPixelFormat format, int width, int height, bool fullRange, unsigned seed)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    // Allocates the planes the format needs with rows aligned to 32 bytes; a row's linesize may
    // therefore exceed its width, which is why every write below indexes rows through linesize. On
    // failure the frame is freed and null returned.
    if (av_frame_get_buffer(frame, 32) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    // Seeded per frame, and luma and chroma draw from it in the order the loops visit pixels, so
    // the same arguments always give the same frame.
    std::mt19937 random(seed);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    // Squares of 8 × 8 alternate between 70 and 165, a ramp adds from -20 at the left to nearly
    // +20 at the right, and noise adds -3 to +3; at x = 0, y = 0 the value is 50 plus noise.
    const auto luma = [&](int x, int y) {
        return std::clamp(((x / 8 + y / 8) % 2 ? 165 : 70) + (x * 40) / width - 20 + int(random() % 7) - 3, 0, 255);
    };
    // Patches of 37 × 29 luma pixels step through 98, 128 and 158, the second chroma channel (sign
    // -1) the other way round, with noise of -2 to +2.
    const auto chroma = [&](int x, int y, int sign) {
        return std::clamp(128 + sign * ((x / 37 + y / 29) % 3 - 1) * 30 + int(random() % 5) - 2, 0, 255);
    };
    // Paletted formats hold 256 opaque 32-bit entries in data[1] and the pixels as indices in
    // data[0]; the luma pattern serves as the index.
    if (desc->flags & AV_PIX_FMT_FLAG_PAL) {
        // 256 colours of a ramp; the picture indexes them in squares.
        auto* palette = reinterpret_cast<std::uint32_t*>(frame->data[1]);
        for (int i = 0; i < 256; ++i)
            palette[i] = 0xFF000000u | std::uint32_t(i) << 16 | std::uint32_t(255 - i) << 8 | std::uint32_t(i / 2);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame->data[0][y * frame->linesize[0] + x] = std::uint8_t(luma(x, y));
        return frame;
    }
    // Packed R, G, B formats such as BGR24: three bytes a pixel, the channels at luma - 30, luma
    // and luma + 30, clamped.
    if (!(desc->flags & AV_PIX_FMT_FLAG_PLANAR) && (desc->flags & AV_PIX_FMT_FLAG_RGB)) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    frame->data[0][y * frame->linesize[0] + 3 * x + k] = std::uint8_t(std::clamp(luma(x, y) + 30 * k - 30, 0, 255));
        return frame;
    }
    // Chroma plane sides rounded up: -((-w) >> s) is the ceiling of w / 2^s, so a width of 720 at
    // 4:1:1 gives 180 and an odd width of 641 at 4:2:0 would give 321.
    const int cw = -((-width) >> desc->log2_chroma_w);
    const int ch = -((-height) >> desc->log2_chroma_h);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = std::uint8_t(luma(x, y));
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            // Each chroma sample takes the pattern's value at the top-left luma pixel it covers.
            const int lx = x << desc->log2_chroma_w;
            const int ly = y << desc->log2_chroma_h;
            // NV12 interleaves both chroma channels in data[1], two bytes a sample; the planar
            // formats keep them in data[1] and data[2].
            if (format == AV_PIX_FMT_NV12) {
                frame->data[1][y * frame->linesize[1] + 2 * x] = std::uint8_t(chroma(lx, ly, 1));
                frame->data[1][y * frame->linesize[1] + 2 * x + 1] = std::uint8_t(chroma(lx, ly, -1));
            } else {
                frame->data[1][y * frame->linesize[1] + x] = std::uint8_t(chroma(lx, ly, 1));
                frame->data[2][y * frame->linesize[2] + x] = std::uint8_t(chroma(lx, ly, -1));
            }
        }
    }
    return frame;
}

TEST(AreaReducedFrames, EqualTheFullSizeConversionAndBoxFilterWithinRounding)
{
    const struct
    {
        const char* name;
        AVPixelFormat format;
        int width, height;
        bool fullRange;
    } cases[] = {
        {"MPEG-4's 4:2:0 at 640 x 480", AV_PIX_FMT_YUV420P, 640, 480, false},
        {"4:2:0 at 1920 x 1080", AV_PIX_FMT_YUV420P, 1920, 1080, false},
        {"Motion-JPEG's full-range 4:2:0", AV_PIX_FMT_YUVJ420P, 720, 576, true},
        {"Motion-JPEG's full-range 4:2:2", AV_PIX_FMT_YUVJ422P, 720, 576, true},
        {"4:4:4", AV_PIX_FMT_YUV444P, 640, 480, false},
        {"4:1:1 (four columns a chroma sample)", AV_PIX_FMT_YUV411P, 720, 480, false},
        {"interleaved chroma, bands of the second plane", AV_PIX_FMT_NV12, 640, 480, false},
        {"raw B, G, R", AV_PIX_FMT_BGR24, 640, 480, false},
        {"a palette, which bands must not move", AV_PIX_FMT_PAL8, 320, 240, false},
        {"a last band shorter than the rest", AV_PIX_FMT_YUV420P, 640, 470, false},
        {"the smallest size reduced this way", AV_PIX_FMT_YUV420P, 512, 384, false},
    };
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seed 3 for every case.
        AVFrame* frame = MakeFrame(c.format, c.width, c.height, c.fullRange, 3);
        ASSERT_NE(frame, nullptr);
        // The reference: the whole frame converted to R, G, B, then the box filter above reduces
        // it to 64 × 48.
        CFrameConverter exact;
        std::vector<std::uint8_t> full;
        ASSERT_EQ(exact.ToRgb24(*frame, c.width, c.height, full), S_OK);
        const std::vector<std::uint8_t> reference = ReferenceBoxFilter(full, c.width, c.height, kWidth, kHeight);

        // A converter of its own, so the reduced path shares no scaling state with the reference.
        CFrameConverter fast;
        std::vector<std::uint8_t> reduced(kWidth * kHeight * 3, 0xAB);
        // Twice: the second run reuses the converter's scaling contexts and buffers.
        for (int run = 0; run < 2; ++run) {
            // Destination rows packed at kWidth × 3 bytes.
            ASSERT_EQ(fast.ToAreaReducedRgb24(*frame, kWidth, kHeight, reduced.data(), kWidth * 3), S_OK);
            const Difference d = Compare(reduced, reference);
            // Up to 4 levels on any byte, but no more than 1 on average over the thumbnail.
            EXPECT_LE(d.largest, 4) << "per channel, run " << run;
            EXPECT_LE(d.mean, 1.0) << "on average, run " << run;
        }
        av_frame_free(&frame);
    }
}

TEST(AreaReducedFrames, RefusesSizesItCannotReduceTo)
{
    AVFrame* frame = MakeFrame(AV_PIX_FMT_YUV420P, 64, 48, false, 1);
    ASSERT_NE(frame, nullptr);
    CFrameConverter converter;
    std::vector<std::uint8_t> out(128 * 96 * 3);
    // A destination larger than the 64 × 48 source is no reduction.
    EXPECT_EQ(converter.ToAreaReducedRgb24(*frame, 128, 96, out.data(), 128 * 3), E_BADFORMAT) << "larger";
    EXPECT_EQ(converter.ToAreaReducedRgb24(*frame, 64, 48, out.data(), 64 * 3 - 1), E_BADFORMAT) << "short rows";
    EXPECT_EQ(converter.ToAreaReducedRgb24(*frame, 64, 48, nullptr, 64 * 3), E_BADFORMAT);
    // Equal sizes count as a reduction, as they do for the downscaler itself.
    EXPECT_EQ(converter.ToAreaReducedRgb24(*frame, 64, 48, out.data(), 64 * 3), S_OK);
    av_frame_free(&frame);
}

} // namespace
