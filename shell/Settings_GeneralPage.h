#pragma once
// The "General" page of the Settings sheet: undo depth, the default durations of still-picture,
// live and slide-show clips, the compatibility flag (always disabled), the playback start, picking
// the time mark on clips and the file viewer's filter.
//
// A thin page over CGeneralPageModel: the main frame fills the model, OnInitDialog writes it into
// the controls, each duration edit is held by the model's rule while the user types, and OnOK (run
// by the sheet on OK) takes the controls' values. The frame applies the model afterwards.
#include "model/document/GeneralPageModel.h"

#include <QWidget>

class CTimeCodeEdit;
class QCheckBox;
class QComboBox;
class QSpinBox;

class CSettings_GeneralPage : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("General");
    static constexpr int kFilterComboCharacters = 30;

    explicit CSettings_GeneralPage(QWidget* parent = nullptr);
    ~CSettings_GeneralPage() override;

    CGeneralPageModel& Values() { return m_values; }
    const CGeneralPageModel& Values() const { return m_values; }

    // The filled values into the controls: the undo depth in 1 to 100, the combos filled and
    // selected, the compatibility box disabled.
    void OnInitDialog();
    // Controls to values (saveAndValidate: the two flags and the texts) or values to controls.
    void DoDataExchange(bool saveAndValidate);
    void FillPlaybackStartCombo();

    void OnChangeStillImageDuration();
    void OnChangeLiveDuration();
    void OnChangeSlideShowDuration();
    // The sheet closed with OK.
    void OnOK();

    QSpinBox* UndoDepthSpin() const { return m_pUndoDepth; }
    CTimeCodeEdit* StillImageDurationEdit() const { return m_pStillImage; }
    CTimeCodeEdit* LiveDurationEdit() const { return m_pLive; }
    CTimeCodeEdit* SlideShowDurationEdit() const { return m_pSlideShow; }
    QCheckBox* KestrineCompatibleCheck() const { return m_pKestrineCompatible; }
    QComboBox* PlaybackStartCombo() const { return m_pPlaybackStart; }
    QCheckBox* PickTimeMarkCheck() const { return m_pPickRedLine; }
    QComboBox* FileFilterCombo() const { return m_pFileFilter; }

private:
    // The three duration texts into their edits, without running the handlers.
    void WriteDurations();
    void ClampDuration(CTimeCodeEdit* edit, QString& member, void (CGeneralPageModel::*rule)());

    CGeneralPageModel m_values;
    QSpinBox* m_pUndoDepth = nullptr;
    CTimeCodeEdit* m_pStillImage = nullptr;
    CTimeCodeEdit* m_pLive = nullptr;
    CTimeCodeEdit* m_pSlideShow = nullptr;
    QCheckBox* m_pKestrineCompatible = nullptr;
    QComboBox* m_pPlaybackStart = nullptr;
    QCheckBox* m_pPickRedLine = nullptr;
    QComboBox* m_pFileFilter = nullptr;
};
