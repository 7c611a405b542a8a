#pragma once
// The bounded stack of project-state snapshots behind Undo and Redo.
//
// Every edit hands the live state to Push before it changes anything. Records before the position
// are states to undo to; the record at the position and those after it are states to redo to.
// The steps of one mouse drag (codes 21 and 22) are kept as one snapshot until ResetLastAction.
//
// Each snapshot is taken against the last one taken or restored (the base) and shares with it every
// track, piece of clips, the marks and the clipboard that the live state still holds unchanged, so a
// history costs what its edits changed, and a selection step costs no copy of any clip.
#include "model/project/UndoRecord.h"

#include <memory>
#include <vector>

class CProjectState;
class CTrack;

// Action codes of the edits that push a snapshot.
namespace UndoAction {
inline constexpr int PlaceClips = 1;        // placing new clips from the clip collection
inline constexpr int DropOnTracks = 2;      // dropping sources or clips on the tracks view
inline constexpr int DeleteClips = 4;       // the selected clips, or one from the context menu
inline constexpr int CutClip = 5;           // one clip from the context menu
inline constexpr int CutSelectedClips = 6;
inline constexpr int InsertClipboard = 7;   // with ripple
inline constexpr int PasteClipboard = 8;
inline constexpr int RepeatClip = 9;
inline constexpr int SplitClips = 10;       // at the current time
inline constexpr int AddMark = 14;
inline constexpr int DeleteMark = 15;
inline constexpr int MoveMark = 16;
inline constexpr int RubberBandSelect = 17; // when the band catches any clip
inline constexpr int ClickSelect = 18;
inline constexpr int DeselectAll = 19;      // a click on an empty place, when the project holds a clip
inline constexpr int MoveDrag = 21;         // coalesced: one snapshot per drag
inline constexpr int TrimDrag = 22;         // coalesced: one snapshot per trim
// Codes 3, 11, 12 and 13 are valid snapshot codes that no edit uses.

// Codes that always take a snapshot (1 to 19).
inline constexpr bool IsPlainSnapshotCode(int code)
{
    return code >= PlaceClips && code <= DeselectAll;
}
// The drag codes: one snapshot for a whole run of equal codes.
inline constexpr bool IsCoalescedCode(int code)
{
    return code == MoveDrag || code == TrimDrag;
}
// Every code that takes a snapshot.
inline constexpr bool IsSnapshotCode(int code)
{
    return IsPlainSnapshotCode(code) || IsCoalescedCode(code);
}

// Codes that only change which clips are selected.
inline constexpr bool IsSelectionOnly(int code)
{
    return code == RubberBandSelect || code == ClickSelect || code == DeselectAll;
}
} // namespace UndoAction

class CUndoManager
{
public:
    static constexpr int kMinDepth = 1;
    static constexpr int kMaxDepth = 100;
    static constexpr int kDefaultDepth = 100;

    CUndoManager() = default;
    ~CUndoManager();
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    // Deletes every record; position 0, last code 0.
    void Clear();
    // The same, but the records and the base are handed over (appended to records, into base) for
    // the caller to free later.
    void Clear(std::vector<std::unique_ptr<CUndoRecord>>& records, std::shared_ptr<const CUndoSnapshot>& base);
    // Stores a snapshot of the live state for an edit that is about to change it: codes 1 to 19
    // always, 21 and 22 only when the code differs from the last one pushed, any other code never.
    // True when a snapshot was stored (false also when the copy could not be made).
    bool Push(const CProjectState& live, int actionCode);
    // The state the next snapshot is compared with, when no snapshot was taken of it: a project just
    // opened, so that the first edit copies only what it changes. Nothing when it cannot be made.
    void SetBase(const CProjectState& live);
    // The next code 21 or 22 starts a new snapshot (the end of a drag or a trim).
    void ResetLastAction() { m_nLastAction = 0; }

    bool CanUndo() const { return m_nPosition > 0; }
    bool CanRedo() const { return static_cast<int>(m_records.size()) - 1 > m_nPosition; }
    // Swaps the live state with the neighbouring snapshot: the live state is stored at the position
    // (as the target of the opposite step) and the live tracks, marks and visible range become
    // copies of the snapshot's. The live clipboard stays as it is. False, with nothing changed, when
    // there is nothing to step to or the copy could not be made. The live tracks the step replaced
    // (with the clips that went) are appended to replaced when given, else freed before it returns.
    bool Step(CProjectState& live, bool undo, std::vector<std::unique_ptr<CTrack>>* replaced = nullptr);

    // The bound, kept within 1 to 100 (a stored 0 or less would leave no room for any snapshot).
    // Existing records are not trimmed.
    void SetDepth(int depth);
    int GetDepth() const { return m_nDepth; }
    static int ClampDepth(int depth);

    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    int GetPosition() const { return m_nPosition; }
    int GetLastAction() const { return m_nLastAction; }
    const CUndoRecord* GetRecord(int index) const;
    // What the next snapshot is compared with; none after Clear.
    const std::shared_ptr<const CUndoSnapshot>& ShareBase() const { return m_pBase; }

private:
    // A record of the live state against the base; nullptr when the copy cannot be made.
    std::unique_ptr<CUndoRecord> MakeRecord(const CProjectState& live) const;
    void AddSnapshot(std::unique_ptr<CUndoRecord> record, int actionCode);

    int m_nDepth = kDefaultDepth;
    std::vector<std::unique_ptr<CUndoRecord>> m_records;
    int m_nPosition = 0;
    int m_nLastAction = 0;
    // What the live state was last made from or copied to; kept alive here even when its record goes.
    std::shared_ptr<const CUndoSnapshot> m_pBase;
};
