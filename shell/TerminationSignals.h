#pragma once
// SIGTERM, SIGINT and SIGHUP end the editor the way closing its main window does: the handler
// only notes the signal, and the event loop then asks the main window to close (which asks to save
// a modified project). A second signal while that is pending is taken as a plain quit request.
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
