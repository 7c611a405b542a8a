#pragma once
// The component error box for steps that timers repeat: a step that keeps failing is reported once,
// and again only after it has succeeded in between.
#include <QSet>
#include <QString>

class CErrorReportLatch
{
public:
    // As ReportHResult (true only for 0), but a failure of a step already reported shows no box.
    bool Report(int result, const QString& context);
    // Forgets every step reported.
    void Reset() { m_reported.clear(); }
    bool IsLatched(const QString& context) const { return m_reported.contains(context); }

private:
    QSet<QString> m_reported;
};
