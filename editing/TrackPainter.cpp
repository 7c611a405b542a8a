#include "editing/TrackPainter.h"

#include "editing/LanePixels.h"
#include "editing/ThumbnailSource.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/ThumbnailSteps.h"
#include "model/project/Track.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr quint32 kMovieFlag = 0x10000;
constexpr quint32 kLiveFlag = 0x20000;

// Far outside any pane, yet small enough for the raster engine's fixed-point coordinates.
constexpr int kFarX = 1 << 22;

int ClampX(qint64 x) { return static_cast<int>(std::clamp<qint64>(x, -kFarX, kFarX)); }

// Up to this many columns of a name's picture are laid over a lane's scratch pixel by pixel.
constexpr int kNameColumnsWritten = 6;

// Up to this width a filled box is drawn as two fills rather than five.
constexpr int kNarrowBox = 16;

// A pen drawn as fills (see DrawRectangle) in an opaque colour.
bool IsOpaqueFillPen(const QPen& pen)
{
    return pen.style() == Qt::SolidLine && pen.widthF() <= 1.0 && pen.color().alpha() == 255;
}

bool IsOpaqueSolid(const QBrush& brush)
{
    return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
}

// The scratch image a lane is being drawn into on this thread, with the painter on it: fills
// and copies through that painter, while it draws unclipped, are written straight into its pixels
// as the raster engine would write them. A lane takes thousands of small fills a repaint, and the
// engine's set-up of each costs far more than its pixels.
struct ScratchTarget
{
    const QPainter* painter = nullptr;
    CLanePixels pixels;
};
thread_local ScratchTarget* t_scratch = nullptr;

// The scratch's pixels when the painter is the scratch's, draws unclipped and at most translates
// (by the translation they were set up with); else null, and the raster engine must draw.
CLanePixels* DirectTarget(const QPainter& painter)
{
    if (!t_scratch || t_scratch->painter != &painter || painter.hasClipping())
        return nullptr;
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate
        || QPoint(qRound(transform.dx()), qRound(transform.dy())) != t_scratch->pixels.Translation())
        return nullptr;
    return &t_scratch->pixels;
}

// False (nothing written) where DirectTarget gives no image.
bool FillDirect(QPainter& painter, const QRect& rect, QRgb opaque)
{
    CLanePixels* pixels = DirectTarget(painter);
    if (!pixels)
        return false;
    pixels->Fill(rect, opaque);
    return true;
}

// Copies the part of an opaque picture, unscaled, with its top left at the point, straight into
// the scratch's pixels (see CLanePixels::Copy). False (nothing written) where FillDirect would be,
// or for other formats.
bool CopyDirect(QPainter& painter, QPoint at, const QImage& picture, const QRect& part)
{
    CLanePixels* pixels = DirectTarget(painter);
    return pixels && pixels->Copy(at, picture, part);
}

// A fill in an opaque colour, straight into the image where FillDirect can.
void FillOpaque(QPainter& painter, const QRect& rect, const QColor& color)
{
    if (color.alpha() != 255 || !FillDirect(painter, rect, color.rgb()))
        painter.fillRect(rect, color);
}

void FillBrush(QPainter& painter, const QRect& rect, const QBrush& brush)
{
    if (IsOpaqueSolid(brush))
        FillOpaque(painter, rect, brush.color());
    else
        painter.fillRect(rect, brush);
}

// A rectangle as the platform's outline-and-fill call takes it: corners (left, top) and
// (right, bottom) exclusive, the outline in the pen on the pixels just inside them, the inside in
// the brush. A solid one-pixel outline is four fills, by far the fastest way the raster engine has.
void DrawRectangle(QPainter& painter, int left, int top, int right, int bottom)
{
    if (right - left < 1 || bottom - top < 1)
        return;
    const QPen& pen = painter.pen();
    const QBrush& brush = painter.brush();
    if (pen.style() == Qt::NoPen) {
        if (brush.style() != Qt::NoBrush)
            FillBrush(painter, QRect(left, top, right - left, bottom - top), brush);
        return;
    }
    if (pen.style() != Qt::SolidLine || pen.widthF() > 1.0) {
        painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        return;
    }
    const QColor color = pen.color();
    // Two pixels or less across: the outline is all there is, and one fill draws it.
    if ((right - left <= 2 || bottom - top <= 2) && color.alpha() == 255) {
        FillOpaque(painter, QRect(left, top, right - left, bottom - top), color);
        return;
    }
    // A narrow filled box: the outline's colour over it all and the inside over that, two fills
    // where the edges would take four more, at the price of painting a few inner pixels twice.
    if (IsOpaqueSolid(brush) && color.alpha() == 255 && right - left <= kNarrowBox) {
        FillOpaque(painter, QRect(left, top, right - left, bottom - top), color);
        FillOpaque(painter, QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), brush.color());
        return;
    }
    if (brush.style() != Qt::NoBrush && right - left > 2 && bottom - top > 2)
        FillBrush(painter, QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), brush);
    FillOpaque(painter, QRect(left, top, right - left, 1), color);
    FillOpaque(painter, QRect(left, bottom - 1, right - left, 1), color);
    FillOpaque(painter, QRect(left, top, 1, bottom - top), color);
    FillOpaque(painter, QRect(right - 1, top, 1, bottom - top), color);
}

// One-pixel lines and shape edges whatever the painter's scale, through the fast cosmetic stroker.
QPen Cosmetic(const QPen& pen)
{
    QPen cosmetic(pen);
    cosmetic.setWidth(0);
    cosmetic.setCosmetic(true);
    return cosmetic;
}

QImage FindFrame(IThumbnailSource* source, const CFilm& clip, double time, bool exact)
{
    if (!source || !clip.m_pSrc)
        return {};
    return source->FindFrame(*clip.m_pSrc, time, exact);
}

} // namespace

CTrackPainter::ExposedArea CTrackPainter::ExposedAreaOf(const TracksPaintContext& context)
{
    const int width = context.window.clientWidth;
    ExposedArea area;
    area.right = width - 1;
    if (context.exposed.isEmpty())
        return area;
    area.left = std::max(0, context.exposed.left());
    area.right = std::min(width - 1, context.exposed.right());
    area.top = context.exposed.top();
    area.bottom = context.exposed.bottom();
    area.wholeWidth = area.left == 0 && area.right == width - 1;
    return area;
}

CTrackPainter::CTrackPainter(const CDrawingResources& resources)
    : m_res(resources), m_blackLine(Cosmetic(resources.blackPen))
{
}

QSize CTrackPainter::ThumbnailSize(int laneHeight)
{
    return QSize(ThumbnailWidthInLane(laneHeight), laneHeight);
}

TracksPaintContext CTrackPainter::MakeContext(const TimeLineWindow& window, int clientHeight, double stripeStep,
                                              quint16 snapshotsType, IThumbnailSource* thumbnails) const
{
    TracksPaintContext context;
    context.window = window;
    context.clientHeight = clientHeight;
    context.stripeStep = stripeStep;
    context.snapshotsType = snapshotsType;
    context.thumbnails = thumbnails;
    context.stripeA = m_res.menuBrush;
    context.stripeB = m_res.lightMenuBrush;
    context.exposed = QRect(0, 0, window.clientWidth, clientHeight);
    return context;
}

