#include "editing/LanePixels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// x * a / 255 for each of the four bytes of x, rounded as the raster engine's blending rounds it
// (its plain, SSE2 and AVX2 forms give the same bytes).
inline QRgb ByteMul(QRgb x, uint a)
{
    uint t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// Pixels of three bytes (red, green, blue) as opaque QRgb ones. Each but the last is read as four
// bytes (the next pixel's red one is there): one load and a byte swap instead of three loads.
inline void OpaqueOfThreeBytes(QRgb* out, const uchar* rgb, int n)
{
    int x = 0;
    for (; x + 1 < n; ++x, rgb += 3) {
        quint32 bytes;
        std::memcpy(&bytes, rgb, sizeof bytes);
        out[x] = 0xFF000000u | (__builtin_bswap32(bytes) >> 8);
    }
    out[x] = qRgb(rgb[0], rgb[1], rgb[2]);
}

#if defined(__x86_64__)
// The same four pixels at a time while the four bytes after them are still the span's (sixteen
// bytes read for their twelve), the rest as above.
__attribute__((target("ssse3"))) void OpaqueRowsOfThreeBytesSsse3(QRgb* line, qsizetype step, const uchar* in,
                                                                  qsizetype inStride, int width, int rows)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (int row = 0; row < rows; ++row, line += step, in += inStride) {
        int x = 0;
        for (; x + 6 <= width; x += 4) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), _mm_or_si128(_mm_shuffle_epi8(bytes, order), alpha));
        }
        OpaqueOfThreeBytes(line + x, in + 3 * x, width - x);
    }
}

// Asked once, with the processor read first: these are set while the program starts.
const bool kSsse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));

// Each colour that is not 0 replaces the pixel under it, eight at a time.
__attribute__((target("avx2"))) void OverSpanAvx2(QRgb* line, const QRgb* colours, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i colour = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i));
        const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
        const __m256i clear = _mm256_cmpeq_epi32(colour, zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i), _mm256_blendv_epi8(colour, under, clear));
    }
    for (; i < n; ++i)
        line[i] = colours[i] != 0 ? colours[i] : line[i];
}

const bool kAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

void OpaqueRowsOfThreeBytes(QRgb* line, qsizetype step, const uchar* in, qsizetype inStride, int width, int rows)
{
#if defined(__x86_64__)
    if (kSsse3) {
        OpaqueRowsOfThreeBytesSsse3(line, step, in, inStride, width, rows);
        return;
    }
#endif
    for (int row = 0; row < rows; ++row, line += step, in += inStride)
        OpaqueOfThreeBytes(line, in, width);
}

} // namespace

CLanePixels::CLanePixels(QImage& image, QPoint translation)
    // The painter holds the image's own pixels (a painted image is detached), which constBits
    // reads without detaching again.
    : m_bits(const_cast<uchar*>(image.constBits())), m_stride(image.bytesPerLine()), m_width(image.width()),
      m_height(image.height()), m_format(image.format()), m_translation(translation)
{
}

void CLanePixels::Fill(const QRect& given, QRgb opaque)
{
    const QRect rect = given.isValid() ? given : given.normalized();
    const int left = std::max(rect.left() + m_translation.x(), 0);
    const int right = std::min(rect.right() + m_translation.x(), m_width - 1);
    const int top = std::max(rect.top() + m_translation.y(), 0);
    const int bottom = std::min(rect.bottom() + m_translation.y(), m_height - 1);
    if (left > right || top > bottom)
        return;
    const QRgb pixel = opaque | 0xFF000000u;
    const int n = right - left + 1;
    QRgb* line = Line(top) + left;
    const qsizetype step = m_stride / static_cast<qsizetype>(sizeof(QRgb));
    // Most pieces are a few pixels across (frames, fade lines): a plain loop beats the set-up of a
    // wide fill at every row.
    if (n == 1) {
        for (int y = top; y <= bottom; ++y, line += step)
            *line = pixel;
    } else if (n <= 16) {
        for (int y = top; y <= bottom; ++y, line += step) {
            for (int i = 0; i < n; ++i)
                line[i] = pixel;
        }
    } else {
        for (int y = top; y <= bottom; ++y, line += step)
            std::fill(line, line + n, pixel);
    }
}

