#pragma once
// The title region canvas of the Title Track Settings dialog: the output screen at half scale with
// one rectangle per title track record, filled in the colour of its kind, the selected one drawn
// last with a red outline. Regions are selected, moved and resized with the mouse (the rules are
// CTitleRegionRules), deleted with Delete, added with Insert, and configured from a context menu.
//
// It works on the dialog's records (observed) and changes only their regions, and only by a drag;
// everything else goes to the dialog as a signal. The dialog decides which record is selected
// (SetSelected) and refreshes its other controls when told.
#include "editing/TitleTrackMenu.h"
#include "editing/rules/TitleRegionRules.h"

#include <QBrush>
#include <QFrame>

#include <memory>

class QMenu;
class QPainter;

class CTitleRegionWnd : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kControlId = 121;
    static constexpr int kCommandDelete = TitleTrackMenu::kCommandDelete;
    static constexpr int kCommandAdd = TitleTrackMenu::kCommandAdd;
    static constexpr int kCommandSettings = TitleTrackMenu::kCommandSettings;

    explicit CTitleRegionWnd(QWidget* parent = nullptr);
    ~CTitleRegionWnd() override;

    void SetRecords(const TitleTrackRecords* records);
    // The output screen; the canvas is half its size inside the border.
    void SetScreenSize(int width, int height);
    // The fills of moving titles and slide shows.
    void SetBrushes(const QBrush& movingTitle, const QBrush& slideShow);
    CTitleTrackInfo* Selected() const { return m_rules.Selected(); }
    void SetSelected(CTitleTrackInfo* record);
    const CTitleRegionRules& Rules() const { return m_rules; }

    // deleteRequested for the selected record; false without one.
    bool DeleteSelected();
    // "Delete selected track" (only with more than one record), "Selected track settings...",
    // "Add new track" (greyed from 8 records); each action's data is its command.
    std::unique_ptr<QMenu> MakeContextMenu();
    void OnCommand(int command);

    // A canvas point (half scale) from a widget point, and back.
    QPoint ToCanvas(QPoint widgetPoint) const { return widgetPoint - contentsRect().topLeft(); }
    QPoint FromCanvas(QPoint canvasPoint) const { return canvasPoint + contentsRect().topLeft(); }

signals:
    void regionClicked(CTitleTrackInfo* record);
    void regionMoving();
    void deleteRequested(CTitleTrackInfo* record);
    void addRequested();
    void settingsRequested(CTitleTrackInfo* record);
    void regionChanged(CTitleTrackInfo* record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void DrawRegion(QPainter& painter, const CTitleTrackInfo& record, bool selected) const;
    // The cursor for a canvas point: the dragged zone's while dragging, else the hover cursor.
    void UpdateCursor(QPoint canvasPoint);
    void ApplyCursor(CTitleRegionRules::Cursor cursor);
    int RecordCount() const;

    CTitleRegionRules m_rules;
    const TitleTrackRecords* m_pRecords = nullptr;
    QBrush m_movingBrush;
    QBrush m_slideBrush;
};
