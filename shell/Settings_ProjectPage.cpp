/*
 * Builds the Project Properties page and moves values between its controls and the
 * CProjectPageModel it holds. OnInitDialog fills both track-count combos, then writes the model's
 * texts and solo flag into the controls. Each typed time goes into the model, its rule runs, and
 * all four time texts are written back; a track count the model refuses puts the combo back on the
 * stored count. OnOK saves the controls, runs the model's OnOK and writes the texts back.
 * Programmatic writes block the controls' signals, so no handler re-enters itself.
 */
#include "shell/Settings_ProjectPage.h"

#include "editing/TimeCodeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

CSettings_ProjectPage::CSettings_ProjectPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("projectPropertiesPage"));
    m_pProjectSize = new CTimeCodeEdit(this);
    m_pWorkAreaStart = new CTimeCodeEdit(this);
    m_pWorkAreaStop = new CTimeCodeEdit(this);
    m_pWorkAreaSize = new QLineEdit(this);
    // Only shown: WriteTimeTexts fills it from the model's m_strWorkAreaSize, and nothing reads it
    // back.
    m_pWorkAreaSize->setReadOnly(true);
    m_pExclusiveSolo = new QCheckBox(QStringLiteral("Exclusive \"Solo\""), this);
    m_pVideoTracks = new QComboBox(this);
    m_pAudioTracks = new QComboBox(this);

    auto* sizeRow = new QFormLayout;
    sizeRow->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    sizeRow->addRow(QStringLiteral("Project size:"), m_pProjectSize);
    auto* workArea = new QGroupBox(QStringLiteral("Working Area"), this);
    auto* workAreaRows = new QFormLayout(workArea);
    workAreaRows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    workAreaRows->addRow(QStringLiteral("Start:"), m_pWorkAreaStart);
    workAreaRows->addRow(QStringLiteral("Stop:"), m_pWorkAreaStop);
    workAreaRows->addRow(QStringLiteral("Size:"), m_pWorkAreaSize);
    auto* trackRows = new QFormLayout;
    trackRows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    trackRows->addRow(QStringLiteral("Video:"), m_pVideoTracks);
    trackRows->addRow(QStringLiteral("Audio:"), m_pAudioTracks);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sizeRow);
    layout->addWidget(workArea);
    layout->addWidget(m_pExclusiveSolo);
    layout->addLayout(trackRows);
    layout->addStretch(1);

    connect(m_pWorkAreaStart, &QLineEdit::textChanged, this, &CSettings_ProjectPage::OnChangeWorkAreaStart);
    connect(m_pWorkAreaStop, &QLineEdit::textChanged, this, &CSettings_ProjectPage::OnChangeWorkAreaStop);
    connect(m_pProjectSize, &QLineEdit::textChanged, this, &CSettings_ProjectPage::OnChangeProjectSize);
    connect(m_pVideoTracks, &QComboBox::currentIndexChanged, this, &CSettings_ProjectPage::OnSelChangeVideoTracks);
    connect(m_pAudioTracks, &QComboBox::currentIndexChanged, this, &CSettings_ProjectPage::OnSelChangeAudioTracks);
}

CSettings_ProjectPage::~CSettings_ProjectPage() = default;

void CSettings_ProjectPage::OnInitDialog()
{
    FillTrackCountCombo(m_pVideoTracks, CProjectPageModel::ClassVideo);
    FillTrackCountCombo(m_pAudioTracks, CProjectPageModel::ClassAudio);
    DoDataExchange(false);
}

void CSettings_ProjectPage::FillTrackCountCombo(QComboBox* combo, int trackClass)
{
    // Blocked so that clearing and refilling do not reach CheckTrackCountChange with a passing
    // index.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (int n = 1; n <= CProjectPageModel::kMaxTrackCounts[trackClass]; ++n)
        combo->addItem(QString::asprintf("%d", n));
    const int count = m_values.m_nTrackCounts[trackClass];
    // Item i holds the count i + 1: a count of 3 selects index 2, and 0 or a count above the class
    // maximum selects nothing.
    combo->setCurrentIndex(count >= 1 && count <= combo->count() ? count - 1 : -1);
}

