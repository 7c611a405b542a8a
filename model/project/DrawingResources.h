#pragma once
// The pens, brushes, colours, font and cursors that every view shares.
//
// They are made once, at start-up after the QGuiApplication exists, and live until the application
// object is destroyed. System colours are read once: a change of the desktop palette while the
// editor runs is not followed.
//
// Views paint with QPainter straight onto their widget, which Qt double-buffers, so there is no
// shared off-screen surface; thumbnails are QImages, so there is no shared scratch buffer either.
// Arrays of owned objects are std::vector<std::unique_ptr<T>>: clear() deletes their elements.
#include <QBitmap>
#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QPen>

class CDrawingResources
{
public:
    // Colours as stored in settings and projects: 0x00BBGGRR.
    static QColor ColorFromRef(unsigned int colorRef);
    // The stripe shade of the track lanes: each component times 1.05, truncated, at most 255.
    static QColor LightenMenuColor(const QColor& menuColor);
    // Mark kind 12 separates exports, kind 13 stops playback; every other kind is a general mark.
    static constexpr int kExportSeparatorMarkKind = 12;
    static constexpr int kStopPlaybackMarkKind = 13;

    CDrawingResources();
    CDrawingResources(const CDrawingResources&) = delete;
    CDrawingResources& operator=(const CDrawingResources&) = delete;

    const QColor& MarkColor(int markKind) const;
    const QBrush& MarkBrush(int markKind) const;

    // The font the views write their labels in.
    QFont font;

    QColor whiteColor;
    QBrush whiteBrush;
    QPen whitePen;
    QBrush hollowBrush;         // outlines without fill
    QPen redPen;                // the current-time line, title regions
    QColor generalMarkColor;
    QBrush generalMarkBrush;
    QColor exportMarkColor;
    QBrush exportMarkBrush;
    QColor stopMarkColor;
    QBrush stopMarkBrush;
    QColor visibleRangeColor;   // the overview's visible-range frame, the ruler
    QColor paleColor;           // the ruler
    QColor menuColor;           // the desktop's window colour, read once
    QBrush menuBrush;
    QPen menuPen;
    QBrush lightMenuBrush;      // lane stripes
    QColor lightGreyColor;      // the clip list
    QBrush blackBrush;
    QPen blackPen;
    QPen shadowPen;             // the desktop's 3-D shadow colour, track headers
    QColor orangeColor;
    QColor pinkColor;
    QBitmap hatchPattern;       // 8 x 8, set bits on the diagonals
    QBrush hatchBrush;          // the pattern's set bits in black, the rest transparent
    QColor greyColor;           // the overview's range frame
    QPen dashedBlackPen;

    QCursor arrowCursor;
    QCursor rangeDragCursor;    // dragging the selection range in the ruler
    QCursor pendingCursor;      // a pending operation waits for a click; a time mark in the ruler
    QCursor grabCursor;         // dragging a clip body or the overview frame
    QCursor leftEdgeCursor;     // a clip's or the overview frame's left edge
    QCursor rightEdgeCursor;
    QCursor bodyCursor;         // a clip's body, the overview frame's middle
    QCursor levelCursor;        // a clip's level handle
    QCursor fadeCursor;         // a clip's fade-in or fade-out handle
    QCursor placeCursor;        // placing new clips where they fit
    QCursor noCursor;           // placing new clips where they do not fit
    QCursor timeLineCursor;     // the current-time line in the tracks view
    QCursor sizeAllCursor;      // the zones of the title region canvas
    QCursor sizeLeftRightCursor;
    QCursor sizeUpDownCursor;
    QCursor sizeDiagUpRightCursor;
    QCursor sizeDiagUpLeftCursor;
    QCursor crossCursor;
};

// Makes the shared resources on the first call and returns them on every call. Needs a
// QGuiApplication; the resources are released when that application object is destroyed.
const CDrawingResources& CreateSharedGdiResources();
// The shared resources, made by the first call when start-up has not made them yet.
inline const CDrawingResources& SharedGdiResources() { return CreateSharedGdiResources(); }
