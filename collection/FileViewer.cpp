#include "collection/FileViewer.h"

#include "collection/ClipList.h"

CFileViewer::CFileViewer(QWidget* parent) : CMultiModeListView(parent)
{
    setObjectName(QStringLiteral("fileViewer"));
    SetBackgroundColour(CClipList::ListBackgroundColour());
    SetViewStyle(ViewMode::List);
}