int CTrackPainter::PaintTracksView(QPainter& painter, CProjectState& state, int firstVisible,
                                   const TracksPaintContext& context, double currentTime, const QRect* band) const
{
    const int width = context.window.clientWidth;
    // Whatever reaches past the exposed rectangle is cut at its edge, so that repaints of parts of
    // the pane compose into the whole one.
    painter.save();
    if (!context.exposed.isEmpty())
        painter.setClipRect(context.exposed, Qt::IntersectClip);
    const int lanesBottom = DrawTrackLanes(painter, state, firstVisible, context);
    if (lanesBottom < context.clientHeight) {
        const QRect rest(-1, lanesBottom, width + 1, context.clientHeight - lanesBottom);
        painter.fillRect(rest, m_res.whiteBrush);
        painter.setPen(m_res.blackPen);
        painter.setBrush(m_res.hatchBrush);
        DrawRectangle(painter, rest.left(), rest.top(), rest.left() + rest.width(), rest.top() + rest.height());
    }
    if (band && band->width() > 0 && band->height() > 0) {
        painter.setPen(m_res.dashedBlackPen);
        painter.setBrush(Qt::NoBrush);
        DrawRectangle(painter, band->left(), band->top(), band->left() + band->width(), band->top() + band->height());
    }
    DrawTimeMarkLine(painter, currentTime, context.window.visibleStart, context.window.visibleStop, lanesBottom,
                     context.window);
    painter.restore();
    return lanesBottom;
}

int CTrackPainter::DrawTrackLanes(QPainter& painter, CProjectState& state, int firstVisible,
                                  const TracksPaintContext& context) const
{
    int y = 0;
    int shown = 0;
    for (const auto& track : state.GetTracks()) {
        if (!track->m_bShown)
            continue;
        if (shown++ < firstVisible)
            continue;
        DrawLane(painter, *track, y, context);
        y = track->m_nLaneBottom;
        if (y > context.clientHeight)
            break;
    }
    return y;
}

void CTrackPainter::DrawStripes(QPainter& painter, int top, int bottom, const TracksPaintContext& context) const
{
    const TimeLineWindow& window = context.window;
    const double step = context.stripeStep;
    const double length = window.visibleStop - window.visibleStart;
    // Until the ruler has chosen a step (or with one too fine to see) the lane is one even stripe.
    if (!(std::isfinite(step) && step > 0.0) || !(length >= 0.0) || length / step > window.clientWidth) {
        FillBrush(painter, QRect(-1, top, window.clientWidth + 1, bottom - top), context.stripeA);
        return;
    }
    qint64 first = static_cast<qint64>(std::trunc(window.visibleStart / step));
    qint64 last = static_cast<qint64>(std::trunc(window.visibleStop / step)) + 1;
    const ExposedArea area = ExposedAreaOf(context);
    if (!area.wholeWidth) {
        // Only the stripes that reach into the exposed columns (one more each side for rounding).
        first = std::max(first, static_cast<qint64>(std::floor(PixelToTime(area.left, window) / step)) - 1);
        last = std::min(last, static_cast<qint64>(std::floor(PixelToTime(area.right + 1, window) / step)) + 1);
    }
    for (qint64 k = first; k <= last; ++k) {
        const int x0 = TimeToPixel(static_cast<double>(k) * step, window);
        const int x1 = TimeToPixel(static_cast<double>(k + 1) * step, window);
        const int left = ClampX(x0);
        const int right = ClampX(x1);
        if (right > left)
            FillBrush(painter, QRect(left, top, right - left, bottom - top), (k % 2 == 0) ? context.stripeA : context.stripeB);
    }
}

void CTrackPainter::DrawLane(QPainter& painter, CTrack& track, int laneTop, const TracksPaintContext& context) const
{
    track.m_nLaneTop = laneTop;
    track.m_nLaneBottom = laneTop + track.GetHeight();
    if (!track.m_bShown)
        return;
    const int top = track.m_nLaneTop;
    const int bottom = track.m_nLaneBottom;
    const TimeLineWindow& window = context.window;
    const ExposedArea area = ExposedAreaOf(context);

    // Everything of a lane lies from its frame's top row to its bottom row.
    if (bottom - 1 >= area.top && top - 1 <= area.bottom && area.right >= area.left) {
        const auto drawLane = [&](QPainter& lane) {
            DrawStripes(lane, top, bottom, context);
            lane.setPen(m_res.blackPen);
            lane.setBrush(Qt::NoBrush);
            DrawRectangle(lane, -1, top - 1, window.clientWidth, bottom);
            DrawClips(lane, track, context, area);
        };
        // The scratch spans the pane's width, so that lines are cut at the same edges as on the
        // pane; only the exposed columns are drawn into it and copied.
        const QRect rows(0, top - 1, window.clientWidth, bottom - top + 1);
        const QRect shown(area.left, 0, area.right - area.left + 1, rows.height());
        QImage* scratch = LaneScratch(painter, track, context, rows, area);
        if (!scratch) {
            drawLane(painter);
        } else {
            {
                QPainter lane(scratch);
                lane.setRenderHints(painter.renderHints());
                lane.translate(0, -rows.top());
                ScratchTarget target{&lane, CLanePixels(*scratch, QPoint(0, -rows.top()))};
                ScratchTarget* const outer = std::exchange(t_scratch, &target);
                drawLane(lane);
                t_scratch = outer;
            }
            painter.drawImage(QPoint(area.left, rows.top()), *scratch, shown);
        }
    }

    if (track.m_bOutlineShown) {
        painter.setPen(Cosmetic(m_res.redPen));
        painter.setBrush(m_res.blackBrush);
        painter.drawPolygon(track.m_outline, 4);
    }
}

