#pragma once
// Path and file texts shown by the panes: shortened paths, file dates, extensions and the
// extensions of an open-file filter pattern.
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QFileInfo;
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

// The root of the file system that holds the system ("/").
QString GetSystemDriveRoot();

// The file's last-write time as FormatFileTimeText, or "99/99/99 99:99:99" when it cannot be had.
QString GetFileModifiedText(const QFileInfo& file);
// dd/mm/YYYY HH:MM:SS of the time as it is kept by the file system (UTC, no zone conversion).
QString FormatFileTimeText(const QDateTime& time);

// The text after the last "." of a name; "" when there is none.
QString GetFileExtension(const QString& name);

// The extensions of a filter pattern such as "*.avi;*.wav": "*.*" gives "*", every other piece
// longer than two characters loses its leading "*." (a shorter piece is dropped).
QStringList SplitFilterPattern(const QString& pattern);
// The extensions of the active document's open-file filter n (its pattern, entry 2n + 1); an
// index without a filter gives nothing.
void GetFilterExtensions(int filterIndex, QStringList& extensions);

// Appends text unless an equal string (case-sensitive) is already there.
void AddUniqueString(QStringList& list, const QString& text);
