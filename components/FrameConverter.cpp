/*
 * Converts a decoded FFmpeg frame into packed R, G, B bytes in one of two ways. ToRgb24 scales the
 * whole frame with one cached scaler context into an aligned temporary frame, then copies its rows
 * without padding. ToAreaReducedRgb24 converts the frame at its own size, kBandRows rows at a
 * time, into one reusable band buffer, and feeds each row to the area downscaler. Full-size bands
 * and the shorter last band each keep their own context, so every band after the first reuses one
 * already built. Both paths turn "J" formats into a plain format with full range, and map the
 * frame's colour space to scaler coefficients.
 */
#include "components/FrameConverter.h"

#include "components/MediaLimits.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// The full-range "J" formats are deprecated in the scaler; it wants the plain format and the range
// told separately.
AVPixelFormat PlainFormat(AVPixelFormat format, bool& fullRange)
{
    // Formats other than the five "J" ones pass through and leave fullRange as the caller set it
    // from color_range. For example, YUVJ420P with an unspecified range gives YUV420P with
    // fullRange true.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: fullRange = true; return AV_PIX_FMT_YUV411P;
    default: return format;
    }
}

// Unspecified or unlisted colour spaces fall back to BT.601 coefficients. Both BT.2020 variants
// share one coefficient set.
int ColourSpace(const AVFrame& frame)
{
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default: return SWS_CS_ITU601;
    }
}

} // namespace

// sws_freeContext does nothing for a null context, so contexts that were never built are fine
// here.
CFrameConverter::~CFrameConverter()
{
    sws_freeContext(m_sws);
    sws_freeContext(m_bands.sws);
    sws_freeContext(m_lastBand.sws);
}

