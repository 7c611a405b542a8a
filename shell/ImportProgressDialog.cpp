#include "shell/ImportProgressDialog.h"

#include "collection/YieldingProgressDialog.h"

#include <algorithm>

CImportProgressDialog::CImportProgressDialog(QWidget* parent, const QString& caption, const QString& label)
    : m_dialog(std::make_unique<CYieldingProgressDialog>(label, QStringLiteral("Cancel"), 0, 0, parent))
{
    m_dialog->setObjectName(QStringLiteral("importProgressDialog"));
    m_dialog->setWindowTitle(caption);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    // The last step must not reset the dialog: that would forget a Cancel pressed just before it.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
}

CImportProgressDialog::~CImportProgressDialog() = default;

bool CImportProgressDialog::Advance(int done, int total)
{
    if (!m_dialog)
        return true;
    const int maximum = std::max(total, 0);
    const int value = std::clamp(done, 0, maximum);
    if (!m_started) {
        // The first value starts the dialog's clock for its delay.
        m_started = true;
        m_dialog->setRange(0, maximum);
        m_dialog->setValue(0);
        m_sinceUpdate.start();
        return !m_dialog->wasCanceled();
    }
    if (value < maximum && m_sinceUpdate.elapsed() < kUpdateEveryMs)
        return !m_dialog->wasCanceled();
    m_sinceUpdate.restart();
    if (m_dialog->maximum() != maximum)
        m_dialog->setMaximum(maximum);
    // Shows the dialog once its delay is over, and then lets the events in.
    m_dialog->setValue(value);
    return !m_dialog->wasCanceled();
}

void CImportProgressDialog::Finish()
{
    m_dialog.reset();
}
