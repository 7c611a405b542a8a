#pragma once
// The toolbar's pictures: two strips of twenty 16 x 15 images (normal and disabled) in the order of
// the toolbar's buttons, drawn in code the way the bitmaps were painted: light grey (192, 192, 192)
// where the button face shows through, black where the picture is transparent.
#include "model/commands/CommandIds.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

#include <vector>

class CToolBarImages
{
public:
    static constexpr int kImageWidth = 16;
    static constexpr int kImageHeight = 15;
    static constexpr int kImageCount = 20;

    // The commands of the twenty images, in strip order.
    static const std::vector<Cmd::Id>& ImageCommands();
    // The strip index of a command's image; -1 when it has none.
    static int ImageIndex(Cmd::Id id);

    // 320 x 15, 24-bit.
    static QImage DrawStrip(bool disabled);
    // Every pixel whose three components are all 192 becomes the face colour.
    static void ReplaceGreyWithFaceColor(QImage& strip, const QColor& face);
    // The strip cut into 16 x 15 images after ReplaceGreyWithFaceColor, black (0, 0, 0) transparent.
    static QList<QPixmap> LoadToolBarImageList(QImage strip, const QColor& face);

    // Both lists, built once for the face colour given.
    explicit CToolBarImages(const QColor& face);
    // Normal and disabled images of a command; an empty icon for a command without one.
    QIcon Icon(Cmd::Id id) const;

private:
    QList<QPixmap> m_normal;
    QList<QPixmap> m_disabled;
};
