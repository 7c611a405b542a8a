#pragma once
// The sub-directories of one directory, read a batch of its entries at a time, so that a folder of
// thousands can be read over several turns of the event loop. What it ends with is what
// CDirectoryListing::ListSubdirectories gives (which reads through it in one go): full paths, hidden
// ones too, links to directories counted, by name without regard to case, names equal but for case
// in byte order, and a name that does not come back to the same bytes through the file names'
// encoding left out.
//
// Holds the directory open from construction until every entry is read or the reader goes.
#include <QString>
#include <QStringList>

#include <dirent.h>

class CSubdirectoryReader
{
public:
    explicit CSubdirectoryReader(const QString& path);
    ~CSubdirectoryReader();
    CSubdirectoryReader(const CSubdirectoryReader&) = delete;
    CSubdirectoryReader& operator=(const CSubdirectoryReader&) = delete;

    // Reads up to count more entries (of any kind); true once there are none left, or the directory
    // could not be opened.
    bool Read(int count);
    // The sorted paths found so far (all of them once Read has said so); the reader is empty after.
    QStringList Take();

    // "." and "..".
    static bool IsDotOrDotDot(const char* name);
    // Whether an entry of the directory open as descriptor is a directory: from its kind when the
    // entry gives it, else by following it (links, file systems that give no kind).
    static bool IsDirectoryEntry(int descriptor, const dirent& entry);

private:
    DIR* m_directory = nullptr;
    QString m_strPrefix; // the directory's path with its separator
    QStringList m_paths;
};
