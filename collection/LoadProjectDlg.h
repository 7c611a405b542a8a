#pragma once
// "Load Project": a source's file is gone, and files of its name were found in directories the user
// chose earlier during the same open; the user takes one of them, browses for another or skips.
#include "collection/MissingSrcDlg.h"

#include <QStringList>

class QListWidget;
class QListWidgetItem;

class CLoadProjectDlg : public CMissingSrcDlg
{
    Q_OBJECT

public:
    explicit CLoadProjectDlg(QWidget* parent = nullptr);

    // Before the dialog runs: the candidates in order (the first is selected), the missing file's
    // text and the initial path of "Browse".
    void SetCandidates(const QStringList& candidates, const QString& missingFile, const QString& initialPath);

    QListWidget* GetCandidateList() const { return m_pList; }

private:
    // OK or a double click: the selected entry becomes the chosen path, then the dialog ends with 1.
    void TakeSelected();

    QStringList m_candidates;
    QListWidget* m_pList = nullptr; // list box 1136
};
