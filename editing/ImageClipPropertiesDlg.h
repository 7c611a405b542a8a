#pragma once
// "Video Clip Properties(Single Image)": name, selection, start and stop of a still picture on a
// video track. While "Change single image duration" is clear Start or Stop moves the clip as a whole;
// while it is checked they change its duration, and the stop goes no further than the next clip or
// the project's end. The box is read afresh at every change.
#include "editing/ClipPropertiesDlg.h"

class CImageClipPropertiesDlg : public CClipPropertiesDlg
{
    Q_OBJECT

public:
    explicit CImageClipPropertiesDlg(QWidget* parent = nullptr);
    ~CImageClipPropertiesDlg() override;

    void OnChangeStart();
    void OnChangeStop();
};
