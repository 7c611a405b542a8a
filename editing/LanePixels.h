#pragma once
// The pixels of the scratch image a lane of the tracks view is drawn into (see CTrackPainter),
// written straight as the raster engine writes them for a painter on that image that draws
// unclipped and at most translated: fills in opaque colours, unscaled copies of opaque pictures,
// premultiplied pictures laid over in the engine's own arithmetic, and rows of columns that are
// either clear or opaque. A lane takes thousands of such small pieces a repaint, and the engine's
// set-up of each costs far more than its pixels.
//
// Coordinates are the painter's: the translation is added here, and every write is cut at the
// image's edges. The image must be of 32-bit pixels (RGB32 or ARGB32 premultiplied) and, for the
// pictures laid over, opaque wherever they land (a lane's stripes cover it first).
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

class CLanePixels
{
public:
    CLanePixels() = default;
    // The image's own pixels: it must already be painted on (detached), and outlive this.
    CLanePixels(QImage& image, QPoint translation);

    QPoint Translation() const { return m_translation; }

    // The rectangle in an opaque colour (its alpha is taken as 255).
    void Fill(const QRect& rect, QRgb opaque);
    // The rectangle's one-pixel outline in the edge colour and its inside in the other (both
    // opaque), in one pass over its rows.
    void Box(const QRect& rect, QRgb edge, QRgb inside);
    // What the painter draws for a rectangle by its corners (left, top) and (right, bottom), both
    // exclusive, with a solid opaque pen of at most a pixel and an opaque solid brush or none (see
    // the tracks view's DrawRectangle): the outline on the pixels just inside them, the brush inside.
    void Rectangle(int left, int top, int right, int bottom, QRgb pen, const QRgb* brush);
    // The part of a picture, unscaled, its top left at the point: pictures of the image's own
    // format as they are, three bytes a pixel (red, green, blue) as opaque pixels of those colours.
    // False (nothing written) for other formats.
    bool Copy(QPoint at, const QImage& picture, const QRect& part);
    // The part of a premultiplied picture laid over the pixels there (source over); false (nothing
    // written) for a picture of another format.
    bool Blend(QPoint at, const QImage& picture, const QRect& part);
    // Row y from x on: each of the n colours that is not 0 (every other one opaque) replaces the
    // pixel under it, as a premultiplied row of them drawn there would; None when the caller knows
    // that no colour is 0.
    enum class RowClear { Some, None };
    void OverRow(int x, int y, const QRgb* colours, int n, RowClear clear = RowClear::Some);

private:
    QRgb* Line(int y) const { return reinterpret_cast<QRgb*>(m_bits + y * m_stride); }
    // Where the part of a picture put at the point lands, cut at the image's edges: the rectangle
    // shown, the picture's first column and the start of its first row there.
    struct Placed
    {
        QRect shown;
        int x0 = 0;
        const uchar* in = nullptr;
    };
    Placed Place(QPoint at, const QImage& picture, const QRect& part) const;

    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    QImage::Format m_format = QImage::Format_Invalid;
    QPoint m_translation;
};
