#pragma once
// "Set current time": a time typed in a time-code edit, held between 0 and the maximum the caller
// gives (the project size). The caller reads the text after OK.
#include "editing/TimeEntryDlg.h"

class CSetCurrentTimeDlg : public CTimeEntryDlg
{
    Q_OBJECT

public:
    CSetCurrentTimeDlg(const QString& timeText, double maximumMs, QWidget* parent = nullptr);

    // The edit's text clamped to [0, maximum], put back into the edit.
    void OnChangeTime() { ClampEditedTime(); }
};
