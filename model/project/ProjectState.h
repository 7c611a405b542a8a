#pragma once
// The part of the project that undo copies as a whole: the visible range, the tracks with their
// clips, the user time marks and the internal clipboard of clips.
//
// A copy (Clone, CopyFrom and the Copy...From operations) never points into the state it was made
// from: links between copied clips join the copies and stay two-way, and every clipboard clip's
// track is a track of the state that holds the clipboard (or none).
#include "model/project/Film.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/UMark.h"

#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class CSrc;
class ITracksWindow;

class CProjectState
{
public:
    static constexpr double kMinVisibleLength = 1.0; // ms; a visible range never has zero length

    CProjectState() = default;
    ~CProjectState();
    CProjectState(const CProjectState&) = delete;
    CProjectState& operator=(const CProjectState&) = delete;

    // A deep copy: tracks with clips, marks, clipboard and visible range, links remapped.
    std::unique_ptr<CProjectState> Clone() const;
    // CopyTracksFrom, CopyMarksFrom, CopyVisibleRangeFrom, CopyClipboardFrom, in this order. The
    // three arrays are appended to; nothing is removed first.
    void CopyFrom(const CProjectState& other);
    // Appends copies of other's tracks; links between the copied clips are remapped to the copies.
    void CopyTracksFrom(const CProjectState& other);
    void CopyMarksFrom(const CProjectState& other);
    // Appends copies of other's clipboard clips. A copy's track is the track of this state at the
    // position that the original's track has in other (inside CopyFrom: the copy of that track), or
    // none when there is no such track or its kind differs. Links between the copied clipboard clips
    // are kept.
    void CopyClipboardFrom(const CProjectState& other);
    void CopyVisibleRangeFrom(const CProjectState& other);
    // Replaces tracks, marks and visible range by copies of other's (what undo and redo do), and
    // keeps the clipboard on tracks of this state: each clipboard clip moves to the new track at the
    // position its old track had (none when there is no such track or its kind differs).
    void ReplaceTracksAndMarksFrom(const CProjectState& other);
    // The same replacement with tracks, marks and a visible range made elsewhere (undo's restore),
    // handed over whole; the visible range is taken as it stands. When it throws (out of memory) it has
    // changed nothing.
    void TakeTracksAndMarks(std::vector<std::unique_ptr<CTrack>> tracks, std::vector<std::unique_ptr<CUMark>> marks,
                            double visibleStart, double visibleStop);

    // Visible range (the work area). The stop is kept at least kMinVisibleLength after the start;
    // values that are not finite numbers are ignored.
    double GetVisibleStart() const { return m_dVisibleStart; }
    double GetVisibleStop() const { return m_dVisibleStop; }
    void SetVisibleRange(double start, double stop);
    double GetVisibleLength() const { return m_dVisibleStop - m_dVisibleStart; }
    TimeLineWindow GetTimeLineWindow(int clientWidth) const { return {clientWidth, m_dVisibleStart, m_dVisibleStop}; }

    // Tracks.
    const std::vector<std::unique_ptr<CTrack>>& GetTracks() const { return m_tracks; }
    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    CTrack* GetTrack(int index) const;
    int IndexOfTrack(const CTrack* track) const; // -1 when not a track of this state
    int GetTrackHeight(int index) const;         // 0 for an index out of range
    // Deletes every track (with its clips) and appends the default track set.
    void CreateDefaultTracks();
    // Before the first track whose sub-kind byte is greater; appended when there is none.
    CTrack* InsertTrack(std::unique_ptr<CTrack> track);
    CTrack* AppendTrack(std::unique_ptr<CTrack> track);
    // Deletes one track with its clips; clipboard clips of that track lose their track.
    bool DeleteTrack(CTrack* track);
    // Exchanges the places of two tracks in the array (their clips and every pointer to them stay);
    // false, with nothing changed, for an index out of range.
    bool SwapTracks(int first, int second);
    // The title tracks become order, after every other track: each listed track is a title track of
    // this state or one of added (which hands them all over), each listed once. Title tracks of this
    // state that are not listed are deleted with their clips (clipboard clips of theirs lose their
    // track). Refused, with nothing changed and added left as it was, when the list breaks a rule or
    // leaves a track of added out.
    bool ArrangeTitleTracks(const std::vector<CTrack*>& order, std::vector<std::unique_ptr<CTrack>>& added);
    void DeleteAllTracks();
    void SetAllTrackHeights(int height);
    void SetTracksWindow(ITracksWindow* window);
    void RefreshTrackColors();
    void ReloadTrackIcons();
    // Appends the shown tracks (the array is not emptied first).
    void GetShownTracks(std::vector<CTrack*>& out) const;
    // Empties the array, then appends the tracks of that sub-kind byte.
    void GetTracksOfSubKind(std::vector<CTrack*>& out, quint32 subKind) const;
    int CountTracksOfGroup(quint32 group) const;
    bool IsGroupHidden(quint32 group) const;
    int GetShownTrackIndex(const CTrack* track) const;
    int GetTitleTrackIndex(const CTrack* track) const;

