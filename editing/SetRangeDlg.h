#pragma once
// "Set Range": the left and right ends of the selection range in two time-code edits and the size
// between them. Left is held between 0 and the right end, right between the left end and the
// maximum the caller gives (the project size). Opened on a range of less than 1 ms, it offers the
// whole project. The caller reads the two texts after OK.
#include <QDialog>
#include <QString>

class CTimeCodeEdit;
class QLineEdit;

class CSetRangeDlg : public QDialog
{
    Q_OBJECT

public:
    CSetRangeDlg(const QString& leftText, const QString& rightText, double maximumMs, QWidget* parent = nullptr);
    ~CSetRangeDlg() override;

    const QString& GetLeftText() const { return m_strLeft; }
    const QString& GetRightText() const { return m_strRight; }
    QString GetSizeText() const;

    CTimeCodeEdit* LeftEdit() const { return m_pLeft; }
    CTimeCodeEdit* RightEdit() const { return m_pRight; }
    QLineEdit* SizeEdit() const { return m_pSize; }

    void OnChangeLeft();
    void OnChangeRight();
    // The size: the parsed right less the parsed left, as a time text.
    void UpdateSize();
    void accept() override;

private:
    void ReadControls();
    void WriteControls();

    double m_dMaximum = 0.0;
    QString m_strLeft;
    QString m_strRight;
    CTimeCodeEdit* m_pLeft = nullptr;
    CTimeCodeEdit* m_pRight = nullptr;
    QLineEdit* m_pSize = nullptr;
};
