#pragma once
// The project document: everything that makes up a project and the per-user settings that travel
// with it.
//
// It owns the live project state, the sources of the clip collection, the favourite and tree
// directories of the clip collection bar, the zoom history, the undo manager and the shortcut
// manager. It reads its settings when it is built and writes them when it is destroyed.
//
// Edits: every change to the project goes through PushUndo (before the change) or, for changes
// that keep no undo step (fades, level, property dialogs, track settings), MarkModified; both mark
// the document modified, so closing asks to save. Undo and Redo mark it too.
//
// Pointers into the project state (tracks, clips, marks, clipboard clips) stay valid until
// stateReplaced() is emitted: after Undo, Redo, ClearProject and ResetToDefaultProject every holder
// drops or re-finds them. After ClearProject no source pointer is valid either.
#include "model/document/DeferredRelease.h"
#include "model/project/ClipLinkRecord.h"
#include "model/project/FvrDirObject.h"
#include "model/project/ProjectState.h"
#include "model/project/TreeNodeInfo.h"
#include "model/project/UndoManager.h"
#include "model/project/ZoomData.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <memory_resource>
#include <span>
#include <vector>

class CShortCutManager;
class CSrc;
class IDocumentSettings;
class ITracksWindow;

class CStrovanderDoc : public QObject
{
    Q_OBJECT

public:
    // Time display modes ("TimeLine Conception").
    static constexpr int kTimeMilliseconds = 0;
    static constexpr int kTimeFrames = 1;
    static constexpr int kTimeSmpte = 2;

    // ClearProject modes.
    static constexpr int kClearForNew = 1;  // keeps the tracks, without their clips
    static constexpr int kClearForRead = 2; // also the tracks and the zoom history

    // Defaults of the "Document" settings.
    static constexpr double kDefaultWorkAreaStart = 11000.0;
    static constexpr double kDefaultWorkAreaStop = 14000.0;
    static constexpr double kDefaultProjectSize = 20000.0;
    static constexpr quint16 kDefaultSnapshotsType = 0x204;

    // Reads the shortcut table, the "Document" settings, the favourites and the track set through
    // settings (none: every default and the default track set), builds the tables and sets the
    // undo depth.
    explicit CStrovanderDoc(std::shared_ptr<IDocumentSettings> settings = nullptr, QObject* parent = nullptr);
    // Writes the "Document" settings, the track set and the favourites; the shortcut manager writes
    // its table.
    ~CStrovanderDoc() override;
    CStrovanderDoc(const CStrovanderDoc&) = delete;
    CStrovanderDoc& operator=(const CStrovanderDoc&) = delete;

