#pragma once
// "Title Clip Properties(Slide Show)": name, selection, start and stop of a clip on a slide-show
// track, and its fades with their "Use track value" boxes. While "Change titles duration" is clear
// Start or Stop moves the clip as a whole; while it is checked they change its duration, and the stop
// goes no further than the next clip or the project's end. The box is read afresh at every change.
#include "editing/ClipPropertiesDlg.h"

class CSlideShowClipPropertiesDlg : public CClipPropertiesDlg
{
    Q_OBJECT

public:
    explicit CSlideShowClipPropertiesDlg(QWidget* parent = nullptr);
    ~CSlideShowClipPropertiesDlg() override;

    void OnChangeStart();
    void OnChangeStop();
    void OnChangeFadeIn();
    void OnChangeFadeOut();
    void OnUseTrackFadeIn();
    void OnUseTrackFadeOut();
};
