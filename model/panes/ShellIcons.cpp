#include "model/panes/ShellIcons.h"

#include "model/panes/ViewRegistry.h"

int GetShellIconIndex(const QString& path, int flags)
{
    IShellIcons* icons = CViewRegistry::Instance().shellIcons;
    return icons ? icons->IconIndex(path, flags) : 0;
}
