#pragma once
// What the five clip property dialogs share: the clip's name, its source file (shortened to fit)
// and its selection state, the OK and Cancel buttons, and the fields each dialog adds from the parts
// below (the audio and video times with the link state, the title times with the duration box, the
// fades with their "Use track value" boxes, the volume, the moving-title texts).
//
// The caller fills m_values (ClipPropertiesEdit::Fill) and calls OnInitDialog before exec; after OK
// m_values holds what the dialog closed with, and the caller writes it back. A dialog never sees the
// clip itself. Every change handler of a dialog reads all fields from the controls, applies the
// field's rule (ClipFieldRules) and writes all fields back; Cancel leaves m_values as it was filled.
#include "editing/rules/ClipPropertiesEdit.h"

#include <QDialog>
#include <QString>

class CTimeCodeEdit;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

class CClipPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kFileLabelWidth = 320;
    static constexpr int kTimeTextLength = 12;

    ~CClipPropertiesDlg() override;

    // The values to the controls: the name lists, the shortened file name, the check boxes (each
    // fade edit disabled while its box is checked) and every field.
    virtual void OnInitDialog();
    // The fields are read once more, then the dialog closes.
    void accept() override;

    // The part of a dialog that it has; nullptr for the parts it lacks.
    QLineEdit* NameEdit() const { return m_pName; }
    QLabel* FileLabel() const { return m_pFile; }
    QComboBox* SelectionCombo() const { return m_pSelection; }
    QComboBox* LinkCombo() const { return m_pLink; }
    CTimeCodeEdit* InEdit() const { return m_pIn; }
    CTimeCodeEdit* OutEdit() const { return m_pOut; }
    CTimeCodeEdit* StartEdit() const { return m_pStart; }
    QLineEdit* StopEdit() const { return m_pStop; }
    // The stop where it can be typed (the title and single-image dialogs), else nullptr.
    CTimeCodeEdit* StopTimeEdit() const { return m_pStopTime; }
    QLineEdit* SourceEdit() const { return m_pSource; }
    QLineEdit* SizeEdit() const { return m_pSize; }
    CTimeCodeEdit* FadeInEdit() const { return m_pFadeIn; }
    CTimeCodeEdit* FadeOutEdit() const { return m_pFadeOut; }
    QCheckBox* UseTrackFadeInBox() const { return m_pUseTrackFadeIn; }
    QCheckBox* UseTrackFadeOutBox() const { return m_pUseTrackFadeOut; }
    QSpinBox* VolumeSpin() const { return m_pVolume; }
    QCheckBox* ChangeDurationBox() const { return m_pChangeDuration; }
    QLabel* SpeedLabel() const { return m_pSpeed; }
    QLabel* DirectionLabel() const { return m_pDirection; }
    QLabel* PrecisionLabel() const { return m_pPrecision; }

    ClipPropertyValues m_values;

protected:
    CClipPropertiesDlg(const QString& caption, QWidget* parent);

    // ---- the parts (each once, in the order the dialog shows them)
    // In, Out and Source | Start, Stop (read-only) and Size; the link combo.
    void AddAudioVideoTimes();
    // Start and Stop (both typed) and "Duration" (read-only); the duration box when its text is given.
    void AddTitleTimes(const QString& durationBoxText);
    // Fade-in and fade-out, each with its "Use track value" box.
    void AddFades();
    // "Volume level:" with its "%".
    void AddVolume();
    // The moving-title track's speed, direction and precision.
    void AddTitleTexts();
    // OK and Cancel, last.
    void AddButtons();

    // Every field from the controls into m_values, and back (without running the handlers).
    void ReadControls();
    void WriteControls();
    // A handler: read, apply, write.
    template <class Rule>
    void Change(Rule rule)
    {
        ReadControls();
        rule();
        WriteControls();
    }
    // The bounds of the link state shown: while "Linked" the partners' room too.
    ClipFieldBounds FieldBounds() const { return m_values.bounds.ForLinkState(m_values.link != 0); }
    // "Use track value" clicked: the flag toggles; the edit is enabled exactly while it is clear.
    void ToggleUseTrack(bool& flag, QCheckBox* box, CTimeCodeEdit* edit);
    // The edit enabled when the flag is clear, disabled when it is set.
    static void EnableUnlessChecked(bool flag, QWidget* edit);

private:
    CTimeCodeEdit* AddTimeEdit(QGridLayout* grid, int row, int column, const QString& label);
    QLineEdit* AddReadOnly(QGridLayout* grid, int row, int column, const QString& label);
    QGridLayout* TimesGrid();

    QVBoxLayout* m_pLayout = nullptr;
    QGridLayout* m_pTimes = nullptr;
    QLineEdit* m_pName = nullptr;
    QLabel* m_pFile = nullptr;
    QComboBox* m_pSelection = nullptr;
    QComboBox* m_pLink = nullptr;
    CTimeCodeEdit* m_pIn = nullptr;
    CTimeCodeEdit* m_pOut = nullptr;
    CTimeCodeEdit* m_pStart = nullptr;
    QLineEdit* m_pStop = nullptr;
    CTimeCodeEdit* m_pStopTime = nullptr;
    QLineEdit* m_pSource = nullptr;
    QLineEdit* m_pSize = nullptr;
    CTimeCodeEdit* m_pFadeIn = nullptr;
    CTimeCodeEdit* m_pFadeOut = nullptr;
    QCheckBox* m_pUseTrackFadeIn = nullptr;
    QCheckBox* m_pUseTrackFadeOut = nullptr;
    QSpinBox* m_pVolume = nullptr;
    QCheckBox* m_pChangeDuration = nullptr;
    QLabel* m_pSpeed = nullptr;
    QLabel* m_pDirection = nullptr;
    QLabel* m_pPrecision = nullptr;
    bool m_bWriting = false;
};
