#pragma once
// The clip collection bar's middle pane: the files of the directory chosen in the source browser,
// restricted to a file filter.
//
// Still an empty list: listing a directory, adding a file by a double click and dragging files out
// come with the source browser.
#include "collection/MultiModeListView.h"

class CFileViewer : public CMultiModeListView
{
    Q_OBJECT

public:
    explicit CFileViewer(QWidget* parent = nullptr);
};