    // Layout and hit tests; first counts among the shown tracks. scrollBarWidth is the width of the
    // view's vertical scroll bar (0 when it has none).
    void LayoutTracks(int first, int limit);
    int GetShownTracksHeight(int first, int limit) const;
    CTrack* TrackFromY(int first, int y) const;
    CTrack* TrackFromPoint(int first, QPoint point, int clientWidth, int scrollBarWidth) const;
    CTrack* HitTestTrackHeader(int first, QPoint point, int clientWidth, int scrollBarWidth, QRect* lowerHalf,
                               QRect* upperHalf) const;
    // Appends every clip (shown tracks or not) whose box meets the rectangle at the given scale.
    void GetClipsInRect(std::vector<CFilm*>& out, const QRect& rect, const TimeLineWindow& window) const;

    // Clips.
    int GetClipCount() const;
    int CountMovieClips() const;
    // Empties the array, appends every selected clip in track order; onTitleTrack tells whether one of
    // them lies on a title track.
    void GetSelectedClips(std::vector<CFilm*>& out, bool* onTitleTrack) const;
    bool IsAnyClipSelected() const;
    // Selection changes; the caller repaints the panes that show it.
    void DeselectAllClips();
    void SelectClipsOfSource(const CSrc* source);
    void GetMaxClipEnd(double& ms) const;
    void ClearClipOutlines();
    // Every clip of that source, on the tracks (unlinked first) and in the clipboard, is destroyed;
    // returns how many track clips went. For deleting a source that clips still use.
    int DeleteClipsOfSource(const CSrc* source);

    // Solo and mute.
    void ClearOtherSolos(const CTrack* track);
    bool AnyTrackNotNormal() const;
    void EnableAllTracks();
    bool IsAnyTrackSolo() const;
    bool IsAnyVideoTrackSolo() const;

    // Free tracks.
    CTrack* FindFreeTrack(const CTrack* startTrack, const CFilm& clip, quint32 kindMask) const;
    CTrack* FindFreeTrackOfSameKind(const CFilm& clip) const;

    // Marks, in the order they were added.
    const std::vector<std::unique_ptr<CUMark>>& GetMarks() const { return m_marks; }
    CUMark* AddMark(std::unique_ptr<CUMark> mark);
    bool DeleteMark(CUMark* mark);
    void DeleteAllMarks();

    // The internal clipboard.
    const std::vector<std::unique_ptr<CFilm>>& GetClipboard() const { return m_clipboard; }
    // The clip's track must be a track of this state; any other track is replaced by none.
    CFilm* AppendToClipboard(std::unique_ptr<CFilm> clip);
    void ClearClipboard();

    // Empties the tracks, marks and clipboard.
    void DeleteAll();

private:
    friend class CUndoSnapshot;
    // Clipboard clips' tracks as positions in m_tracks (-1 for none), and back.
    std::vector<int> ClipboardTrackPositions() const;
    void RebindClipboardTracks(const std::vector<int>& positions, const std::vector<quint32>& kinds);
    void DropClipboardTrack(const CTrack* track);
    // CopyClipboardFrom with other's track positions shifted by trackOffset in this state; with
    // tracksCopied (inside CopyFrom) links to clips of other's tracks join those clips' copies.
    void CopyClipboardFrom(const CProjectState& other, int trackOffset, bool tracksCopied);

    double m_dVisibleStart = 11000.0;
    double m_dVisibleStop = 14000.0;
    std::vector<std::unique_ptr<CTrack>> m_tracks;
    std::vector<std::unique_ptr<CUMark>> m_marks;
    std::vector<std::unique_ptr<CFilm>> m_clipboard;
};
