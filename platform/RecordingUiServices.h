#pragma once
// UI services for tests: records every call with its arguments and answers from queues the test fills.
// An empty queue gives the default answer: the dismiss answer of the box's buttons (see
// DismissAnswer) unless SetDefaultAnswer chose another, and no file or directory.
#include "platform/UiServices.h"

#include <deque>
#include <optional>
#include <vector>

class CRecordingUiServices : public IUiServices
{
public:
    struct Call
    {
        enum class Kind { MessageBox, GetOpenFileNames, GetSaveFileName, GetExistingDirectory, BeginWaitCursor, EndWaitCursor };
        Kind kind = Kind::MessageBox;
        // Message boxes.
        QString text;
        QString caption;
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
        MsgAnswer answer = MsgAnswer::Ok;
        // File dialogs: the request as it came in; directory dialogs: caption and directory.
        FileDialogRequest request;
        QString directory;
        // What the dialog answered (file names, the directory).
        QStringList result;
    };

    // Installs itself for its lifetime when install is true and puts back what was installed before.
    explicit CRecordingUiServices(bool install = true);
    ~CRecordingUiServices() override;
    CRecordingUiServices(const CRecordingUiServices&) = delete;
    CRecordingUiServices& operator=(const CRecordingUiServices&) = delete;

    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    void QueueAnswer(MsgAnswer answer);
    void SetDefaultAnswer(std::optional<MsgAnswer> answer) { m_defaultAnswer = answer; }
    // An empty list answers as a cancelled dialog. A filterIndex above 0 is handed back as the chosen filter.
    void QueueOpenFileNames(const QStringList& names, int filterIndex = 0);
    void QueueSaveFileName(const QString& name, int filterIndex = 0);
    void QueueDirectory(const QString& directory);

    const std::vector<Call>& Calls() const { return m_calls; }
    std::vector<Call> Messages() const;
    int CountOf(Call::Kind kind) const;
    // Begin calls minus End calls.
    int WaitCursorDepth() const { return m_waitDepth; }
    // Forgets the calls and empties every queue.
    void Clear();

protected:
    MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;
    QStringList ShowOpenFileDialog(FileDialogRequest& request) override;
    QString ShowSaveFileDialog(FileDialogRequest& request) override;
    QString ShowDirectoryDialog(const QString& caption, const QString& directory) override;

private:
    struct FileAnswer
    {
        QStringList names;
        int filterIndex = 0;
    };

    bool m_installed = false;
    IUiServices* m_previous = nullptr;
    std::vector<Call> m_calls;
    std::deque<MsgAnswer> m_answers;
    std::optional<MsgAnswer> m_defaultAnswer;
    std::deque<FileAnswer> m_openAnswers;
    std::deque<FileAnswer> m_saveAnswers;
    std::deque<QString> m_directories;
    int m_waitDepth = 0;
};
