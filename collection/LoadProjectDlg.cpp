/*
 * Adds a candidate list and an OK button to the shared missing-source dialog. SetCandidates fills
 * the list and preselects its first entry. OK or a double click passes the selected entry through
 * SetChosen and ends the dialog with kResultChosen. Browse, Skip, Skip All and Cancel keep the
 * base dialog's behaviour.
 */
#include "collection/LoadProjectDlg.h"

#include "model/file/ProjectPaths.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CLoadProjectDlg::CLoadProjectDlg(QWidget* parent) : CMissingSrcDlg(QStringLiteral("Load Project"), parent)
{
    auto* text = new QLabel(QStringLiteral("Folowing file(s) has the same name, choose one or browse another:"), this);
    text->setWordWrap(true);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("candidateList"));
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    ExtraArea()->addWidget(text);
    ExtraArea()->addWidget(m_pList);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // AddButton inserts right after the stretch, so OK becomes the leftmost button.
    AddButton(ok);
    // Making OK the default comes after AddButton, which clears autoDefault. Enter then presses
    // OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CLoadProjectDlg::TakeSelected);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The double-clicked item is made current first so TakeSelected reads it rather than an
        // earlier selection.
        m_pList->setCurrentItem(item);
        TakeSelected();
    });
}

void CLoadProjectDlg::SetCandidates(const QStringList& candidates, const QString& missingFile, const QString& initialPath)
{
    SetTexts(missingFile, initialPath);
    m_candidates = candidates;
    m_pList->clear();
    m_pList->addItems(candidates);
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
}

void CLoadProjectDlg::TakeSelected()
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (!selected.isEmpty()) {
        const QString path = selected.constFirst()->text();
        SetChosen(path, DirectoryWithSeparator(path));
    }
    // With nothing selected, the dialog still ends with kResultChosen, and the chosen path and
    // directory keep whatever they held.
    done(kResultChosen);
}
