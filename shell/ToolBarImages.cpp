#include "shell/ToolBarImages.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

const QColor kFace(192, 192, 192);
const QColor kInk(40, 40, 40); // outlines: black itself is the transparent colour
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 160);
const QColor kRed(200, 0, 0);
const QColor kGreen(0, 150, 0);
const QColor kYellow(240, 200, 40);
const QColor kGrey(128, 128, 128);

void Page(QPainter& p, int x, int y, int w, int h)
{
    p.setPen(kInk);
    p.setBrush(kWhite);
    p.drawRect(x, y, w, h);
}

void Triangle(QPainter& p, const QColor& colour, std::initializer_list<QPoint> points)
{
    p.setPen(colour);
    p.setBrush(colour);
    p.drawPolygon(QPolygon(QList<QPoint>(points)));
}

void CurvedArrow(QPainter& p, bool left)
{
    // The upper half of a ring, its head at the left end (undo) or the right end (redo).
    p.setPen(QPen(kBlue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(3, 4, 10, 9), 0, 180 * 16);
    if (left)
        Triangle(p, kBlue, {QPoint(0, 8), QPoint(6, 8), QPoint(3, 12)});
    else
        Triangle(p, kBlue, {QPoint(10, 8), QPoint(16, 8), QPoint(13, 12)});
}

void DrawImage(QPainter& p, int index)
{
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: // New project: a blank page with a folded corner
        Page(p, 3, 1, 9, 12);
        p.setPen(kInk);
        p.setBrush(kFace);
        p.drawPolygon(QPolygon({QPoint(9, 1), QPoint(12, 4), QPoint(9, 4)}));
        break;
    case 1: // Open project: an opening folder
        p.setPen(kInk);
        p.setBrush(kYellow);
        p.drawRect(1, 4, 11, 8);
        p.drawRect(1, 2, 4, 2);
        p.setBrush(QColor(255, 230, 120));
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(12, 12), QPoint(1, 12)}));
        break;
    case 2: // Save project: a diskette
    case 3: // Save project as: the diskette with a pen
        p.setPen(kInk);
        p.setBrush(kBlue);
        p.drawRect(1, 1, 12, 12);
        p.setBrush(kWhite);
        p.drawRect(3, 1, 8, 5);
        p.setBrush(kGrey);
        p.drawRect(4, 9, 6, 4);
        if (index == 3) {
            p.setPen(QPen(kRed, 2));
            p.drawLine(9, 13, 14, 8);
        }
        break;
    case 4: // Add source file: a film strip and a plus
        p.setPen(kInk);
        p.setBrush(kGrey);
        p.drawRect(1, 2, 9, 11);
        p.setBrush(kWhite);
        for (int y = 3; y <= 11; y += 3) {
            p.drawPoint(2, y);
            p.drawPoint(8, y);
        }
        p.fillRect(11, 3, 2, 8, kGreen);
        p.fillRect(8, 6, 8, 2, kGreen);
        break;
    case 5: // Delete: a red cross
        p.setPen(QPen(kRed, 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    case 6: // Copy: two pages
        Page(p, 1, 1, 8, 9);
        Page(p, 6, 4, 8, 9);
        break;
    case 7: // Cut: scissors
        p.setPen(kInk);
        p.drawLine(4, 1, 10, 9);
        p.drawLine(11, 1, 5, 9);
        p.setPen(QPen(kBlue, 1));
        p.drawEllipse(2, 9, 4, 4);
        p.drawEllipse(9, 9, 4, 4);
        break;
    case 8: // Paste: a clipboard with a page
        p.setPen(kInk);
        p.setBrush(QColor(150, 100, 40));
        p.drawRect(1, 2, 10, 12);
        p.setBrush(kGrey);
        p.drawRect(4, 1, 4, 2);
        Page(p, 6, 5, 8, 9);
        break;
    case 9: // Insert: an arrow into a row
        p.fillRect(1, 11, 14, 3, kBlue);
        p.fillRect(7, 1, 2, 6, kGreen);
        Triangle(p, kGreen, {QPoint(4, 6), QPoint(11, 6), QPoint(7, 10)});
        break;
    case 10: // Split clip: a bar cut by a red line
        p.fillRect(1, 5, 6, 6, kBlue);
        p.fillRect(9, 5, 6, 6, kBlue);
        p.setPen(QPen(kRed, 1));
        p.drawLine(8, 1, 8, 14);
        break;
    case 11: // Undo
        CurvedArrow(p, true);
        break;
    case 12: // Redo
        CurvedArrow(p, false);
        break;
    case 13: // Rewind: a bar and two triangles pointing left
        p.fillRect(2, 3, 2, 9, kInk);
        Triangle(p, kInk, {QPoint(9, 3), QPoint(9, 11), QPoint(5, 7)});
        Triangle(p, kInk, {QPoint(14, 3), QPoint(14, 11), QPoint(10, 7)});
        break;
    case 14: // Play
        Triangle(p, kGreen, {QPoint(4, 2), QPoint(4, 12), QPoint(12, 7)});
        break;
    case 15: // Stop
        p.fillRect(4, 3, 8, 8, QColor(160, 0, 0));
        break;
    case 16: // Previous frame: a bar and one triangle pointing left
        p.fillRect(4, 3, 2, 9, kInk);
        Triangle(p, kInk, {QPoint(11, 3), QPoint(11, 11), QPoint(7, 7)});
        break;
    case 17: // Next frame: one triangle pointing right and a bar
        Triangle(p, kInk, {QPoint(4, 3), QPoint(4, 11), QPoint(8, 7)});
        p.fillRect(10, 3, 2, 9, kInk);
        break;
    case 18: // Settings: a form with three sliders
        Page(p, 1, 1, 13, 12);
        for (int row = 0; row < 3; ++row) {
            p.setPen(kGrey);
            p.drawLine(3, 4 + row * 3, 12, 4 + row * 3);
            p.fillRect(4 + row * 3, 3 + row * 3, 2, 3, kBlue);
        }
        break;
    case 19: // About: an "i" in a blue disc
        p.setPen(kBlue);
        p.setBrush(kBlue);
        p.drawEllipse(2, 1, 12, 12);
        p.fillRect(7, 3, 2, 2, kWhite);
        p.fillRect(7, 6, 2, 5, kWhite);
        break;
    default:
        break;
    }
}

