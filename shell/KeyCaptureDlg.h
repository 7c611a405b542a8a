#pragma once
// The small caption-less dialog that waits for the key of a new shortcut ("Press the key to be
// used as shortcut", and Cancel).
//
// While it is shown it is the application's key-capture window (CStrovanderApp): the application
// hands it every key pressed in it except Ctrl, Shift and Alt alone, Escape, Tab, Enter, F10 and
// keys pressed with Alt, with the state of Shift and Ctrl. The first such key ends the dialog with
// OK and is kept (Shift(), Ctrl(), Key(): the virtual-key code). Escape and Cancel end it with
// Cancel; Tab and Enter keep their dialog meaning, so Enter on the focused Cancel cancels. The
// dialog ends with OK only through a captured key.
//
// Without an application object nothing is captured (the dialog can then only be cancelled).
#include "shell/KeyCaptureTarget.h"

#include <QDialog>

class QPushButton;

class CKeyCaptureDlg : public QDialog, public IKeyCaptureTarget
{
    Q_OBJECT

public:
    explicit CKeyCaptureDlg(QWidget* parent = nullptr);
    ~CKeyCaptureDlg() override;

    // Runs the dialog modally over parent; true with the captured key, false when cancelled.
    static bool CaptureKey(QWidget* parent, bool& shift, bool& ctrl, quint32& key);

    bool Shift() const { return m_nShift != 0; }
    bool Ctrl() const { return m_nCtrl != 0; }
    quint32 Key() const { return m_nKey; }
    QPushButton* CancelButton() const { return m_pCancel; }

    // A key handed over by the application: Ctrl in the low 16 bits of the flags, Shift in the
    // high 16 bits. Ends the dialog with OK.
    void OnCapturedKey(quint32 modifierFlags, quint32 virtualKey) override;

protected:
    // Registers the dialog as the key-capture window while it is shown.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ReleaseCapture();

    quint32 m_nShift = 0;
    quint32 m_nCtrl = 0;
    quint32 m_nKey = 0;
    bool m_bCaptured = false;
    QPushButton* m_pCancel = nullptr;
};
