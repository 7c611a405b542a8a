#pragma once
// "Mark position": the time of a mark, typed in a time-code edit and held within the limits the
// caller gives (the minimum inclusive: a time at or below it reads as the minimum). The caller reads
// the text after OK.
#include <QDialog>
#include <QString>

class CTimeCodeEdit;

class CMarkPositionDlg : public QDialog
{
    Q_OBJECT

public:
    CMarkPositionDlg(const QString& timeText, double minimumMs, double maximumMs, QWidget* parent = nullptr);
    ~CMarkPositionDlg() override;

    const QString& GetTimeText() const { return m_strTime; }
    CTimeCodeEdit* TimeEdit() const { return m_pTime; }

    // The edit's text clamped to the limits, put back into the edit.
    void OnChangePosition();
    void accept() override;

private:
    double m_dMinimum = 0.0;
    double m_dMaximum = 0.0;
    QString m_strTime;
    CTimeCodeEdit* m_pTime = nullptr;
};
