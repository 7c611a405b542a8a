/*
 * Places the recovery folder under the XDG data directory and reserves a free copy name in it.
 * ReserveCopyName makes the folder, then tries the project's base name and numbered variants, and
 * returns a name only when this call created that name's file itself; otherwise reason says why.
 */
#include "model/file/RecoveryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kProjectExtension[] = ".svl";

QString BaseNameOf(const QString& projectPath)
{
    QString name = QFileInfo(projectPath).fileName();
    // sizeof counts the terminator, so the minus one chops the four characters of ".svl" in any
    // case ("A.SVL" gives "A"); a bare ".svl" empties and falls back to "Untitled".
    if (name.endsWith(QLatin1String(kProjectExtension), Qt::CaseInsensitive))
        name.chop(qsizetype(sizeof(kProjectExtension) - 1));
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

} // namespace

QString CRecoveryFolder::DefaultPath()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/strovander/recovery");
}

CRecoveryFolder::CRecoveryFolder(QString path) : m_path(std::move(path)) {}

QString CRecoveryFolder::ReserveCopyName(const QString& projectPath, QString& reason) const
{
    if (!QDir().mkpath(m_path)) {
        reason = QStringLiteral("the folder %1 could not be made").arg(m_path);
        return QString();
    }
    const QString base = BaseNameOf(projectPath);
    for (int number = 1; number <= kMaxNamesTried; ++number) {
        // "Cut" tries "Cut.svl", then "Cut (2).svl", and so on up to kMaxNamesTried.
        const QString name = number == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(number);
        const QString path = m_path + u'/' + name + QLatin1String(kProjectExtension);
        // Exclusive: a name that anything holds (a file, a link, even a dangling one) is never taken.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Any error but EEXIST (permissions, a full disk) ends the search at once with the
        // system's message.
        if (errno != EEXIST) {
            reason = QStringLiteral("%1 (%2)").arg(path, qt_error_string(errno));
            return QString();
        }
    }
    reason = QStringLiteral("%1 holds %2 copies of %3 already").arg(m_path).arg(kMaxNamesTried).arg(base);
    return QString();
}
