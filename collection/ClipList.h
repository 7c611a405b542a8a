#pragma once
// The clip list: the clip collection (the document's sources), one row per source, in the clip
// collection bar's right-hand pane.
//
// Rows are rebuilt from the document only (FillList); each row keeps its source's pointer, which is
// looked up again in the document before any use. From the list the user adds files, deletes
// sources, sorts by a header click or "Arrange", shows and hides columns, switches the view,
// selects the clips of a source in the project, opens a source's properties and drags a source out
// to the tracks view; files dragged from the file viewer drop onto it.
//
// Commands (clip-collection scope) come in through OnCommand, from the list's own menus or from the
// shell's router for shortcuts; IsCommandEnabled and IsCommandChecked are their enable rules. Menu
// prompts go out through statusTextChanged.
#include "collection/MultiModeListView.h"
#include "model/document/StrovanderDoc.h"
#include "model/sources/ClipDropTarget.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class CSrc;
class QMenu;
class QMimeData;

class CClipList : public CMultiModeListView
{
    Q_OBJECT

public:
    static constexpr int kControlId = 110;
    static constexpr int kSortNone = 0;
    static constexpr int kSortAscending = 1;
    static constexpr int kSortDescending = 2;
    static constexpr int kTipMaxChars = 79;
    static constexpr int kColumnPadding = 50;
    static QColor ListBackgroundColour(); // RGB(200, 200, 255)

    // The document whose sources it lists; the active document when none is given.
    explicit CClipList(CStrovanderDoc* doc = nullptr, QWidget* parent = nullptr);
    ~CClipList() override;

    CStrovanderDoc* GetDocument() const { return m_pDoc; }

    // ---- rows and columns
    // Rebuilds every row from the document's sources in their order; header states stay.
    void FillList();
    // The columns from the document's titles, each as wide as its title + 50, no sort state.
    void InsertColumns();
    int GetColumnCount() const;
    QString GetColumnTitle(int column) const;
    QString GetCellText(int row, int column) const;
    // The row's source while it is still one of the document's; nullptr otherwise.
    CSrc* GetSourceOfRow(int row) const;
    int RowOfSource(const CSrc* source) const;
    int GetSortState(int column) const;
    // A header click: with two rows or more, the column sorts ascending, or descending when it was
    // ascending; every other column loses its state.
    void OnColumnClick(int column);
    // "Arrange": every state cleared, the column sorted ascending.
    void ArrangeByColumn(int column);
    // Shows a column (title width + 50) or hides it (width 0).
    void ShowColumn(int column, bool show);

    // ---- adding
    CSrc* AddSourceFile(const QString& path);
    void OnAddSourceFile();

    // ---- commands
    bool OnCommand(quint32 commandId);
    bool IsCommandEnabled(quint32 commandId) const;
    bool IsCommandChecked(quint32 commandId) const;
    // The status-bar prompt of a menu item.
    QString GetStatusPrompt(quint32 commandId) const;
    // The two context menus as they would open now (items carry their command ids as data).
    std::unique_ptr<QMenu> BuildItemMenu();
    std::unique_ptr<QMenu> BuildColumnMenu();
    // Who shows the Source File Properties dialog for a source instead of the list itself (tests).
    void SetPropertiesHandler(std::function<void(CSrc&)> handler) { m_propertiesHandler = std::move(handler); }

    // ---- dragging out
    // The data of a drag of the row (the drag notes are set); nullptr when there is no drag: no
    // source, a refused frame size (with its message) or no shown track taking the source.
    std::unique_ptr<QMimeData> PrepareDrag(int row);
    // Runs the drag of the row (copy; nothing is ever moved out of the collection).
    void StartDrag(int row);
    void ResetDragNotes();
    const CClipDropTarget::ListDragNotes& GetDragNotes() const { return m_notes; }
    // The list's screen rectangle saved when its drag started.
    QRect GetSavedWindowRect() const { return m_savedRect; }

    // ---- dropping in
    CClipDropTarget& DropTarget() { return m_drop; }
    // The row a drop at a viewport point lands on: the row under (x, y + 5); 0 in an empty list or
    // above the top row's band; the row count past the last visible row; -1 (ignored) otherwise.
    int DropRowAt(QPoint viewportPoint) const;

signals:
    void statusTextChanged(const QString& text);

protected:
    void ListDragEnter(QDragEnterEvent* event) override;
    void ListDragMove(QDragMoveEvent* event) override;
    void ListDragLeave(QDragLeaveEvent* event) override;
    void ListDrop(QDropEvent* event) override;

private:
    void FillRows(const std::vector<CSrc*>& sources);
    void SortRows(int column, bool ascending);
    void ShowSortState();
    void ClearSortStates();
    void DeleteSelectedSource();
    void SelectSourceInProject();
    void ShowProperties();
    void OnItemMenu(QPoint globalPos);
    void OnHeaderMenu(QPoint globalPos);
    void AddCommand(QMenu& menu, quint32 commandId, const QString& text);
    int SelectedRow() const;
    bool InsideSavedRect(QPoint viewportPoint) const;

    QPointer<CStrovanderDoc> m_pDoc;
    std::vector<int> m_sortStates;
    int m_nColumn0Width = 0;
    CClipDropTarget m_drop;
    CClipDropTarget::ListDragNotes m_notes;
    QRect m_savedRect;
    std::function<void(CSrc&)> m_propertiesHandler;
};
