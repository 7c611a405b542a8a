/*
 * Latches each failing step by its context text until that step returns 0 again, so a repeating
 * failure shows one box.
 */
#include "playback/ErrorReportLatch.h"

#include "model/project/TimeBase.h"

bool CErrorReportLatch::Report(int result, const QString& context)
{
    if (result == 0) {
        m_reported.remove(context);
        return true;
    }
    if (!m_reported.contains(context)) {
        m_reported.insert(context);
        ReportHResult(result, context);
    }
    return false;
}
