#include "editing/TimeLine.h"

CTimeLine::CTimeLine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timeLine"));
}