void CSettings_ProjectPage::DoDataExchange(bool saveAndValidate)
{
    // Track counts are not read here; the combos reach the model only through
    // CheckTrackCountChange.
    if (saveAndValidate) {
        m_values.m_strProjectSize = m_pProjectSize->text();
        m_values.m_strWorkAreaStart = m_pWorkAreaStart->text();
        m_values.m_strWorkAreaStop = m_pWorkAreaStop->text();
        m_values.m_bExclusiveSolo = m_pExclusiveSolo->isChecked();
        return;
    }
    WriteTimeTexts();
    m_pExclusiveSolo->setChecked(m_values.m_bExclusiveSolo);
}

void CSettings_ProjectPage::WriteTimeTexts()
{
    const QSignalBlocker size(m_pProjectSize);
    const QSignalBlocker start(m_pWorkAreaStart);
    const QSignalBlocker stop(m_pWorkAreaStop);
    m_pProjectSize->SetTimeText(m_values.m_strProjectSize);
    m_pWorkAreaStart->SetTimeText(m_values.m_strWorkAreaStart);
    m_pWorkAreaStop->SetTimeText(m_values.m_strWorkAreaStop);
    // The size edit has no handler, so it needs no blocker.
    m_pWorkAreaSize->setText(m_values.m_strWorkAreaSize);
}

void CSettings_ProjectPage::ClampTimeEdit(CTimeCodeEdit* edit, QString& member, void (CProjectPageModel::*rule)())
{
    // member is a field of m_values, so the typed text is in the model before the rule runs; all
    // texts are then rewritten, showing whatever the rule changed.
    member = edit->text();
    (m_values.*rule)();
    WriteTimeTexts();
}

void CSettings_ProjectPage::OnChangeWorkAreaStart()
{
    ClampTimeEdit(m_pWorkAreaStart, m_values.m_strWorkAreaStart, &CProjectPageModel::OnChangeWorkAreaStart);
}

void CSettings_ProjectPage::OnChangeWorkAreaStop()
{
    ClampTimeEdit(m_pWorkAreaStop, m_values.m_strWorkAreaStop, &CProjectPageModel::OnChangeWorkAreaStop);
}

void CSettings_ProjectPage::OnChangeProjectSize()
{
    ClampTimeEdit(m_pProjectSize, m_values.m_strProjectSize, &CProjectPageModel::OnChangeProjectSize);
}

void CSettings_ProjectPage::CheckTrackCountChange(QComboBox* combo, int trackClass)
{
    const int chosen = combo->currentIndex();
    // The model gets the combo index, one less than the count shown; an empty combo (-1) is
    // ignored, and an accepted index needs nothing more here.
    if (chosen < 0 || m_values.CheckTrackCountChange(trackClass, chosen))
        return;
    // Blocked so the reset does not run this again: if the model refuses "5" while holding 2
    // tracks, the combo returns to index 1.
    const QSignalBlocker blocker(combo);
    const int count = m_values.m_nTrackCounts[trackClass];
    combo->setCurrentIndex(count >= 1 && count <= combo->count() ? count - 1 : -1);
}

void CSettings_ProjectPage::OnSelChangeVideoTracks()
{
    CheckTrackCountChange(m_pVideoTracks, CProjectPageModel::ClassVideo);
}

void CSettings_ProjectPage::OnSelChangeAudioTracks()
{
    CheckTrackCountChange(m_pAudioTracks, CProjectPageModel::ClassAudio);
}

void CSettings_ProjectPage::OnOK(int activePage)
{
    DoDataExchange(true);
    m_values.OnOK(activePage);
    // Written back so the edits show the texts as the model's OnOK leaves them.
    WriteTimeTexts();
}
