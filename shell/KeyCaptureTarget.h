#pragma once
// The key-capture dialog of the keyboard customisation, as the application sees it while the
// dialog is open: every key pressed in it (except Ctrl, Shift, Alt, Escape, Tab and Enter alone,
// and F10 and keys pressed with Alt, which are system keys) is handed over as (0x10000 when Shift
// is held | 1 when Ctrl is held, virtual-key code), and then goes on to be processed normally.
#include <QtGlobal>

class IKeyCaptureTarget
{
public:
    static constexpr quint32 kShiftFlag = 0x10000;
    static constexpr quint32 kCtrlFlag = 0x1;

    virtual ~IKeyCaptureTarget() = default;
    virtual void OnCapturedKey(quint32 modifierFlags, quint32 virtualKey) = 0;
};
