#include "editing/SetCurrentTimeDlg.h"

#include "editing/TimeCodeEdit.h"
#include "model/project/TimeBase.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

CSetCurrentTimeDlg::CSetCurrentTimeDlg(const QString& timeText, double maximumMs, QWidget* parent)
    : QDialog(parent), m_dMaximum(maximumMs)
{
    setWindowTitle(QStringLiteral("Set current time"));
    m_pTime = new CTimeCodeEdit(this);
    m_pTime->SetTimeText(timeText);
    m_strTime = m_pTime->text();
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Current time"), m_pTime);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetCurrentTimeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetCurrentTimeDlg::reject);
    connect(m_pTime, &QLineEdit::textChanged, this, &CSetCurrentTimeDlg::OnChangeTime);
}

CSetCurrentTimeDlg::~CSetCurrentTimeDlg() = default;

void CSetCurrentTimeDlg::OnChangeTime()
{
    m_strTime = m_pTime->text();
    ClampTimeText(m_strTime, 0.0, m_dMaximum);
    const QSignalBlocker blocker(m_pTime);
    m_pTime->SetTimeText(m_strTime);
}

void CSetCurrentTimeDlg::accept()
{
    OnChangeTime();
    QDialog::accept();
}
