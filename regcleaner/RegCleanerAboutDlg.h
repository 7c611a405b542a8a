#pragma once
// The cleaner's About box.
#include <QDialog>

class CRegCleanerAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CRegCleanerAboutDlg(QWidget* parent = nullptr);
};
