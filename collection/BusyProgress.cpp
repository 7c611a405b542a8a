/*
 * Builds a dialog only for totals of at least kLargeCount, with no cancel button and no automatic
 * close or reset, so it stays until the object goes.
 */
#include "collection/BusyProgress.h"

#include "collection/YieldingProgressDialog.h"

namespace {

constexpr int kStride = 256;

} // namespace

CBusyProgress::CBusyProgress(QWidget* parent, const QString& text, int total)
{
    if (total < kLargeCount)
        return;
    m_dialog = std::make_unique<CYieldingProgressDialog>(text, QString(), 0, total, parent);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(kDelayMs);
    m_dialog->setValue(0);
}

CBusyProgress::~CBusyProgress() = default;

void CBusyProgress::Step(int done)
{
    // Only every kStride-th step reaches the dialog: with 256, done 512 moves the bar and done 513
    // does not.
    if (m_dialog && done % kStride == 0)
        m_dialog->setValue(done);
}
