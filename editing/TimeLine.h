#pragma once
// The time ruler above the navigation strip (40 pixels high): the scale of the visible range, the
// user time marks, the selection range and the current time.
//
// It draws nothing yet; the main window places it so that its drawing and interaction only fill it in.
#include <QWidget>

class CTimeLine : public QWidget
{
    Q_OBJECT

public:
    explicit CTimeLine(QWidget* parent = nullptr);
};
