/*
 * Passes the title and the range 0 to maximumMs to the shared time-entry dialog.
 */
#include "editing/SetCurrentTimeDlg.h"

CSetCurrentTimeDlg::CSetCurrentTimeDlg(const QString& timeText, double maximumMs, QWidget* parent)
    : CTimeEntryDlg(QStringLiteral("Set current time"), timeText, 0.0, maximumMs, parent)
{
}
