#pragma once
// Paths shortened to the width of the pane that shows them, and text extents.
#include <QSize>
#include <QString>

#include <functional>

class QFontMetrics;

// Width in pixels of a text as the pane that shows it would draw it.
using TextWidthFunction = std::function<int(const QString&)>;

// The path shortened to fit width pixels: whole, then head + "..." + tail with ever fewer leading
// directories, then "..." + file name, then the file name cut from its front; "" when nothing fits.
QString CompactPath(const QString& path, int width, const TextWidthFunction& textWidth);
// The same measured in the pane's font, for a pane clientWidth pixels wide.
QString CompactPathToWindow(const QString& path, int clientWidth, const QFontMetrics& metrics);

// Width and height of a text in a font.
QSize GetWindowTextExtent(const QFontMetrics& metrics, const QString& text);
