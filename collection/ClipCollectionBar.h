#pragma once
// The clip collection bar: the resizable docking bar at the bottom of the main window that will
// hold the clip collection browser (source tree and favourites, file viewer, clip list).
//
// What exists so far is the bar itself: it docks at the bottom only, floats, hides, keeps its three
// sizes, and brings back its dock state, floating position and sizes from "ClipCollectionBar
// Settings" and from project files. Its panes are not built yet: the pane flags, widths and tree
// directories it read are kept as they were and written back unchanged.
#include "collection/SCBarG.h"
#include "model/ClipCollectionBarSettings.h"
#include "model/PaneInterfaces.h"
#include "model/ViewRegistry.h"

#include <QPoint>
#include <QString>

class QMainWindow;

class CClipCollectionBar : public CSCBarG, public IClipCollectionPane
{
    Q_OBJECT

public:
    static constexpr int kControlId = 125;

    // Reads "ClipCollectionBar Settings".
    explicit CClipCollectionBar(QWidget* parent = nullptr);

    // Docks the bar at the frame's bottom, then hides, floats or keeps it docked by the stored state.
    void CreateBar(QMainWindow& frame);
    // Writes "ClipCollectionBar Settings" with the bar's state, position and sizes as they are now.
    void SaveSettings();
    // The settings as SaveSettings would write them.
    ClipCollectionBarSettings CurrentSettings() const;
    // The floating position as stored: the floating bar's top-left corner (see BarScreenRect).
    QPoint FloatingPosition() const;

    // IClipCollectionPane
    void SetFilterLabel(const QString& text) override { m_filterLabel = text; }
    void RefillClipList() override {}
    bool GetProjectLayout(ClipCollectionBarLayout& layout) const override;
    void ApplyProjectLayout(const ClipCollectionBarLayout& layout) override;
    void ApplyDockState(int state, QPoint position) override;

    const QString& FilterLabel() const { return m_filterLabel; }

private:
    ClipCollectionBarSettings m_settings;
    QString m_filterLabel;
    CScopedRegistration<IClipCollectionPane> m_registration;
};
