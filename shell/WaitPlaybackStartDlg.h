#pragma once
// "Wait Playback Start": a prepared playback starts when the user presses Enter or Space (or clicks
// Start); Cancel or Escape leaves it unstarted.
#include <QDialog>

class CWaitPlaybackStartDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CWaitPlaybackStartDlg(QWidget* parent = nullptr);

    // Runs the dialog modally: true for Start.
    static bool Ask(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
