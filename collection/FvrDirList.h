#pragma once
// The favourite directories on the source browser's "List" tab (child id 116 of CTreeBase).
//
// Still an empty list: its rows, menu and properties dialog come with the source browser.
#include "collection/MultiModeListView.h"

class CFvrDirList : public CMultiModeListView
{
    Q_OBJECT

public:
    static constexpr int kControlId = 116;

    explicit CFvrDirList(QWidget* parent = nullptr);
};