// The disabled look, embossed: the picture's dark strokes in grey with a white highlight below and
// to the right of them; its light parts give way to the button face; transparent stays transparent.
QImage MakeDisabled(const QImage& normal)
{
    QImage disabled(normal.size(), QImage::Format_RGB888);
    disabled.fill(Qt::black);
    const auto isStroke = [&normal](int x, int y) {
        if (x < 0 || y < 0 || x >= normal.width() || y >= normal.height())
            return false;
        const QRgb c = normal.pixel(x, y);
        return c != qRgb(0, 0, 0) && qGray(c) < 160;
    };
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            const QRgb c = normal.pixel(x, y);
            if (isStroke(x, y))
                disabled.setPixel(x, y, kGrey.rgb());
            else if ((x % CToolBarImages::kImageWidth) != 0 && isStroke(x - 1, y - 1))
                disabled.setPixel(x, y, kWhite.rgb());
            else if (c != qRgb(0, 0, 0))
                disabled.setPixel(x, y, kFace.rgb());
        }
    }
    return disabled;
}

} // namespace

const std::vector<Cmd::Id>& CToolBarImages::ImageCommands()
{
    static const std::vector<Cmd::Id> commands = {
        Cmd::FileNew, Cmd::FileOpen, Cmd::FileSave, Cmd::FileSaveAs, Cmd::AddSourceFile,
        Cmd::EditDelete, Cmd::EditCopy, Cmd::EditCut, Cmd::EditPaste, Cmd::EditInsert, Cmd::SplitClip,
        Cmd::Undo, Cmd::Redo,
        Cmd::Rewind, Cmd::Play, Cmd::Stop, Cmd::PreviousFrame, Cmd::NextFrame,
        Cmd::Settings, Cmd::AppAbout,
    };
    return commands;
}

int CToolBarImages::ImageIndex(Cmd::Id id)
{
    const auto& commands = ImageCommands();
    const auto it = std::find(commands.begin(), commands.end(), id);
    return it == commands.end() ? -1 : int(it - commands.begin());
}

QImage CToolBarImages::DrawStrip(bool disabled)
{
    QImage strip(kImageWidth * kImageCount, kImageHeight, QImage::Format_RGB888);
    strip.fill(Qt::black);
    {
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (int i = 0; i < kImageCount; ++i) {
            painter.save();
            painter.translate(i * kImageWidth, 0);
            painter.setClipRect(0, 0, kImageWidth, kImageHeight);
            DrawImage(painter, i);
            painter.restore();
        }
    }
    return disabled ? MakeDisabled(strip) : strip;
}

void CToolBarImages::ReplaceGreyWithFaceColor(QImage& strip, const QColor& face)
{
    if (strip.format() != QImage::Format_RGB888)
        strip = strip.convertToFormat(QImage::Format_RGB888);
    const QRgb faceRgb = face.rgb();
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            if (strip.pixel(x, y) == qRgb(192, 192, 192))
                strip.setPixel(x, y, faceRgb);
        }
    }
}

QList<QPixmap> CToolBarImages::LoadToolBarImageList(QImage strip, const QColor& face)
{
    ReplaceGreyWithFaceColor(strip, face);
    QList<QPixmap> images;
    for (int x = 0; x + kImageWidth <= strip.width(); x += kImageWidth) {
        QImage piece = strip.copy(x, 0, kImageWidth, std::min(kImageHeight, strip.height()))
                           .convertToFormat(QImage::Format_ARGB32);
        for (int py = 0; py < piece.height(); ++py) {
            for (int px = 0; px < piece.width(); ++px) {
                if (piece.pixel(px, py) == qRgb(0, 0, 0))
                    piece.setPixel(px, py, qRgba(0, 0, 0, 0));
            }
        }
        images.append(QPixmap::fromImage(piece));
    }
    return images;
}

CToolBarImages::CToolBarImages(const QColor& face)
    : m_normal(LoadToolBarImageList(DrawStrip(false), face)),
      m_disabled(LoadToolBarImageList(DrawStrip(true), face))
{
}

QIcon CToolBarImages::Icon(Cmd::Id id) const
{
    const int index = ImageIndex(id);
    if (index < 0 || index >= m_normal.size())
        return QIcon();
    QIcon icon;
    icon.addPixmap(m_normal[index], QIcon::Normal);
    icon.addPixmap(m_disabled[index], QIcon::Disabled);
    return icon;
}
