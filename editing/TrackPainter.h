#pragma once
// Draws the lanes of the tracks view: time stripes, every clip in the shape of its kind (plain box,
// thumbnails of its frames, slanted moving-title shape), selection frames, names, fade and level
// lines and the outline of clips being placed; and the rest of the pane around them. It draws with
// any QPainter (the widget, or a QImage in tests and benchmarks).
//
// Only what is seen costs anything: a repaint draws only into its exposed rectangle (lanes above or
// below it are laid out but not drawn); on each lane the first clip reaching into it is found by
// binary search and drawing stops at its right edge; thumbnails are only looked up, never decoded.
//
// Clips narrower than a pixel (from the left of their shape to its right, in time) are not drawn
// one by one: each lane gathers them into column marks, drawn as one row of pixels repeated down the
// lane, so a zoomed-out project of many short clips costs a read of each clip's times and
// selection, not a drawing of each clip. A column mark covers the columns from x(start) to x(end)
// of each clip in it, as the clip's own box would, so runs of neighbouring clips give continuous
// marks.
// It is black (the colour of clip edges, which is all a box that narrow shows), or the track's
// selection colour when any clip in the column is selected: a selection is never hidden by an
// unselected neighbour sharing its pixel.
//
// Clips of a pixel up to a few pixels wide (three, or five on lanes without fade lines) show only
// their frame, inside colour, selection and a few columns of a thumbnail picture: no name, no fade
// line. They are composed, in clip order,
// into the same columns as the marks (a top and bottom row, and a row for the rows between), so
// that a whole-project view costs a few writes per clip, not a few fills each. The pixels are those
// the general drawing gives, so only what can be reproduced exactly is composed (opaque solid pens
// and brushes, unscaled opaque pictures, a painter that at most translates); the rest, and wider
// clips, are drawn one by one.
//
// A lane drawn onto an image (a widget's backing store, or a picture) is drawn first into a scratch
// image of the pane's width and its rows, kept between repaints, and copied onto the pane in one
// call: in the scratch, fills of opaque colours, clips' boxes and selection frames, narrow
// thumbnails, names' pictures and the composed columns are written straight into its pixels
// (CLanePixels) instead of going through the painter, which costs far more per piece than the
// pixels do. The copy is made only where it gives the pixels of drawing on the pane (see
// LaneScratch).
#include "model/project/DrawingResources.h"
#include "model/project/TimeBase.h"

#include <QBrush>
#include <QHash>
#include <QImage>
#include <QLine>
#include <QPen>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <QtGlobal>

#include <limits>
#include <vector>

class CFilm;
class CLanePixels;
class CProjectState;
class CTrack;
class IThumbnailSource;
class QPaintDevice;
class QPainter;

// What one repaint needs besides the project.
struct TracksPaintContext
{
    TimeLineWindow window;       // client width and visible range
    int clientHeight = 0;
    double stripeStep = 0.0;     // the ruler's major step, ms
    quint16 snapshotsType = 0;   // the "Snapshots Type" bits
    IThumbnailSource* thumbnails = nullptr; // none: every thumbnail is an empty box
    QBrush stripeA;              // even stripes (the menu colour)
    QBrush stripeB;              // odd stripes (that colour lightened)
    QRect exposed;               // what to draw (the paint event's rectangle); empty: the whole pane
};

class CTrackPainter
{
public:
    // "Snapshots Type" bits.
    static constexpr quint16 kMoviesPlain = 0x1;
    static constexpr quint16 kMoviesFirstAndLast = 0x2;
    static constexpr quint16 kMoviesEveryFrame = 0x4;
    static constexpr quint16 kPicturesPlain = 0x100;
    static constexpr quint16 kPicturesWithThumbnails = 0x200;

    explicit CTrackPainter(const CDrawingResources& resources);

    // A context with the shared stripe brushes, exposing the whole pane.
    TracksPaintContext MakeContext(const TimeLineWindow& window, int clientHeight, double stripeStep,
                                   quint16 snapshotsType, IThumbnailSource* thumbnails) const;

    // The pane's exposed rectangle (nothing is drawn outside it): the lanes from the first visible
    // track, the pattern below them, the band (when one is given) and the current-time line. Returns
    // the lanes bottom, which does not depend on the exposed rectangle.
    int PaintTracksView(QPainter& painter, CProjectState& state, int firstVisible, const TracksPaintContext& context,
                        double currentTime, const QRect* band) const;
    // The shown tracks from the first visible one, stacked from y 0 until a lane reaches past the
    // client bottom; sets each drawn track's lane top and bottom. Returns the y below the last lane.
    int DrawTrackLanes(QPainter& painter, CProjectState& state, int firstVisible,
                       const TracksPaintContext& context) const;
    // One lane whose top is laneTop (sets the track's lane top and bottom; nothing is drawn for a
    // hidden track, nor for a lane outside the exposed rectangle).
    void DrawLane(QPainter& painter, CTrack& track, int laneTop, const TracksPaintContext& context) const;

    // Thumbnail size in a lane: the lane height by trunc(height x 4 / 3).
    static QSize ThumbnailSize(int laneHeight);

