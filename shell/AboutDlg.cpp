/*
 * Builds the About dialog as a grid: the icon spans two rows beside the version line and the
 * notice line, and OK sits below them.
 */
#include "shell/AboutDlg.h"

#include "shell/AppIcon.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(const QString& versionText, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Strovander"));
    setObjectName(QStringLiteral("aboutDialog"));

    auto* icon = new QLabel(this);
    // The same drawing as the window icon, at 32 pixels.
    icon->setPixmap(DrawApplicationIcon(32));
    // The resource's placeholder gives way to the version text at once.
    m_version = new QLabel(QStringLiteral("Strovander Version 00.00.00.00.00"), this);
    m_version->setObjectName(QStringLiteral("versionText"));
    // The caller's text replaces the placeholder before the dialog can be shown, and VersionText
    // returns this text.
    m_version->setText(versionText);
    auto* notice = new QLabel(QStringLiteral("Copyright (C) Orvenal-Pyx"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // Spans rows 0 and 1 so the icon stands beside both text lines.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(m_version, 0, 1);
    layout->addWidget(notice, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    // Fixed size: the dialog fits its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString CAboutDlg::VersionText() const
{
    return m_version->text();
}
