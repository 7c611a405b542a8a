#pragma once
// One clip: a stretch of one stream of a source placed at a time on one track.
//
// A track owns its clips. A clip observes its source, its track and the clips placed together with
// it ("linked" clips); links are always two-way and a clip leaves its partners' lists when it is
// destroyed, so no partner keeps a pointer to a freed clip.
#include "model/project/TimeBase.h"

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

class CSrc;
class CTrack;

// Final: Renew remakes a clip in place as a CFilm.
class CFilm final
{
public:
    // Default state of a clip read from a project or made as a placeholder: no source, no track,
    // no links, save number -1.
    CFilm() = default;
    // A clip of the whole source: source length and duration = the source's duration, in-point 0,
    // flags 0. Start, fades, level and name are the caller's. The source's use count is not touched.
    explicit CFilm(CSrc* source);
    // Copies every value, the source and the track; never the links (the copy has none) nor the undo
    // key (the copy gets its own); save number -1.
    CFilm(const CFilm& other);
    CFilm& operator=(const CFilm&) = delete;
    // Leaves every partner's link list (see Unlink).
    ~CFilm();

    double GetEnd() const { return m_dStart + m_dDuration; }
    // The start, less the track's title lead time on a moving-title track.
    double GetDisplayStart() const;
    // Rectangle of the clip in its track's window: x from TimeToPixel(display start) - 1 to
    // TimeToPixel(end) + 1 (exclusive), y over the track's lane. Empty without a track.
    QRect GetClipRect() const;
    // Repaints the clip (or every linked clip) in its track's window; nothing without one.
    void Invalidate() const;
    void InvalidateLinked() const;
    void SelectLinked();

    // Links. LinkWith adds the pair both ways (never twice, never to itself).
    const std::vector<CFilm*>& GetLinks() const { return m_links; }
    bool IsLinkedWith(const CFilm* other) const;
    void LinkWith(CFilm* other);
    void UnlinkFrom(CFilm* other);
    // Removes this clip from every partner's list, then empties its own.
    void Unlink();
    // Leaves every partner and becomes a clip just made (as CFilm(): a new undo key, no source,
    // track, name or links), keeping only the room of its link list: a project read into the
    // clips of the one it replaces then allocates and frees none of them.
    void Renew();
    // Many links at once, in time that grows with their number only (a project file can hold a
    // clip with thousands of partners): each clip's partners are appended to its list in the order
    // given, skipping none, itself and clips already in its list; then every partner that does not
    // list its clip yet gets the clip appended, so that links stay two-way. A list names its clip
    // (none: skipped) and its partners as a stretch of partners.
    struct PartnerList
    {
        CFilm* clip = nullptr;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    static void LinkMany(std::span<const PartnerList> lists, std::span<CFilm* const> partners);

    // Asks for the clip's memory without waiting for it. Every clip is a heap object of its own,
    // so a walk over many of them waits on the memory for each one unless it asks for the clip
    // kPrefetchAhead places ahead (PrefetchAhead, for a walk over a list of clips).
    static constexpr std::size_t kPrefetchAhead = 8;
    void Prefetch() const
    {
        const char* bytes = reinterpret_cast<const char*>(this);
        for (std::size_t at = 0; at < sizeof(CFilm); at += 64)
            __builtin_prefetch(bytes + at);
    }
    template <typename Clips>
    static void PrefetchAhead(const Clips& clips, std::size_t i, std::size_t distance = kPrefetchAhead)
    {
        if (i + distance < clips.size())
            (*clips[i + distance]).Prefetch();
    }

    CTrack* GetTrack() const { return m_pTrack; }
    // The track that holds the clip (CTrack::InsertClipSorted sets it), or for a clipboard clip the
    // track it came from, which the project state keeps pointing at one of its own tracks.
    void SetTrack(CTrack* track) { m_pTrack = track; }

    // Height in pixels of the level line above the lower edge of a lane of height h.
    int GetLevelOffset(int laneHeight) const;

    // Lands start and duration (and a movie's in-point) on the frame grid without moving the
    // source frame shown at a time-line position.
    void AlignToFrames();
    void AlignLinkedToFrames();
    // A fade longer than the duration becomes 0; one equal to it stays.
    void DropOversizedFades();
    // Keep fade-in + fade-out within the duration on audio and slide-show tracks; other tracks are
    // left alone. The window gives the scale for the three-pixel minimum.
    void LimitFadeIn(const TimeLineWindow& window);
    void LimitFadeOut(const TimeLineWindow& window);

    // Values. Start and duration of a clip that lies on a track change only through CTrack::MoveClip,
    // or while the clip is off its track (CTrack::RemoveClip), so that the track stays sorted.
    CSrc* m_pSrc = nullptr;      // never owned
    QString m_strName;
    double m_dSourceLength = 0.0; // ms, the source stream's length when the clip was made
    double m_dStart = 0.0;        // ms on the time line
    double m_dDuration = 0.0;     // ms on the time line
    double m_dInPoint = 0.0;      // ms into the source
    double m_dFadeIn = 0.0;       // ms
    double m_dFadeOut = 0.0;      // ms
    double m_dLevel = 1.0;        // 0.0 to 1.0; times the track's volume on audio tracks
    quint32 m_nFlags = 0;         // the one stream bit played (1, 2 or 4) with the source's 0x10000 and 0x20000
    bool m_bFadeInFromTrack = false;  // the fade-in is the track's fade-in (audio tracks)
    bool m_bFadeOutFromTrack = false; // likewise the fade-out
    bool m_bSelected = false;     // beside the other flags, where it takes no room of its own
    int m_nSaveNumber = -1;       // clip number while saving and loading; scratch mark of Paste

    // Names the clip to the undo history from one snapshot to the next: every clip made or copied
    // gets a key of its own; a clip restored from a snapshot takes the key it had there.
    quint64 GetUndoKey() const { return m_nUndoKey; }

private:
    friend class CUndoSnapshot;
    static quint64 NextUndoKey();
    // Every change of the link list gives it a new stamp, so the undo history can tell an unchanged
    // list without visiting the partners (a partner that goes leaves the list, which changes it).
    void LinksChanged() { m_nLinkStamp = NextUndoKey(); }
    // Takes this clip out of every partner's list; its own list stays as it is.
    void LeavePartners();

    CTrack* m_pTrack = nullptr;
    std::vector<CFilm*> m_links;
    quint64 m_nUndoKey = NextUndoKey();
    quint64 m_nLinkStamp = 0; // 0: never linked
};
