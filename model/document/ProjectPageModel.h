#pragma once
// The values and rules of the "Project Properties" page of the Settings sheet, without its widgets:
// the project size and the working area as time texts, exclusive solo, and the track counts per
// class (video, video alpha, video B, audio).
//
// The main frame fills it from the document (Fill), the page binds its controls to it and calls the
// edit handlers while the user types (each clamps the texts it governs), CheckTrackCountChange when
// a count is chosen and OnOK when the sheet closes with OK; the frame then applies it (Apply) and
// brings the panes in line (model/panes/SettingsPanes.h).
//
// Apply is the sheet's rule, not an undoable edit: every OK empties the internal clipboard and the
// undo history, and tracks are added or deleted at once. A count that would delete a track holding
// clips is refused while choosing, so applying never destroys a clip.
#include <QString>
#include <QtGlobal>

#include <array>

class CProjectState;
class CStrovanderDoc;
class ITracksWindow;

class CProjectPageModel
{
public:
    enum TrackClass : int { ClassVideo = 0, ClassAlphaVideo, ClassBVideo, ClassAudio, ClassCount };

    static constexpr double kMinProjectSize = 1000.0;   // and what a size that reads as 0 becomes
    static constexpr double kMinWorkAreaLength = 500.0; // between the start and the stop while typing
    static constexpr int kNewTrackHeight = 48;
    static constexpr std::array<int, ClassCount> kMaxTrackCounts = {4, 2, 4, 4};

    static const QString kTrackCountRefusal;        // "Can't change tracks number, ..."
    static const QString kTrackCountRefusalCaption; // "Change tracks number"

    // The kind bit, group bits and base name ("Video track number", ...) of a class.
    static quint32 ClassBit(int trackClass);
    static quint32 ClassGroup(int trackClass);
    static QString ClassBaseName(int trackClass);
    // The class of a kind word (its bit 1, then 2, 4, 8); -1 for the title tracks.
    static int ClassOfKind(quint32 kind);

    // Tracks per class, and per class the index (among the tracks of that class, in track order) of
    // the last track that holds a clip, -1 when none does.
    static void CountTracks(const CProjectState& state, std::array<int, ClassCount>& counts,
                            std::array<int, ClassCount>* lastWithClips = nullptr);

    // From oldCount to newCount tracks of one class. More: new tracks (kind group | bit, 48 pixels
    // high, named "<base name> <n>" for n = old + 1, ...) go before the first track of a larger
    // sub-kind; they are hidden only when their group has tracks and all of them are hidden. Fewer:
    // the last tracks of the class are deleted from the end, with their clips.
    static void SetTrackCount(CProjectState& state, int oldCount, int newCount, quint32 bit, quint32 group,
                              const QString& baseName, ITracksWindow* window);

    // ---- the page's life
    // The texts of "Project Size", the visible length, start and stop; exclusive solo; the counts,
    // the last indexes with clips and the minimum size (the latest clip end, at least 1000 ms).
    void Fill(const CStrovanderDoc& doc);

    // Typing. Start: held to [0, stop - 500 ms]; stop: to [start + 500 ms, the size]; the length
    // follows both. Size: held to [the minimum size, 24 hours].
    void OnChangeWorkAreaStart();
    void OnChangeWorkAreaStop();
    void OnChangeProjectSize();
    // The visible length text from the start and stop texts.
    void UpdateWorkAreaSize();

    // The count of a class chosen as combo index (count index + 1). Refused, with the refusal box
    // and the count unchanged, when the new count would leave out a track that holds clips; true
    // when taken.
    bool CheckTrackCountChange(int trackClass, int chosenIndex);

    // The sheet closes with OK on page activePage: a size that reads as 0 becomes 1000 ms; a size
    // below the stop pulls the stop to it and the start to 0 unless the start is below the size.
    void OnOK(int activePage);

    // To the document, in the sheet's order: the page shown last, the project size, the visible
    // range, exclusive solo (set: every track back to normal), the track counts; then always the
    // clipboard and the undo history emptied and "First Visible Track" kept on a shown track. Marks
    // the document modified when the project changed; emits stateReplaced (tracks and clipboard
    // clips may be gone) and a repaint of every pane. True when the number of tracks changed.
    bool Apply(CStrovanderDoc& doc, ITracksWindow* window) const;

    QString m_strProjectSize;
    QString m_strWorkAreaSize; // stop - start, read-only on the page
    QString m_strWorkAreaStart;
    QString m_strWorkAreaStop;
    bool m_bExclusiveSolo = false;
    double m_dMinProjectSize = kMinProjectSize;
    std::array<int, ClassCount> m_nTrackCounts{};
    std::array<int, ClassCount> m_nLastWithClips{-1, -1, -1, -1};
    int m_nActivePage = 0;
};
