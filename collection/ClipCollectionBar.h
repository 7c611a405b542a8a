#pragma once
// The clip collection bar: the resizable docking bar at the bottom of the main window that holds
// the clip collection browser.
//
// Three panes side by side in a hide-column splitter: 0 the source browser (CTreeBase), 1 the file
// viewer (CFileViewer), 2 the clip list (CClipListBase). Below them a row of controls: the info
// label (the path under the pointer), the file-filter label, and one check box per pane with its
// label ("Tree/List", "File Viewer", "Clip Collection") that shows or hides the pane. The last pane
// shown cannot be hidden: its box is disabled.
//
// The bar docks at the bottom only, floats and hides, keeps its three sizes, and brings back its
// dock state, floating position, sizes, pane flags and pane widths from "ClipCollectionBar
// Settings" and from a project file's block. A hidden pane is saved with width -1.
//
// The panes are made with the document they show: at once when the bar is given one, otherwise
// when the frame calls CreatePanes with its document. The bar joins them: the source browser lists
// its directories in the file viewer, a file double-clicked in the viewer joins the clip collection
// (also while the clip list's pane is hidden), and the paths the panes point at go to the info
// label, shortened to fit.
//
// The directory tree's records live in the document: the bar puts the stored ones there when its
// panes are made (unless the document has some already) and writes the document's back with its
// settings.
#include "collection/SCBarG.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/settings/ClipCollectionBarSettings.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class CClipListBase;
class CDirTree;
class CFileViewer;
class CTreeBase;
class CHideColumnSplitterWnd;
class CStrovanderDoc;
class QCheckBox;
class QLabel;
class QMainWindow;

class CClipCollectionBar : public CSCBarG, public IClipCollectionPane
{
    Q_OBJECT

public:
    static constexpr int kControlId = 125;
    enum PaneKind : int { PaneTree = 0, PaneFileViewer = 1, PaneClipList = 2, PaneCount = 3 };
    // Check box ids: kFirstCheckId + pane kind.
    static constexpr int kFirstCheckId = 1455;
    static constexpr int kMinimumPaneWidth = 10;

    // Reads "ClipCollectionBar Settings"; makes the panes when a document is given.
    explicit CClipCollectionBar(QWidget* parent = nullptr, CStrovanderDoc* doc = nullptr);
    ~CClipCollectionBar() override;

    // The splitter and its three panes, once, over the document (nullptr: the active one); the
    // stored flags and widths are applied. False when they exist already.
    bool CreatePanes(CStrovanderDoc* doc);
    bool HasPanes() const { return m_bPanesCreated; }

    // Docks the bar at the frame's bottom, then hides, floats or keeps it docked by the stored
    // state, and reopens the stored tree directories.
    void CreateBar(QMainWindow& frame);
    // Writes "ClipCollectionBar Settings" with the bar's state, position, sizes and panes as they
    // are now.
    void SaveSettings();
    // The settings as SaveSettings would write them.
    ClipCollectionBarSettings CurrentSettings() const;
    // The floating position as stored: the floating bar's top-left corner (see BarScreenRect).
    QPoint FloatingPosition() const;
    // The stored tree directories that are reopened at start (CTreeNodeInfoArray::PathsToReopen of
    // the stored records).
    static QStringList TreeDirsToReopen(const ClipCollectionBarSettings& settings);

    // ---- panes
    // The pane of a kind (0 tree, 1 file viewer, 2 clip list); nullptr while it is hidden or absent.
    QWidget* GetPane(int kind) const;
    CClipListBase* ClipListPane() const;
    CTreeBase* SourceBrowserPane() const;
    CFileViewer* FileViewerPane() const;
    CHideColumnSplitterWnd* Splitter() const { return m_pSplitter; }
    QCheckBox* PaneCheck(int kind) const;
    bool IsPaneShown(int kind) const;
    // The user's click on a pane's box: all three boxes are read into the flags, then the pane is
    // shown or hidden.
    void OnPaneCheck(int kind);
    // Shows or hides a pane as a loaded project asks; nothing when the flag already says so.
    void SetPaneVisible(int kind, bool shown);
    // The width a pane has now; -1 while it is hidden.
    int PaneWidth(int kind) const;

    // ---- labels
    void SetInfoText(const QString& text);
    QString InfoText() const;
    // The path under the pointer, shortened to the info label's width ("" empties the label).
    void ShowInfoPath(const QString& path);

    // IClipCollectionPane
    void SetFilterLabel(const QString& text) override;
    void RefillClipList() override;
    // The file-viewer filter has changed: the filter label shows the active document's filter and
    // the source browser lists its directory again.
    void RefreshFileViewer() override;
    bool GetProjectLayout(ClipCollectionBarLayout& layout) const override;
    void ApplyProjectLayout(const ClipCollectionBarLayout& layout) override;
    void ApplyDockState(int state, QPoint position) override;
    bool ResetSourceTree() override;
    bool SelectTreePath(const QString& path) override;

    QString FilterLabel() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ReopenTreeDirs();
    void AddFileToCollection(const QString& path);
    void ShowPane(int kind, bool shown);
    void SyncChecks();
    void ApplyPaneWidths();
    // The flags and widths of the settings, with the widths of the panes as they are now.
    void CapturePaneState(ClipCollectionBarSettings& settings) const;
    int& Flag(int kind);
    int Flag(int kind) const;
    int StoredWidth(int kind) const;

    ClipCollectionBarSettings m_settings;
    QWidget* m_pContents = nullptr;
    CHideColumnSplitterWnd* m_pSplitter = nullptr;
    std::array<QCheckBox*, PaneCount> m_checks{};
    QLabel* m_pInfoLabel = nullptr;
    QLabel* m_pFilterLabel = nullptr;
    CDirTree* m_pDirTree = nullptr;
    QPointer<CStrovanderDoc> m_pDoc;
    // Taken when the panes are made, before the tree lists anything.
    QStringList m_treeDirsToReopen;
    bool m_bPanesCreated = false;
    bool m_bBarCreated = false;
    bool m_bTreeDirsReopened = false;
    // The stored widths wait for the splitter's first real width.
    bool m_bWidthsPending = false;
    CScopedRegistration<IClipCollectionPane> m_registration;
};
