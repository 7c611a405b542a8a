/*
 * Paints one track-header row with any QPainter. DrawHeader sets the order: the framed face, the
 * kind icon, the solo and mute buttons, the scaled title region with its motion glyph on title
 * groups, and finally the wrapped name. TitleRegionRect and NameRect are static geometry helpers
 * that need no painter. NameLines turns the name into the lines that fit. The painter keeps only a
 * reference to the drawing resources, so they must outlive it.
 */
#include "editing/TrackHeaderPainter.h"

#include "editing/TrackKindIcons.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

CTrackHeaderPainter::CTrackHeaderPainter(const CDrawingResources& resources) : m_res(resources) {}

QRect CTrackHeaderPainter::TitleRegionRect(const CTrack& track, int rowTop)
{
    // A frame size of 0 (no standard yet) must not divide by zero.
    const int frameWidth = std::max(1, g_nFrameWidth);
    const int frameHeight = std::max(1, g_nFrameHeight);
    // Scales in 64 bits so large frame values cannot overflow; e.g. x 360 on a 720-wide frame
    // gives 360 * 20 / 720 = 10, plus 3 gives left 13.
    const int left = static_cast<int>(static_cast<qint64>(track.m_nTitleX) * kRegionWidth / frameWidth) + 3;
    const int top = static_cast<int>(static_cast<qint64>(track.m_nTitleY) * kRegionHeight / frameHeight) + rowTop + 7;
    int width = static_cast<int>(static_cast<qint64>(track.m_nTitleWidth) * kRegionWidth / frameWidth);
    int height = static_cast<int>(static_cast<qint64>(track.m_nTitleHeight) * kRegionHeight / frameHeight);
    // A region smaller than one picture pixel still shows; e.g. width 20 on a 720 frame scales to
    // 0 and is drawn 2 wide.
    if (width == 0)
        width = 2;
    if (height == 0)
        height = 2;
    return QRect(left, top, width, height);
}

QRect CTrackHeaderPainter::NameRect(const CTrack& track, int rowTop, int headerWidth, int scrollBarWidth)
{
    // The name starts below the two stacked state buttons, ends 2 pixels above the row bottom and
    // 3 left of the scroll bar. When nothing fits, the rect is empty, so DrawHeader computes zero
    // lines and draws nothing.
    const int top = rowTop + 2 * CTrack::kStateButtonHeight + 1;
    const int bottom = rowTop + track.GetHeight() - 2;
    const int right = headerWidth - scrollBarWidth - 3;
    if (bottom <= top || right <= 3)
        return QRect();
    return QRect(QPoint(3, top), QPoint(right, bottom));
}

void CTrackHeaderPainter::DrawButton(QPainter& painter, int left, int top, bool pressed, unsigned int lampColor) const
{
    const int right = left + CTrack::kStateButtonWidth - 1;
    const int bottom = top + CTrack::kStateButtonHeight - 1;
    // A bevel: light edges on top and left, dark on bottom and right, swapped when pressed. The
    // shadow line sits inside the dark edges, or inside the top and left ones when pressed, so the
    // face looks sunk.
    painter.fillRect(QRect(left, top, CTrack::kStateButtonWidth, CTrack::kStateButtonHeight), m_res.menuBrush);
    const QPen& light = pressed ? m_res.blackPen : m_res.whitePen;
    const QPen& dark = pressed ? m_res.whitePen : m_res.blackPen;
    painter.setPen(light);
    painter.drawLine(left, top, right, top);
    painter.drawLine(left, top, left, bottom);
    painter.setPen(dark);
    painter.drawLine(left, bottom, right, bottom);
    painter.drawLine(right, top, right, bottom);
    painter.setPen(m_res.shadowPen);
    if (pressed) {
        painter.drawLine(left + 1, top + 1, right - 1, top + 1);
        painter.drawLine(left + 1, top + 1, left + 1, bottom - 1);
    } else {
        painter.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
        painter.drawLine(right - 1, top + 1, right - 1, bottom - 1);
    }
    // The lamp is a 4 by 4 square inset 3 pixels, colored from the reference the caller picked for
    // the on or off state.
    painter.fillRect(QRect(left + 3, top + 3, 4, 4), CDrawingResources::ColorFromRef(lampColor));
}

void CTrackHeaderPainter::DrawTitleGlyph(QPainter& painter, const CTrack& track, int rowTop) const
{
    painter.setPen(m_res.blackPen);
    if (track.IsSlideTitle()) {
        for (int y = rowTop + 5; y <= rowTop + 10; ++y)
            painter.drawLine(28, y, 34, y);
        return;
    }
    // An arrow in the motion direction: 0 left, 1 right, 2 up, 3 down.
    const int cx = 31;
    const int cy = rowTop + 7;
    // Any direction other than 0, 1 or 2 falls to the down arrow.
    switch (track.m_nDirection) {
    case 0:
        painter.drawLine(27, cy, 35, cy);
        painter.drawLine(27, cy, 30, cy - 3);
        painter.drawLine(27, cy, 30, cy + 3);
        break;
    case 1:
        painter.drawLine(27, cy, 35, cy);
        painter.drawLine(35, cy, 32, cy - 3);
        painter.drawLine(35, cy, 32, cy + 3);
        break;
    case 2:
        painter.drawLine(cx, rowTop + 2, cx, rowTop + 12);
        painter.drawLine(cx, rowTop + 2, cx - 3, rowTop + 5);
        painter.drawLine(cx, rowTop + 2, cx + 3, rowTop + 5);
        break;
    default:
        painter.drawLine(cx, rowTop + 2, cx, rowTop + 12);
        painter.drawLine(cx, rowTop + 12, cx - 3, rowTop + 9);
        painter.drawLine(cx, rowTop + 12, cx + 3, rowTop + 9);
        break;
    }
}

