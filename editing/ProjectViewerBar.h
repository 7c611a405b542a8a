#pragma once
// The Project Viewer bar: the docking bar at the top of the main window with the two work-area
// labels (the visible start and stop, tips "Working area start" and "Working area stop") and the
// overview of the whole project (CProjectViewerWnd) right of them.
//
// It docks at the top only, floats and hides, takes its height from the track count, and brings
// back the dock state and rectangle saved as "ProjectViewer Dock State". The labels get their first
// texts from the document at the bar's first size; later ones come through SetWorkAreaLabels. The
// visible range it is given goes to the overview.
//
// The two labels are as large as the widest time text of two-digit hours in their font (or the
// texts they show, when those are wider), one above the other; the overview fills the bar right
// of them. The bar is never lower than the two labels need.
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/settings/DockPlateState.h"

#include <QDockWidget>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class CProjectViewerWnd;
class CStrovanderDoc;
class CToolTipStatic;

class CProjectViewerBar : public QDockWidget, public IProjectViewerBar
{
    Q_OBJECT

public:
    static constexpr int kControlId = 108;
    static constexpr int kInitialHeight = 38;

    static constexpr int kStartLabelId = 105;
    static constexpr int kStopLabelId = 106;

    // Reads "ProjectViewer Dock State": without it the bar starts docked.
    explicit CProjectViewerBar(QWidget* parent = nullptr);
    ~CProjectViewerBar() override;

    // The document the overview shows (nullptr: the active one).
    void SetDocument(CStrovanderDoc* doc);
    CProjectViewerWnd* Overview() const { return m_overview; }
    CToolTipStatic* StartLabel() const { return m_pStartLabel; }
    CToolTipStatic* StopLabel() const { return m_pStopLabel; }
    bool LabelsFilled() const { return m_bLabelsFilled; }
    // The size both labels take in their font.
    QSize WorkAreaLabelSize() const;

    // The state and rectangle read at construction (or stored from a project since).
    int SavedDockState() const { return m_savedState; }
    QRect SavedRect() const { return m_savedRect; }
    void SetSavedPlacement(int state, const QRect& rect);
    // True once after a floating placement was saved or read: its size is still to be applied
    // (the frame puts the placement back).
    bool TakeRestoreFloatingSize();

    // Shows the bar when it is hidden and hides it when it is shown, at once.
    void ToggleVisible();
    int BarHeight() const { return m_height; }

    // IProjectViewerBar
    void SetWorkAreaLabels(const QString& start, const QString& stop) override;
    void SetVisibleRange(double startMs, double stopMs) override;
    void SetBarHeight(int pixels) override;

    const QString& StartLabelText() const { return m_startLabel; }
    const QString& StopLabelText() const { return m_stopLabel; }
    double ShownStart() const { return m_shownStart; }
    double ShownEnd() const { return m_shownEnd; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The contents' size: the overview right of the labels; the labels' first texts.
    void LayoutContents();
    // The labels at their size, then the overview beside them.
    void PlaceLabels();
    void PlaceOverview();
    // The bar's height, or more where the labels need it.
    void ApplyContentsHeight();

    QWidget* m_contents;
    CToolTipStatic* m_pStartLabel = nullptr;
    CToolTipStatic* m_pStopLabel = nullptr;
    CProjectViewerWnd* m_overview = nullptr;
    QPointer<CStrovanderDoc> m_pDoc;
    bool m_bLabelsFilled = false;
    int m_height = kInitialHeight;
    int m_savedState = CDockPlateState::kDocked;
    QRect m_savedRect;
    bool m_restoreFloatingSize = false;
    QString m_startLabel = QStringLiteral("00:00:00:000");
    QString m_stopLabel = QStringLiteral("00:00:00:000");
    double m_shownStart = 0.0;
    double m_shownEnd = 0.0;
    CScopedRegistration<IProjectViewerBar> m_registration;
};
