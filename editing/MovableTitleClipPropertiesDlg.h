#pragma once
// "Title Clip Properties (Movable)": name, selection and start of a clip on a moving-title track,
// with its fixed duration and the track's speed, direction and precision. Start or Stop typed moves
// the clip as a whole, within the room between its neighbours and the project's end.
#include "editing/ClipPropertiesDlg.h"

class CMovableTitleClipPropertiesDlg : public CClipPropertiesDlg
{
    Q_OBJECT

public:
    explicit CMovableTitleClipPropertiesDlg(QWidget* parent = nullptr);
    ~CMovableTitleClipPropertiesDlg() override;

    void OnChangeStart();
    void OnChangeStop();
};
