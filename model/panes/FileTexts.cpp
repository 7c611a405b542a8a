#include "model/panes/FileTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <limits>

#include <sys/stat.h>

QString GetSystemDriveRoot() { return QDir::rootPath(); }

namespace {

const QString kUnknownFileTime = QStringLiteral("99/99/99 99:99:99");

} // namespace

QString GetFileModifiedText(const QFileInfo& file)
{
    // The time as the file system keeps it (UTC): QFileInfo hands it over in local time, and the
    // way back costs a time-zone look-up per file, more than the rest of a big folder's listing.
    struct stat st {};
    if (file.filePath().isEmpty() || ::stat(QFile::encodeName(file.filePath()).constData(), &st) != 0)
        return kUnknownFileTime;
    return FormatFileWriteTime(st.st_mtim);
}

QString FormatFileWriteTime(const timespec& written)
{
    // The seconds must leave room in 64 bits of nanoseconds, as std::filesystem's file times do.
    constexpr std::time_t kLimit = std::numeric_limits<qint64>::max() / 1'000'000'000;
    if (written.tv_sec >= kLimit || written.tv_sec < -kLimit)
        return kUnknownFileTime;
    // Whole milliseconds, rounded down (tv_nsec is never negative).
    const qint64 msecs = qint64(written.tv_sec) * 1000 + qint64(written.tv_nsec) / 1'000'000;
    return FormatFileTimeText(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
}

QString FormatFileTimeText(const QDateTime& time)
{
    // A listing formats one time per file: the fields are written out by hand, without a time-zone
    // object or a format to parse each time.
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    if (!date.isValid() || date.year() < 0 || date.year() > 9999)
        return QStringLiteral("%1 %2").arg(utc.toString(QStringLiteral("dd/MM/yyyy")),
                                           utc.toString(QStringLiteral("HH:mm:ss")));
    char text[24];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", date.day(), date.month(), date.year(),
                  clock.hour(), clock.minute(), clock.second());
    return QString::fromLatin1(text);
}

QString GetFileExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}
