#include "editing/StrovanderView.h"

CStrovanderView::CStrovanderView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationStrip"));
}
