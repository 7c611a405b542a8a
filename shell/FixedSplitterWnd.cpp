/*
 * A QSplitter whose bars are CFixedSplitterHandle instances and whose panes cannot collapse, with
 * the gap set from the gap that fits its orientation.
 */
#include "shell/FixedSplitterWnd.h"

#include "shell/FixedSplitterHandle.h"

CFixedSplitterWnd::CFixedSplitterWnd(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
    setOpaqueResize(false);
}

void CFixedSplitterWnd::SetSplitterGap(int horizontalGap, int verticalGap)
{
    // A Qt::Horizontal splitter lays its panes out as columns, so its handle width is the
    // horizontal gap.
    setHandleWidth(orientation() == Qt::Horizontal ? horizontalGap : verticalGap);
}

QSplitterHandle* CFixedSplitterWnd::createHandle()
{
    return new CFixedSplitterHandle(orientation(), this);
}
