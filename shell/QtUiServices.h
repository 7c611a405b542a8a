#pragma once
// The UI services of the running editor: Qt message boxes (plain text), file dialogs and the wait cursor.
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
