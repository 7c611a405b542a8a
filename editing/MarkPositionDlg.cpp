/*
 * Hands the caption, time text and limits to CTimeEntryDlg unchanged.
 */
#include "editing/MarkPositionDlg.h"

CMarkPositionDlg::CMarkPositionDlg(const QString& timeText, double minimumMs, double maximumMs, QWidget* parent)
    : CTimeEntryDlg(QStringLiteral("Mark position"), timeText, minimumMs, maximumMs, parent)
{
}
