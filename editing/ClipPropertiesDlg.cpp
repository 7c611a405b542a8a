/*
 * The base dialog for clip properties. The constructor adds the name, file and selection rows, and
 * subclasses append optional sections through the Add methods, so any other control pointer may
 * stay null and each routine here checks before using it. m_values carries the data both ways.
 * OnInitDialog fills the one-time controls and then calls WriteControls, which pushes m_values
 * into the edits with signals blocked and m_bWriting set. accept reads every present control back
 * through ReadControls. OnInitDialog belongs after the Add calls and before exec.
 */
#include "editing/ClipPropertiesDlg.h"

#include "editing/ReadOnlyField.h"
#include "editing/TimeCodeEdit.h"
#include "model/panes/CompactPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Null edits are skipped. Blocking signals keeps these writes from running the subclasses' change
// handlers. Time edits get SetTimeText; read-only fields get plain text.
void SetTime(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    const QSignalBlocker blocker(edit);
    if (auto* time = qobject_cast<CTimeCodeEdit*>(edit))
        time->SetTimeText(text);
    else
        edit->setText(text);
}

void FillCombo(QComboBox* combo, const QStringList& names, int index)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(names);
    // The index is clamped to the list; for example, 5 with three names selects item 2. An empty
    // list clamps to 0 with no item to select.
    combo->setCurrentIndex(std::clamp(index, 0, std::max(int(names.size()) - 1, 0)));
}

} // namespace

CClipPropertiesDlg::CClipPropertiesDlg(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    m_pLayout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    m_pName = new QLineEdit(this);
    m_pFile = new QLabel(this);
    // The fixed width is what OnInitDialog shortens the path to.
    m_pFile->setFixedWidth(kFileLabelWidth);
    m_pFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pSelection = new QComboBox(this);
    top->addRow(QStringLiteral("Name:"), m_pName);
    top->addRow(QStringLiteral("File:"), m_pFile);
    top->addRow(QStringLiteral("Selection:"), m_pSelection);
    m_pLayout->addLayout(top);
}

CClipPropertiesDlg::~CClipPropertiesDlg() = default;

QGridLayout* CClipPropertiesDlg::TimesGrid()
{
    // The Position group is created on first use, so it appears where the first times section is
    // added.
    if (!m_pTimes) {
        auto* box = new QGroupBox(QStringLiteral("Position"), this);
        m_pTimes = new QGridLayout(box);
        m_pLayout->addWidget(box);
    }
    return m_pTimes;
}