void CLanePixels::Box(const QRect& given, QRgb edge, QRgb inside)
{
    const QRect rect = (given.isValid() ? given : given.normalized()).translated(m_translation);
    const int left = std::max(rect.left(), 0);
    const int right = std::min(rect.right(), m_width - 1);
    const int top = std::max(rect.top(), 0);
    const int bottom = std::min(rect.bottom(), m_height - 1);
    if (left > right || top > bottom)
        return;
    const QRgb edgePixel = edge | 0xFF000000u;
    const QRgb insidePixel = inside | 0xFF000000u;
    // The rows between the edges: the left and right edges where the image holds them, the inside
    // between.
    const bool leftEdge = left == rect.left();
    const bool rightEdge = right == rect.right();
    const int from = leftEdge ? 1 : 0;
    const int n = right - left + 1;
    const int to = rightEdge ? n - 1 : n;
    QRgb* line = Line(top) + left;
    const qsizetype step = m_stride / static_cast<qsizetype>(sizeof(QRgb));
    for (int y = top; y <= bottom; ++y, line += step) {
        if (y == rect.top() || y == rect.bottom()) {
            for (int i = 0; i < n; ++i)
                line[i] = edgePixel;
            continue;
        }
        if (leftEdge)
            line[0] = edgePixel;
        for (int i = from; i < to; ++i)
            line[i] = insidePixel;
        if (rightEdge)
            line[n - 1] = edgePixel;
    }
}

void CLanePixels::Rectangle(int left, int top, int right, int bottom, QRgb pen, const QRgb* brush)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    const bool inside = right - left > 2 && bottom - top > 2;
    if (brush && inside) {
        Box(QRect(left, top, right - left, bottom - top), pen, *brush);
        return;
    }
    if (!inside) {
        Fill(QRect(left, top, right - left, bottom - top), pen);
        return;
    }
    Fill(QRect(left, top, right - left, 1), pen);
    Fill(QRect(left, bottom - 1, right - left, 1), pen);
    Fill(QRect(left, top + 1, 1, bottom - top - 2), pen);
    Fill(QRect(right - 1, top + 1, 1, bottom - top - 2), pen);
}

CLanePixels::Placed CLanePixels::Place(QPoint at, const QImage& picture, const QRect& part) const
{
    const QRect source = part & picture.rect();
    const QPoint shift = at - part.topLeft() + m_translation;
    Placed placed;
    placed.shown = source.translated(shift) & QRect(0, 0, m_width, m_height);
    if (placed.shown.isEmpty())
        return placed;
    placed.x0 = placed.shown.left() - shift.x();
    placed.in = picture.constBits() + (placed.shown.top() - shift.y()) * picture.bytesPerLine();
    return placed;
}

bool CLanePixels::Copy(QPoint at, const QImage& picture, const QRect& part)
{
    const QImage::Format from = picture.format();
    const bool same = from == m_format && from == QImage::Format_RGB32;
    if (!same && from != QImage::Format_RGB888)
        return false;
    const auto [shown, x0, placedIn] = Place(at, picture, part);
    if (shown.isEmpty())
        return true;
    const int width = shown.width();
    const qsizetype inStride = picture.bytesPerLine();
    const uchar* in = placedIn;
    QRgb* line = Line(shown.top()) + shown.left();
    const qsizetype step = m_stride / static_cast<qsizetype>(sizeof(QRgb));
    if (same) {
        for (int y = shown.top(); y <= shown.bottom(); ++y, in += inStride, line += step)
            std::memcpy(line, reinterpret_cast<const QRgb*>(in) + x0, static_cast<std::size_t>(width) * sizeof(QRgb));
    } else {
        OpaqueRowsOfThreeBytes(line, step, in + 3 * x0, inStride, width, shown.height());
    }
    return true;
}

bool CLanePixels::Blend(QPoint at, const QImage& picture, const QRect& part)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const auto [shown, x0, firstLine] = Place(at, picture, part);
    if (shown.isEmpty())
        return true;
    const int width = shown.width();
    const qsizetype inStride = picture.bytesPerLine();
    const uchar* inLine = firstLine;
    for (int y = shown.top(); y <= shown.bottom(); ++y, inLine += inStride) {
        QRgb* line = Line(y) + shown.left();
        const auto* in = reinterpret_cast<const QRgb*>(inLine) + x0;
        for (int x = 0; x < width; ++x) {
            const QRgb s = in[x];
            if (s >= 0xFF000000u)
                line[x] = s;
            else if (s != 0)
                line[x] = s + ByteMul(line[x], qAlpha(~s));
        }
    }
    return true;
}

void CLanePixels::OverRow(int x, int y, const QRgb* colours, int n, RowClear clear)
{
    y += m_translation.y();
    x += m_translation.x();
    if (y < 0 || y >= m_height)
        return;
    const int from = std::max(x, 0);
    const int to = std::min(x + n, m_width);
    if (to <= from)
        return;
    QRgb* line = Line(y) + from;
    const QRgb* in = colours + (from - x);
    if (clear == RowClear::None) {
        std::memcpy(line, in, static_cast<std::size_t>(to - from) * sizeof(QRgb));
        return;
    }
#if defined(__x86_64__)
    if (kAvx2) {
        OverSpanAvx2(line, in, to - from);
        return;
    }
#endif
    for (int i = 0; i < to - from; ++i)
        line[i] = in[i] != 0 ? in[i] : line[i];
}
