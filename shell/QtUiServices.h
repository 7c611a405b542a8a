#pragma once
// The UI services of the running editor: Qt message boxes (plain text), file dialogs and the wait cursor.
// A message box is not shown while the process has no file descriptor left to draw it: its text goes
// to the log and it counts as dismissed. Every box and dialog is parented on the window the user is
// looking at (the main window when none is active), never left under it.
#include "platform/UiServices.h"

#include <functional>

class CQtUiServices : public IUiServices
{
public:
    // For a run that ends with nobody there to answer (a signal at a logout or a shutdown): every
    // dialog open now is answered as if dismissed (a box with Escape's answer: Cancel, No, or OK for
    // a lone OK; a progress window is cancelled), and every box and file dialog asked for later is
    // answered so at once, never shown. untold gets the text of each message so answered (a box
    // with a lone OK: a question has no text worth keeping), for the next start to tell. Returns
    // how many windows were open and answered.
    int AnswerUnattended(std::function<void(const QString& text)> untold);
    bool IsUnattended() const { return bool(m_untold); }

    void BeginWaitCursor() override;
    void EndWaitCursor() override;

protected:
    MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;
    QStringList ShowOpenFileDialog(FileDialogRequest& request) override;
    QString ShowSaveFileDialog(FileDialogRequest& request) override;
    QString ShowDirectoryDialog(const QString& caption, const QString& directory) override;

private:
    std::function<void(const QString&)> m_untold;
};
