#pragma once
// The list of title tracks in the Title Track Settings dialog: one row per record with the track's
// name and a line about its motion and region, exactly one row selected, rows reordered by dragging,
// a track renamed in place, and delete, add and settings through keys and a context menu.
//
// The rows observe the dialog's records (the dialog refills the list whenever their order or number
// changes). The list changes no record but the name it renames; everything else goes to the dialog
// as a signal, which decides. A row drag reports its move only when the button is released over the
// list; released anywhere else it moves nothing.
#include "editing/TitleTrackMenu.h"
#include "playback/TitleTrackInfo.h"

#include <QPoint>
#include <QStringList>
#include <QTreeWidget>

#include <memory>

class QMenu;

class CTitleTrackListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    // Context menu commands.
    static constexpr int kCommandDelete = TitleTrackMenu::kCommandDelete;
    static constexpr int kCommandAdd = TitleTrackMenu::kCommandAdd;
    static constexpr int kCommandSettings = TitleTrackMenu::kCommandSettings;
    // The drop row is looked up this far below the pointer.
    static constexpr int kDropLookAhead = 10;

    explicit CTitleTrackListCtrl(QWidget* parent = nullptr);
    ~CTitleTrackListCtrl() override;

    // Column 0 "Track name", 1.5 times as wide as its title; column 1 "Track Info", the rest.
    void InsertColumns();
    // One row per record, in order; no row selected afterwards.
    void Fill(const TitleTrackRecords& records, const QStringList& directionNames);
    // Rewrites the record's row.
    void UpdateRow(const CTitleTrackInfo* record);
    CTitleTrackInfo* RecordAt(int row) const;
    int RowOf(const CTitleTrackInfo* record) const;
    int SelectedRow() const;
    // Selects and shows the row without telling the dialog.
    void SelectRow(int row);

    // trackSelected for the row when it is one.
    void NotifySelection(int row);
    // With no row selected in a list that is not empty, the last row is selected; the row selected
    // afterwards.
    int EnsureSelection();
    // deleteRequested for the selected row's record; false without one.
    bool DeleteSelected();

    // The context menu at the selected row: "Delete selected track" (only with more than one row),
    // "Selected track settings...", "Add new track" (greyed from 8 rows); each action's data is its
    // command.
    std::unique_ptr<QMenu> MakeContextMenu();
    void OnCommand(int command);

    bool IsDraggingRow() const { return m_nDragRow >= 0 && m_bDragging; }
    // The row a drag released at a viewport point drops before: the row under the point 10 pixels
    // lower, or the row count when none lies there.
    int DropRowAt(QPoint viewportPoint) const;

signals:
    void trackSelected(int row);
    void trackMoved(int from, int to);
    void deleteRequested(CTitleTrackInfo* record);
    void addRequested();
    void settingsRequested(CTitleTrackInfo* record);
    void trackRenamed(CTitleTrackInfo* record);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Only the name is edited in place, whichever column was clicked.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void OnSelectionChanged();
    void EndRowDrag();
    // While dragging: the row above the first visible one, or below the last, is scrolled into view.
    void AutoScrollAt(QPoint viewportPoint);

    std::vector<CTitleTrackInfo*> m_rows;
    QStringList m_directionNames;
    bool m_bFilling = false;
    // The row drag: the row pressed, where, whether the drag has begun, the drop row shown.
    int m_nDragRow = -1;
    QPoint m_pressPoint;
    bool m_bDragging = false;
    int m_nDropRow = -1;
};
