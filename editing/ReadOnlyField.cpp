/*
 * Makes a line edit read-only and unfocusable, and paints its base in the window colour of every
 * colour group, redone after each palette change.
 */
#include "editing/ReadOnlyField.h"

#include <QEvent>
#include <QPalette>

CReadOnlyField::CReadOnlyField(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    // Tab never stops here, while the mouse can still select and copy the text.
    setFocusPolicy(Qt::NoFocus);
    FollowWindowColour();
}

void CReadOnlyField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        FollowWindowColour();
}

void CReadOnlyField::FollowWindowColour()
{
    // Setting the palette sends another PaletteChange; that one finds nothing left to change.
    QPalette pal = palette();
    bool changed = false;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor window = pal.color(group, QPalette::Window);
        if (pal.color(group, QPalette::Base) != window) {
            pal.setColor(group, QPalette::Base, window);
            changed = true;
        }
    }
    if (!changed)
        return;
    setPalette(pal);
}
