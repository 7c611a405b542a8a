#include "regcleaner/StrovanderRegCleanerApp.h"

#include "platform/SettingsStore.h"
#include "regcleaner/RegCleanerDlg.h"

bool CStrovanderRegCleanerApp::InitInstance()
{
    CRegCleanerDlg dialog;
    dialog.exec(); // the answer does not matter: cleaning happened inside the dialog or not at all
    CSettingsStore::Instance()->Flush();
    return false;
}
