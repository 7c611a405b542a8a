#pragma once
// Draws one row of the track headers pane: the frame, the kind icon (the track's picture, or the one
// CTrackKindIcons draws for its icon number), the solo and mute buttons with
// their lamps, on title tracks a small picture of the title region with the motion glyph, and the
// track's name below them where the row is high enough (48 and 96 pixels), in as many whole lines
// as fit. It draws with any
// QPainter, so the headers pane and the tests share it.
#include "model/project/DrawingResources.h"

#include <QStringList>

class CTrack;
class QPainter;

class CTrackHeaderPainter
{
public:
    // The small picture of the title region: a 20 by 15 space, 3 pixels in and 7 below the row top.
    static constexpr int kRegionWidth = 20;
    static constexpr int kRegionHeight = 15;

    explicit CTrackHeaderPainter(const CDrawingResources& resources);

    // The row of the track whose top is rowTop, in a pane headerWidth wide whose vertical scroll bar
    // takes scrollBarWidth of it (0 without one).
    void DrawHeader(QPainter& painter, const CTrack& track, int rowTop, int headerWidth, int scrollBarWidth) const;

    // The title region scaled into the small picture (frame size from the video standard).
    static QRect TitleRegionRect(const CTrack& track, int rowTop);
    // Where the name goes: below the icon and the buttons, left of the scroll bar; empty in a row
    // of 24 pixels.
    static QRect NameRect(const CTrack& track, int rowTop, int headerWidth, int scrollBarWidth);
    // The name as the lines drawn in a space `width` wide that holds `maxLines` lines: wrapped at
    // its blanks, a word wider than the space broken inside it, and the last line cut with an
    // ellipsis when more of the name is left. No line is wider than the space.
    static QStringList NameLines(const QString& name, const QFont& font, int width, int maxLines);

private:
    void DrawButton(QPainter& painter, int left, int top, bool pressed, unsigned int lampColor) const;
    void DrawTitleGlyph(QPainter& painter, const CTrack& track, int rowTop) const;

    const CDrawingResources& m_res;
};