    // ---- document life
    // File New: no path, not modified, ClearProject(1).
    bool OnNewDocument();
    // Project path and directory (the path without its last separator and file name).
    void SetProjectPath(const QString& fullPath);
    const QString& GetProjectPath() const { return m_strProjectPath; }
    const QString& GetProjectDir() const { return m_strProjectDir; }

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);
    // A change that keeps no undo step (fades, level, property dialogs, track settings).
    void MarkModified() { SetModifiedFlag(true); }

    // ---- edits and undo
    // Call before an edit changes the project: stores the undo snapshot of the live state and marks
    // the document modified (a change of the selection alone, codes 17 to 19, does not). True when
    // a snapshot was stored.
    bool PushUndo(int actionCode);
    bool CanUndo() const { return m_undo.CanUndo(); }
    bool CanRedo() const { return m_undo.CanRedo(); }
    // Undo and Redo: the live tracks and marks become the neighbouring snapshot's; the clipboard
    // stays. Use counts are recounted, the document is modified, stateReplaced() is emitted.
    bool Undo();
    bool Redo();
    // The end of a drag or trim: its next step starts a new snapshot.
    void ResetLastAction() { m_undo.ResetLastAction(); }
    void ClearUndoHistory() { m_undo.Clear(); }
    // After a project is read: the first edit's snapshot shares what it did not change with the
    // state as it was opened.
    void ShareUndoWithOpenedState() { m_undo.SetBase(m_state); }
    // The "UndoRedo Depth" setting (1 to 100); a value from a file or the settings is kept in range.
    int GetUndoDepth() const { return m_nUndoDepth; }
    void SetUndoDepthSetting(int depth) { m_nUndoDepth = CUndoManager::ClampDepth(depth); }
    // The General page: a changed depth clears the history, then the manager takes it.
    void ChangeUndoDepth(int depth);
    const CUndoManager& GetUndoManager() const { return m_undo; }

    // ---- clearing and the default project
    // Empties the project (always TRUE). Mode 1 (New) keeps the tracks without their clips; mode 2
    // (before a project is read) also deletes the tracks and the zoom history. Sources, clipboard,
    // marks and undo history go in both; the favourites too, except at the first New after start-up,
    // which keeps those read from the settings. Settings members and tree directories stay.
    // Given spareClips, the tracks' clips are not destroyed but moved onto its end as they are, in
    // project order, for a project read next to be made of: whoever takes one renews it first
    // (CFilm::Renew), and hands the ones it leaves to ReleaseLater. The old sources and the undo
    // history then go to ReleaseLater too, so that an open over a large project does not pay for
    // freeing it.
    bool ClearProject(int mode, std::vector<std::unique_ptr<CFilm>>* spareClips = nullptr);
    // Clips of a project replaced, freed when the event loop next runs (CDeferredRelease).
    void ReleaseLater(std::vector<std::unique_ptr<CFilm>>& clips) { m_released.Take(clips); }
    // Whether something replaced is still waiting to be freed.
    bool HasReleasePending() const { return !m_released.IsEmpty(); }
    // After ClearProject(2) when a project could not be read: default settings, zoom steps, track
    // set and zoom history; the tracks draw for tracksWindow (the tracks view's scale; none without
    // a view). Ends with defaultProjectBuilt(), on which the frame lays the tracks out and brings
    // its panes in line.
    void ResetToDefaultProject(ITracksWindow* tracksWindow);
    // Binds the links of clips read from a file (save numbers to clips, two-way), then frees the
    // records.
    void RestoreClipLinks(std::vector<CClipLinkRecord>& records);
    // The same binding for numbers left where the file's reader put them. Each number names the
    // first clip of the project (tracks in order, clips in order) with that save number; the clips
    // are bound in project order, each with the numbers of its entries in entry order. The lists
    // that bind them take their room from room.
    void RestoreClipLinks(std::span<const ClipLinkNumbers> entries,
                          std::pmr::memory_resource* room = std::pmr::get_default_resource());
    static void FreeLinkRecords(std::vector<CClipLinkRecord>& records) { records.clear(); }

    // ---- settings
    // Every default of the "Document" settings (with the clip durations and track colours); the
    // range-set flag off.
    void SetDefaultSettings();
    // Values that would break the views (not finite, a visible range or project of no length, a
    // time display mode without zoom steps) go back to their defaults.
    void SanitizeSettings();
    // The first visible track names one of the shown tracks (0 when none is shown): one at or past
    // them would leave the tracks view without a lane.
    void LimitFirstVisibleTrack();
    void SetRange(double startMs, double stopMs);

    // ---- tables
    void BuildZoomScaleTable();
    void InitGroupNames();
    void InitSelectionStateNames();
    void InitLinkStateNames();
    void InitSourceListColumns();
    void InitOpenFileFilters();
    // Filter n: its description (entry 2n) and pattern (entry 2n + 1); "" for an index without one.
    QString GetOpenFilterDescription(int filterIndex) const;
    QString GetOpenFilterPattern(int filterIndex) const;
    int GetOpenFilterCount() const { return static_cast<int>(m_openFilters.size() / 2); }
    // The filters in the file dialog's form ("AVI files (*.AVI);;...").
    QString GetOpenFileDialogFilter() const;
    // Extensions of the picture loader's filter text: every "*." pattern up to ';', ')', '|' or
    // the end, each once (case-insensitive), wildcards and empty ones left out.
    static QStringList ParseImportExtensions(const QString& filterText);
    // The filter text cut at every '|' into description and pattern pairs; an unpaired last piece
    // is dropped.
    static QStringList ParseFilterPairs(const QString& filterText);

    // Tracks from the "Tracks Array" settings or the default set.
    void InitTracks();
    // Rebuilds the zoom history around the visible range (see model/project/ZoomHistory.h).
    void RebuildZoomHistory();

    // ---- sources
    CSrc* FindSource(const QString& path) const;
    bool FindSourceByPath(const QString& path, CSrc*& source) const;
    // Every source's use count = the clips of all tracks that use it.
    void RecountSourceUsage();

    CShortCutManager* GetShortCutManager() const { return m_pShortCutManager.get(); }
    IDocumentSettings* GetSettings() const { return m_pSettings.get(); }

    // ---- settings members ("Document" section; defaults in SetDefaultSettings)
    int m_nLastSettingsPage = 0;         // the Settings sheet's page shown last; not stored
    int m_nTitleTrackSettingsPage = 0;   // the Title Track Settings page at the last OK; not stored
    int m_nDirViewFilterIndex = 0;       // "Dir view file filter index"
    double m_dTimeMark = 0.0;            // "Time Mark": the current time
    int m_nTimeDisplayMode = kTimeMilliseconds; // "TimeLine Conception"
    int m_nZoomIndex = 0;                // current entry of the zoom history
    double m_dProjectSize = kDefaultProjectSize; // "Project Size", ms
    double m_dRulerMajorStep = 0.0;      // chosen by the time ruler at every paint
    double m_dRangeStart = 0.0;          // "Range Start"
    double m_dRangeStop = 0.0;           // "Range Stop"
    bool m_bRangeSet = false;            // a selection range is shown
    int m_nLoadClipFilterIndex = 1;      // "Load Clip Dialog Filter Index"
    int m_nLoadSourceFilterIndex = 1;    // "Load Source File Dialog Filter Index"
    bool m_bExclusiveSolo = false;       // "Exclusive Solo Flag"
    bool m_bKestrineCompatible = false;  // "Kestrine Compatible Flag"
    bool m_bPickRedLine = false;         // "Pick Red Line Flag"
    quint16 m_nSnapshotsType = kDefaultSnapshotsType; // "Snapshots Type"
    int m_nPlaybackStartType = 1;        // "Playback Start Type": 1 at once, 0 ask first
    int m_nRepeatClipValue = 1;          // "Repeat Clip Value"
    int m_nFirstVisibleTrack = 0;        // "First Visible Track"
    bool m_bSkipMissingSources = false;  // "Skip All" while a project is read

    // ---- owned collections
    std::vector<std::unique_ptr<CTreeNodeInfo>> m_treeDirs;
    std::vector<std::unique_ptr<CFvrDirObject>> m_favourites;
    std::vector<CZoomData> m_zoomHistory;
    std::vector<std::unique_ptr<CSrc>> m_sources; // the clip collection, in the order added
    std::vector<double> m_zoomSteps;              // ms
    CProjectState m_state;                        // the live project; its visible range is the work area

    // ---- label tables (filled once)
    QStringList m_groupNames;
    QStringList m_sourceListColumns;
    QStringList m_openFilters;      // description and pattern pairs
    QStringList m_importExtensions; // picture extensions the loader reads
    QStringList m_selectionNames;
    QStringList m_linkNames;

