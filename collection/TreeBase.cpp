#include "collection/TreeBase.h"

#include "collection/DirTree.h"
#include "collection/FvrDirList.h"

#include <QTabWidget>
#include <QVBoxLayout>

CTreeBase::CTreeBase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("treeBase"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("treeBaseTabs"));
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setFocusPolicy(Qt::NoFocus);
    m_pTree = new CDirTree(m_pTabs);
    m_pFavourites = new CFvrDirList(m_pTabs);
    m_pTabs->addTab(m_pTree, QStringLiteral("Tree"));
    m_pTabs->addTab(m_pFavourites, QStringLiteral("List"));
    layout->addWidget(m_pTabs);
}
