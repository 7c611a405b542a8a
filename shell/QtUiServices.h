#pragma once
// The UI services of the running editor: Qt message boxes (plain text), file dialogs and the wait cursor.
// A message box is not shown while the process has no file descriptor left to draw it: its text goes
// to the log and it counts as dismissed.
#include "platform/UiServices.h"

class CQtUiServices : public IUiServices
{
public:
    MsgAnswer MessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;
    QStringList GetOpenFileNames(FileDialogRequest& request) override;
    QString GetSaveFileName(FileDialogRequest& request) override;
    QString GetExistingDirectory(const QString& caption, const QString& directory) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
};
