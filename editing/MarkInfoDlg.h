#pragma once
// "Mark info": the name, comments and kind of a time mark. The dialog changes nothing itself; the
// caller reads the three values after OK and applies them.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class CMarkInfoDlg : public QDialog
{
    Q_OBJECT

public:
    // The kind list holds the kind names in order, with the kind index selected (none when the
    // index is not one of them).
    CMarkInfoDlg(const QStringList& kindNames, const QString& name, const QString& comments, int kindIndex,
                 QWidget* parent = nullptr);
    ~CMarkInfoDlg() override;

    // After OK: the values the controls held. The kind stays the one given when no kind is chosen.
    const QString& GetName() const { return m_strName; }
    const QString& GetComments() const { return m_strComments; }
    int GetKindIndex() const { return m_nKindIndex; }

    void accept() override;

    QLineEdit* NameEdit() const { return m_pName; }
    QPlainTextEdit* CommentsEdit() const { return m_pComments; }
    QComboBox* KindList() const { return m_pKind; }

private:
    QString m_strName;
    QString m_strComments;
    int m_nKindIndex = 0;
    QLineEdit* m_pName = nullptr;
    QPlainTextEdit* m_pComments = nullptr;
    QComboBox* m_pKind = nullptr;
};
