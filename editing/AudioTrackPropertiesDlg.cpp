/*
 * A dialog of two fade time edits and a 0 to 100 volume spin box above OK and Cancel. OnInitDialog
 * moves m_fields into the controls and accept moves them back out.
 */
#include "editing/AudioTrackPropertiesDlg.h"

#include "editing/TimeCodeEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

CAudioTrackPropertiesDlg::CAudioTrackPropertiesDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Audio Track Properties"));
    m_pFadeIn = new CTimeCodeEdit(this);
    m_pFadeOut = new CTimeCodeEdit(this);
    m_pVolume = new QSpinBox(this);
    // Because of this range, the volume that accept stores is always within 0 to 100.
    m_pVolume->setRange(0, 100);
    auto* volume = new QHBoxLayout;
    volume->addWidget(m_pVolume);
    volume->addWidget(new QLabel(QStringLiteral("%"), this));
    volume->addStretch();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fade In:"), m_pFadeIn);
    form->addRow(QStringLiteral("Fade Out:"), m_pFadeOut);
    form->addRow(QStringLiteral("Volume level:"), volume);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAudioTrackPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAudioTrackPropertiesDlg::reject);
}

CAudioTrackPropertiesDlg::~CAudioTrackPropertiesDlg() = default;

void CAudioTrackPropertiesDlg::OnInitDialog()
{
    m_pFadeIn->SetTimeText(m_fields.fadeIn);
    m_pFadeOut->SetTimeText(m_fields.fadeOut);
    // A stored level outside the range shows as the nearest end; for example, 130 shows as 100,
    // and OK then writes back 100.
    m_pVolume->setValue(std::clamp(m_fields.volume, 0, 100));
}

void CAudioTrackPropertiesDlg::accept()
{
    // Read before QDialog::accept, so m_fields is set when exec returns. Cancel goes to reject and
    // leaves m_fields untouched.
    m_fields.fadeIn = m_pFadeIn->text();
    m_fields.fadeOut = m_pFadeOut->text();
    m_fields.volume = m_pVolume->value();
    QDialog::accept();
}
