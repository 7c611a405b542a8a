#pragma once
// "Video Clip Properties": name, selection and link state, In, Out and Start of a movie or alpha
// clip (Stop, Source and Size follow), held between the clip's neighbours as ClipFieldRules gives it.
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
};