CTimeCodeEdit* CClipPropertiesDlg::AddTimeEdit(QGridLayout* grid, int row, int column, const QString& label)
{
    auto* edit = new CTimeCodeEdit(this);
    edit->setMaxLength(kTimeTextLength);
    grid->addWidget(new QLabel(label, this), row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

QLineEdit* CClipPropertiesDlg::AddReadOnly(QGridLayout* grid, int row, int column, const QString& label)
{
    // Read-only fields are still line edits, so SetTime and ReadControls handle them like the time
    // edits.
    auto* edit = new CReadOnlyField(this);
    edit->setMaxLength(kTimeTextLength);
    grid->addWidget(new QLabel(label, this), row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

void CClipPropertiesDlg::AddAudioVideoTimes()
{
    QGridLayout* grid = TimesGrid();
    m_pIn = AddTimeEdit(grid, 0, 0, QStringLiteral("In:"));
    m_pOut = AddTimeEdit(grid, 1, 0, QStringLiteral("Out:"));
    m_pSource = AddReadOnly(grid, 2, 0, QStringLiteral("Source:"));
    m_pStart = AddTimeEdit(grid, 0, 2, QStringLiteral("Start:"));
    m_pStop = AddReadOnly(grid, 1, 2, QStringLiteral("Stop:"));
    m_pSize = AddReadOnly(grid, 2, 2, QStringLiteral("Size:"));
    m_pLink = new QComboBox(this);
    grid->addWidget(new QLabel(QStringLiteral("Link:"), this), 3, 0);
    grid->addWidget(m_pLink, 3, 1);
}

void CClipPropertiesDlg::AddTitleTimes(const QString& durationBoxText)
{
    QGridLayout* grid = TimesGrid();
    m_pStart = AddTimeEdit(grid, 0, 0, QStringLiteral("Start:"));
    m_pStopTime = AddTimeEdit(grid, 1, 0, QStringLiteral("Stop:"));
    // m_pStop points at the editable title Stop, so SetTime and ReadControls treat it the same as
    // the read-only Stop of audio and video clips.
    m_pStop = m_pStopTime;
    m_pSize = AddReadOnly(grid, 2, 0, QStringLiteral("Duration"));
    // With empty text there is no box, and changeDuration is neither shown nor read back.
    if (!durationBoxText.isEmpty()) {
        m_pChangeDuration = new QCheckBox(durationBoxText, this);
        grid->addWidget(m_pChangeDuration, 3, 0, 1, 2);
    }
}

void CClipPropertiesDlg::AddFades()
{
    auto* box = new QGroupBox(QStringLiteral("Fades"), this);
    auto* grid = new QGridLayout(box);
    m_pFadeIn = AddTimeEdit(grid, 0, 0, QStringLiteral("Fade In:"));
    m_pFadeOut = AddTimeEdit(grid, 1, 0, QStringLiteral("Fade Out:"));
    m_pUseTrackFadeIn = new QCheckBox(QStringLiteral("Use track value"), this);
    // Both boxes and both fade edits are created together here; OnInitDialog and ReadControls
    // check only the fade-in ones.
    m_pUseTrackFadeOut = new QCheckBox(QStringLiteral("Use track value"), this);
    grid->addWidget(m_pUseTrackFadeIn, 0, 2);
    grid->addWidget(m_pUseTrackFadeOut, 1, 2);
    m_pLayout->addWidget(box);
}

void CClipPropertiesDlg::AddVolume()
{
    auto* row = new QHBoxLayout;
    m_pVolume = new QSpinBox(this);
    // A level of 0 is a level like any other.
    m_pVolume->setRange(0, 100);
    row->addWidget(new QLabel(QStringLiteral("Volume level:"), this));
    row->addWidget(m_pVolume);
    row->addWidget(new QLabel(QStringLiteral("%"), this));
    row->addStretch();
    m_pLayout->addLayout(row);
    // Only a user change marks the volume as edited, because writes from the dialog itself happen
    // with m_bWriting set.
    connect(m_pVolume, &QSpinBox::valueChanged, this, [this] {
        if (!m_bWriting)
            m_values.volumeEdited = true;
    });
}

void CClipPropertiesDlg::AddTitleTexts()
{
    auto* form = new QFormLayout;
    // Labels only: the title's speed, move type and precision are shown, not edited.
    m_pSpeed = new QLabel(this);
    m_pDirection = new QLabel(this);
    m_pPrecision = new QLabel(this);
    form->addRow(QStringLiteral("Max speed:"), m_pSpeed);
    form->addRow(QStringLiteral("Move type:"), m_pDirection);
    form->addRow(QStringLiteral("Precision:"), m_pPrecision);
    m_pLayout->addLayout(form);
}

void CClipPropertiesDlg::AddButtons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pLayout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CClipPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CClipPropertiesDlg::reject);
}

void CClipPropertiesDlg::OnInitDialog()
{
    // WriteControls sets m_bWriting again itself after this clears it.
    m_bWriting = true;
    // The label shows the path shortened to its fixed width; the tooltip keeps the full path.
    m_pFile->setText(CompactPathToWindow(m_values.file, m_pFile->width(), m_pFile->fontMetrics()));
    m_pFile->setToolTip(m_values.file);
    FillCombo(m_pSelection, m_values.selectionNames, m_values.selection);
    // The link combo offers "Linked" only to a clip with partners, and shows the last item.
    FillCombo(m_pLink, m_values.linkNames, int(m_values.linkNames.size()) - 1);
    // Present only when AddFades ran. Each box is set with signals blocked, and a fade edit is
    // disabled while its track value is used.
    if (m_pUseTrackFadeIn) {
        const QSignalBlocker in(m_pUseTrackFadeIn);
        const QSignalBlocker out(m_pUseTrackFadeOut);
        m_pUseTrackFadeIn->setChecked(m_values.useTrackFadeIn);
        m_pUseTrackFadeOut->setChecked(m_values.useTrackFadeOut);
        EnableUnlessChecked(m_values.useTrackFadeIn, m_pFadeIn);
        EnableUnlessChecked(m_values.useTrackFadeOut, m_pFadeOut);
    }
    if (m_pChangeDuration) {
        const QSignalBlocker blocker(m_pChangeDuration);
        m_pChangeDuration->setChecked(m_values.changeDuration);
    }
    if (m_pSpeed) {
        m_pSpeed->setText(m_values.speed);
        m_pDirection->setText(m_values.direction);
        m_pPrecision->setText(m_values.precision);
    }
    m_bWriting = false;
    WriteControls();
}

void CClipPropertiesDlg::ReadControls()
{
    ClipTimeTexts& t = m_values.times;
    m_values.name = m_pName->text();
    // No selection (-1) is stored as 0; the link index is stored the same way.
    m_values.selection = std::max(m_pSelection->currentIndex(), 0);
    if (m_pLink)
        m_values.link = std::max(m_pLink->currentIndex(), 0);
    if (m_pIn)
        t.in = m_pIn->text();
    if (m_pOut)
        t.out = m_pOut->text();
    if (m_pStart)
        t.start = m_pStart->text();
    if (m_pStop)
        t.stop = m_pStop->text();
    if (m_pSource)
        t.source = m_pSource->text();
    if (m_pSize)
        t.size = m_pSize->text();
    // Fade-out is read together with fade-in because AddFades creates both.
    if (m_pFadeIn) {
        t.fadeIn = m_pFadeIn->text();
        t.fadeOut = m_pFadeOut->text();
    }
    if (m_pVolume)
        m_values.volume = m_pVolume->value();
    if (m_pChangeDuration)
        m_values.changeDuration = m_pChangeDuration->isChecked();
}

void CClipPropertiesDlg::WriteControls()
{
    m_bWriting = true;
    const ClipTimeTexts& t = m_values.times;
    {
        const QSignalBlocker blocker(m_pName);
        // The name is written only when it differs, so a matching name is left as it is.
        if (m_pName->text() != m_values.name)
            m_pName->setText(m_values.name);
    }
    SetTime(m_pIn, t.in);
    SetTime(m_pOut, t.out);
    SetTime(m_pStart, t.start);
    // Writes whichever Stop exists, read-only or editable.
    SetTime(m_pStop, t.stop);
    SetTime(m_pSource, t.source);
    SetTime(m_pSize, t.size);
    SetTime(m_pFadeIn, t.fadeIn);
    SetTime(m_pFadeOut, t.fadeOut);
    if (m_pVolume)
        m_pVolume->setValue(std::clamp(m_values.volume, 0, 100));
    m_bWriting = false;
}

void CClipPropertiesDlg::ToggleUseTrack(bool& flag, QCheckBox* box, CTimeCodeEdit* edit)
{
    if (!box || !edit)
        return;
    // The stored flag is flipped, then the box is set from it with its signal blocked, and the
    // edit is enabled only while the flag is clear.
    flag = !flag;
    const QSignalBlocker blocker(box);
    box->setChecked(flag);
    EnableUnlessChecked(flag, edit);
}

void CClipPropertiesDlg::EnableUnlessChecked(bool flag, QWidget* edit)
{
    if (edit)
        edit->setEnabled(!flag);
}

void CClipPropertiesDlg::accept()
{
    // Controls are read before closing, so m_values holds them when exec returns. Cancel goes to
    // reject, which skips ReadControls.
    ReadControls();
    QDialog::accept();
}