QImage* CTrackPainter::LaneScratch(QPainter& painter, const CTrack& track, const TracksPaintContext& context,
                                   const QRect& rows, const ExposedArea& area) const
{
    // The lane's drawing covers each of its pixels first (opaque stripes, the frame), so the
    // scratch needs no copy of what the pane held; the pane's painter must draw an image as it is
    // (clipped within the exposed columns, at most translated) onto an image of the same kind, so
    // that what is blended or drawn as text in the scratch comes out as it would on the pane.
    if (!m_composeLanes || rows.isEmpty() || !IsOpaqueSolid(context.stripeA) || !IsOpaqueSolid(context.stripeB)
        || !IsOpaqueFillPen(m_res.blackPen) || track.IsMovingTitle())
        return nullptr;
    QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image || engine->type() != QPaintEngine::Raster
        || painter.deviceTransform().type() > QTransform::TxTranslate
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0
        || !painter.hasClipping())
        return nullptr;
    const QRect clip = painter.clipBoundingRect().toAlignedRect();
    if (clip.left() < area.left || clip.right() > area.right)
        return nullptr;
    const auto* image = static_cast<const QImage*>(target);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    // One buffer for lanes of every height (grown, never shrunk within a width), each lane drawn
    // into a view of its first rows: a new image for each lane height would cost fresh pages at
    // every lane.
    QImage& buffer = m_laneScratch;
    if (buffer.width() != rows.width() || buffer.height() < rows.height() || buffer.format() != format)
        buffer = QImage(rows.width(), std::max(rows.height(), buffer.width() == rows.width() ? buffer.height() : 0),
                        format);
    if (buffer.isNull())
        return nullptr;
    QImage& scratch = m_laneView;
    if (scratch.constBits() != buffer.constBits() || scratch.size() != rows.size() || scratch.format() != format)
        scratch = QImage(buffer.bits(), rows.width(), rows.height(), buffer.bytesPerLine(), format);
    scratch.setDotsPerMeterX(image->dotsPerMeterX());
    scratch.setDotsPerMeterY(image->dotsPerMeterY());
    scratch.setDevicePixelRatio(image->devicePixelRatio());
    return &scratch;
}

void CTrackPainter::DrawClips(QPainter& painter, const CTrack& track, const TracksPaintContext& context,
                              const ExposedArea& area) const
{
    const TimeLineWindow& window = context.window;
    const double msPerPixel = window.clientWidth > 1
        ? (window.visibleStop - window.visibleStart) / (window.clientWidth - 1)
        : 0.0;
    // A clip reaching a few pixels into the exposed columns still shows its edge.
    const double margin = 3.0 * msPerPixel;
    const double from = (area.left == 0 ? window.visibleStart : PixelToTime(area.left, window)) - margin;
    const double to = (area.right == window.clientWidth - 1 ? window.visibleStop : PixelToTime(area.right, window))
        + margin;
    const double lead = track.GetLeadTimeOrZero();
    // The shape of a moving title reaches from its start less the lead to its end.
    const double reachLeft = std::min(0.0, -lead);
    const double reachRight = std::max(0.0, -lead);

    StartColumnMarks(area.left, area.right);
    m_ink.opaque = IsOpaqueFillPen(m_res.blackPen) && IsOpaqueFillPen(track.GetPen())
        && IsOpaqueSolid(track.GetBrush());
    m_ink.black = m_res.blackPen.color().rgb();
    m_ink.inside = track.GetBrush().color().rgb();
    m_ink.selection = track.GetPen().color().rgb();
    const bool composeNarrow = CanComposeNarrow(painter, track);
    const ColumnTimes& times = ColumnTimesOf(window, area.left, area.right);
    // The clips' times rise along the lane, and one cursor over the columns follows them all: the
    // marks' and the pixels of every clip drawn (see PixelsOf).
    m_clipPixels.times = &times;
    m_clipPixels.cursor = area.left;
    int& cursor = m_clipPixels.cursor;
    const auto& clips = track.GetClips();
    const std::size_t count = clips.size();
    for (std::size_t i = static_cast<std::size_t>(track.FindFirstClipEndingAfter(from)); i < count; ++i) {
        const CFilm& clip = *clips[i];
        if (clip.m_dStart + reachLeft > to)
            break;
        const double spanStart = clip.m_dStart + reachLeft;
        const double spanEnd = clip.GetEnd() + reachRight;
        if (spanEnd - spanStart < msPerPixel) {
            const int x0 = times.ColumnOf(spanStart, cursor, window);
            MarkColumns(x0, times.ColumnOf(spanEnd, cursor, window), clip.m_bSelected);
            continue;
        }
        SettleColumnMarks(track);
        if (composeNarrow && ComposeNarrowClip(track, clip, context))
            continue;
        FlushColumns(painter, track);
        DrawClip(painter, track, clip, context);
    }
    SettleColumnMarks(track);
    FlushColumns(painter, track);
    FlushFadeLines(painter);
    m_clipPixels.times = nullptr;
}

const CTrackPainter::ClipPixels& CTrackPainter::PixelsOf(const CFilm& clip, const TimeLineWindow& window) const
{
    ClipPixels& pixels = m_clipPixels;
    const double end = clip.GetEnd();
    if (pixels.clip != &clip || pixels.start != clip.m_dStart || pixels.end != end
        || pixels.window.clientWidth != window.clientWidth || pixels.window.visibleStart != window.visibleStart
        || pixels.window.visibleStop != window.visibleStop) {
        pixels.clip = &clip;
        pixels.start = clip.m_dStart;
        pixels.end = end;
        pixels.window = window;
        if (pixels.times) {
            pixels.xs = pixels.times->ColumnOf(clip.m_dStart, pixels.cursor, window);
            pixels.xe = pixels.times->ColumnOf(end, pixels.cursor, window);
        } else {
            pixels.xs = TimeToPixel(clip.m_dStart, window);
            pixels.xe = TimeToPixel(end, window);
        }
    }
    return pixels;
}

int CTrackPainter::ColumnTimes::ColumnOf(double ms, int& cursor, const TimeLineWindow& pane) const
{
    if (cursor < left || cursor > right)
        return TimeToPixel(ms, pane);
    while (cursor < right && ms > until[static_cast<std::size_t>(cursor - left)])
        ++cursor;
    const std::size_t i = static_cast<std::size_t>(cursor - left);
    if (ms >= from[i] && ms <= until[i])
        return cursor;
    return TimeToPixel(ms, pane);
}

const CTrackPainter::ColumnTimes& CTrackPainter::ColumnTimesOf(const TimeLineWindow& window, int left, int right) const
{
    ColumnTimes& times = m_columnTimes;
    if (times.window.clientWidth == window.clientWidth && times.window.visibleStart == window.visibleStart
        && times.window.visibleStop == window.visibleStop && times.left == left && times.right == right)
        return times;
    times.window = window;
    times.left = left;
    times.right = right;
    const std::size_t size = right >= left ? static_cast<std::size_t>(right - left + 1) : 0;
    times.from.resize(size);
    times.until.resize(size);
    const double msPerPixel = window.clientWidth > 1
        ? (window.visibleStop - window.visibleStart) / (window.clientWidth - 1)
        : 0.0;
    for (int x = left; x <= right; ++x) {
        // A column's pixels reach from half a pixel before its time to half a pixel after; these
        // stop just short of either end, and are checked, as rounding far from zero may move them.
        const double centre = PixelToTime(x, window);
        double from = centre - 0.49 * msPerPixel;
        double until = centre + 0.5 * msPerPixel;
        if (!(from <= until) || TimeToPixel(from, window) != x || TimeToPixel(until, window) != x) {
            from = std::numeric_limits<double>::infinity();
            until = -std::numeric_limits<double>::infinity();
        }
        times.from[static_cast<std::size_t>(x - left)] = from;
        times.until[static_cast<std::size_t>(x - left)] = until;
    }
    return times;
}