signals:
    // Every pointer into the project state from before is invalid (see the class comment).
    void stateReplaced();
    void modifiedChanged(bool modified);
    // The document knows no pane: what the panes should show after a change goes out as signals,
    // which model/panes/DocumentPanes forwards to the panes that exist.
    // The panes of a code of pane bits (model/document/RepaintCodes.h) need repainting.
    void repaintRequested(int paneCode);
    // The sources or their use counts changed: the clip list refills.
    void sourcesChanged();
    // ClearProject begins (the play map's players go before the sources do) and has ended (the
    // decoded thumbnails go).
    void projectClearing();
    void projectCleared();
    // ResetToDefaultProject has built the default tracks: the frame sizes itself, lays the tracks
    // out and refreshes its panes and title tasks.
    void defaultProjectBuilt();

private:
    bool StepThroughUndo(bool backward);

    std::shared_ptr<IDocumentSettings> m_pSettings;
    std::unique_ptr<CShortCutManager> m_pShortCutManager;
    CUndoManager m_undo;
    // Declared after the state, sources and history, so it goes first: what it holds names them.
    CDeferredRelease m_released;
    int m_nUndoDepth = CUndoManager::kDefaultDepth;
    bool m_bModified = false;
    bool m_bKeepFavouritesOnNew = true; // the first New after start-up keeps the stored favourites
    QString m_strProjectPath;
    QString m_strProjectDir;
};
