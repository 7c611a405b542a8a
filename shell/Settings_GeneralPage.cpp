/*
 * Builds the General settings page and moves values between its controls and the CGeneralPageModel
 * it holds. OnInitDialog fills the combos and writes the model into the controls. Each typed
 * duration goes through the model's rule for that edit, and all three texts are written back. OnOK
 * copies the remaining controls into the model and hands it the spin box and combo choices. Every
 * write into the duration edits blocks their signals, so writing never re-enters the handlers.
 */
#include "shell/Settings_GeneralPage.h"

#include "editing/TimeCodeEdit.h"
#include "model/project/UndoManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

CSettings_GeneralPage::CSettings_GeneralPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("generalPage"));
    m_pUndoDepth = new QSpinBox(this);
    // QSpinBox::setValue clamps anything outside this range to its nearer end.
    m_pUndoDepth->setRange(CUndoManager::kMinDepth, CUndoManager::kMaxDepth);
    m_pStillImage = new CTimeCodeEdit(this);
    m_pLive = new CTimeCodeEdit(this);
    m_pSlideShow = new CTimeCodeEdit(this);
    m_pKestrineCompatible = new QCheckBox(QStringLiteral("Kestrine compatible"), this);
    m_pPlaybackStart = new QComboBox(this);
    m_pPickRedLine = new QCheckBox(QStringLiteral("Pick current time mark on clips"), this);
    m_pFileFilter = new QComboBox(this);
    // Picture formats can make long descriptions: the page keeps its width.
    m_pFileFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo's width is based on this many characters plus an icon, not on its longest
    // description.
    m_pFileFilter->setMinimumContentsLength(kFilterComboCharacters);

    auto* undo = new QGroupBox(QStringLiteral("Undo"), this);
    auto* undoRows = new QFormLayout(undo);
    undoRows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    undoRows->addRow(QStringLiteral("Depth:"), m_pUndoDepth);
    auto* durations = new QGroupBox(QStringLiteral("Default duration"), this);
    auto* durationRows = new QFormLayout(durations);
    durationRows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    durationRows->addRow(QStringLiteral("Still image:"), m_pStillImage);
    durationRows->addRow(QStringLiteral("\"Live\":"), m_pLive);
    durationRows->addRow(QStringLiteral("Slide show titles:"), m_pSlideShow);
    auto* startRow = new QFormLayout;
    startRow->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    startRow->addRow(QStringLiteral("Playback start:"), m_pPlaybackStart);
    auto* filter = new QGroupBox(QStringLiteral("Directory View file filter:"), this);
    auto* filterColumn = new QVBoxLayout(filter);
    filterColumn->addWidget(m_pFileFilter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(undo);
    layout->addWidget(durations);
    layout->addWidget(m_pKestrineCompatible);
    layout->addLayout(startRow);
    layout->addWidget(m_pPickRedLine);
    layout->addWidget(filter);
    layout->addStretch(1);

    // textChanged also fires when code sets the text, which is why WriteDurations blocks these
    // edits; without that, each handler would call itself again through its own write-back.
    connect(m_pStillImage, &QLineEdit::textChanged, this, &CSettings_GeneralPage::OnChangeStillImageDuration);
    connect(m_pLive, &QLineEdit::textChanged, this, &CSettings_GeneralPage::OnChangeLiveDuration);
    connect(m_pSlideShow, &QLineEdit::textChanged, this, &CSettings_GeneralPage::OnChangeSlideShowDuration);
}

CSettings_GeneralPage::~CSettings_GeneralPage() = default;

void CSettings_GeneralPage::OnInitDialog()
{
    // The spin box holds its buddy's text to 1 to 100, so at most three digits.
    m_pUndoDepth->setValue(CUndoManager::ClampDepth(m_values.m_nUndoDepth));
    // The box is always disabled, yet its checked state still comes from the model in
    // DoDataExchange and goes back to it in OnOK.
    m_pKestrineCompatible->setEnabled(false);
    FillPlaybackStartCombo();
    m_pFileFilter->clear();
    m_pFileFilter->addItems(m_values.m_filterDescriptions);
    const int filter = m_values.m_nFilterIndex;
    // An index outside the list selects nothing: with three descriptions, 3 or -1 both give -1,
    // which OnOK then passes to the model.
    m_pFileFilter->setCurrentIndex(filter >= 0 && filter < m_pFileFilter->count() ? filter : -1);
    // Runs after both combos are filled and writes the durations and both check boxes.
    DoDataExchange(false);
}

void CSettings_GeneralPage::FillPlaybackStartCombo()
{
    m_pPlaybackStart->clear();
    m_pPlaybackStart->addItems(CGeneralPageModel::PlaybackStartTexts());
    const int start = m_values.m_nPlaybackStart;
    m_pPlaybackStart->setCurrentIndex(start >= 0 && start < m_pPlaybackStart->count() ? start : -1);
}

void CSettings_GeneralPage::DoDataExchange(bool saveAndValidate)
{
    // Saving copies only the three texts and two flags; the undo depth and both combo indexes
    // reach the model as OnOK's arguments.
    if (saveAndValidate) {
        m_values.m_strStillImageDuration = m_pStillImage->text();
        m_values.m_strLiveDuration = m_pLive->text();
        m_values.m_strSlideShowDuration = m_pSlideShow->text();
        m_values.m_bKestrineCompatible = m_pKestrineCompatible->isChecked();
        m_values.m_bPickRedLine = m_pPickRedLine->isChecked();
        return;
    }
    WriteDurations();
    m_pKestrineCompatible->setChecked(m_values.m_bKestrineCompatible);
    m_pPickRedLine->setChecked(m_values.m_bPickRedLine);
}

void CSettings_GeneralPage::WriteDurations()
{
    // Each blocker holds its edit's signals until the function returns, so SetTimeText does not
    // run the duration handlers.
    const QSignalBlocker still(m_pStillImage);
    const QSignalBlocker live(m_pLive);
    const QSignalBlocker slide(m_pSlideShow);
    m_pStillImage->SetTimeText(m_values.m_strStillImageDuration);
    m_pLive->SetTimeText(m_values.m_strLiveDuration);
    m_pSlideShow->SetTimeText(m_values.m_strSlideShowDuration);
}

void CSettings_GeneralPage::ClampDuration(CTimeCodeEdit* edit, QString& member, void (CGeneralPageModel::*rule)())
{
    // member is a field of m_values, so the typed text is in the model before the rule reads it;
    // every duration is then written back, showing whatever the rule changed.
    member = edit->text();
    (m_values.*rule)();
    WriteDurations();
}

void CSettings_GeneralPage::OnChangeStillImageDuration()
{
    ClampDuration(m_pStillImage, m_values.m_strStillImageDuration, &CGeneralPageModel::OnChangeStillImageDuration);
}

void CSettings_GeneralPage::OnChangeLiveDuration()
{
    ClampDuration(m_pLive, m_values.m_strLiveDuration, &CGeneralPageModel::OnChangeLiveDuration);
}

void CSettings_GeneralPage::OnChangeSlideShowDuration()
{
    ClampDuration(m_pSlideShow, m_values.m_strSlideShowDuration, &CGeneralPageModel::OnChangeSlideShowDuration);
}

void CSettings_GeneralPage::OnOK()
{
    // Texts and flags go in first, so the model's OnOK sees them together with the spin value and
    // the two combo indexes, each -1 when its combo has no selection.
    DoDataExchange(true);
    m_values.OnOK(m_pUndoDepth->value(), m_pPlaybackStart->currentIndex(), m_pFileFilter->currentIndex());
}