void CTrackPainter::StartColumnMarks(int left, int right) const
{
    ColumnMarks& marks = m_marks;
    marks.left = left;
    const std::size_t size = right >= left ? static_cast<std::size_t>(right - left + 1) : 0;
    if (marks.columns.size() < size)
        marks.columns.resize(size, kNoMark);
    marks.right = right;
    marks.first = right + 1;
    marks.last = left - 1;
    LaneColumns& columns = m_columns;
    if (columns.edge.size() < size) {
        columns.edge.resize(size, 0);
        columns.middle.resize(size, 0);
        columns.picture.resize(size, -1);
    }
    columns.first = right + 1;
    columns.last = left - 1;
}

void CTrackPainter::MarkColumns(int x0, int x1, bool selected) const
{
    ColumnMarks& marks = m_marks;
    const int from = std::max(x0, marks.left);
    const int to = std::min(x1, marks.right);
    if (from > to)
        return;
    const quint8 mark = selected ? kSelectedMark : kClipMark;
    for (int x = from; x <= to; ++x) {
        quint8& column = marks.columns[static_cast<std::size_t>(x - marks.left)];
        column = std::max(column, mark);
    }
    marks.first = std::min(marks.first, from);
    marks.last = std::max(marks.last, to);
}

void CTrackPainter::SetColumn(int x, QRgb edge, QRgb middle, int picture) const
{
    ColumnMarks& marks = m_marks;
    if (x < marks.left || x > marks.right)
        return;
    LaneColumns& columns = m_columns;
    const auto i = static_cast<std::size_t>(x - marks.left);
    columns.edge[i] = edge;
    columns.middle[i] = middle;
    columns.picture[i] = picture;
    columns.first = std::min(columns.first, x);
    columns.last = std::max(columns.last, x);
}

void CTrackPainter::SettleColumnMarks(const CTrack& track) const
{
    ColumnMarks& marks = m_marks;
    if (marks.first > marks.last)
        return;
    const QRgb colors[] = {0, m_res.blackPen.color().rgb() | 0xFF000000u, track.GetPenColor().rgb() | 0xFF000000u};
    for (int x = marks.first; x <= marks.last; ++x) {
        quint8& column = marks.columns[static_cast<std::size_t>(x - marks.left)];
        if (column != kNoMark)
            SetColumn(x, colors[column], colors[column]);
        column = kNoMark;
    }
    marks.first = marks.right + 1;
    marks.last = marks.left - 1;
}


bool CTrackPainter::CanComposeNarrow(QPainter& painter, const CTrack& track) const
{
    // Up to this lane height a thumbnail may be no wider than a narrow clip.
    constexpr int kLowestLane = 4;
    return m_composeNarrow && !track.IsMovingTitle() && track.GetHeight() >= kLowestLane
        && painter.deviceTransform().type() <= QTransform::TxTranslate && IsOpaqueFillPen(m_res.blackPen)
        && IsOpaqueFillPen(track.GetPen()) && IsOpaqueSolid(track.GetBrush()) && IsOpaqueSolid(m_res.whiteBrush);
}

bool CTrackPainter::ComposeNarrowClip(const CTrack& track, const CFilm& clip, const TracksPaintContext& context) const
{
    // Up to this many pixels from start to end a clip shows no name and no fade line; on a lane
    // without fade lines, up to the wider limit it shows no name, and its two selection frames
    // still fill the rows between.
    constexpr int kNarrowestWithMore = 4;
    constexpr int kNarrowestWithSelectionHole = 6;
    const bool fadeLines = track.IsAudio() || track.IsSlideTitle();
    const TimeLineWindow& window = context.window;
    const ClipPixels& span = PixelsOf(clip, window);
    const int xs = ClampX(span.xs);
    const int xe = ClampX(span.xe);
    if (xe < xs || xe - xs >= (fadeLines || !m_narrowShortcuts ? kNarrowestWithMore : kNarrowestWithSelectionHole))
        return false;
    const int top = track.m_nLaneTop;
    const int height = track.m_nLaneBottom - top;
    const QRgb black = m_res.blackPen.color().rgb() | 0xFF000000u;
    const bool movie = (clip.m_nFlags & kMovieFlag) != 0;
    const bool plain = (clip.m_nFlags & kLiveFlag) || track.IsAudio()
        || (context.snapshotsType & (movie ? kMoviesPlain : kPicturesPlain));
    if (plain) {
        // The box from xs to xe, both included: all outline up to two pixels across.
        const QRgb inside = track.GetBrush().color().rgb() | 0xFF000000u;
        for (int x = xs; x <= xe; ++x)
            SetColumn(x, black, (x == xs || x == xe) ? black : inside);
    } else {
        // The first thumbnail, cut at the clip's end: from xs up to xe, xe not included.
        const int shown = xe - xs;
        const bool visible = xe > 0 && xs < window.clientWidth;
        QImage image;
        if (!movie)
            image = FindFrame(context.thumbnails, clip, 0.0, false);
        else if (shown > 0 && visible)
            image = FindFrame(context.thumbnails, clip, clip.m_dInPoint, true);
        if (shown > 0 && visible) {
            int picture = -1;
            if (shown >= 3 && !image.isNull()) {
                // Its columns of picture (inside the frame) are reproduced only where the drawing
                // would copy them unchanged: unscaled and opaque (three bytes a pixel, as the
                // thumbnail decoder makes them, are drawn as the opaque pixels of those colours).
                const int width = ThumbnailSize(height).width();
                const bool threeBytes = image.format() == QImage::Format_RGB888;
                const bool copied = image.width() * shown / width == shown && image.height() == height
                    && (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                        || image.format() == QImage::Format_ARGB32_Premultiplied || threeBytes);
                if (!copied)
                    return false;
                for (int y = 0; image.hasAlphaChannel() && y + 1 < height; ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                    for (int column = 1; column + 1 < shown; ++column) {
                        if (qAlpha(line[column]) != 255)
                            return false;
                    }
                }
                picture = static_cast<int>(m_columns.pictures.size());
                for (int column = 1; column + 1 < shown; ++column)
                    m_columns.pictures.push_back({image, column, image.constBits(), image.bytesPerLine(), threeBytes});
            }
            const QRgb inside = shown <= 2 ? black : (picture >= 0 ? 0 : m_res.whiteBrush.color().rgb() | 0xFF000000u);
            for (int x = xs; x < xe; ++x) {
                const bool edge = x == xs || x == xe - 1;
                SetColumn(x, black, edge ? black : inside, edge || picture < 0 ? -1 : picture + (x - xs - 1));
            }
        }
    }
    if (clip.m_bSelected) {
        const QRgb selection = track.GetPenColor().rgb() | 0xFF000000u;
        // The selection frame covers the rows between of the columns inside the box's edges.
        for (int x = xs + 1; x < xe; ++x)
            SetColumn(x, black, selection);
    }
    return true;
}

