/*
 * Answers each UI request from the front of its own queue, falls back to a default when that queue
 * is empty, and appends a Call describing the request and its answer to m_calls. Message boxes,
 * open, save and directory dialogs each have a separate queue, so queueing order matters only
 * within one kind. The wait-cursor calls answer nothing and only move a depth counter. Clear
 * resets calls, queues and depth but keeps the default answer set by SetDefaultAnswer.
 */
#include "platform/RecordingUiServices.h"

#include <algorithm>

// The previous services are saved only when installing, so the destructor puts back exactly what
// it displaced; an instance made with install false never touches the installation.
CRecordingUiServices::CRecordingUiServices(bool install) : m_installed(install)
{
    if (m_installed)
        m_previous = InstallUiServices(this);
}

CRecordingUiServices::~CRecordingUiServices()
{
    if (m_installed)
        InstallUiServices(m_previous);
}

MsgAnswer CRecordingUiServices::ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    // The default is worked out first so that a queued answer overrides it; without
    // SetDefaultAnswer it is the dismiss answer of the buttons.
    MsgAnswer answer = m_defaultAnswer.value_or(DismissAnswer(buttons));
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    Call call;
    call.kind = Call::Kind::MessageBox;
    call.text = text;
    call.caption = caption;
    call.icon = icon;
    call.buttons = buttons;
    call.answer = answer;
    m_calls.push_back(call);
    return answer;
}

QStringList CRecordingUiServices::ShowOpenFileDialog(FileDialogRequest& request)
{
    Call call;
    call.kind = Call::Kind::GetOpenFileNames;
    // Copied before any filter index is written back, so the record shows the request as it came
    // in.
    call.request = request;
    if (!m_openAnswers.empty()) {
        const FileAnswer answer = m_openAnswers.front();
        m_openAnswers.pop_front();
        // A single-selection dialog hands back only the first queued name, e.g. {a, b} gives {a};
        // an empty list stays empty, as a cancelled dialog.
        call.result = request.multiple ? answer.names : answer.names.mid(0, 1);
        // The filter goes back only when a file was chosen, so a cancelled dialog leaves the
        // caller's filterIndex as it was.
        if (!call.result.isEmpty() && answer.filterIndex > 0)
            request.filterIndex = answer.filterIndex;
    }
    m_calls.push_back(call);
    return call.result;
}

QString CRecordingUiServices::ShowSaveFileDialog(FileDialogRequest& request)
{
    Call call;
    call.kind = Call::Kind::GetSaveFileName;
    call.request = request;
    if (!m_saveAnswers.empty()) {
        const FileAnswer answer = m_saveAnswers.front();
        m_saveAnswers.pop_front();
        call.result = answer.names;
        if (!call.result.isEmpty() && answer.filterIndex > 0)
            request.filterIndex = answer.filterIndex;
    }
    m_calls.push_back(call);
    // value(0) yields an empty string when the queue was empty or held an empty name.
    return call.result.value(0);
}

QString CRecordingUiServices::ShowDirectoryDialog(const QString& caption, const QString& directory)
{
    Call call;
    call.kind = Call::Kind::GetExistingDirectory;
    call.caption = caption;
    call.directory = directory;
    if (!m_directories.empty()) {
        // An empty queued directory is consumed like any other but records no result, so the
        // dialog answers as cancelled.
        if (!m_directories.front().isEmpty())
            call.result = QStringList{m_directories.front()};
        m_directories.pop_front();
    }
    m_calls.push_back(call);
    return call.result.value(0);
}

void CRecordingUiServices::BeginWaitCursor()
{
    Call call;
    call.kind = Call::Kind::BeginWaitCursor;
    m_calls.push_back(call);
    // The depth is not clamped: an End without a Begin takes it below zero, which a test reads
    // through WaitCursorDepth.
    ++m_waitDepth;
}

void CRecordingUiServices::EndWaitCursor()
{
    Call call;
    call.kind = Call::Kind::EndWaitCursor;
    m_calls.push_back(call);
    --m_waitDepth;
}

void CRecordingUiServices::QueueAnswer(MsgAnswer answer)
{
    m_answers.push_back(answer);
}

void CRecordingUiServices::QueueOpenFileNames(const QStringList& names, int filterIndex)
{
    m_openAnswers.push_back({names, filterIndex});
}

void CRecordingUiServices::QueueSaveFileName(const QString& name, int filterIndex)
{
    // An empty name is stored as an empty list so that it answers as a cancelled save dialog.
    m_saveAnswers.push_back({name.isEmpty() ? QStringList() : QStringList{name}, filterIndex});
}

void CRecordingUiServices::QueueDirectory(const QString& directory)
{
    m_directories.push_back(directory);
}

std::vector<CRecordingUiServices::Call> CRecordingUiServices::Messages() const
{
    std::vector<Call> messages;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(messages),
                 [](const Call& call) { return call.kind == Call::Kind::MessageBox; });
    return messages;
}

int CRecordingUiServices::CountOf(Call::Kind kind) const
{
    return int(std::count_if(m_calls.begin(), m_calls.end(), [kind](const Call& call) { return call.kind == kind; }));
}

void CRecordingUiServices::Clear()
{
    m_calls.clear();
    m_answers.clear();
    m_openAnswers.clear();
    m_saveAnswers.clear();
    m_directories.clear();
    m_waitDepth = 0;
}
