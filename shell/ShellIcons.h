#pragma once
// The desktop's file and directory icons, kept in one list so that panes can store an index.
#include "model/panes/ShellIcons.h"

#include <QFileIconProvider>
#include <QHash>
#include <QList>

#include <sys/types.h>

class CShellIcons : public IShellIcons
{
public:
    CShellIcons();

    using IShellIcons::IconIndex;
    int IconIndex(const QFileInfo& info, int flags) override;
    int IconIndex(const QFileInfo& info, mode_t mode, int flags) override;
    QIcon Icon(int index) const override;

private:
    // The index of the kind of info; executable() says whether the user may run it, asked only for
    // a file.
    template <typename Executable>
    int IndexOf(const QFileInfo& info, int flags, Executable executable);

    QFileIconProvider m_provider;
    QList<QIcon> m_icons;     // index 0 is the plain file icon
    QHash<QString, int> m_byKind; // one entry per kind of path, so the list stays small
};
