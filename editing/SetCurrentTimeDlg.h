#pragma once
// "Set current time": a time typed in a time-code edit, held between 0 and the maximum the caller
// gives (the project size). The caller reads the text after OK.
#include <QDialog>
#include <QString>

class CTimeCodeEdit;

class CSetCurrentTimeDlg : public QDialog
{
    Q_OBJECT

public:
    CSetCurrentTimeDlg(const QString& timeText, double maximumMs, QWidget* parent = nullptr);
    ~CSetCurrentTimeDlg() override;

    const QString& GetTimeText() const { return m_strTime; }
    CTimeCodeEdit* TimeEdit() const { return m_pTime; }

    // The edit's text clamped to [0, maximum], put back into the edit.
    void OnChangeTime();
    void accept() override;

private:
    double m_dMaximum = 0.0;
    QString m_strTime;
    CTimeCodeEdit* m_pTime = nullptr;
};
