#pragma once
// Progress of a long action on the user-interface thread (a folder of thousands listed or read):
// a dialog that appears only once the action has run for kDelayMs, shows how far it has come, and
// goes with the object. Short actions never make one. While it shows, the window below takes no
// input, so nothing can change what the action is building; a box asked for meanwhile comes first
// (collection/YieldingProgressDialog).
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class CBusyProgress
{
public:
    static constexpr int kDelayMs = 200;
    // Fewer steps than this never take long enough for a dialog.
    static constexpr int kLargeCount = 2000;

    CBusyProgress(QWidget* parent, const QString& text, int total);
    ~CBusyProgress();
    CBusyProgress(const CBusyProgress&) = delete;
    CBusyProgress& operator=(const CBusyProgress&) = delete;

    // done of the total steps; the dialog follows every few hundred.
    void Step(int done);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
