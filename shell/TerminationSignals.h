#pragma once
// SIGTERM, SIGINT and SIGHUP reach the editor through its event loop: the handler only notes the
// signal, and whichever event loop runs next (the application's, or that of an open box) hands it
// to the callback, which ends the run (CStrovanderApp: no question asked, unsaved changes kept
// in a recovery copy).
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class CTerminationSignals : public QObject
{
    Q_OBJECT

public:
    // onSignal runs on the event loop's thread for each signal received.
    explicit CTerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    bool IsInstalled() const { return m_installed; }

private:
    void OnReadable();

    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};
