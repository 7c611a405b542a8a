#pragma once
// A progress dialog that gives way to boxes: while a message box or file dialog is open
// (platform/OpenBoxes) it is hidden, and it is not shown, whether its own delay or a new value asks
// for it; once the last box is answered it comes back if it was to be seen. A modal progress window
// over the box it waits on would keep that box from taking a click, and the action from ending.
//
// The shell's import progress and the source browser's busy progress both show theirs through it.
#include <QProgressDialog>

class CYieldingProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    CYieldingProgressDialog(const QString& label, const QString& cancelText, int minimum, int maximum,
                            QWidget* parent);

    void setVisible(bool visible) override;

private:
    void GiveWay();
    void ComeBack();

    bool m_wanted = false;
};
