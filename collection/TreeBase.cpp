/*
 * Holds the directory tree and the favourite list as two tabs along the bottom, and decides which
 * of them drives the file viewer. The tree passes its selected directory on only while its tab is
 * shown, with extensions taken from the document's directory-view filter index. Switching tabs
 * refreshes the newly shown tab's state and sends its directory or favourite to the viewer. The
 * tree's favouritesChanged and the document's projectCleared keep the favourite marks and list
 * rows in step.
 */
#include "collection/TreeBase.h"

#include "collection/DirTree.h"
#include "collection/FileViewer.h"
#include "collection/FvrDirList.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/FilterExtensions.h"
#include "model/panes/Readouts.h"
#include "model/panes/ViewRegistry.h"

#include <QTabWidget>
#include <QVBoxLayout>

// A null doc falls back to the active document, which may be null as well; DirViewFilterIndex and
// the projectCleared hookup check for this.
CTreeBase::CTreeBase(CStrovanderDoc* doc, QWidget* parent) : QWidget(parent), m_pDoc(doc ? doc : GetActiveDoc())
{
    setObjectName(QStringLiteral("treeBase"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, CDirTree::BackgroundColour());
    setPalette(colours);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("treeBaseTabs"));
    m_pTabs->setTabPosition(QTabWidget::South);
    // Neither the tab widget nor its bar takes focus, so keyboard focus stays in the tree or the
    // list.
    m_pTabs->setFocusPolicy(Qt::NoFocus);
    m_pTabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    m_pTabs->setDocumentMode(true);
    m_pTree = new CDirTree(m_pDoc, m_pTabs);
    m_pFavourites = new CFvrDirList(m_pDoc, m_pTabs);
    m_pFavourites->SetDirTree(m_pTree);
    m_pTabs->addTab(m_pTree, QStringLiteral("Tree"));
    m_pTabs->addTab(m_pFavourites, QStringLiteral("List"));
    layout->addWidget(m_pTabs);

    connect(m_pTree, &CDirTree::directorySelected, this, &CTreeBase::OnDirectorySelected);
    connect(m_pTree, &CDirTree::focusReceived, this, &CTreeBase::OnTreeFocus);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CTreeBase::OnTabSelChange);
    connect(m_pFavourites, &CFvrDirList::infoPathChanged, this, &CTreeBase::infoPathChanged);
    connect(m_pTree, &CDirTree::favouritesChanged, m_pFavourites, &CFvrDirList::FillList);
    // A cleared project takes its favourites with it: the marks and the rows follow.
    if (m_pDoc) {
        connect(m_pDoc, &CStrovanderDoc::projectCleared, this, [this] {
            m_pTree->ApplyFavouriteStates();
            m_pFavourites->FillList();
        });
    }
}

CTreeBase::~CTreeBase()
{
    // The children go with the base class, after this part of the object: their signals (the tab
    // widget's page change among them) must not reach it.
    disconnect(m_pTabs, nullptr, this, nullptr);
    disconnect(m_pTree, nullptr, this, nullptr);
    disconnect(m_pFavourites, nullptr, this, nullptr);
}

void CTreeBase::SetFileViewer(CFileViewer* viewer)
{
    m_pFileViewer = viewer;
    m_pFavourites->SetFileViewer(viewer);
}

CFileViewer* CTreeBase::ShownFileViewer() const
{
    // A viewer that is unset or hidden gives nullptr, so the callers leave it alone.
    return m_pFileViewer && !m_pFileViewer->isHidden() ? m_pFileViewer.data() : nullptr;
}

int CTreeBase::DirViewFilterIndex() const
{
    // With no document the filter index is 0.
    return m_pDoc ? m_pDoc->m_nDirViewFilterIndex : 0;
}

void CTreeBase::OnDirectorySelected(const QString& path)
{
    // The tree speaks for the file viewer only while it is the tab shown.
    if (m_pTabs->currentIndex() != kTreeTab)
        return;
    if (CFileViewer* viewer = ShownFileViewer()) {
        QStringList extensions;
        // The extensions come from the document's filter index and are sent with the directory.
        GetFilterExtensions(DirViewFilterIndex(), extensions);
        viewer->ShowDirectory(path, extensions);
    }
}

void CTreeBase::OnTreeFocus()
{
    // An empty path clears the info path that the favourite list may have set.
    emit infoPathChanged(QString());
    ShowFileFilterLabel(DirViewFilterIndex());
}

void CTreeBase::OnTabSelChange(int tab)
{
    if (tab == kTreeTab) {
        // The favourite marks are applied before the tree takes focus, since they may have changed
        // while the list tab was shown.
        m_pTree->ApplyFavouriteStates();
        emit infoPathChanged(QString());
        m_pTree->setFocus();
        ShowFileFilterLabel(DirViewFilterIndex());
        // The file viewer shows the tree's directory again, not the favourite's.
        if (!m_pTree->GetSelectedPath().isEmpty())
            OnDirectorySelected(m_pTree->GetSelectedPath());
    } else if (tab == kListTab) {
        // The rows are rebuilt before the selected favourite goes to the file viewer, so the
        // viewer gets a current row.
        m_pFavourites->FillList();
        m_pFavourites->ShowSelectedInFileViewer();
    }
}

void CTreeBase::RefreshFileViewer()
{
    // Does nothing while the list tab is shown or the tree has no selection; otherwise it sends
    // the tree's directory again and updates the filter label.
    if (m_pTabs->currentIndex() != kTreeTab || m_pTree->GetSelectedPath().isEmpty())
        return;
    OnDirectorySelected(m_pTree->GetSelectedPath());
    ShowFileFilterLabel(DirViewFilterIndex());
}
