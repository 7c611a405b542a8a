#pragma once
// The "Settings" property sheet: the pages "Project Properties", "General" and "Appearance" on tabs
// in this order, with OK and Cancel (no Apply: nothing changes until OK).
//
// The main frame builds it, fills each page's values and calls InitPages; OK runs every page's
// OnOK (the project page learns which page was shown) before the sheet closes. The frame applies
// the pages after exec() returns Accepted; Cancel leaves everything as it was.
#include <QDialog>

class CSettings_AppearancePage;
class CSettings_GeneralPage;
class CSettings_ProjectPage;
class QDialogButtonBox;
class QTabWidget;

class CSettingsSheet : public QDialog
{
    Q_OBJECT

public:
    enum PageIndex : int { PageProject = 0, PageGeneral, PageAppearance, PageCount };

    explicit CSettingsSheet(QWidget* parent = nullptr);
    ~CSettingsSheet() override;

    CSettings_ProjectPage* ProjectPage() const { return m_pProjectPage; }
    CSettings_GeneralPage* GeneralPage() const { return m_pGeneralPage; }
    CSettings_AppearancePage* AppearancePage() const { return m_pAppearancePage; }
    QTabWidget* Tabs() const { return m_pTabs; }
    QDialogButtonBox* Buttons() const { return m_pButtons; }

    // The filled values into every page's controls, and the first page shown (an index that names
    // no page shows the first).
    void InitPages(int firstPage);
    int GetActiveIndex() const;

    void accept() override;

private:
    QTabWidget* m_pTabs = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    CSettings_ProjectPage* m_pProjectPage = nullptr;
    CSettings_GeneralPage* m_pGeneralPage = nullptr;
    CSettings_AppearancePage* m_pAppearancePage = nullptr;
};
