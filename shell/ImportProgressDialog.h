#pragma once
// The progress of a long import the desktop way: an application-modal progress dialog with a
// Cancel button that appears only once the import has run for kShowAfterMs and looks as if it
// will run on. The command that runs the import owns it for the import's length; it passes on the
// user's Cancel and knows nothing of what is imported. A box the import asks meanwhile comes first:
// the dialog hides, or waits to be shown, until it is answered (collection/YieldingProgressDialog).
//
// While it is shown, each update lets the event loop run (so that Cancel can be pressed), at most
// every kUpdateEveryMs: an import of many small steps is not slowed by its own progress.
#include "model/sources/ImportProgress.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class CImportProgressDialog : public IImportProgress
{
public:
    static constexpr int kShowAfterMs = 200;
    static constexpr int kUpdateEveryMs = 25;

    CImportProgressDialog(QWidget* parent, const QString& caption, const QString& label);
    ~CImportProgressDialog() override;
    CImportProgressDialog(const CImportProgressDialog&) = delete;
    CImportProgressDialog& operator=(const CImportProgressDialog&) = delete;

    bool Advance(int done, int total) override;
    // Closes the dialog; later steps are not shown and cannot be cancelled.
    void Finish() override;

    // The dialog while the import runs (nullptr after Finish).
    QProgressDialog* Dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceUpdate;
    bool m_started = false;
};
