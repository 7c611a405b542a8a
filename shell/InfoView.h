#pragma once
// The information view: the small pane at the top left of the main window, beside the time ruler
// and the navigation strip, with three read-outs (the selection range start and stop and the current
// time mark), each with a tooltip naming it. The read-outs are written through the view registry
// (ShowRangeAndTimeMark, ShowTimeMark).
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"

#include <QWidget>

class CStrovanderDoc;
class CToolTipStatic;

class CInfoView : public QWidget, public IInformationView
{
    Q_OBJECT

public:
    static constexpr int kInitialWidth = 79;
    // Control ids of the read-outs.
    static constexpr int kRangeStartId = 101;
    static constexpr int kRangeStopId = 102;
    static constexpr int kTimeMarkId = 103;

    explicit CInfoView(QWidget* parent = nullptr);

    // Sets the tooltips and shows the document's range and time mark.
    void OnInitialUpdate(const CStrovanderDoc& doc);

    CToolTipStatic* RangeStart() const { return m_rangeStart; }
    CToolTipStatic* RangeStop() const { return m_rangeStop; }
    CToolTipStatic* TimeMark() const { return m_timeMark; }

    // IInformationView
    void SetRangeAndTimeMarkTexts(const QString& rangeStart, const QString& rangeStop, const QString& timeMark) override;
    void SetTimeMarkText(const QString& timeMark) override;

private:
    CToolTipStatic* m_rangeStop;
    CToolTipStatic* m_rangeStart;
    CToolTipStatic* m_timeMark;
    CScopedRegistration<IInformationView> m_registration;
};
