#include "shell/SettingsSheet.h"

#include "shell/Settings_AppearancePage.h"
#include "shell/Settings_GeneralPage.h"
#include "shell/Settings_ProjectPage.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Puts the three pages on tabs whose order matches PageIndex, so the tab index that GetActiveIndex
// returns names a page. InitPages runs after the frame has filled the pages. accept passes each
// page its OnOK before the dialog closes.
CSettingsSheet::CSettingsSheet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Settings"));
    setObjectName(QStringLiteral("settingsSheet"));
    m_pTabs = new QTabWidget(this);
    m_pProjectPage = new CSettings_ProjectPage(m_pTabs);
    m_pGeneralPage = new CSettings_GeneralPage(m_pTabs);
    m_pAppearancePage = new CSettings_AppearancePage(m_pTabs);
    // The order of these addTab calls must stay that of PageIndex, or InitPages and OnOK get the
    // wrong page.
    m_pTabs->addTab(m_pProjectPage, CSettings_ProjectPage::kTitle);
    m_pTabs->addTab(m_pGeneralPage, CSettings_GeneralPage::kTitle);
    m_pTabs->addTab(m_pAppearancePage, CSettings_AppearancePage::kTitle);
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pButtons);
    // The sheet takes the size its pages need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &CSettingsSheet::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &CSettingsSheet::reject);
}

CSettingsSheet::~CSettingsSheet() = default;

void CSettingsSheet::InitPages(int firstPage)
{
    m_pProjectPage->OnInitDialog();
    m_pGeneralPage->OnInitDialog();
    m_pAppearancePage->OnInitDialog();
    // Any negative index, or one of PageCount or more, falls back to the project page.
    m_pTabs->setCurrentIndex(firstPage >= 0 && firstPage < PageCount ? firstPage : PageProject);
}

int CSettingsSheet::GetActiveIndex() const
{
    return m_pTabs->currentIndex();
}

void CSettingsSheet::accept()
{
    // The current tab is read before QDialog::accept hides the sheet.
    m_pProjectPage->OnOK(GetActiveIndex());
    m_pGeneralPage->OnOK();
    m_pAppearancePage->OnOK();
    // The base accept comes last, so exec() returns Accepted only after every page has taken its
    // values.
    QDialog::accept();
}
