#pragma once
// A one-row splitter whose columns can be hidden and shown again without destroying their panes:
// the clip collection bar's source browser, file viewer and clip list.
//
// The owner adds one pane per column, then calls CapturePanes once. Hiding and showing keep the
// visible columns in their order; each column's map entry is its index among the visible columns
// (-1 while hidden) and its control id follows from it (the grid id of that index, or one outside
// the grid while hidden). The last visible column can never be hidden, so the bar always shows
// at least one pane.
#include <QSplitter>
#include <QWidget>

#include <vector>

class CHideColumnSplitterWnd : public QSplitter
{
    Q_OBJECT

public:
    // Grid id of row 0, column c: kFirstPaneId + c; a hidden pane carries kFirstPaneId + 1 + the column total.
    static constexpr int kFirstPaneId = 0xE900;

    explicit CHideColumnSplitterWnd(int columnTotal, QWidget* parent = nullptr);

    // Records the pane of every column once all of them have been added; a missing pane leaves
    // the splitter unable to hide columns.
    void CapturePanes();
    bool CanHideColumns() const { return m_canHide; }
    int ColumnTotal() const { return m_columnTotal; }
    // Columns shown now.
    int VisibleColumnCount() const { return m_visibleCount; }

    // n counts among all columns. False, and nothing changes, when the splitter cannot hide
    // columns, n names no column, the column is already in that state, or it is the last visible one.
    bool HideColumn(int n);
    bool ShowColumn(int n);
    bool IsColumnShown(int n) const;

    // The column's index among the visible columns, -1 while hidden (or for no column).
    int ColumnMap(int n) const;
    // The control id the column's pane carries now.
    int PaneControlId(int n) const;
    QWidget* Pane(int n) const;
    // The current width of a shown column's pane; -1 for a hidden one.
    int ColumnWidth(int n) const;
    // Gives the shown columns these widths (at least 10 pixels each); hidden ones keep theirs.
    void SetColumnWidths(const std::vector<int>& widths);

    // Repaints every visible pane whole (also after the user moved a bar).
    void RepaintPanes();

private:
    void RemapColumns(int n, bool shown);

    std::vector<QWidget*> m_panes;
    std::vector<int> m_columnMap;
    int m_columnTotal = 0;
    int m_visibleCount = 0;
    bool m_canHide = false;
};
