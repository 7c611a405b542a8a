#pragma once
// The editor's settings sections: where each lives in the settings store, its values and their
// defaults, and the operations that load and save them.
//
// Every section is a key below "Software\Orvenal-Pyx\Strovander\Settings". Loaders open their
// section without creating it; savers create it and write every value, ignoring refusals. No value
// is ever deleted: when a list gets shorter the surplus records stay, never read, because the counts
// bound the reading.
//
// A missing section or value gives its default and never an error. Every value is checked before
// it is used (type, size, counts against the bytes, finite numbers, ranges); a value that fails
// its check counts as missing.
//
// When each section is read and written (owners in brackets):
//   start-up            "Frame Params" (the application, only without a board and not on a first run)
//   document built      "ShortCutTable", "Document", "SrcCollection FwrDirs", "Tracks Array"
//                       (through CRegistryDocumentSettings, model/document/)
//   main window built   "DockState" (Project Viewer bar), "FrameWindow" (just before it is created),
//                       "ClipCollectionBar Settings" (the bar's creation)
//   main window closes  "DockState", "ClipCollectionBar Settings"
//   main window gone    "Frame Params", "FrameWindow"
//   document destroyed  "Document", "Tracks Array", "SrcCollection FwrDirs", "ShortCutTable"
#include "model/commands/ShortCut.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class CDockPlateState;
class CFvrDirObject;
class CRegistryKey;
class CShortCutManager;
class CTrack;

// ---- where the settings live
inline constexpr char kBranchKeyPath[] = "Software\\Orvenal-Pyx\\Strovander"; // the cleaner deletes it
inline constexpr char kSettingsKeyPath[] = "Software\\Orvenal-Pyx\\Strovander\\Settings";
inline constexpr char kFrameParamsSection[] = "Frame Params";
inline constexpr char kDocumentSection[] = "Document";
inline constexpr char kFrameWindowSection[] = "FrameWindow";
inline constexpr char kDockStateSection[] = "DockState";
inline constexpr char kTracksArraySection[] = "Tracks Array";
inline constexpr char kFavouriteDirsSection[] = "SrcCollection FwrDirs";
inline constexpr char kShortCutTableSection[] = "ShortCutTable";
inline constexpr char kClipCollectionBarSection[] = "ClipCollectionBar Settings";
// "Software\Orvenal-Pyx\Strovander\Settings\" + section.
QString SettingsSectionPath(const char* section);

// TRUE when the settings key was missing at start-up: the "Document" settings, the window
// rectangle, the "Tracks Array" and the shortcut table are then not read.
extern bool g_bFirstRun;
// Start-up: sets g_bFirstRun from whether the settings key exists (nothing is created) and returns it.
bool DetectFirstRun();

// ---- "Frame Params": the video standard
// Replaces g_nFrameWidth, g_nFrameHeight, g_nFrameRate, g_dFrameDelta and g_dStartDelay only when
// all five are stored and usable (sizes 1 to 16384, rate 1 to 1,000,000 frames per 1000 s, frame
// duration 1 to 60,000 ms, start delay 0 to 86,400,000 ms); true when they were replaced.
bool LoadFrameParams();
void SaveFrameParams();

// ---- "Document": the document's settings members, the default clip durations, the track colours
// The document's members that the section keeps (the document hands them over and takes them back:
// model/document/DocumentSettingsSection.h).
struct DocumentSettingsValues
{
    double visibleStart = 0.0;     // "Work Area Start"
    double visibleStop = 0.0;      // "Work Area Stop"
    double projectSize = 0.0;      // "Project Size"
    double rangeStart = 0.0;       // "Range Start"
    double rangeStop = 0.0;        // "Range Stop"
    bool rangeSet = false;         // not stored: a loaded range of some length is shown
    double timeMark = 0.0;         // "Time Mark"
    int loadClipFilterIndex = 1;   // "Load Clip Dialog Filter Index"
    int loadSourceFilterIndex = 1; // "Load Source File Dialog Filter Index"
    int dirViewFilterIndex = 0;    // "Dir view file filter index"
    int repeatClipValue = 1;       // "Repeat Clip Value", 1 to kMaxRepeatClipValue
    int undoDepth = 0;             // "UndoRedo Depth"
    bool exclusiveSolo = false;    // "Exclusive Solo Flag"
    bool pickRedLine = false;      // "Pick Red Line Flag"
    bool kestrineCompatible = false; // "Kestrine Compatible Flag"
    quint16 snapshotsType = 0;     // "Snapshots Type"
    int timeDisplayMode = 0;       // "TimeLine Conception"
    int playbackStartType = 1;     // "Playback Start Type"
    int firstVisibleTrack = 0;     // "First Visible Track"
};
// The Repeat Clip dialog's count holds eight digits.
inline constexpr int kMaxRepeatClipValue = 99'999'999;
// The values come in holding their defaults; false (all left as they are) on a first run or without
// the section. The visible range and project size are taken together or not at all, so are the two
// ends of the selection range.
bool LoadDocumentSettings(DocumentSettingsValues& values);
void SaveDocumentSettings(const DocumentSettingsValues& values);
// A colour value (three bytes through CColorEnvelope); false when it is not stored in that form.
bool ReadColorSetting(quint32& colour, const QString& valueName, const CRegistryKey& key);
bool WriteColorSetting(quint32 colour, const QString& valueName, CRegistryKey& key);
// Filter indexes name entries of the document's open-file filters, which exist only once the
// document has built them: after that, every index that names no filter (the two load dialogs count
// from 1, the file viewer and the favourites from 0) goes back to its default. Nothing happens while
// there are no filters (filterCount 0).
void LimitFilterIndexes(DocumentSettingsValues& values, int filterCount,
                        const std::vector<std::unique_ptr<CFvrDirObject>>& favourites);

