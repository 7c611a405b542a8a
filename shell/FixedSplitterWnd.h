#pragma once
// A splitter of the main window's pane layout: its bars cannot be dragged, and the gap between its
// panes is set per splitter. Panes given a stretch of 0 keep their size when the window is resized.
#include <QSplitter>

class CFixedSplitterWnd : public QSplitter
{
    Q_OBJECT

public:
    explicit CFixedSplitterWnd(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The distance between panes: the horizontal gap for a splitter of columns, the vertical one
    // for a splitter of rows.
    void SetSplitterGap(int horizontalGap, int verticalGap);

protected:
    QSplitterHandle* createHandle() override;
};
