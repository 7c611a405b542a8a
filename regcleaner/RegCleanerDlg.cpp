/*
 * Shows a single button that cleans the editor's settings and closes the dialog. The About box is
 * reached through a context-menu action that goes through OnSysCommand.
 */
#include "regcleaner/RegCleanerDlg.h"

#include "regcleaner/CleanerIcon.h"
#include "regcleaner/RegCleanerAboutDlg.h"
#include "regcleaner/RegistryCleaning.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

CRegCleanerDlg::CRegCleanerDlg(std::shared_ptr<CSettingsStore> store, QWidget* parent)
    : QDialog(parent), m_store(std::move(store)), m_icon(MakeCleanerIcon())
{
    setWindowTitle(QStringLiteral("Strovander Registry Cleaner"));
    setWindowIcon(m_icon);

    m_cleanButton = new QPushButton(QStringLiteral("Clean Registry "), this);
    m_cleanButton->setDefault(true);
    m_cleanButton->setAutoDefault(true);
    connect(m_cleanButton, &QPushButton::clicked, this, &CRegCleanerDlg::OnOK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->addWidget(m_cleanButton);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_aboutAction = new QAction(QStringLiteral("&About StrovanderRegCleaner..."), this);
    // The action goes through OnSysCommand with IDM_ABOUTBOX, the same path as the window-menu
    // command.
    connect(m_aboutAction, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    addAction(m_aboutAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CRegCleanerDlg::OnSysCommand(unsigned id)
{
    // Example: 0x13 masks to 0x10 and opens the box, while 0x20 does not.
    if ((id & ~0xFu) == IDM_ABOUTBOX) {
        CRegCleanerAboutDlg about(this);
        about.exec();
    }
}

void CRegCleanerDlg::OnOK()
{
    // Every failure is silent: the store itself reports a file it cannot write on stderr.
    CleanEditorSettings(m_store ? m_store : CSettingsStore::Instance());
    // The dialog closes as accepted whether the cleaning succeeded or not.
    accept();
}
