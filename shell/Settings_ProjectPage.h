#pragma once
// The "Project Properties" page of the Settings sheet: project size, the working area (start, stop
// and its length), exclusive solo and the numbers of video and audio tracks.
//
// A thin page over CProjectPageModel: the main frame fills the model, OnInitDialog writes it into
// the controls, every edit hands the controls' texts to the model's rule and writes the result back,
// and OnOK (run by the sheet on OK) takes the last values. The frame applies the model afterwards.
#include "model/document/ProjectPageModel.h"

#include <QWidget>

class CTimeCodeEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CSettings_ProjectPage : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("Project Properties");

    explicit CSettings_ProjectPage(QWidget* parent = nullptr);
    ~CSettings_ProjectPage() override;

    CProjectPageModel& Values() { return m_values; }
    const CProjectPageModel& Values() const { return m_values; }

    // The filled values into the controls; each combo offers "1" to its class's maximum with the
    // current count selected (none when the count is outside that).
    void OnInitDialog();
    // Controls to values (saveAndValidate) or values to controls, without running the handlers.
    void DoDataExchange(bool saveAndValidate);

    // Edit and choice handlers (connected to the controls).
    void OnChangeWorkAreaStart();
    void OnChangeWorkAreaStop();
    void OnChangeProjectSize();
    void OnSelChangeVideoTracks();
    void OnSelChangeAudioTracks();
    // The sheet closed with OK while page activePage was shown.
    void OnOK(int activePage);

    CTimeCodeEdit* ProjectSizeEdit() const { return m_pProjectSize; }
    QLineEdit* WorkAreaSizeEdit() const { return m_pWorkAreaSize; }
    CTimeCodeEdit* WorkAreaStartEdit() const { return m_pWorkAreaStart; }
    CTimeCodeEdit* WorkAreaStopEdit() const { return m_pWorkAreaStop; }
    QCheckBox* ExclusiveSoloCheck() const { return m_pExclusiveSolo; }
    QComboBox* VideoTracksCombo() const { return m_pVideoTracks; }
    QComboBox* AudioTracksCombo() const { return m_pAudioTracks; }

private:
    // The four time texts into their edits, without running the handlers.
    void WriteTimeTexts();
    void FillTrackCountCombo(QComboBox* combo, int trackClass);
    // The count chosen in the combo goes to the model, or the combo returns to the current count.
    void CheckTrackCountChange(QComboBox* combo, int trackClass);
    // One of the three time edits changed: its text through the rule, then every text back.
    void ClampTimeEdit(CTimeCodeEdit* edit, QString& member, void (CProjectPageModel::*rule)());

    CProjectPageModel m_values;
    CTimeCodeEdit* m_pProjectSize = nullptr;
    QLineEdit* m_pWorkAreaSize = nullptr;
    CTimeCodeEdit* m_pWorkAreaStart = nullptr;
    CTimeCodeEdit* m_pWorkAreaStop = nullptr;
    QCheckBox* m_pExclusiveSolo = nullptr;
    QComboBox* m_pVideoTracks = nullptr;
    QComboBox* m_pAudioTracks = nullptr;
};
