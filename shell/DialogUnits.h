#pragma once
// Dialog units: the measure that dialog templates are drawn in, tied to the dialog's font so that
// a dialog grows with its text. One horizontal unit is a quarter of the font's average character
// width, one vertical unit an eighth of its height (the original resource font, 8-point, gives
// base units 6 x 13: 4 x 8 units are 6 x 13 pixels).
//
// Used by dialogs that keep their template's fixed positions (the Customize Keyboard and key
// capture dialogs); it only computes rectangles and places nothing itself.
#include <QFont>
#include <QRect>
#include <QSize>

class CDialogUnits
{
public:
    // The base units of the resource font.
    static constexpr QSize kResourceBaseUnits{6, 13};

    // The base units of a font: its average width of the 52 Latin letters, rounded, and its height.
    static CDialogUnits ForFont(const QFont& font);
    explicit CDialogUnits(QSize baseUnits = kResourceBaseUnits);

    QSize BaseUnits() const { return m_base; }
    // Dialog units to pixels, rounded to the nearest pixel.
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

private:
    QSize m_base;
};
