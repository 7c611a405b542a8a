#pragma once
// File texts shown by the panes: the system root, file dates and extensions.
#include <QDateTime>
#include <QString>

#include <ctime>

class QFileInfo;

// The root of the file system that holds the system ("/").
QString GetSystemDriveRoot();

// The file's last-write time as FormatFileWriteTime, or "99/99/99 99:99:99" when it cannot be had.
QString GetFileModifiedText(const QFileInfo& file);
// dd/mm/YYYY HH:MM:SS of a last-write time as stat() reports it (UTC, as the file system keeps it,
// no zone conversion), for a caller that has already looked the file up; every such time has its
// text, the year written out whole past 9999.
QString FormatFileWriteTime(const timespec& written);

// The text after the last "." of a name; "" when there is none.
QString GetFileExtension(const QString& name);
