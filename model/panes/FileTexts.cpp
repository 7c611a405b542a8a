#include "model/panes/FileTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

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
    // Every time stat() can give is formatted, far past what a QDateTime holds: the UTC fields are
    // worked out from the seconds themselves (days to a civil date in the proleptic Gregorian
    // calendar), rounded down to the second as the listing shows them.
    const std::int64_t seconds = written.tv_sec;
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Days since 1 March of year 0, in eras of 400 years (146,097 days each).
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const long long year = static_cast<long long>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    const int hour = int(secondOfDay / 3600);
    const int minute = int(secondOfDay / 60 % 60);
    const int second = int(secondOfDay % 60);
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04lld %02d:%02d:%02d", day, month, year, hour, minute, second);
    return QString::fromLatin1(text);
}

QString GetFileExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}
