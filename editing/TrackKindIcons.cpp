#include "editing/TrackKindIcons.h"

#include "model/project/Track.h"

#include <QFont>
#include <QPainter>

#include <map>

namespace {

// A strip of film with its sprocket holes, and a letter on its frame when one is given.
void DrawFilm(QPainter& p, const QString& letter)
{
    const QRect strip(3, 4, 20, 16);
    p.fillRect(strip, QColor(64, 64, 64));
    for (int x = 5; x < 22; x += 4) {
        p.fillRect(QRect(x, 5, 2, 2), Qt::white);
        p.fillRect(QRect(x, 17, 2, 2), Qt::white);
    }
    const QRect frame(6, 8, 14, 8);
    p.fillRect(frame, QColor(160, 200, 255));
    if (letter.isEmpty())
        return;
    QFont font;
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(frame, Qt::AlignCenter, letter);
}

// A loudspeaker with two waves.
void DrawSpeaker(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 64, 64));
    p.drawRect(QRect(4, 9, 4, 6));
    const QPoint cone[] = {QPoint(8, 9), QPoint(13, 4), QPoint(13, 20), QPoint(8, 15)};
    p.drawPolygon(cone, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 160), 1));
    p.drawArc(QRect(10, 8, 6, 8), -60 * 16, 120 * 16);
    p.drawArc(QRect(10, 5, 10, 14), -60 * 16, 120 * 16);
}

// A small output screen: the header draws the title region on it in white (20 by 15, 3 pixels in
// and 7 down), with a "T" above it.
void DrawTitle(QPainter& p)
{
    p.fillRect(QRect(2, 6, 22, 17), QColor(40, 40, 72));
    p.fillRect(QRect(8, 1, 10, 2), QColor(160, 0, 0));
    p.fillRect(QRect(12, 3, 2, 3), QColor(160, 0, 0));
}

} // namespace

QImage CTrackKindIcons::Draw(int iconId)
{
    QImage image(CTrack::kIconWidth, CTrack::kIconHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    switch (iconId) {
    case kAudioIcon: DrawSpeaker(p); break;
    case kTitleIcon: DrawTitle(p); break;
    case kAlphaVideoIcon: DrawFilm(p, QStringLiteral("A")); break;
    case kBVideoIcon: DrawFilm(p, QStringLiteral("B")); break;
    default: DrawFilm(p, QString()); break;
    }
    return image;
}

const QImage& CTrackKindIcons::Icon(int iconId)
{
    static std::map<int, QImage> icons;
    switch (iconId) {
    case kAudioIcon:
    case kTitleIcon:
    case kAlphaVideoIcon:
    case kBVideoIcon: break;
    default: iconId = kVideoIcon; break;
    }
    auto it = icons.find(iconId);
    if (it == icons.end())
        it = icons.emplace(iconId, Draw(iconId)).first;
    return it->second;
}
