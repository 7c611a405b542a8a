/*
 * Keeps the left and right texts in members and writes them to two time-code edits. Each edit
 * handler reads both edits, clamps the end being edited against the other end, recomputes the size
 * and writes the texts back with signals blocked, so the write does not start the handlers again.
 * accept reads the edits once more, so the getters return what was shown at OK.
 */
#include "editing/SetRangeDlg.h"

#include "editing/ReadOnlyField.h"
#include "editing/TimeCodeEdit.h"
#include "model/project/TimeBase.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

CSetRangeDlg::CSetRangeDlg(const QString& leftText, const QString& rightText, double maximumMs, QWidget* parent)
    : QDialog(parent), m_dMaximum(maximumMs), m_strLeft(leftText), m_strRight(rightText)
{
    setWindowTitle(QStringLiteral("Set Range"));
    m_pLeft = new CTimeCodeEdit(this);
    m_pRight = new CTimeCodeEdit(this);
    m_pSize = new CReadOnlyField(this);

    auto* group = new QGroupBox(QStringLiteral("Set range:"), this);
    auto* rows = new QFormLayout(group);
    rows->addRow(QStringLiteral("Left:"), m_pLeft);
    rows->addRow(QStringLiteral("Right:"), m_pRight);
    rows->addRow(QStringLiteral("Size:"), m_pSize);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetRangeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetRangeDlg::reject);

    // No range to speak of: the whole project is offered.
    if (ParseTimeText(m_strRight) - ParseTimeText(m_strLeft) < 1.0) {
        m_strLeft = FormatTimeText(0.0);
        m_strRight = FormatTimeText(m_dMaximum);
    }
    WriteControls();
    // The edits hold their own form; the members take it, so OK without a change gives it back.
    ReadControls();
    // The size is worked out from the members just read back, so it matches the edits' own form.
    UpdateSize();
    // The handlers are connected only after the initial write, so setting up the dialog does not
    // run them.
    connect(m_pLeft, &QLineEdit::textChanged, this, &CSetRangeDlg::OnChangeLeft);
    connect(m_pRight, &QLineEdit::textChanged, this, &CSetRangeDlg::OnChangeRight);
}

CSetRangeDlg::~CSetRangeDlg() = default;

QString CSetRangeDlg::GetSizeText() const { return m_pSize->text(); }

void CSetRangeDlg::ReadControls()
{
    m_strLeft = m_pLeft->text();
    m_strRight = m_pRight->text();
}

void CSetRangeDlg::WriteControls()
{
    // Without the blockers SetTimeText would emit textChanged and run OnChangeLeft or
    // OnChangeRight again from inside a handler.
    const QSignalBlocker leftBlocker(m_pLeft);
    const QSignalBlocker rightBlocker(m_pRight);
    m_pLeft->SetTimeText(m_strLeft);
    m_pRight->SetTimeText(m_strRight);
}

void CSetRangeDlg::UpdateSize()
{
    m_pSize->setText(FormatTimeText(ParseTimeText(m_strRight) - ParseTimeText(m_strLeft)));
}

void CSetRangeDlg::OnChangeLeft()
{
    ReadControls();
    // Left is held to [0, right]: with right at 4000 ms, a typed left of 6000 ms becomes 4000 ms
    // and the size 0.
    ClampTimeText(m_strLeft, 0.0, ParseTimeText(m_strRight));
    UpdateSize();
    WriteControls();
}

void CSetRangeDlg::OnChangeRight()
{
    ReadControls();
    // Right is held to [left, maximum], so the size never goes below zero.
    ClampTimeText(m_strRight, ParseTimeText(m_strLeft), m_dMaximum);
    UpdateSize();
    WriteControls();
}

void CSetRangeDlg::accept()
{
    // The edits are read back before closing, so the caller gets their current text even when no
    // handler ran last.
    ReadControls();
    QDialog::accept();
}
