/*
 * Passes icon-index requests to the shell icons installed in the view registry, returning 0 when
 * none are installed; the path overload first wraps the path in a QFileInfo.
 */
#include "model/panes/ShellIcons.h"

#include "model/panes/ViewRegistry.h"

int GetShellIconIndex(const QString& path, int flags)
{
    return GetShellIconIndex(QFileInfo(path), flags);
}

int GetShellIconIndex(const QFileInfo& file, int flags)
{
    IShellIcons* icons = CViewRegistry::Instance().shellIcons;
    return icons ? icons->IconIndex(file, flags) : 0;
}

int GetShellIconIndex(const QFileInfo& file, mode_t mode, int flags)
{
    IShellIcons* icons = CViewRegistry::Instance().shellIcons;
    return icons ? icons->IconIndex(file, mode, flags) : 0;
}
