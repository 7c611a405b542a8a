/*
 * Builds the favourite-directory form and keeps the full directory in m_strPath, apart from the
 * shortened text the path label shows. SetValues fills the filter combo, the name and the path.
 * ShowPath derives the label text and tooltip from m_strPath again each time it runs: after
 * SetValues, and after OnBrowse takes a picked directory. The getters read the widgets and
 * m_strPath back, so callers get the edited values only when they ask for them.
 */
#include "collection/FvrDirPropertiesDlg.h"

#include "model/panes/CompactPath.h"
#include "platform/UiServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFvrDirPropertiesDlg::CFvrDirPropertiesDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fvrDirPropertiesDlg"));
    setWindowTitle(QStringLiteral("Favourite Directory Properties"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("nameEdit"));
    form->addRow(QStringLiteral("Name:"), m_pName);

    auto* pathRow = new QHBoxLayout();
    m_pPath = new QLabel(this);
    m_pPath->setObjectName(QStringLiteral("pathText"));
    m_pPath->setTextFormat(Qt::PlainText);
    // A fixed width gives CompactPathToWindow a known width to shorten into, even before the
    // dialog has been laid out.
    m_pPath->setFixedWidth(kPathTextWidth);
    m_pPath->setFrameShape(QFrame::StyledPanel);
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("browseButton"));
    // Without this, Browse could become the default button when it has focus, and Enter would open
    // the picker instead of pressing OK.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CFvrDirPropertiesDlg::OnBrowse);
    pathRow->addWidget(m_pPath, 1);
    pathRow->addWidget(browse);
    form->addRow(QStringLiteral("Path:"), pathRow);

    m_pFilter = new QComboBox(this);
    m_pFilter->setObjectName(QStringLiteral("filterCombo"));
    form->addRow(QStringLiteral("File filter:"), m_pFilter);
    column->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

void CFvrDirPropertiesDlg::SetValues(const QStringList& filterDescriptions, const QString& name, const QString& path,
                                     int filterIndex)
{
    m_pFilter->clear();
    m_pFilter->addItems(filterDescriptions);
    // An out-of-range index selects the first filter: with three descriptions, both -1 and 5 give
    // 0. With no descriptions the combo stays empty and its current index stays -1.
    m_pFilter->setCurrentIndex(filterIndex >= 0 && filterIndex < m_pFilter->count() ? filterIndex : 0);
    m_pName->setText(name);
    // The full path is stored first because ShowPath derives the label text and tooltip from
    // m_strPath, not from the argument.
    m_strPath = path;
    ShowPath();
}

QString CFvrDirPropertiesDlg::GetName() const
{
    return m_pName->text();
}

int CFvrDirPropertiesDlg::GetFilterIndex() const
{
    // currentIndex is -1 while the combo is empty, so this clamps it to 0 and callers always get a
    // non-negative index.
    return std::max(m_pFilter->currentIndex(), 0);
}

QString CFvrDirPropertiesDlg::GetShownPath() const
{
    // This may be a shortened form of the path. GetPath returns the whole one.
    return m_pPath->text();
}

void CFvrDirPropertiesDlg::ShowPath()
{
    // contentsRect is the fixed width minus the panel frame, so the shortened text fits inside the
    // frame.
    m_pPath->setText(CompactPathToWindow(m_strPath, m_pPath->contentsRect().width(), m_pPath->fontMetrics()));
    m_pPath->setToolTip(m_strPath);
}

void CFvrDirPropertiesDlg::OnBrowse()
{
    const QString chosen = UiServices().GetExistingDirectory(QStringLiteral("Change Source Directory"), m_strPath);
    // An empty result means the picker was cancelled, so the path and its label keep their earlier
    // values.
    if (chosen.isEmpty())
        return;
    m_strPath = chosen;
    ShowPath();
}
