/*
 * Holds the progress dialog back while any box is open: setVisible remembers the wish in m_wanted,
 * and the box-tracking signals hide the dialog and show it again.
 */
#include "collection/YieldingProgressDialog.h"

#include "platform/OpenBoxes.h"

CYieldingProgressDialog::CYieldingProgressDialog(const QString& label, const QString& cancelText, int minimum,
                                                 int maximum, QWidget* parent)
    : QProgressDialog(label, cancelText, minimum, maximum, parent)
{
    COpenBoxes& boxes = COpenBoxes::Instance();
    connect(&boxes, &COpenBoxes::firstOpened, this, &CYieldingProgressDialog::GiveWay);
    connect(&boxes, &COpenBoxes::lastClosed, this, &CYieldingProgressDialog::ComeBack);
}

void CYieldingProgressDialog::setVisible(bool visible)
{
    // Kept even when showing is held back, so ComeBack knows to show it later.
    m_wanted = visible;
    if (visible && COpenBoxes::Instance().AnyOpen())
        return;
    QProgressDialog::setVisible(visible);
}

void CYieldingProgressDialog::GiveWay()
{
    // Goes to the base class so m_wanted stays as it was.
    if (isVisible())
        QProgressDialog::setVisible(false);
}

void CYieldingProgressDialog::ComeBack()
{
    if (m_wanted && !isVisible())
        QProgressDialog::setVisible(true);
}
