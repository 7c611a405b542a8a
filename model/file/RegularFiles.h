#pragma once
// Files that the project reader may touch: only regular files are read as projects or taken as
// sources, so that a FIFO, a device or a socket named in a project can never make the editor wait
// or read without end.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A regular file (a symbolic link to one counts); never opens it.
bool IsRegularFile(const QString& path);
// The same, and for a regular file its last-write time as GetFileModifiedText gives it, from the
// one look-up (modifiedText is left alone otherwise).
bool IsRegularFile(const QString& path, QString& modifiedText);
// An existing directory (a symbolic link to one counts).
bool IsExistingDirectory(const QString& path);
// Something exists at the path (for tree directories: a file or a directory).
bool PathExists(const QString& path);
// The whole content of a regular file of at most maxBytes bytes; false for anything else.
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& content);
