/*
 * Builds the cleaner's About box from its icon, one plain text line and an OK button.
 */
#include "regcleaner/RegCleanerAboutDlg.h"

#include "regcleaner/CleanerIcon.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CRegCleanerAboutDlg::CRegCleanerAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About StrovanderRegCleaner"));

    auto* icon = new QLabel(this);
    icon->setPixmap(MakeCleanerIcon().pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("StrovanderRegCleaner Version 1.0"), this);
    // Plain text, so the label never interprets the line as markup.
    text->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
