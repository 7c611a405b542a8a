#pragma once
// Icons of files and directories as the desktop shows them, by index into one image list that the
// shell keeps. The model only asks for indices; the shell installs the implementation (it needs
// the desktop's icon provider) in the view registry.
#include <QFileInfo>
#include <QIcon>
#include <QString>

#include <sys/types.h>

enum ShellIconFlags : int {
    kShellIconLarge = 0,
    kShellIconSmall = 1,  // the small variant
    kShellIconOpen = 2,   // the open variant (an expanded directory)
};

class IShellIcons
{
public:
    virtual ~IShellIcons() = default;
    // Index of the file's icon in the list; 0 (the plain file icon) when the desktop has no answer.
    // The file's facts are the ones the caller has read (a listing's entries are not read again).
    virtual int IconIndex(const QFileInfo& file, int flags) = 0;
    int IconIndex(const QString& path, int flags) { return IconIndex(QFileInfo(path), flags); }
    // The same for a file whose mode the caller has read (stat, links followed), which spares a
    // look at its permissions where the mode alone decides them.
    virtual int IconIndex(const QFileInfo& file, mode_t mode, int flags)
    {
        static_cast<void>(mode);
        return IconIndex(file, flags);
    }
    // The icon at an index; a null icon for an index not in the list.
    virtual QIcon Icon(int index) const = 0;
};

// The icon index of a path through the installed shell icons; 0 without them.
int GetShellIconIndex(const QString& path, int flags);
int GetShellIconIndex(const QFileInfo& file, int flags);
int GetShellIconIndex(const QFileInfo& file, mode_t mode, int flags);
