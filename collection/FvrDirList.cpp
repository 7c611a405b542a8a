#include "collection/FvrDirList.h"

#include "collection/ClipList.h"

CFvrDirList::CFvrDirList(QWidget* parent) : CMultiModeListView(parent)
{
    setObjectName(QStringLiteral("fvrDirList"));
    SetBackgroundColour(CClipList::ListBackgroundColour());
}
