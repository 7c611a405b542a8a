#pragma once
// Source paths in project files: stored relative to the project's directory when the source lies
// inside it, resolved against the directory the project is opened from.
//
// Paths follow the rules of this system: "/" separates, case counts, a path is absolute when it
// starts with "/". Files written on Windows are still understood: "\" separates there, and a path
// that starts with "\\" or with a drive letter and ':' is absolute (it names nothing here, so such a
// source is looked for by its file name).
#include <QString>

// "\\server\share\...", "X:" or "X:\...".
bool IsWindowsAbsolutePath(const QString& path);
// Starts with "/", or is a Windows absolute path.
bool IsAbsoluteStoredPath(const QString& path);
// The rest of path after directory and "/" when path lies inside directory (exact case); otherwise
// the path itself. A project at the root ("" as its directory) stores "/a/b" as "a/b".
QString MakeRelativePath(const QString& path, const QString& directory);
// An absolute stored path as it is; any other is directory + "/" + the stored path.
QString MakeAbsolutePath(const QString& storedPath, const QString& directory);
// "\" turned into "/".
QString ToSlashSeparators(const QString& path);
// The last part of a path after "/" or "\" (either separator counts).
QString LastPathComponent(const QString& path);
// The path up to and including its last "/" ("" when it has none).
QString DirectoryWithSeparator(const QString& path);