void CTrackPainter::FlushColumns(QPainter& painter, const CTrack& track) const
{
    LaneColumns& columns = m_columns;
    if (columns.first > columns.last)
        return;
    // The edge row and the middle row, clear where nothing is, over the rows of a clip's box (from
    // the lane frame's top row to the lane's last row).
    const int left = m_marks.left;
    const int width = columns.last - columns.first + 1;
    if (columns.rows.width() < m_marks.right - left + 1)
        columns.rows = QImage(m_marks.right - left + 1, 2, QImage::Format_ARGB32_Premultiplied);
    auto* edgeRow = reinterpret_cast<QRgb*>(columns.rows.scanLine(0));
    auto* middleRow = reinterpret_cast<QRgb*>(columns.rows.scanLine(1));
    columns.pictureColumns.clear();
    const std::size_t offset = static_cast<std::size_t>(columns.first - left);
    columns.edgeClear = false;
    columns.middleClear = false;
    for (int i = 0; i < width; ++i) {
        const std::size_t c = offset + static_cast<std::size_t>(i);
        edgeRow[i] = columns.edge[c];
        middleRow[i] = columns.middle[c];
        columns.edgeClear |= edgeRow[i] == 0;
        columns.middleClear |= middleRow[i] == 0;
        if (columns.picture[c] >= 0)
            columns.pictureColumns.push_back(i);
        columns.edge[c] = 0;
        columns.middle[c] = 0;
    }
    const int top = track.m_nLaneTop;
    const int bottom = track.m_nLaneBottom;
    // A few runs of columns (a narrow clip between wide ones) cost fewer fills than rows.
    int runs = 0;
    for (int i = 0; i < width && runs <= bottom - top; ++i) {
        if (i == 0 || edgeRow[i] != edgeRow[i - 1] || middleRow[i] != middleRow[i - 1])
            ++runs;
    }
    if (3 * runs + static_cast<int>(columns.pictureColumns.size()) <= bottom - top) {
        FillColumnRuns(painter, width, top, bottom);
    } else {
        DrawColumnRows(painter, width, top, bottom);
    }
    for (const int i : columns.pictureColumns)
        columns.picture[offset + static_cast<std::size_t>(i)] = -1;
    columns.pictures.clear();
    columns.first = m_marks.right + 1;
    columns.last = left - 1;
}

void CTrackPainter::FillColumnRuns(QPainter& painter, int width, int top, int bottom) const
{
    LaneColumns& columns = m_columns;
    const auto* edgeRow = reinterpret_cast<const QRgb*>(columns.rows.constScanLine(0));
    const auto* middleRow = reinterpret_cast<const QRgb*>(columns.rows.constScanLine(1));
    const std::size_t offset = static_cast<std::size_t>(columns.first - m_marks.left);
    for (int i = 0; i < width;) {
        int end = i + 1;
        while (end < width && edgeRow[end] == edgeRow[i] && middleRow[end] == middleRow[i])
            ++end;
        const int x = columns.first + i;
        const int n = end - i;
        const QRgb edge = edgeRow[i];
        const QRgb middle = middleRow[i];
        if (edge != 0) {
            if (edge == middle) {
                FillOpaque(painter, QRect(x, top - 1, n, bottom - top + 1), QColor::fromRgb(edge));
            } else {
                FillOpaque(painter, QRect(x, top - 1, n, 1), QColor::fromRgb(edge));
                FillOpaque(painter, QRect(x, bottom - 1, n, 1), QColor::fromRgb(edge));
                if (middle != 0 && bottom - top > 1)
                    FillOpaque(painter, QRect(x, top, n, bottom - top - 1), QColor::fromRgb(middle));
            }
        }
        i = end;
    }
    for (const int i : columns.pictureColumns) {
        const LaneColumns::Picture& picture =
            columns.pictures[static_cast<std::size_t>(columns.picture[offset + static_cast<std::size_t>(i)])];
        const QRect part(picture.column, 0, 1, bottom - top - 1);
        if (bottom - top > 1 && !CopyDirect(painter, QPoint(columns.first + i, top), picture.image, part))
            painter.drawImage(QPoint(columns.first + i, top), picture.image, part);
    }
}

void CTrackPainter::DrawColumnRows(QPainter& painter, int width, int top, int bottom) const
{
    if (CLanePixels* const pixels = DirectTarget(painter)) {
        WriteColumnRows(*pixels, width, top, bottom);
        return;
    }
    LaneColumns& columns = m_columns;
    const std::size_t offset = static_cast<std::size_t>(columns.first - m_marks.left);
    auto* middleRow = reinterpret_cast<QRgb*>(columns.rows.scanLine(1));
    // Row by row: an unscaled picture is blended many times faster than a stretched one.
    const QRect edgeSource(0, 0, width, 1);
    const QRect middleSource(0, 1, width, 1);
    for (int y = top - 1; y < bottom; ++y) {
        if (y == top - 1 || y == bottom - 1) {
            painter.drawImage(QPoint(columns.first, y), columns.rows, edgeSource);
            continue;
        }
        if (!columns.pictureColumns.empty()) {
            for (const int i : columns.pictureColumns) {
                const LaneColumns::Picture& picture = columns.pictures[static_cast<std::size_t>(
                    columns.picture[offset + static_cast<std::size_t>(i)])];
                const uchar* row = picture.bits + (y - top) * picture.bytesPerLine;
                if (picture.threeBytes) {
                    const uchar* rgb = row + 3 * picture.column;
                    middleRow[i] = qRgb(rgb[0], rgb[1], rgb[2]);
                } else {
                    middleRow[i] = reinterpret_cast<const QRgb*>(row)[picture.column];
                }
            }
        }
        painter.drawImage(QPoint(columns.first, y), columns.rows, middleSource);
    }
}

void CTrackPainter::WriteColumnRows(CLanePixels& pixels, int width, int top, int bottom) const
{
    LaneColumns& columns = m_columns;
    const auto* edgeRow = reinterpret_cast<const QRgb*>(columns.rows.constScanLine(0));
    const auto* middleRow = reinterpret_cast<const QRgb*>(columns.rows.constScanLine(1));
    // The rows as they are (a picture's columns are clear in the middle row, so the rows leave them
    // for their pictures)...
    using Clear = CLanePixels::RowClear;
    const Clear edgeClear = columns.edgeClear ? Clear::Some : Clear::None;
    const Clear middleClear = columns.middleClear ? Clear::Some : Clear::None;
    for (int y = top - 1; y < bottom; ++y) {
        const bool edge = y == top - 1 || y == bottom - 1;
        pixels.OverRow(columns.first, y, edge ? edgeRow : middleRow, width, edge ? edgeClear : middleClear);
    }
    if (bottom - top <= 1)
        return;
    // ... then each run of neighbouring columns of one picture copied at once.
    const std::size_t offset = static_cast<std::size_t>(columns.first - m_marks.left);
    const auto pictureAt = [&](int i) -> const LaneColumns::Picture& {
        return columns.pictures[static_cast<std::size_t>(columns.picture[offset + static_cast<std::size_t>(i)])];
    };
    const std::vector<int>& at = columns.pictureColumns;
    for (std::size_t k = 0; k < at.size();) {
        const LaneColumns::Picture& first = pictureAt(at[k]);
        std::size_t end = k + 1;
        while (end < at.size() && at[end] == at[k] + static_cast<int>(end - k) && pictureAt(at[end]).bits == first.bits
               && pictureAt(at[end]).column == first.column + static_cast<int>(end - k))
            ++end;
        const int n = static_cast<int>(end - k);
        const QPoint to(columns.first + at[k], top);
        if (!pixels.Copy(to, first.image, QRect(first.column, 0, n, bottom - top - 1))) {
            for (int y = top; y < bottom - 1; ++y) {
                for (std::size_t j = k; j < end; ++j) {
                    const LaneColumns::Picture& picture = pictureAt(at[j]);
                    const uchar* row = picture.bits + (y - top) * picture.bytesPerLine;
                    const uchar* rgb = row + 3 * picture.column;
                    const QRgb pixel = picture.threeBytes ? qRgb(rgb[0], rgb[1], rgb[2])
                                                          : reinterpret_cast<const QRgb*>(row)[picture.column];
                    pixels.OverRow(columns.first + at[j], y, &pixel, 1);
                }
            }
        }
        k = end;
    }
}

