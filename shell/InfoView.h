#pragma once
// The information view: the small pane at the top left of the main window, beside the time ruler
// and the navigation strip, with three read-outs (the selection range start and stop and the current
// time mark), each with a tooltip naming it. The read-outs are written through the view registry
// (ShowRangeAndTimeMark, ShowTimeMark).
//
// Every read-out holds the widest time of its font whole, at either side: the read-outs take the
// view's width less a small margin, and the view's font (the system's general font unless set)
// steps down by half points until the widest time text of two-digit hours, and any longer text
// they show, fits that width and the read-out's height. The main window keeps the view as narrow
// as the track headers below it, so the ruler stays over the lanes.
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"

#include <QFont>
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
    // Read-outs: kReadoutMargin from either side, kReadoutHeight tall, their tops kReadoutPitch apart.
    static constexpr int kReadoutMargin = 2;
    static constexpr int kReadoutTop = 2;
    static constexpr int kReadoutHeight = 16;
    static constexpr int kReadoutPitch = 19;

    explicit CInfoView(QWidget* parent = nullptr);

    // Sets the tooltips and shows the document's range and time mark.
    void OnInitialUpdate(const CStrovanderDoc& doc);

    CToolTipStatic* RangeStart() const { return m_rangeStart; }
    CToolTipStatic* RangeStop() const { return m_rangeStop; }
    CToolTipStatic* TimeMark() const { return m_timeMark; }

    // IInformationView
    void SetRangeAndTimeMarkTexts(const QString& rangeStart, const QString& rangeStop, const QString& timeMark) override;
    void SetTimeMarkText(const QString& timeMark) override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the read-outs and gives them the largest size of the view's font that holds their times.
    void FitReadouts();
    // Refits when a text is longer than those fitted last (a time beyond 99 hours).
    void FitLongerTexts();

    bool m_bFitting = false;
    int m_nFittedLength = 0;
    CToolTipStatic* m_rangeStop;
    CToolTipStatic* m_rangeStart;
    CToolTipStatic* m_timeMark;
    CScopedRegistration<IInformationView> m_registration;
};