void CTrackHeaderPainter::DrawHeader(QPainter& painter, const CTrack& track, int rowTop, int headerWidth,
                                     int scrollBarWidth) const
{
    const int height = track.GetHeight();
    painter.setPen(m_res.blackPen);
    painter.setBrush(m_res.menuBrush);
    // Starting at -1 puts the left edge outside the pane and the top line one pixel above the row.
    painter.drawRect(QRect(-1, rowTop - 1, headerWidth, height));

    // A track whose icon picture is not loaded shows the one drawn for its icon number.
    const QImage& icon = track.GetKindIcon().isNull() ? CTrackKindIcons::Icon(track.GetKindIconId()) : track.GetKindIcon();
    painter.drawImage(QPoint(0, rowTop), icon);

    // The buttons share one column just left of the scroll bar, solo above mute. Each is drawn
    // pressed and lit with its on color only while the track is in that state.
    const int column = headerWidth - scrollBarWidth - CTrack::kStateButtonWidth;
    const bool solo = track.m_nState == CTrack::kStateSolo;
    const bool mute = track.m_nState == CTrack::kStateMute;
    DrawButton(painter, column, rowTop, solo, solo ? track.m_crSoloOn : track.m_crSoloOff);
    DrawButton(painter, column, rowTop + CTrack::kStateButtonHeight, mute, mute ? track.m_crMuteOn : track.m_crMuteOff);

    if (track.IsTitleGroup()) {
        painter.fillRect(TitleRegionRect(track, rowTop), m_res.whiteBrush);
        DrawTitleGlyph(painter, track, rowTop);
    }

    const QRect nameRect = NameRect(track, rowTop, headerWidth, scrollBarWidth);
    const QFontMetrics metrics(m_res.font);
    const int pitch = std::max(1, metrics.lineSpacing());
    // The lines that fit whole: the first one as high as the font, each further one a line spacing.
    const int lines
        = nameRect.height() < metrics.height() ? 0 : 1 + (nameRect.height() - metrics.height()) / pitch;
    const QStringList shown = NameLines(track.m_strName, m_res.font, nameRect.width(), lines);
    if (shown.isEmpty())
        return;
    painter.setFont(m_res.font);
    painter.setPen(m_res.blackPen);
    for (int i = 0; i < shown.size(); ++i) {
        // Each line sits one line spacing below the last and is one font height tall, so the text
        // stays inside the row.
        const QRect line(nameRect.left(), nameRect.top() + i * pitch, nameRect.width(), metrics.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown.at(i));
    }
}

QStringList CTrackHeaderPainter::NameLines(const QString& name, const QFont& font, int width, int maxLines)
{
    QStringList lines;
    // Empty text, no width or no room for a single line all yield no lines.
    if (name.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    const QFontMetrics metrics(font);
    // Line breaks and tabs of a name read from a file are blanks here. A word that opens a bracket
    // may break before it ("track" over "(slide)") rather than wherever the line is full.
    constexpr QChar kBreak(0x200B); // zero width space
    QString text;
    text.reserve(name.size() + 4);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('(') && i > 0 && name.at(i - 1).isLetterOrNumber())
            text.append(kBreak);
        text.append(c.isSpace() ? QLatin1Char(' ') : c);
    }
    const auto asShown = [kBreak](QString line) { // without the breaks and the blanks at the end
        line.remove(kBreak);
        while (!line.isEmpty() && line.back() == QLatin1Char(' '))
            line.chop(1);
        return line;
    };

    QTextLayout layout(text, font);
    QTextOption option;
    // Wrapping prefers blanks and the inserted break points, and only splits inside a word when
    // the word alone is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Once maxLines - 1 lines are filled, the next line takes all remaining text and elides
        // it, so leftover text ends in an ellipsis instead of vanishing; e.g. maxLines 1 gives the
        // whole name elided on one line.
        if (lines.size() + 1 == maxLines) {
            // The last line that fits takes the rest of the name.
            lines.append(metrics.elidedText(asShown(text.mid(line.textStart())), Qt::ElideRight, width));
            break;
        }
        // This is the line's own slice of text, with the break marks and trailing blanks removed
        // before it is measured.
        QString part = asShown(text.mid(line.textStart(), line.textLength()));
        // A space narrower than one character still gets no cut glyph.
        if (metrics.horizontalAdvance(part) > width)
            part = metrics.elidedText(part, Qt::ElideRight, width);
        lines.append(part);
    }
    layout.endLayout();
    // Lines left empty after trimming, such as ones that held only blanks, are dropped from the
    // end.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}