    // Whether clips a few pixels wide are composed into column rows (the default) or drawn one by
    // one as wider clips are; both give the same pixels.
    void SetComposeNarrowClips(bool compose) { m_composeNarrow = compose; }
    // Whether the short ways for clips a few to some twenty pixels wide are taken (the default): a
    // name copied in part from its picture, or left out when none of its pixels falls inside its
    // clip; a narrow thumbnail's frame as one fill under the picture; the fade lines' handles and
    // levels in one call each; clips of up to five pixels on lanes without fade lines composed. Without them every such piece is drawn as wider clips draw it; both
    // give the same pixels.
    void SetNarrowShortcuts(bool shortcuts) { m_narrowShortcuts = shortcuts; }
    // Whether a lane drawn on an image is drawn first into a scratch image of its own and copied
    // onto the pane at once (the default), its opaque fills written straight into the scratch's
    // pixels; both give the same pixels.
    void SetComposeLanes(bool compose) { m_composeLanes = compose; }

private:
    enum class FadeForm { Plain, Still };

    // The part of the pane a repaint draws: the exposed columns within the pane, and the exposed
    // rows (every row when the context gives no rectangle).
    struct ExposedArea
    {
        int left = 0;
        int right = -1; // inclusive
        int top = std::numeric_limits<int>::min();
        int bottom = std::numeric_limits<int>::max(); // inclusive
        bool wholeWidth = true;
    };
    static ExposedArea ExposedAreaOf(const TracksPaintContext& context);

    // The scratch image the lane's rows are drawn into, or null where the lane is drawn on the pane
    // itself.
    QImage* LaneScratch(QPainter& painter, const CTrack& track, const TracksPaintContext& context,
                        const QRect& rows, const ExposedArea& area) const;
    void DrawStripes(QPainter& painter, int top, int bottom, const TracksPaintContext& context) const;
    // The lane's clips that reach into the exposed columns, those narrower than a pixel as marks.
    void DrawClips(QPainter& painter, const CTrack& track, const TracksPaintContext& context,
                   const ExposedArea& area) const;
    void DrawClip(QPainter& painter, const CTrack& track, const CFilm& clip, const TracksPaintContext& context) const;
    void DrawPlainClip(QPainter& painter, const CTrack& track, const CFilm& clip, const TracksPaintContext& context) const;
    void DrawStillClip(QPainter& painter, const CTrack& track, const CFilm& clip, const TracksPaintContext& context) const;
    void DrawMovieClip(QPainter& painter, const CTrack& track, const CFilm& clip, const TracksPaintContext& context) const;
    void DrawMovingTitleClip(QPainter& painter, const CTrack& track, const CFilm& clip,
                             const TracksPaintContext& context) const;
    // Pictures along [from, to): the first at from, the last ending at to, the ones between each cut
    // at the last one; only those inside the pane are drawn.
    void TilePicture(QPainter& painter, const QImage& image, qint64 from, qint64 to, int top, int bottom,
                     int clientWidth) const;
    void DrawThumbnail(QPainter& painter, const QImage& image, qint64 x, qint64 limit, int top, int bottom) const;
    void DrawSelection(QPainter& painter, const CTrack& track, int xs, int xe, int top, int bottom) const;
    void DrawClipName(QPainter& painter, const CFilm& clip, QPoint first, const QRect& clipRect,
                      const QPolygon* shape) const;
    // A clip name laid out once (shaping text costs far more than drawing it), kept between
    // repaints for up to kMaxNames names; with the pixels it covers when drawn in black at a
    // device's resolution (so that a clip too narrow for any of them draws nothing) and, for the
    // first kMaxNamePictures names, those pixels as a picture, copied in part where the clip's
    // edge cuts the name, which is far cheaper than drawing it through a clip.
    struct ClipName
    {
        QStaticText text;
        int dpiX = 0;  // of the device the pixels were found for; 0 none yet
        int dpiY = 0;
        bool inkKnown = false; // false: a glyph reached past the margin, only drawing it will do
        QRect ink;     // from the text's origin; empty when it covers no pixel
        QImage picture; // the ink rectangle, black on transparent; null beyond the cap
    };
    const ClipName& NameOf(const QString& name, const QPaintDevice* device) const;
    static constexpr qsizetype kMaxNames = 8192;
    static constexpr int kMaxNamePictures = 1024;
    void DrawFadeLine(QPainter& painter, const CTrack& track, const CFilm& clip, const TracksPaintContext& context,
                      FadeForm form) const;

    // The fade and level lines of one lane, drawn together when the lane's clips are done: one
    // stroke for all of them is far cheaper than one each. Scratch kept between repaints.
    struct FadeLines
    {
        std::vector<QLine> slopes;
        std::vector<QRect> levels;
        std::vector<QRect> fadeInHandles;
        std::vector<QRect> fadeOutHandles;
    };
    void FlushFadeLines(QPainter& painter) const;

