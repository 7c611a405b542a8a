#pragma once
// "Mark position": the time of a mark, typed in a time-code edit and held within the limits the
// caller gives (the minimum inclusive: a time at or below it reads as the minimum). The caller reads
// the text after OK.
#include "editing/TimeEntryDlg.h"

class CMarkPositionDlg : public CTimeEntryDlg
{
    Q_OBJECT

public:
    CMarkPositionDlg(const QString& timeText, double minimumMs, double maximumMs, QWidget* parent = nullptr);

    // The edit's text clamped to the limits, put back into the edit.
    void OnChangePosition() { ClampEditedTime(); }
};