// ---- "DockState": one CDockPlateState per docking bar, named by the caller
inline constexpr char kProjectViewerDockState[] = "ProjectViewer Dock State";
// False only when the section does not exist. Otherwise true; state changes only when the value is
// a valid 20-byte record (state 0 to 2, rectangle not inside out).
bool LoadDockState(const QString& valueName, CDockPlateState& state);
void SaveDockState(const CDockPlateState& state, const QString& valueName);

// ---- "FrameWindow": "Frame Window Rect", the main window in screen coordinates
// False on a first run, without the section or stored rectangle, or when the rectangle is not usable
// on a work area of that size (a corner below 0, no width or height, larger than the work area):
// the caller then centres the window.
bool LoadFrameWindowRect(int& x, int& y, int& width, int& height, int workAreaWidth, int workAreaHeight);
void SaveFrameWindowRect(int left, int top, int right, int bottom);

// ---- "Tracks Array": "Track Array Count" and "Track_1" ... "Track_n" (registry form of CTrack)
// Appends the stored tracks in order, all or none: false on a first run, without the section or
// count, or when any record is missing or damaged, and then nothing is appended. A count of 0 is
// true with no track.
bool LoadTracksArray(std::vector<std::unique_ptr<CTrack>>& tracks);
void SaveTracksArray(const std::vector<std::unique_ptr<CTrack>>& tracks);

// ---- "SrcCollection FwrDirs": "Favourite Dir Number", "FvrDir Names", "FvrDir Paths",
// "FvrDir Filter Indexes"
// Appends every stored favourite whose name and path are not empty and whose path is an existing
// directory (an entry missing from the name or path list is skipped; a missing or unusable filter
// index becomes 0).
void LoadFavouriteDirs(std::vector<std::unique_ptr<CFvrDirObject>>& favourites);
// The count always, the three lists only when there is at least one favourite (a null entry is
// written as "", "" and 0).
void SaveFavouriteDirs(const std::vector<std::unique_ptr<CFvrDirObject>>& favourites);
// An absolute path of an existing directory.
bool IsExistingFavouriteDir(const QString& path);

// ---- "ShortCutTable": "ShortCut Counter" and "ShortCut_0" ... "ShortCut_n-1" (CShortCut records)
// False (the caller keeps its defaults) on a first run, without the section or without a counter
// that reads as a number. Otherwise true with the stored records in index order; a missing, damaged
// or unusable record is skipped. A counter of 0 is an empty table. A counter above 0 of which no
// record is usable is no table either. Settings of a run after the first that give no table (no
// section, no counter or one that is not a number, no usable record) set unusable (when given), and
// why says what is wrong, so that the caller can leave what is stored as it is rather than write its
// defaults over it, and tell the user.
bool LoadShortCutTable(ShortCutArray& table, bool* unusable = nullptr, QString* why = nullptr);
void SaveShortCutTable(const ShortCutArray& table);

// ---- the recent-file list, "File1" ... "File4" under "Software\Orvenal-Pyx\Strovander\Recent File List"
inline constexpr int kRecentFileCount = 4;
inline constexpr char kRecentFileListKeyPath[] = "Software\\Orvenal-Pyx\\Strovander\\Recent File List";
// The stored paths, most recent first, at most four, empty entries left out.
QStringList LoadRecentFileList();
// Writes the first four paths as File1 ... and removes the entries after the last one.
void SaveRecentFileList(const QStringList& paths);
