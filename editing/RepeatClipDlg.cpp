/*
 * Sets up and runs the Repeat Clip dialog: a copy count and, for one copy, a pause, the clip's
 * length and the period (pause plus clip), with the total time of all copies. Each field's text is
 * held in a string member. Each handler reads the edited field, clamps it against the room the
 * copies have and derives the other texts. WriteControls then puts all texts back with the edits'
 * signals blocked, so writing them does not run the handlers again. Pause and period are two forms
 * of one value, and changing either rewrites the other.
 */
#include "editing/RepeatClipDlg.h"

#include "editing/ReadOnlyField.h"
#include "editing/TimeCodeEdit.h"
#include "editing/rules/ClipOperations.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/TimeBase.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

CRepeatClipDlg::CRepeatClipDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Repeat Clip"));
    m_pCount = new QSpinBox(this);
    // The range is only a placeholder until Init sets the real maximum.
    m_pCount->setRange(1, 1);
    m_pPause = new CTimeCodeEdit(this);
    m_pClip = new CReadOnlyField(this);
    m_pPeriod = new CTimeCodeEdit(this);
    m_pTotal = new CReadOnlyField(this);

    auto* countRow = new QFormLayout;
    countRow->addRow(QStringLiteral("Copy count:"), m_pCount);
    auto* one = new QGroupBox(QStringLiteral("One"), this);
    auto* oneRows = new QFormLayout(one);
    oneRows->addRow(QStringLiteral("Pause:"), m_pPause);
    oneRows->addRow(QStringLiteral("Clip:"), m_pClip);
    oneRows->addRow(QStringLiteral("Period:"), m_pPeriod);
    auto* total = new QGroupBox(QStringLiteral("Total"), this);
    auto* totalRows = new QFormLayout(total);
    totalRows->addRow(QStringLiteral("Time:"), m_pTotal);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow);
    layout->addWidget(one);
    layout->addWidget(total);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CRepeatClipDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRepeatClipDlg::reject);
    connect(m_pCount, &QSpinBox::valueChanged, this, &CRepeatClipDlg::OnChangeCount);
    connect(m_pPause, &QLineEdit::textChanged, this, &CRepeatClipDlg::OnChangePause);
    connect(m_pPeriod, &QLineEdit::textChanged, this, &CRepeatClipDlg::OnChangePeriod);
}

CRepeatClipDlg::~CRepeatClipDlg() = default;

bool CRepeatClipDlg::RepeatClipWithDialog(QWidget* parent, CStrovanderDoc& doc, CFilm* clip)
{
    const ClipOperations::RepeatLimit limit = ClipOperations::ComputeRepeatLimit(doc, clip);
    // Without room for even one copy the dialog is not shown and nothing changes.
    if (limit.mostCopies < 1)
        return false;
    CRepeatClipDlg dialog(parent);
    dialog.Init(limit.openEnd, limit.mostCopies, doc.m_nRepeatClipValue, limit.room, clip->m_dDuration);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog may have run a while; the operation checks the clip and the room again.
    return ClipOperations::RepeatClip(doc, clip, dialog.GetCount(), dialog.GetPause());
}

void CRepeatClipDlg::Init(bool useStoredCount, int mostCopies, int storedCount, double roomMs, double clipLengthMs)
{
    m_bUseStoredCount = useStoredCount;
    // The maximum is held at 1 or more, so the count's range is never empty.
    m_nCount = std::max(mostCopies, 1);
    m_nStoredCount = storedCount;
    m_dRoom = roomMs;
    m_dClipLength = clipLengthMs;
    // The stored count is used when the clip's end is open, otherwise the most copies fit; either
    // is clamped into 1..most, so a stored 7 with room for 4 starts at 4.
    const int start = std::clamp(m_bUseStoredCount ? m_nStoredCount : m_nCount, 1, m_nCount);
    {
        // Blocked so OnChangeCount does not run before the texts below exist.
        const QSignalBlocker blocker(m_pCount);
        m_pCount->setRange(1, m_nCount);
        m_pCount->setValue(start);
    }
    m_strClip = FormatTimeText(m_dClipLength);
    m_strPause = FormatTimeText(0.0);
    m_strPeriod = m_strClip;
    // The pause starts at 0, so the period equals the clip and the total is count x clip.
    m_strTotal = FormatTimeText(start * m_dClipLength);
    WriteControls();
}

double CRepeatClipDlg::GetPause() const { return ParseTimeText(m_strPause); }

int CRepeatClipDlg::CurrentCount() const { return std::clamp(m_pCount->value(), 1, std::max(m_nCount, 1)); }

// Room 10000 ms, clip 2000 ms, 3 copies: (10000 - 6000) / 3 = 1333.33 ms.
double CRepeatClipDlg::MaxPause(int count) const
{
    // Never below the lower limit: a room too small for the count leaves a pause of 0.
    return std::max((m_dRoom - count * m_dClipLength) / count, 0.0);
}

// With the same numbers 10000 / 3 = 3333.33 ms, which equals the largest pause plus the clip; it
// never drops below the clip's length.
double CRepeatClipDlg::MaxPeriod(int count) const { return std::max(m_dRoom / count, m_dClipLength); }

void CRepeatClipDlg::HoldPause(int count)
{
    ClampTimeText(m_strPause, 0.0, MaxPause(count));
    const double period = ParseTimeText(m_strPause) + m_dClipLength;
    m_strPeriod = FormatTimeText(period);
    // Pause 1000 ms, clip 2000 ms and 3 copies give a period of 3000 and a total of 9000.
    m_strTotal = FormatTimeText(period * count);
}

void CRepeatClipDlg::OnChangeCount()
{
    m_strPause = m_pPause->text();
    HoldPause(CurrentCount());
    WriteControls();
}

void CRepeatClipDlg::OnChangePause()
{
    m_strPause = m_pPause->text();
    HoldPause(CurrentCount());
    WriteControls();
}

void CRepeatClipDlg::OnChangePeriod()
{
    const int n = CurrentCount();
    m_strPeriod = m_pPeriod->text();
    // The period is held between the clip's length and room / count, so the pause derived from it
    // is never negative.
    ClampTimeText(m_strPeriod, m_dClipLength, MaxPeriod(n));
    const double period = ParseTimeText(m_strPeriod);
    m_strPause = FormatTimeText(period - m_dClipLength);
    m_strTotal = FormatTimeText(period * n);
    WriteControls();
}

void CRepeatClipDlg::accept()
{
    const int n = CurrentCount();
    // The pause is read and clamped once more, so text typed just before OK is held to the range
    // too.
    m_strPause = m_pPause->text();
    HoldPause(n);
    WriteControls();
    // m_nCount then holds the accepted count instead of the largest allowed.
    m_nCount = n;
    QDialog::accept();
}

void CRepeatClipDlg::WriteControls()
{
    // Setting the edits' texts would fire textChanged and run the handlers again.
    const QSignalBlocker pauseBlocker(m_pPause);
    const QSignalBlocker periodBlocker(m_pPeriod);
    m_pClip->setText(m_strClip);
    m_pPause->SetTimeText(m_strPause);
    m_pPeriod->SetTimeText(m_strPeriod);
    m_pTotal->setText(m_strTotal);
}
