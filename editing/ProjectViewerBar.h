#pragma once
// The Project Viewer bar: the docking bar at the top of the main window that will hold the two
// work-area labels and the overview of the whole project.
//
// What exists so far is the bar itself: it docks at the top only, floats and hides, takes its
// height from the track count, and brings back the dock state and rectangle saved as
// "ProjectViewer Dock State". The labels and the overview are not built yet; the visible range and
// the label texts it is given are kept for them.
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/settings/DockPlateState.h"

#include <QDockWidget>
#include <QRect>
#include <QString>

class CProjectViewerBar : public QDockWidget, public IProjectViewerBar
{
    Q_OBJECT

public:
    static constexpr int kControlId = 108;
    static constexpr int kInitialHeight = 38;

    // Reads "ProjectViewer Dock State": without it the bar starts docked.
    explicit CProjectViewerBar(QWidget* parent = nullptr);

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

private:
    QWidget* m_contents;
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
