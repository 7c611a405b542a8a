/*
 * Builds a form of name, comments and kind list with OK and Cancel; the given values serve as
 * results until accept replaces them with the controls' contents.
 */
#include "editing/MarkInfoDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CMarkInfoDlg::CMarkInfoDlg(const QStringList& kindNames, const QString& name, const QString& comments, int kindIndex,
                           QWidget* parent)
    : QDialog(parent), m_strName(name), m_strComments(comments), m_nKindIndex(kindIndex)
{
    setWindowTitle(QStringLiteral("Mark info"));
    m_pName = new QLineEdit(name, this);
    m_pComments = new QPlainTextEdit(comments, this);
    // Tab goes on to the next field; a comment holds no tab characters typed by mistake.
    m_pComments->setTabChangesFocus(true);
    m_pKind = new QComboBox(this);
    m_pKind->addItems(kindNames);
    // An index outside the list, such as 5 with three names, becomes -1, so the combo shows no
    // kind.
    m_pKind->setCurrentIndex(kindIndex >= 0 && kindIndex < kindNames.size() ? kindIndex : -1);

    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Name:"), m_pName);
    rows->addRow(QStringLiteral("Comments:"), m_pComments);
    rows->addRow(QString(), m_pKind);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMarkInfoDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMarkInfoDlg::reject);
}

CMarkInfoDlg::~CMarkInfoDlg() = default;

void CMarkInfoDlg::accept()
{
    m_strName = m_pName->text();
    m_strComments = m_pComments->toPlainText();
    // With no kind selected currentIndex is -1, and the index given to the constructor is kept.
    if (m_pKind->currentIndex() >= 0)
        m_nKindIndex = m_pKind->currentIndex();
    // The results are stored before the base accept closes the dialog.
    QDialog::accept();
}
