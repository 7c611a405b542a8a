#pragma once
// The About dialog ("About Strovander"): the program's icon, its version text and a notice line.
#include <QDialog>
#include <QString>

class QLabel;

class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kVersionTextId = 1011;

    explicit CAboutDlg(const QString& versionText, QWidget* parent = nullptr);

    QString VersionText() const;

private:
    QLabel* m_version;
};
