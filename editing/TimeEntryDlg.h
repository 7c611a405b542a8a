#pragma once
// The base of the one-time dialogs ("Mark position", "Set current time"): a time typed in a
// time-code edit under the caption "Current time", held within the limits the caller gives (the
// minimum inclusive: a time at or below it reads as the minimum). The caller reads the text after OK.
#include <QDialog>
#include <QString>

class CTimeCodeEdit;

class CTimeEntryDlg : public QDialog
{
    Q_OBJECT

public:
    ~CTimeEntryDlg() override;

    const QString& GetTimeText() const { return m_strTime; }
    CTimeCodeEdit* TimeEdit() const { return m_pTime; }

    void accept() override;

protected:
    CTimeEntryDlg(const QString& title, const QString& timeText, double minimumMs, double maximumMs, QWidget* parent);

    // The edit's text clamped to the limits, put back into the edit.
    void ClampEditedTime();

private:
    double m_dMinimum = 0.0;
    double m_dMaximum = 0.0;
    QString m_strTime;
    CTimeCodeEdit* m_pTime = nullptr;
};
