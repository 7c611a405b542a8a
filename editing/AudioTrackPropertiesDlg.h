#pragma once
// "Audio Track Properties": the track fade-in and fade-out that clips with "Use track value" take,
// and the track volume that scales every clip level of the track.
//
// The caller fills m_fields (AudioTrackProperties::Fill) and calls OnInitDialog before exec; after
// OK m_fields holds the two time texts and the volume per cent as they were left. The volume runs
// from 0 to 100 %, so a silenced track stays silent.
#include "editing/rules/AudioTrackProperties.h"

#include <QDialog>

class CTimeCodeEdit;
class QSpinBox;

class CAudioTrackPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAudioTrackPropertiesDlg(QWidget* parent = nullptr);
    ~CAudioTrackPropertiesDlg() override;

    // The two time texts to their edits; the spin box at the volume per cent.
    void OnInitDialog();
    // OnOK: the fields from the controls (the volume the spin box's value), then the dialog closes.
    void accept() override;

    CTimeCodeEdit* FadeInEdit() const { return m_pFadeIn; }
    CTimeCodeEdit* FadeOutEdit() const { return m_pFadeOut; }
    QSpinBox* VolumeSpin() const { return m_pVolume; }

    AudioTrackFields m_fields;

private:
    CTimeCodeEdit* m_pFadeIn = nullptr;
    CTimeCodeEdit* m_pFadeOut = nullptr;
    QSpinBox* m_pVolume = nullptr;
};
