#pragma once
// The UI services of the running editor: Qt message boxes (plain text), file dialogs and the wait cursor.
// A message box is not shown while the process has no file descriptor left to draw it: its text goes
// to the log and it counts as dismissed. Every box and dialog is parented on the window the user is
// looking at (the main window when none is active), never left under it.
#include "platform/UiServices.h"

class CQtUiServices : public IUiServices
{
public:
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

protected:
    MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;
    QStringList ShowOpenFileDialog(FileDialogRequest& request) override;
    QString ShowSaveFileDialog(FileDialogRequest& request) override;
    QString ShowDirectoryDialog(const QString& caption, const QString& directory) override;
};
