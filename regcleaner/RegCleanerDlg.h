#pragma once
// The cleaner's one dialog: "Clean Registry " deletes the editor's settings branch and closes the
// dialog; Escape or the close button closes it without touching the settings. The About box is
// offered in the dialog's context menu, since a window manager's menu cannot be extended reliably.
#include "platform/SettingsStore.h"

#include <QDialog>
#include <QIcon>

#include <memory>

class QAction;
class QPushButton;

class CRegCleanerDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned IDM_ABOUTBOX = 0x10;

    // store: the settings store to clean; null means the process-wide one.
    explicit CRegCleanerDlg(std::shared_ptr<CSettingsStore> store = nullptr, QWidget* parent = nullptr);

    QPushButton* CleanButton() const { return m_cleanButton; }
    QAction* AboutAction() const { return m_aboutAction; }

    // The commands of the window menu: IDM_ABOUTBOX (low four bits ignored) opens the About box.
    void OnSysCommand(unsigned id);

private:
    void OnOK();

    std::shared_ptr<CSettingsStore> m_store;
    QIcon m_icon;
    QPushButton* m_cleanButton = nullptr;
    QAction* m_aboutAction = nullptr;
};
