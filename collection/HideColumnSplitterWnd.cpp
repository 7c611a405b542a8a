/*
 * Keeps, for a fixed number of columns, each column's position among the visible ones, and hides
 * or shows panes without taking them out of the splitter. The constructor maps every column to
 * itself as visible. CapturePanes must then run once exactly columnTotal widgets have been added,
 * or HideColumn and ShowColumn refuse. Each successful hide or show sets that column's entry,
 * renumbers the visible entries through RemapColumns, toggles the pane and repaints the panes
 * still shown.
 */
#include "collection/HideColumnSplitterWnd.h"

#include <algorithm>

CHideColumnSplitterWnd::CHideColumnSplitterWnd(int columnTotal, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_columnTotal(std::max(columnTotal, 0))
{
    m_columnMap.resize(size_t(m_columnTotal));
    for (int i = 0; i < m_columnTotal; ++i)
        m_columnMap[size_t(i)] = i;
    m_visibleCount = m_columnTotal;
    setChildrenCollapsible(false);
    // Dragging a splitter bar repaints every shown pane whole.
    connect(this, &QSplitter::splitterMoved, this, [this] { RepaintPanes(); });
}

void CHideColumnSplitterWnd::CapturePanes()
{
    m_canHide = false;
    m_panes.clear();
    // More or fewer widgets than columns leave m_canHide false and m_panes empty.
    if (m_columnTotal == 0 || count() != m_columnTotal)
        return;
    for (int i = 0; i < m_columnTotal; ++i) {
        QWidget* pane = widget(i);
        if (!pane) {
            // m_panes is cleared again so it is either complete or empty, never partly filled.
            m_panes.clear();
            return;
        }
        m_panes.push_back(pane);
    }
    m_canHide = true;
}

bool CHideColumnSplitterWnd::IsColumnShown(int n) const
{
    return n >= 0 && n < m_columnTotal && m_columnMap[size_t(n)] >= 0;
}

bool CHideColumnSplitterWnd::HideColumn(int n)
{
    // The m_visibleCount check keeps the last shown column from being hidden.
    if (!m_canHide || !IsColumnShown(n) || m_visibleCount <= 1)
        return false;
    RemapColumns(n, false);
    m_panes[size_t(n)]->hide();
    --m_visibleCount;
    RepaintPanes();
    return true;
}

bool CHideColumnSplitterWnd::ShowColumn(int n)
{
    // The range check is needed here because IsColumnShown is also false for a column that does
    // not exist.
    if (!m_canHide || n < 0 || n >= m_columnTotal || IsColumnShown(n))
        return false;
    RemapColumns(n, true);
    m_panes[size_t(n)]->show();
    ++m_visibleCount;
    RepaintPanes();
    return true;
}

void CHideColumnSplitterWnd::RemapColumns(int n, bool shown)
{
    // Any value other than -1 marks the column shown before renumbering. Renumbering in column
    // order keeps the visible order. Example: the map [0,1,2] with column 1 hidden becomes
    // [0,-1,2], then [0,-1,1]; showing column 1 again gives [0,0,1], then [0,1,2].
    m_columnMap[size_t(n)] = shown ? 0 : -1;
    int next = 0;
    for (int& entry : m_columnMap) {
        if (entry != -1)
            entry = next++;
    }
}

int CHideColumnSplitterWnd::ColumnMap(int n) const
{
    return n >= 0 && n < m_columnTotal ? m_columnMap[size_t(n)] : -1;
}

int CHideColumnSplitterWnd::PaneControlId(int n) const
{
    if (n < 0 || n >= m_columnTotal)
        return 0;
    const int index = m_columnMap[size_t(n)];
    // With 3 columns, a column shown at index 1 carries kFirstPaneId + 1, and a hidden one carries
    // kFirstPaneId + 4. A column number out of range gives 0.
    return index < 0 ? kFirstPaneId + 1 + m_columnTotal : kFirstPaneId + index;
}

QWidget* CHideColumnSplitterWnd::Pane(int n) const
{
    return n >= 0 && n < int(m_panes.size()) ? m_panes[size_t(n)] : nullptr;
}

int CHideColumnSplitterWnd::ColumnWidth(int n) const
{
    if (!IsColumnShown(n))
        return -1;
    const QList<int> widths = sizes();
    // Hidden panes stay in the splitter, so widget index n is always column n in sizes().
    return n < widths.size() ? widths[n] : -1;
}

void CHideColumnSplitterWnd::SetColumnWidths(const std::vector<int>& widths)
{
    QList<int> current = sizes();
    // Only as many entries as both lists have are touched; extra widths are ignored.
    for (int i = 0; i < std::min<int>(int(current.size()), int(widths.size())); ++i) {
        if (IsColumnShown(i))
            current[i] = std::max(widths[size_t(i)], 10);
    }
    setSizes(current);
}

void CHideColumnSplitterWnd::RepaintPanes()
{
    for (int i = 0; i < int(m_panes.size()); ++i) {
        if (IsColumnShown(i))
            m_panes[size_t(i)]->update();
    }
}