void CTrackPainter::DrawClip(QPainter& painter, const CTrack& track, const CFilm& clip,
                             const TracksPaintContext& context) const
{
    if ((clip.m_nFlags & kLiveFlag) || track.IsAudio())
        DrawPlainClip(painter, track, clip, context);
    else if (track.IsMovingTitle())
        DrawMovingTitleClip(painter, track, clip, context);
    else if (!(clip.m_nFlags & kMovieFlag))
        DrawStillClip(painter, track, clip, context);
    else
        DrawMovieClip(painter, track, clip, context);
}

void CTrackPainter::DrawSelection(QPainter& painter, const CTrack& track, int xs, int xe, int top, int bottom) const
{
    if (CLanePixels* pixels = m_ink.opaque ? DirectTarget(painter) : nullptr) {
        pixels->Rectangle(xs + 1, top, xe, bottom - 1, m_ink.selection, nullptr);
        pixels->Rectangle(xs + 2, top + 1, xe - 1, bottom - 2, m_ink.selection, nullptr);
        return;
    }
    painter.setPen(track.GetPen());
    painter.setBrush(Qt::NoBrush);
    DrawRectangle(painter, xs + 1, top, xe, bottom - 1);
    DrawRectangle(painter, xs + 2, top + 1, xe - 1, bottom - 2);
}

void CTrackPainter::DrawPlainClip(QPainter& painter, const CTrack& track, const CFilm& clip,
                                  const TracksPaintContext& context) const
{
    const TimeLineWindow& window = context.window;
    const int top = track.m_nLaneTop;
    const int bottom = track.m_nLaneBottom;
    const ClipPixels& span = PixelsOf(clip, window);
    const int xs = ClampX(span.xs);
    const int xe = ClampX(span.xe);
    // The box from (xs, top - 1) to (xe, bottom - 1), both corners on its edge.
    if (CLanePixels* pixels = m_ink.opaque ? DirectTarget(painter) : nullptr) {
        pixels->Rectangle(xs, top - 1, xe + 1, bottom, m_ink.black, &m_ink.inside);
    } else {
        painter.setPen(m_res.blackPen);
        painter.setBrush(track.GetBrush());
        DrawRectangle(painter, xs, top - 1, xe + 1, bottom);
    }
    if (clip.m_bSelected)
        DrawSelection(painter, track, xs, xe, top, bottom);
    DrawClipName(painter, clip, QPoint(xs, top - 1), QRect(xs, top - 1, xe - xs, bottom - top + 1), nullptr);
    if (track.IsAudio() || track.IsSlideTitle())
        DrawFadeLine(painter, track, clip, context, FadeForm::Plain);
}

void CTrackPainter::DrawThumbnail(QPainter& painter, const QImage& image, qint64 x, qint64 limit, int top,
                                  int bottom) const
{
    const int height = bottom - top;
    const int width = ThumbnailSize(height).width();
    const int shown = static_cast<int>(std::min<qint64>(width, limit - x));
    if (shown <= 0)
        return;
    const int left = static_cast<int>(x);
    // Two pixels or less across, the frame covers the whole thumbnail.
    if (image.isNull() || shown <= 2) {
        painter.setPen(m_res.blackPen);
        painter.setBrush(m_res.whiteBrush);
        DrawRectangle(painter, left, top - 1, left + shown, bottom);
        return;
    }
    // A thumbnail cut at its neighbour shows the left part of its picture.
    const int sourceWidth = std::max(1, image.width() * shown / width);
    // A narrow one copied unscaled from an opaque picture: the frame's colour over it all, and the
    // part of the picture the frame leaves inside, two calls instead of five.
    if (m_narrowShortcuts && shown <= kNarrowBox && sourceWidth == shown && image.height() == height
        && !image.hasAlphaChannel() && IsOpaqueFillPen(m_res.blackPen)) {
        const QRect part(1, 0, shown - 2, height - 1);
        CLanePixels* pixels = height > 1 ? DirectTarget(painter) : nullptr;
        if (pixels && pixels->Copy(QPoint(left + 1, top), image, part)) {
            // The picture covers the inside: only the frame's edges are left to write.
            pixels->Rectangle(left, top - 1, left + shown, bottom, m_res.blackPen.color().rgb(), nullptr);
            return;
        }
        // No direct target, or one that cannot take this picture as it is.
        FillOpaque(painter, QRect(left, top - 1, shown, height + 1), m_res.blackPen.color());
        if (height > 1)
            painter.drawImage(QPoint(left + 1, top), image, part);
        return;
    }
    painter.drawImage(QRect(left, top, shown, height), image, QRect(0, 0, sourceWidth, image.height()));
    painter.setPen(m_res.blackPen);
    painter.setBrush(Qt::NoBrush);
    DrawRectangle(painter, left, top - 1, left + shown, bottom);
}

void CTrackPainter::TilePicture(QPainter& painter, const QImage& image, qint64 from, qint64 to, int top, int bottom,
                                int clientWidth) const
{
    const qint64 width = ThumbnailSize(bottom - top).width();
    if (width < 1 || to <= from)
        return; // no lane height, no thumbnails (and no endless fill)
    const auto visible = [&](qint64 x, qint64 limit) { return limit > 0 && x < clientWidth; };
    if (visible(from, std::min(from + width, to)))
        DrawThumbnail(painter, image, from, to, top, bottom);
    if (to - from <= width)
        return;
    const qint64 lastX = to - width;
    // The fillers start a whole number of thumbnails after the first, from the left edge of the pane.
    qint64 k = 1;
    if (from + width < -width)
        k = std::max<qint64>(1, (-from) / width - 1);
    for (qint64 x = from + k * width; x < lastX && x < clientWidth; x += width) {
        if (visible(x, std::min(x + width, lastX)))
            DrawThumbnail(painter, image, x, lastX, top, bottom);
    }
    if (visible(lastX, to))
        DrawThumbnail(painter, image, lastX, to, top, bottom);
}

