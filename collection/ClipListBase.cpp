/*
 * Builds the clip collection bar's pane: a widget in the clip list's background colour whose
 * margin-free layout gives one clip list its whole area.
 */
#include "collection/ClipListBase.h"

#include "collection/ClipList.h"

#include <QVBoxLayout>

CClipListBase::CClipListBase(CStrovanderDoc* doc, QWidget* parent) : QWidget(parent)
{
    QPalette background = palette();
    background.setColor(QPalette::Window, CClipList::ListBackgroundColour());
    setPalette(background);
    // Without auto-fill, the Window colour set above would not be painted behind the list.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new CClipList(doc, this);
    layout->addWidget(m_pList);
}

CClipListBase::~CClipListBase() = default;
