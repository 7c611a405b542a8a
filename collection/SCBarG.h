#pragma once
// A CSCBarEx with a caption gripper and a hide button while it is docked; floating, it has its
// window frame instead. Its minimum size is 300 x 100 in every situation.
#include "collection/SCBarEx.h"

class CBarGripper;

class CSCBarG : public CSCBarEx
{
    Q_OBJECT

public:
    explicit CSCBarG(const QString& title, QWidget* parent = nullptr);

    // True while docked.
    bool ShowsGripper() const;
    CBarGripper* Gripper() const { return m_gripper; }

private:
    CBarGripper* m_gripper;
};
