#include "editing/TrackStatusView.h"

CTrackStatusView::CTrackStatusView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trackHeaders"));
}
