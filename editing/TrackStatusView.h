#pragma once
// The track headers left of the tracks view (79 pixels wide): one header per shown track with its
// name, kind, state and height, and the vertical scroll bar over the tracks.
//
// It draws nothing yet; the main window places it so that its own work only fills it in.
#include <QWidget>

class CTrackStatusView : public QWidget
{
    Q_OBJECT

public:
    explicit CTrackStatusView(QWidget* parent = nullptr);
};
