#pragma once
// The program's icon, drawn rather than loaded: a film frame with a play mark, in the sizes the
// window system asks for. resources/strovander.svg is the same picture for the desktop.
#include <QIcon>
#include <QPixmap>

QPixmap DrawApplicationIcon(int size);
QIcon ApplicationIcon();
