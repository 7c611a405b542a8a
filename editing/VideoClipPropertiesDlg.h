#pragma once
// "Video Clip Properties": name, selection and link state, In, Out and Start of a movie or alpha
// clip (Stop, Source and Size follow), held between the clip's neighbours (while "Linked", also
// within the room its partners leave on their tracks) as ClipFieldRules gives it.
#include "editing/ClipPropertiesDlg.h"

class CVideoClipPropertiesDlg : public CClipPropertiesDlg
{
    Q_OBJECT

public:
    explicit CVideoClipPropertiesDlg(QWidget* parent = nullptr);
    ~CVideoClipPropertiesDlg() override;

    void OnChangeInPoint();
    void OnChangeOutPoint();
    void OnChangeProjectStart();
    // "Linked" or "Unlinked" chosen: the fields are held to that state's bounds.
    void OnChangeLink();
};
