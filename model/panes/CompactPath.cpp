/*
 * Shortens a path to a pixel width by trying ever shorter forms, each measured with the given
 * width function, and returns the first that fits; an empty string means none fits.
 * CompactPathToWindow measures with a font's horizontal advance.
 */
#include "model/panes/CompactPath.h"

#include <QFontMetrics>

namespace {

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

qsizetype LastSeparator(const QString& text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (IsSeparator(text[i]))
            return i;
    }
    return -1;
}

// The part kept in front of "...": a network path keeps "\\", a Windows path its drive ("C:\"),
// a native path its root "/". Four characters after the head give way to the ellipsis.
qsizetype HeadLength(const QString& path)
{
    if (path.startsWith(u'\\'))
        return 2;
    if (path.startsWith(u'/'))
        return 1;
    return 3;
}

} // namespace

QString CompactPath(const QString& path, int width, const TextWidthFunction& textWidth)
{
    if (textWidth(path) <= width)
        return path;

    const QString ellipsis = QStringLiteral("...");
    const qsizetype headLength = HeadLength(path);
    const QString head = path.left(headLength);
    // For example, "C:\abcd\x.txt" gives head "C:\" and tail "\x.txt".
    const QString tail = path.mid(headLength + 4);
    QString candidate = head + ellipsis + tail;
    if (textWidth(candidate) <= width)
        return candidate;

    // A tail without a separator has no folder part left to drop, so nothing is returned.
    const qsizetype lastSeparator = LastSeparator(tail);
    if (lastSeparator < 0)
        return QString();
    // Each pass drops the first i + 1 characters of the tail, so the last pass keeps only the file
    // name after the last separator.
    for (qsizetype i = 0; i <= lastSeparator; ++i) {
        candidate = head + ellipsis + tail.mid(i + 1);
        if (textWidth(candidate) < width)
            return candidate;
    }

    const QString fileName = tail.mid(lastSeparator + 1);
    candidate = ellipsis + fileName;
    if (textWidth(candidate) < width)
        return candidate;
    if (textWidth(fileName) < width)
        return fileName;
    // Characters are then dropped from the front of the bare file name one at a time; the final
    // try is empty.
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        candidate = fileName.mid(i + 1);
        if (textWidth(candidate) < width)
            return candidate;
    }
    return QString();
}

QString CompactPathToWindow(const QString& path, int clientWidth, const QFontMetrics& metrics)
{
    return CompactPath(path, clientWidth, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

QSize GetWindowTextExtent(const QFontMetrics& metrics, const QString& text)
{
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}
