#pragma once
// The clip collection bar's third pane: it holds the clip list (child id 110) over its whole client
// area and paints its background in the list's colour.
#include <QWidget>

class CClipList;
class CStrovanderDoc;

class CClipListBase : public QWidget
{
    Q_OBJECT

public:
    // The document whose sources the list shows; the active document when none is given.
    explicit CClipListBase(CStrovanderDoc* doc = nullptr, QWidget* parent = nullptr);
    ~CClipListBase() override;

    CClipList* List() const { return m_pList; }

private:
    CClipList* m_pList = nullptr;
};