    // The column marks of one lane's clips narrower than a pixel: per column of the exposed
    // rectangle, none, a clip, or a selected clip. Settled into the lane's columns in clip order,
    // before the next clip of a pixel or more is composed or drawn over them. Scratch kept between
    // repaints.
    enum ColumnMark : quint8 { kNoMark = 0, kClipMark = 1, kSelectedMark = 2 };
    struct ColumnMarks
    {
        std::vector<quint8> columns; // index: x - left
        int left = 0;                // the exposed columns, inclusive
        int right = -1;
        int first = 0;               // marked x range, empty when first > last
        int last = -1;
    };
    // What the marks and the narrow clips leave in each exposed column of a lane, from the frame's
    // top row to the lane's last row: the colour of those two rows, and of the rows between, or a
    // column of a picture there. 0 is no colour (every colour drawn is opaque).
    struct LaneColumns
    {
        struct Picture
        {
            QImage image;
            int column = 0;
            const uchar* bits = nullptr; // the image's, read row by row
            qsizetype bytesPerLine = 0;
            bool threeBytes = false; // a pixel of three bytes (red, green, blue), else a QRgb
        };
        std::vector<QRgb> edge;    // index: x - left
        std::vector<QRgb> middle;
        std::vector<int> picture;  // into pictures, -1 for none
        std::vector<Picture> pictures;
        std::vector<int> pictureColumns; // scratch of the flush
        int first = 0;             // touched x range, empty when first > last
        int last = -1;
        QImage rows;               // row 0 the edge row, row 1 the middle one, from first
        bool edgeClear = false;    // whether some column of either row has no colour
        bool middleClear = false;
    };
    // Per exposed column, times known to lie in it, so that a mark's column is found without a
    // division (the times rise from clip to clip, and a cursor follows them). Kept between repaints
    // of the same window and columns.
    struct ColumnTimes
    {
        TimeLineWindow window;
        int left = 0;
        int right = -1;
        std::vector<double> from;  // a column holds every time from .. until (both included)
        std::vector<double> until;
        // The pixel of ms (TimeToPixel's), moving the cursor on to its column.
        int ColumnOf(double ms, int& cursor, const TimeLineWindow& pane) const;
    };
    // The pixels of a clip's start and end (TimeToPixel's), worked out once for the clip being
    // drawn however many of its pieces ask, and while a lane is drawn found from its columns' times
    // by the cursor that follows its clips: a division each is a good part of a narrow clip's cost.
    struct ClipPixels
    {
        const ColumnTimes* times = nullptr; // the lane's, while it is drawn
        int cursor = 0;
        const CFilm* clip = nullptr;
        double start = 0.0;
        double end = 0.0;
        TimeLineWindow window;
        int xs = 0;
        int xe = 0;
    };
    const ClipPixels& PixelsOf(const CFilm& clip, const TimeLineWindow& window) const;
    const ColumnTimes& ColumnTimesOf(const TimeLineWindow& window, int left, int right) const;
    void StartColumnMarks(int left, int right) const;
    void MarkColumns(int x0, int x1, bool selected) const;
    void SettleColumnMarks(const CTrack& track) const;
    void SetColumn(int x, QRgb edge, QRgb middle, int picture = -1) const;
    // Whether a lane's clips a few pixels wide may be composed: its pens and brushes opaque and
    // solid, one pixel wide, its lane high enough for a thumbnail wider than such a clip.
    bool CanComposeNarrow(QPainter& painter, const CTrack& track) const;
    // Composes a clip a few pixels wide into the lane's columns; false (nothing done) when it is
    // wider or cannot be composed exactly.
    bool ComposeNarrowClip(const CTrack& track, const CFilm& clip, const TracksPaintContext& context) const;
    void FlushColumns(QPainter& painter, const CTrack& track) const;
    // The two ways of drawing the columns' rows from first: fills of each run of alike columns, or
    // the rows as pictures, one per row of the lane.
    void FillColumnRuns(QPainter& painter, int width, int top, int bottom) const;
    void DrawColumnRows(QPainter& painter, int width, int top, int bottom) const;
    // The rows written straight into a lane's scratch, the pictures' columns copied run by run.
    void WriteColumnRows(CLanePixels& pixels, int width, int top, int bottom) const;

    // The colours of one lane's boxes, found once a lane, for writing them straight into a
    // lane's scratch: usable where the black pen and the track's pen are opaque one-pixel fills
    // and its brush opaque and solid.
    struct LaneInk
    {
        bool opaque = false;
        QRgb black = 0;
        QRgb inside = 0;    // the track's brush
        QRgb selection = 0; // the track's pen
    };

    const CDrawingResources& m_res;
    QPen m_blackLine;   // the black pen as a cosmetic one, for lines
    mutable LaneInk m_ink;
    mutable FadeLines m_fadeLines;
    mutable ColumnMarks m_marks;
    mutable LaneColumns m_columns;
    bool m_composeNarrow = true;
    mutable ColumnTimes m_columnTimes;
    mutable ClipPixels m_clipPixels;
    bool m_narrowShortcuts = true;
    bool m_composeLanes = true;
    mutable QImage m_laneScratch; // the buffer
    mutable QImage m_laneView;    // the rows of it the lane is drawn into
    mutable QHash<QString, ClipName> m_names;
    mutable int m_nNamePictures = 0;
};
