#include "shell/InfoView.h"

#include "editing/ToolTipStatic.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/Readouts.h"
#include "model/project/DrawingResources.h"

#include <QFontDatabase>

namespace {

CToolTipStatic* MakeReadout(QWidget* parent, int id, const QRect& rect)
{
    auto* readout = new CToolTipStatic(QStringLiteral("00:00:00:000"), parent);
    readout->setObjectName(QStringLiteral("readout%1").arg(id));
    readout->setAlignment(Qt::AlignCenter);
    // Rectangles are given as left, top, right, bottom.
    readout->setGeometry(rect);
    readout->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    return readout;
}

} // namespace

CInfoView::CInfoView(QWidget* parent)
    : QWidget(parent),
      m_rangeStop(nullptr),
      m_rangeStart(nullptr),
      m_timeMark(nullptr),
      m_registration(CViewRegistry::Instance().informationView, this)
{
    setObjectName(QStringLiteral("infoView"));
    // The menu colour as background, like the track headers.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SharedGdiResources().menuColor);
    setPalette(pal);
    setCursor(Qt::ArrowCursor);

    m_rangeStart = MakeReadout(this, kRangeStartId, QRect(QPoint(7, 2), QPoint(76, 17)));
    m_rangeStop = MakeReadout(this, kRangeStopId, QRect(QPoint(7, 21), QPoint(76, 36)));
    m_timeMark = MakeReadout(this, kTimeMarkId, QRect(QPoint(7, 40), QPoint(76, 55)));
}

void CInfoView::OnInitialUpdate(const CStrovanderDoc& doc)
{
    m_rangeStart->SetTipText(QStringLiteral("Range start"), true);
    m_rangeStop->SetTipText(QStringLiteral("Range stop"), true);
    m_timeMark->SetTipText(QStringLiteral("Current time mark"), true);
    ShowRangeAndTimeMark(doc.m_dRangeStart, doc.m_dRangeStop, doc.m_dTimeMark);
}

void CInfoView::SetRangeAndTimeMarkTexts(const QString& rangeStart, const QString& rangeStop, const QString& timeMark)
{
    m_rangeStart->setText(rangeStart);
    m_rangeStop->setText(rangeStop);
    m_timeMark->setText(timeMark);
}

void CInfoView::SetTimeMarkText(const QString& timeMark)
{
    m_timeMark->setText(timeMark);
}
