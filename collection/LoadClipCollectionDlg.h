#pragma once
// "Load Clip Collection": a source's file is gone and no file of its name was found elsewhere;
// the user browses for it or skips it.
#include "collection/MissingSrcDlg.h"

class CLoadClipCollectionDlg : public CMissingSrcDlg
{
    Q_OBJECT

public:
    explicit CLoadClipCollectionDlg(QWidget* parent = nullptr);

    // Before the dialog runs: the missing file's text and the initial path of "Browse".
    void SetFileNames(const QString& missingFile, const QString& initialPath);
};
