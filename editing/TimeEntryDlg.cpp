/*
 * Builds a dialog holding one time-code edit seeded with the caller's text, with OK and Cancel
 * buttons. Every textChanged from the edit clamps the text to the caller's limits and writes it
 * back with the edit's signals blocked, so the write-back cannot re-enter the handler. m_strTime
 * always holds the last clamped text, and accept clamps once more before closing.
 */
#include "editing/TimeEntryDlg.h"

#include "editing/TimeCodeEdit.h"
#include "model/project/TimeBase.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

CTimeEntryDlg::CTimeEntryDlg(const QString& title, const QString& timeText, double minimumMs, double maximumMs,
                             QWidget* parent)
    : QDialog(parent), m_dMinimum(minimumMs), m_dMaximum(maximumMs)
{
    setWindowTitle(title);
    m_pTime = new CTimeCodeEdit(this);
    m_pTime->SetTimeText(timeText);
    m_strTime = m_pTime->text();
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Current time"), m_pTime);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTimeEntryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTimeEntryDlg::reject);
    // Connected last, so the seeded text is not clamped until the first edit or until OK is
    // pressed.
    connect(m_pTime, &QLineEdit::textChanged, this, &CTimeEntryDlg::ClampEditedTime);
}

CTimeEntryDlg::~CTimeEntryDlg() = default;

void CTimeEntryDlg::ClampEditedTime()
{
    m_strTime = m_pTime->text();
    ClampTimeText(m_strTime, m_dMinimum, m_dMaximum);
    // Without the blocker, SetTimeText would emit textChanged whenever the clamped text differs
    // and call this method again.
    const QSignalBlocker blocker(m_pTime);
    m_pTime->SetTimeText(m_strTime);
}

void CTimeEntryDlg::accept()
{
    ClampEditedTime();
    QDialog::accept();
}
