#pragma once
// The navigation strip below the time ruler: the horizontal scroll bar over the project and the
// zoom buttons.
//
// It draws nothing yet; the main window places it so that its own work only fills it in.
#include <QWidget>

class CStrovanderView : public QWidget
{
    Q_OBJECT

public:
    explicit CStrovanderView(QWidget* parent = nullptr);
};
