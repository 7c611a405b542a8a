#include "model/panes/FileTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <filesystem>

QString GetSystemDriveRoot() { return QDir::rootPath(); }

QString GetFileModifiedText(const QFileInfo& file)
{
    // The time as the file system keeps it (UTC): QFileInfo hands it over in local time, and the
    // way back costs a time-zone look-up per file, more than the rest of a big folder's listing.
    std::error_code error;
    const auto written =
        std::filesystem::last_write_time(std::filesystem::path(QFile::encodeName(file.filePath()).toStdString()), error);
    if (error || file.filePath().isEmpty())
        return QStringLiteral("99/99/99 99:99:99");
    const auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(std::chrono::file_clock::to_sys(written));
    return FormatFileTimeText(QDateTime::fromMSecsSinceEpoch(qint64(sinceEpoch.time_since_epoch().count()), Qt::UTC));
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