void CTrackPainter::DrawStillClip(QPainter& painter, const CTrack& track, const CFilm& clip,
                                  const TracksPaintContext& context) const
{
    if (context.snapshotsType & kPicturesPlain) {
        DrawPlainClip(painter, track, clip, context);
        return;
    }
    const TimeLineWindow& window = context.window;
    const int top = track.m_nLaneTop;
    const int bottom = track.m_nLaneBottom;
    const ClipPixels& span = PixelsOf(clip, window);
    const qint64 xs = span.xs;
    const qint64 xe = span.xe;
    const QImage picture = FindFrame(context.thumbnails, clip, 0.0, false);
    TilePicture(painter, picture, xs, xe, top, bottom, window.clientWidth);
    const int left = ClampX(xs);
    const int right = ClampX(xe);
    if (clip.m_bSelected)
        DrawSelection(painter, track, left, right, top, bottom);
    DrawClipName(painter, clip, QPoint(left, top - 1), QRect(left, top - 1, right - left, bottom - top + 1), nullptr);
    if (track.IsSlideTitle())
        DrawFadeLine(painter, track, clip, context, FadeForm::Still);
}

void CTrackPainter::DrawMovieClip(QPainter& painter, const CTrack& track, const CFilm& clip,
                                  const TracksPaintContext& context) const
{
    const quint16 type = context.snapshotsType;
    if (type & kMoviesPlain) {
        DrawPlainClip(painter, track, clip, context);
        return;
    }
    const TimeLineWindow& window = context.window;
    const int top = track.m_nLaneTop;
    const int bottom = track.m_nLaneBottom;
    const qint64 width = ThumbnailSize(bottom - top).width();
    const ClipPixels& span = PixelsOf(clip, window);
    const qint64 xs = span.xs;
    const qint64 xe = span.xe;
    const int clientWidth = window.clientWidth;
    const int left = ClampX(xs);
    const int right = ClampX(xe);
    if (width >= 1 && xe > xs) {
        // The frames' times as the thumbnail requests reckon them, to the last bit: the first and
        // last thumbnails are looked up exactly.
        const double dt = ThumbnailSpan(ThumbnailIntervalOf(window), bottom - top);
        const auto visible = [&](qint64 x, qint64 limit) { return limit > 0 && x < clientWidth; };
        const qint64 firstLimit = std::min(xs + width, xe);
        if (visible(xs, firstLimit))
            DrawThumbnail(painter, FindFrame(context.thumbnails, clip, clip.m_dInPoint, true), xs, xe, top, bottom);
        const bool room = xe - xs > width;
        const qint64 lastX = xe - width;
        const double lastTime = LastThumbnailTime(clip.m_dInPoint, clip.m_dDuration, dt);
        const bool hasLast = room && lastTime > 0.0;
        if ((type & kMoviesEveryFrame) && room && dt > 0.0) {
            qint64 k = 1;
            if (xs + width < -width)
                k = std::max<qint64>(1, (-xs) / width - 1);
            for (qint64 x = xs + k * width; x < lastX && x < clientWidth; x += width, ++k) {
                if (visible(x, std::min(x + width, lastX))) {
                    const QImage frame = FindFrame(context.thumbnails, clip, clip.m_dInPoint + k * dt, false);
                    DrawThumbnail(painter, frame, x, lastX, top, bottom);
                }
            }
        } else if ((type & kMoviesFirstAndLast) && lastX > xs + width) {
            painter.setPen(m_res.blackPen);
            painter.setBrush(track.GetBrush());
            DrawRectangle(painter, ClampX(xs + width), top - 1, ClampX(lastX), bottom);
        }
        if (hasLast && visible(lastX, xe)) {
            const QImage frame = FindFrame(context.thumbnails, clip, lastTime, true);
            DrawThumbnail(painter, frame, lastX, xe, top, bottom);
        }
    }
    if (clip.m_bSelected)
        DrawSelection(painter, track, left, right, top, bottom);
    DrawClipName(painter, clip, QPoint(left, top - 1), QRect(left, top - 1, right - left, bottom - top + 1), nullptr);
}

void CTrackPainter::DrawMovingTitleClip(QPainter& painter, const CTrack& track, const CFilm& clip,
                                        const TracksPaintContext& context) const
{
    const TimeLineWindow& window = context.window;
    const int top = track.m_nLaneTop;
    const int bottom = track.m_nLaneBottom;
    const double lead = track.GetLeadTimeOrZero();
    const ClipPixels& span = PixelsOf(clip, window);
    const qint64 xs = span.xs;
    const qint64 xe = span.xe;
    const qint64 bs = TimeToPixel(clip.m_dStart - lead, window);
    const qint64 be = TimeToPixel(clip.GetEnd() - lead, window);
    QPolygon shape(4);
    shape.setPoint(0, ClampX(xs), top);
    shape.setPoint(1, ClampX(xe), top);
    shape.setPoint(2, ClampX(be), bottom - 2);
    shape.setPoint(3, ClampX(bs), bottom - 2);

    if (!(context.snapshotsType & kPicturesPlain)) {
        const QImage picture = FindFrame(context.thumbnails, clip, 0.0, false);
        painter.save();
        painter.setClipRegion(QRegion(shape, Qt::WindingFill), Qt::IntersectClip);
        TilePicture(painter, picture, std::min(xs, bs), std::max(xe, be), top, bottom, window.clientWidth);
        painter.restore();
        if (clip.m_bSelected) {
            painter.setPen(Cosmetic(track.GetPen()));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(shape);
        }
    } else {
        painter.setPen(Cosmetic(clip.m_bSelected ? track.GetPen() : m_res.blackPen));
        painter.setBrush(track.GetBrush());
        painter.drawPolygon(shape);
    }
    DrawClipName(painter, clip, shape.point(0), shape.boundingRect(), &shape);
}

void CTrackPainter::DrawClipName(QPainter& painter, const CFilm& clip, QPoint first, const QRect& clipRect,
                                 const QPolygon* shape) const
{
    if (clip.m_strName.isEmpty() || first.x() + 7 >= clipRect.right() + 1)
        return;
    const int x = first.x() + 7;
    const int y = first.y() + 4;
    if (x >= kFarX / 2)
        return;
    // The name's own pixels, where the painter draws on the device's pixel grid as it is.
    if (m_narrowShortcuts && !shape && painter.device() && painter.deviceTransform().type() <= QTransform::TxTranslate
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0) {
        const ClipName& name = NameOf(clip.m_strName, painter.device());
        const QRect shown = name.ink.translated(x, y) & clipRect;
        if (name.inkKnown && shown.isEmpty())
            return;
        if (name.inkKnown && !name.picture.isNull()) {
            const QRect part = shown.translated(-x - name.ink.left(), -y - name.ink.top());
            // A few columns of a name straight into a lane's scratch; a whole one blends faster in
            // the raster engine, some pixels at a time.
            CLanePixels* pixels = shown.width() <= kNameColumnsWritten ? DirectTarget(painter) : nullptr;
            if (!pixels || !pixels->Blend(shown.topLeft(), name.picture, part))
                painter.drawImage(shown.topLeft(), name.picture, part);
            return;
        }
    }
    painter.save();
    if (shape)
        painter.setClipRegion(QRegion(*shape, Qt::WindingFill), Qt::IntersectClip);
    else
        painter.setClipRect(clipRect, Qt::IntersectClip);
    painter.setFont(m_res.font);
    painter.setPen(Qt::black);
    painter.drawStaticText(QPoint(x, y), NameOf(clip.m_strName, nullptr).text);
    painter.restore();
}

