#pragma once
// The pictures of the favourite marks, drawn in code: the directory tree's state images (1 a plain
// directory, an empty star; 2 a favourite, a filled star) and the favourites list's row icon.
#include <QPixmap>

class QPainter;
class QRect;

class CFavouriteMarkImages
{
public:
    static constexpr int kStateImageSize = 13;

    // Paints state image 1 or 2 into the rectangle (anything else paints nothing).
    static void Paint(QPainter& painter, const QRect& rect, int stateImage);
    // State image 1 or 2 as a square pixmap of size pixels (device-independent).
    static QPixmap Image(int stateImage, int size = kStateImageSize);
};
