#pragma once
// UI services for tests whose boxes take the time a user takes to read them: each message box lets
// the event loop run for a while (timers fire, windows may come up) before it is answered as
// CRecordingUiServices answers, and calls a watcher every few milliseconds meanwhile, so that a
// test can see what is on the screen while the box is open.
#include "platform/RecordingUiServices.h"

#include <functional>

class CSlowUiServices : public CRecordingUiServices
{
public:
    static constexpr int kWatchEveryMs = 10;

    explicit CSlowUiServices(int openForMs) : m_openForMs(openForMs) {}

    // Called while a box is open, every kWatchEveryMs and once more just before it is answered.
    std::function<void()> whileOpen;

protected:
    MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;

private:
    int m_openForMs;
};