const CTrackPainter::ClipName& CTrackPainter::NameOf(const QString& name, const QPaintDevice* device) const
{
    auto found = m_names.find(name);
    if (found == m_names.end()) {
        // Bounded: a project of more names than this lays some of them out again at each repaint.
        if (m_names.size() >= kMaxNames) {
            m_names.clear();
            m_nNamePictures = 0;
        }
        ClipName entry;
        entry.text = QStaticText(name);
        entry.text.setTextFormat(Qt::PlainText); // a name is never markup
        entry.text.prepare(QTransform(), m_res.font);
        found = m_names.insert(name, entry);
    }
    ClipName& entry = *found;
    if (!device || (entry.dpiX == device->logicalDpiX() && entry.dpiY == device->logicalDpiY()))
        return entry;
    // Drawn once, black on transparent at the device's resolution, as a clip draws it; the margin
    // takes glyphs that reach beyond the text's box.
    entry.dpiX = device->logicalDpiX();
    entry.dpiY = device->logicalDpiY();
    const QSize box = entry.text.size().toSize();
    const int margin = std::max(box.height(), 8);
    QImage canvas(box.width() + 2 * margin, box.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    canvas.setDotsPerMeterX(qRound(entry.dpiX / 0.0254));
    canvas.setDotsPerMeterY(qRound(entry.dpiY / 0.0254));
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setFont(m_res.font);
        p.setPen(Qt::black);
        p.drawStaticText(QPoint(margin, margin), entry.text);
    }
    int left = canvas.width();
    int right = -1;
    int top = canvas.height();
    int bottom = -1;
    for (int row = 0; row < canvas.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(row));
        for (int column = 0; column < canvas.width(); ++column) {
            if (qAlpha(line[column]) == 0)
                continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    if (!entry.picture.isNull())
        --m_nNamePictures;
    entry.picture = QImage();
    entry.ink = QRect();
    entry.inkKnown = true;
    if (right < left)
        return entry;
    const QRect ink(QPoint(left, top), QPoint(right, bottom));
    // Pixels at the canvas's edge may belong to a glyph reaching past it: then only the long way.
    if (left == 0 || top == 0 || right == canvas.width() - 1 || bottom == canvas.height() - 1) {
        entry.inkKnown = false;
        return entry;
    }
    entry.ink = ink.translated(-margin, -margin);
    if (m_nNamePictures < kMaxNamePictures) {
        entry.picture = canvas.copy(ink);
        ++m_nNamePictures;
    }
    return entry;
}

void CTrackPainter::DrawFadeLine(QPainter& painter, const CTrack& track, const CFilm& clip,
                                 const TracksPaintContext& context, FadeForm form) const
{
    const TimeLineWindow& window = context.window;
    const ClipPixels& span = PixelsOf(clip, window);
    const int xs = ClampX(span.xs);
    const int xe = ClampX(span.xe);
    if (xe - xs < 4)
        return;
    const int bottom = track.m_nLaneBottom;
    // The fades' ends lie from the clip's start on: found by a cursor from its column, as its ends.
    int cursor = span.xs;
    const auto pixelOf = [&](double ms) {
        return m_clipPixels.times ? m_clipPixels.times->ColumnOf(ms, cursor, window) : TimeToPixel(ms, window);
    };
    const int a = ClampX(pixelOf(clip.m_dStart + clip.m_dFadeIn));
    int b = ClampX(pixelOf(clip.GetEnd() - clip.m_dFadeOut)) - 1;
    int rightEnd = xe;
    if (form == FadeForm::Plain)
        b += 1;
    else
        rightEnd -= 1;
    const int y = bottom - clip.GetLevelOffset(track.GetHeight()) - 2;
    Q_UNUSED(painter);
    // Up the fade-in, along the level (a fill: the cheapest line there is), down the fade-out; the
    // handles over the line.
    // A fade of at most a pixel is an upright line, or two halves of one a pixel apart: fills too.
    const auto slope = [&](int x0, int y0, int x1, int y1) {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        if (x0 == x1) {
            m_fadeLines.levels.emplace_back(x0, y0, 1, y1 - y0 + 1);
        } else if (std::abs(x1 - x0) == 1 && y1 > y0) {
            const int middle = (y0 + y1) / 2;
            m_fadeLines.levels.emplace_back(x0, y0, 1, middle - y0 + 1);
            m_fadeLines.levels.emplace_back(x1, middle + 1, 1, y1 - middle);
        } else {
            m_fadeLines.slopes.emplace_back(x0, y0, x1, y1);
        }
    };
    slope(xs, bottom, a, y);
    if (b > a)
        m_fadeLines.levels.emplace_back(a, y, b - a + 1, 1);
    slope(b, y, rightEnd, bottom);
    m_fadeLines.fadeOutHandles.emplace_back(b - 2, y - 1, 2, 3);
    m_fadeLines.fadeInHandles.emplace_back(a, y - 1, 2, 3);
}

void CTrackPainter::FlushFadeLines(QPainter& painter) const
{
    FadeLines& lines = m_fadeLines;
    if (!lines.slopes.empty()) {
        painter.setPen(m_blackLine);
        painter.drawLines(lines.slopes.data(), static_cast<int>(lines.slopes.size()));
    }
    // Each kind of piece in one call (filled boxes without an edge are the same fills).
    const auto fill = [&](const std::vector<QRect>& rects, const QBrush& brush) {
        if (rects.empty())
            return;
        if (!m_narrowShortcuts) {
            for (const QRect& rect : rects)
                painter.fillRect(rect, brush);
            return;
        }
        if (CLanePixels* pixels = IsOpaqueSolid(brush) ? DirectTarget(painter) : nullptr) {
            const QRgb colour = brush.color().rgb();
            for (const QRect& rect : rects)
                pixels->Fill(rect, colour);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawRects(rects.data(), static_cast<int>(rects.size()));
    };
    fill(lines.levels, m_res.blackBrush);
    fill(lines.fadeOutHandles, QBrush(m_res.pinkColor));
    fill(lines.fadeInHandles, QBrush(m_res.orangeColor));
    lines.slopes.clear();
    lines.levels.clear();
    lines.fadeInHandles.clear();
    lines.fadeOutHandles.clear();
}
