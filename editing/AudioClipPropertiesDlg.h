#pragma once
// "Audio Clip Properties": name, selection and link state, In, Out and Start of an audio clip (Stop,
// Source and Size follow), its fades with their "Use track value" boxes, and its volume.
//
// Start stays between the previous clip's end and the next clip's start (while "Linked", also
// within the room its partners leave on their tracks); In, Out and the fades are held as
// ClipFieldRules gives it while they are typed. The volume runs from 0 to 100 %; a clip
// whose volume field is left alone keeps its level exactly.
#include "editing/ClipPropertiesDlg.h"

class CAudioClipPropertiesDlg : public CClipPropertiesDlg
{
    Q_OBJECT

public:
    explicit CAudioClipPropertiesDlg(QWidget* parent = nullptr);
    ~CAudioClipPropertiesDlg() override;

    void OnChangeInPoint();
    void OnChangeOutPoint();
    void OnChangeProjectStart();
    // "Linked" or "Unlinked" chosen: the fields are held to that state's bounds.
    void OnChangeLink();
    void OnChangeFadeIn();
    void OnChangeFadeOut();
    void OnUseTrackFadeIn();
    void OnUseTrackFadeOut();
};
