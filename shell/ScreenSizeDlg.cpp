/*
 * Builds a radio group whose button ids equal the preset numbers, a plain-text info label and
 * OK/Cancel. OnInitDialog reads the public members into the controls. Only accept writes m_nPreset
 * back, so Cancel leaves it as set.
 */
#include "shell/ScreenSizeDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CScreenSizeDlg::CScreenSizeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Screen Size"));
    setObjectName(QStringLiteral("screenSizeDialog"));
    m_pPresets = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(this);
    const QString texts[] = {QStringLiteral("720 X 576 PAL"), QStringLiteral("768 X 576 PAL"),
                             QStringLiteral("720 X 480 NTSC"), QStringLiteral("640 X 480 NTSC")};
    // The button id is the index into texts, so m_nPreset names a text directly.
    for (int preset = 0; preset < 4; ++preset) {
        auto* button = new QRadioButton(texts[preset], this);
        m_pPresets->addButton(button, preset);
        layout->addWidget(button);
    }
    m_pInfo = new QLabel(this);
    m_pInfo->setTextFormat(Qt::PlainText);
    layout->addWidget(m_pInfo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // The dialog keeps the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScreenSizeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScreenSizeDlg::reject);
}

CScreenSizeDlg::~CScreenSizeDlg() = default;

void CScreenSizeDlg::OnInitDialog()
{
    // button() gives null for -1 or any id without a button, so then nothing is checked.
    if (QAbstractButton* button = m_pPresets->button(m_nPreset))
        button->setChecked(true);
    if (m_bCanSet)
        return;
    // Disabling keeps the checked button checked, which is why accept reads the same preset back.
    for (QAbstractButton* button : m_pPresets->buttons())
        button->setEnabled(false);
    m_pInfo->setText(m_strRefusal);
}

void CScreenSizeDlg::accept()
{
    // checkedId() is -1 when no button is checked.
    if (m_pPresets->checkedId() >= 0)
        m_nPreset = m_pPresets->checkedId();
    QDialog::accept();
}

QRadioButton* CScreenSizeDlg::PresetButton(int preset) const
{
    return qobject_cast<QRadioButton*>(m_pPresets->button(preset));
}
