/*
 * Builds the texts that panes show for files. CompactPath shortens a path in stages and measures
 * each try with a width function the caller supplies, and CompactPathToWindow supplies one from
 * font metrics. The other functions format modified times in UTC, take extensions from names and
 * from the active document's open-filter pattern, and add to string lists without duplicates.
 */
#include "model/panes/PathHelpers.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTimeZone>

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
    // A path starting with a backslash keeps two characters, one starting with "/" keeps only that
    // root, and anything else keeps three characters as a drive.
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
    // The four characters after the head are dropped. For example, "C:\Users\a\b.txt" gives head
    // "C:\", tail "s\a\b.txt" and candidate "C:\...s\a\b.txt".
    const QString tail = path.mid(headLength + 4);
    QString candidate = head + ellipsis + tail;
    if (textWidth(candidate) <= width)
        return candidate;

    const qsizetype lastSeparator = LastSeparator(tail);
    // A tail with no separator has no file name to fall back on, so the result is empty.
    if (lastSeparator < 0)
        return QString();
    // Each step drops one more leading character of the tail, so with "s\a\b.txt" it tries
    // "\a\b.txt", "a\b.txt", "\b.txt" and then "b.txt". From here on a text must be strictly
    // narrower than width.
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
    // As a last resort, characters are cut from the front of the file name one at a time. If not
    // even the empty remainder is narrower than width, the result is empty.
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

QString GetSystemDriveRoot() { return QDir::rootPath(); }

QString GetFileModifiedText(const QFileInfo& file)
{
    const QDateTime time = file.exists() ? file.lastModified() : QDateTime();
    // A missing file or an invalid time gives the fixed placeholder instead of a date.
    if (!time.isValid())
        return QStringLiteral("99/99/99 99:99:99");
    return FormatFileTimeText(time);
}

QString FormatFileTimeText(const QDateTime& time)
{
    // The time is converted to UTC, so the text does not depend on the local time zone.
    const QDateTime utc = time.toTimeZone(QTimeZone::utc());
    return QStringLiteral("%1 %2").arg(utc.toString(QStringLiteral("dd/MM/yyyy")),
                                       utc.toString(QStringLiteral("HH:mm:ss")));
}

QString GetFileExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QStringList SplitFilterPattern(const QString& pattern)
{
    QStringList extensions;
    if (pattern.isEmpty())
        return extensions;
    // The match-all pattern becomes the single extension "*".
    if (pattern == QLatin1String("*.*")) {
        extensions.append(QStringLiteral("*"));
        return extensions;
    }
    QString text = pattern;
    if (!text.endsWith(u';'))
        text.append(u';');
    const QStringList pieces = text.split(u';');
    for (const QString& piece : pieces) {
        // Pieces of two characters or fewer are dropped, including the empty one after the final
        // ';'. For example, "*.avi;*.wav;" gives "avi" and "wav".
        if (piece.size() > 2)
            extensions.append(piece.mid(2));
    }
    return extensions;
}

void GetFilterExtensions(int filterIndex, QStringList& extensions)
{
    extensions.clear();
    const CStrovanderDoc* doc = GetActiveDoc();
    // Without an active document the cleared list is left empty.
    if (!doc)
        return;
    extensions = SplitFilterPattern(doc->GetOpenFilterPattern(filterIndex));
}

void AddUniqueString(QStringList& list, const QString& text)
{
    if (!list.contains(text, Qt::CaseSensitive))
        list.append(text);
}
