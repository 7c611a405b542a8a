/*
 * Builds two radio groups whose button ids are mode numbers: three modes for movie snapshots and
 * two for single images. OnInitDialog copies m_values into the buttons. OnOK copies the checked
 * ids back, and a group with nothing checked leaves its stored value as it was.
 */
#include "shell/Settings_AppearancePage.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QButtonGroup* AddModeGroup(QWidget* page, QVBoxLayout* layout, const QString& title, const QStringList& modes)
{
    auto* box = new QGroupBox(title, page);
    auto* column = new QVBoxLayout(box);
    // The group belongs to the page, not the box. Ids run from 0 in the order of modes.
    auto* group = new QButtonGroup(page);
    for (int mode = 0; mode < modes.size(); ++mode) {
        auto* button = new QRadioButton(modes[mode], box);
        group->addButton(button, mode);
        column->addWidget(button);
    }
    layout->addWidget(box);
    return group;
}

void CheckMode(QButtonGroup* group, int mode)
{
    // A negative mode, or one past the last button, has no button.
    if (QAbstractButton* button = group->button(mode)) {
        button->setChecked(true);
        return;
    }
    // No button for the mode: none is checked.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

} // namespace

CSettings_AppearancePage::CSettings_AppearancePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appearancePage"));
    auto* layout = new QVBoxLayout(this);
    m_pMovieModes = AddModeGroup(this, layout, QStringLiteral("Movie snapshots"),
                                 {QStringLiteral("Don't draw"), QStringLiteral("Draw first and last frames at clip edges"),
                                  QStringLiteral("Draw every frame")});
    m_pStillModes = AddModeGroup(this, layout, QStringLiteral("Single image snapshots"),
                                 {QStringLiteral("Don't draw"), QStringLiteral("Draw every frame")});
    // The stretch keeps both boxes at the top of the page.
    layout->addStretch(1);
}

CSettings_AppearancePage::~CSettings_AppearancePage() = default;

void CSettings_AppearancePage::OnInitDialog()
{
    CheckMode(m_pMovieModes, m_values.m_nMovieMode);
    CheckMode(m_pStillModes, m_values.m_nStillMode);
}

void CSettings_AppearancePage::OnOK()
{
    // checkedId() is -1 with nothing checked, so a stored movie mode of 5, which has no button,
    // stays 5.
    if (m_pMovieModes->checkedId() >= 0)
        m_values.m_nMovieMode = m_pMovieModes->checkedId();
    if (m_pStillModes->checkedId() >= 0)
        m_values.m_nStillMode = m_pStillModes->checkedId();
}

QRadioButton* CSettings_AppearancePage::MovieModeButton(int mode) const
{
    // An id with no button gives null here.
    return qobject_cast<QRadioButton*>(m_pMovieModes->button(mode));
}

QRadioButton* CSettings_AppearancePage::StillModeButton(int mode) const
{
    return qobject_cast<QRadioButton*>(m_pStillModes->button(mode));
}
