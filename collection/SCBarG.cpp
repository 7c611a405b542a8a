/*
 * Gives CSCBarEx a caption gripper from CBarGripper::Attach and a 300 by 100 minimum in every
 * situation.
 */
#include "collection/SCBarG.h"

#include "collection/BarGripper.h"

CSCBarG::CSCBarG(const QString& title, QWidget* parent) : CSCBarEx(title, parent), m_gripper(CBarGripper::Attach(*this))
{
    SetMinimumSizes(QSize(300, 100), QSize(300, 100), QSize(300, 100));
}

bool CSCBarG::ShowsGripper() const
{
    return CurrentSituation() != Situation::Floating && titleBarWidget() == m_gripper;
}