bool CFrameConverter::Prepare(BandConverter& band, const AVFrame& frame, int source, bool fullRange, int rows)
{
    const int colourSpace = ColourSpace(frame);
    // When all six settings match what the context was last built for, nothing is rebuilt,
    // including its colour tables.
    if (band.sws && band.width == frame.width && band.rows == rows && band.format == source
        && band.colourSpace == colourSpace && band.fullRange == fullRange)
        return true;
    // No accurate rounding, so that the scaler's fast converters apply.
    band.sws = sws_getCachedContext(band.sws, frame.width, rows, AVPixelFormat(source), frame.width, rows,
                                    AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    band.format = -1; // set up again next time, should this fail
    if (!band.sws)
        return false;
    // Destination is the default coefficients at full range (1). Brightness is 0, and contrast and
    // saturation are 1 << 16, which is 1.0 in the scaler's 16.16 fixed point.
    sws_setColorspaceDetails(band.sws, sws_getCoefficients(colourSpace), fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    band.width = frame.width;
    band.rows = rows;
    band.format = source;
    band.colourSpace = colourSpace;
    band.fullRange = fullRange;
    return true;
}

HRESULT CFrameConverter::ToAreaReducedRgb24(const AVFrame& frame, int width, int height, std::uint8_t* out, int stride)
{
    // stride / 3 < width rejects rows too short for width x 3 bytes. With width 100, a stride of
    // 299 gives 99 and is refused, while 300 is accepted.
    if (!out || frame.width < 1 || frame.height < 1 || frame.width > MediaLimits::kMaxSide
        || frame.height > MediaLimits::kMaxSide || frame.format < 0 || width < 1 || height < 1 || width > frame.width
        || height > frame.height || stride / 3 < width)
        return E_BADFORMAT;
    bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source = PlainFormat(AVPixelFormat(frame.format), fullRange);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(source);
    if (!desc || !sws_isSupportedInput(source))
        return E_BADFORMAT;
    // The band holds kBandRows full-width rows. A 1920-wide frame gives 5760 bytes a row and
    // 184320 bytes in all, reused across calls.
    const size_t bandRowBytes = size_t(frame.width) * 3;
    try {
        m_band.resize(bandRowBytes * kBandRows);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The downscaler must be started before any row is added. A false Start is reported as out of
    // memory.
    if (!m_downscaler.Start(frame.width, frame.height, out, stride, width, height))
        return E_OUTOFMEMORY;

    const bool palette = (desc->flags & AV_PIX_FMT_FLAG_PAL) != 0;
    // For a height of 100, the bands start at 0, 32 and 64 with 32 rows each on m_bands, then at
    // 96 with 4 rows on m_lastBand.
    for (int top = 0; top < frame.height; top += kBandRows) {
        const int rows = std::min(kBandRows, frame.height - top);
        BandConverter& converter = rows == kBandRows ? m_bands : m_lastBand;
        if (!Prepare(converter, frame, source, fullRange, rows))
            return E_FAIL;
        // Each plane from the band's first row; chroma planes have fewer rows, and a palette
        // stays whole.
        const std::uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
        for (int p = 0; p < 4 && frame.data[p]; ++p) {
            // Chroma planes start at top >> log2_chroma_h. For 4:2:0 the shift is 1, so the band
            // at top 64 reads chroma from row 32. Because kBandRows is a multiple of the
            // subsampling, this is exact.
            const int shift = (p == 1 || p == 2) && !palette ? desc->log2_chroma_h : 0;
            // Plane 1 of a palette format is the palette itself, so it is never offset by rows.
            planes[p] = palette && p == 1 ? frame.data[p]
                                          : frame.data[p] + ptrdiff_t(frame.linesize[p]) * (top >> shift);
        }
        std::uint8_t* band[1] = {m_band.data()};
        const int bandStride[1] = {int(bandRowBytes)};
        // Each band is scaled as a whole picture of rows rows starting at slice 0, matching how
        // its context was built. Output height must equal rows.
        if (sws_scale(converter.sws, planes, frame.linesize, 0, rows, band, bandStride) != rows)
            return E_FAIL;
        // Rows go to the downscaler top to bottom, in order.
        for (int row = 0; row < rows; ++row)
            m_downscaler.AddRow(m_band.data() + bandRowBytes * size_t(row));
    }
    // IsComplete checks that the downscaler received every row it expected.
    return m_downscaler.IsComplete() ? S_OK : E_FAIL;
}

// BufferSize returns -1 for a target side outside 1..kMaxSide or an oversize product, which
// refuses the call.
HRESULT CFrameConverter::ToRgb24(const AVFrame& frame, int width, int height, std::vector<std::uint8_t>& out)
{
    const int size = MediaLimits::BufferSize(width, height, 3);
    if (size < 0 || frame.width < 1 || frame.height < 1 || frame.width > MediaLimits::kMaxSide
        || frame.height > MediaLimits::kMaxSide || frame.format < 0)
        return E_BADFORMAT;
    bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source = PlainFormat(AVPixelFormat(frame.format), fullRange);
    if (!sws_isSupportedInput(source))
        return E_BADFORMAT;

    // sws_getCachedContext reuses m_sws when size, format and flags are unchanged. Accurate
    // rounding is asked for here, unlike the band path.
    m_sws = sws_getCachedContext(m_sws, frame.width, frame.height, source, width, height, AV_PIX_FMT_RGB24,
                                 SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!m_sws)
        return E_FAIL;
    const int* coefficients = sws_getCoefficients(ColourSpace(frame));
    sws_setColorspaceDetails(m_sws, coefficients, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);

    // Scale into an aligned frame (the scaler's fast paths want aligned rows), then pack the rows.
    AVFrame* rgb = av_frame_alloc();
    if (!rgb)
        return E_OUTOFMEMORY;
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = width;
    rgb->height = height;
    HRESULT hr = S_OK;
    // The buffer is 32-byte aligned, so rgb->linesize[0] may exceed width x 3.
    if (av_frame_get_buffer(rgb, 32) < 0) {
        hr = E_OUTOFMEMORY;
    } else if (sws_scale(m_sws, frame.data, frame.linesize, 0, frame.height, rgb->data, rgb->linesize) != height) {
        hr = E_FAIL;
    } else {
        // out is resized only on success, so any failure leaves it unchanged. A width of 100
        // copies 300 bytes a row, whatever the padded linesize.
        out.resize(size_t(size));
        const size_t row = size_t(width) * 3;
        for (int y = 0; y < height; ++y)
            std::memcpy(out.data() + row * size_t(y), rgb->data[0] + ptrdiff_t(rgb->linesize[0]) * y, row);
    }
    // The temporary frame is freed on every path after it was allocated.
    av_frame_free(&rgb);
    return hr;
}
