#include "editing/MarkPositionDlg.h"

#include "editing/TimeCodeEdit.h"
#include "model/project/TimeBase.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

CMarkPositionDlg::CMarkPositionDlg(const QString& timeText, double minimumMs, double maximumMs, QWidget* parent)
    : QDialog(parent), m_dMinimum(minimumMs), m_dMaximum(maximumMs), m_strTime(timeText)
{
    setWindowTitle(QStringLiteral("Mark position"));
    m_pTime = new CTimeCodeEdit(this);
    m_pTime->SetTimeText(timeText);
    m_strTime = m_pTime->text();
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Current time"), m_pTime);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMarkPositionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMarkPositionDlg::reject);
    connect(m_pTime, &QLineEdit::textChanged, this, &CMarkPositionDlg::OnChangePosition);
}

CMarkPositionDlg::~CMarkPositionDlg() = default;

void CMarkPositionDlg::OnChangePosition()
{
    m_strTime = m_pTime->text();
    ClampTimeText(m_strTime, m_dMinimum, m_dMaximum);
    const QSignalBlocker blocker(m_pTime);
    m_pTime->SetTimeText(m_strTime);
}

void CMarkPositionDlg::accept()
{
    OnChangePosition();
    QDialog::accept();
}
