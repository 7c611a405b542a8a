#include "model/panes/FileTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

QString GetSystemDriveRoot() { return QDir::rootPath(); }

QString GetFileModifiedText(const QFileInfo& file)
{
    const QDateTime time = file.exists() ? file.lastModified() : QDateTime();
    if (!time.isValid())
        return QStringLiteral("99/99/99 99:99:99");
    return FormatFileTimeText(time);
}

QString FormatFileTimeText(const QDateTime& time)
{
    const QDateTime utc = time.toTimeZone(QTimeZone::utc());
    return QStringLiteral("%1 %2").arg(utc.toString(QStringLiteral("dd/MM/yyyy")),
                                       utc.toString(QStringLiteral("HH:mm:ss")));
}

QString GetFileExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}
