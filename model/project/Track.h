#pragma once
// One lane of the time line: its kind, its settings and its clips, kept sorted by start and free of
// overlaps.
//
// The track owns its clips. Every clip enters through InsertClipSorted, which refuses a clip that
// would overlap another; RemoveClip hands a clip back to the caller with its links intact.
#include "model/project/Film.h"
#include "model/project/TimeBase.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class CArchiveReader;
class CArchiveWriter;
class CSrc;
class ITracksWindow;

// One of the two thumbnail image formats (24 bits per pixel, bottom-up, no compression).
struct ThumbnailFormat
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    int rowBytes = 0;  // width * 3, padded to 4 bytes
    int imageSize = 0; // rowBytes * height
};

class CTrack
{
public:
    // Kind values: one group bit and one sub-kind bit.
    static constexpr quint32 kGroupVideo = 0x10000;
    static constexpr quint32 kGroupAudio = 0x20000;
    static constexpr quint32 kGroupTitle = 0x40000;
    static constexpr quint32 kGroupMask = 0x70000;
    static constexpr quint32 kSubVideo = 1;
    static constexpr quint32 kSubAlphaVideo = 2;
    static constexpr quint32 kSubBVideo = 4;
    static constexpr quint32 kSubAudio = 8;
    static constexpr quint32 kSubMovingTitle = 16;
    static constexpr quint32 kSubSlideTitle = 32;
    static constexpr quint32 kVideo = kGroupVideo | kSubVideo;             // 0x10001
    static constexpr quint32 kAlphaVideo = kGroupVideo | kSubAlphaVideo;   // 0x10002
    static constexpr quint32 kBVideo = kGroupVideo | kSubBVideo;           // 0x10004
    static constexpr quint32 kAudio = kGroupAudio | kSubAudio;             // 0x20008
    static constexpr quint32 kMovingTitle = kGroupTitle | kSubMovingTitle; // 0x40010
    static constexpr quint32 kSlideTitle = kGroupTitle | kSubSlideTitle;   // 0x40020

    // States.
    static constexpr int kStateNormal = 1;
    static constexpr int kStateSolo = 2;
    static constexpr int kStateMute = 3;

    // Lane heights.
    static constexpr int kHeightSmall = 24;
    static constexpr int kHeightMedium = 48;
    static constexpr int kHeightLarge = 96;

    // Header geometry: the state-button column, each of its two buttons, the kind icon.
    static constexpr int kStateButtonWidth = 30;
    static constexpr int kStateButtonHeight = 12;
    static constexpr int kIconWidth = 26;
    static constexpr int kIconHeight = 24;

    // An empty track for reading the registry form.
    CTrack();
    // State normal, shown, volume 1.0, everything else empty or 0. Height is snapped to 24, 48 or 96.
    CTrack(quint32 kind, int height);
    ~CTrack();
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    // A copy of every setting (outline cleared) and of every clip, the copies on the new track. Links
    // between clips of this track are carried over to their copies; links to clips of other tracks
    // are not (a whole project state copy, CProjectState::Clone, keeps those too).
    std::unique_ptr<CTrack> Clone() const;
    // The settings part of the copy, without clips.
    std::unique_ptr<CTrack> CloneSettings() const;

    // Registry form (the "Track_%d" value): settings only, never clips. Reading never throws: it
    // returns false, with the track unchanged, when the data ends early or the kind is none of the
    // six; a height snaps to 24/48/96, and other values out of their range (state, direction,
    // precision, region, a speed, fade or volume that is no usable number) take a safe value.
    // Writing to a device may throw CArchiveException (WriteFailed).
    void Serialize(CArchiveWriter& ar) const;
    bool Serialize(CArchiveReader& ar);
    QByteArray ToRegistryForm() const;
    bool FromRegistryForm(const QByteArray& data);

    // Kind.
    quint32 GetKind() const { return m_nKind; }
    // For readers of the project file; the colours and icon follow with UpdateColors and LoadKindIcon.
    void SetKind(quint32 kind) { m_nKind = kind; }
    // One of the six kinds above.
    static bool IsValidKind(quint32 kind);
    quint32 GetGroup() const { return m_nKind & kGroupMask; }
    quint32 GetSubKind() const { return m_nKind & 0xFF; }
    bool IsVideoGroup() const { return GetGroup() == kGroupVideo; }
    bool IsAudio() const { return (m_nKind & kSubAudio) != 0; }
    bool IsTitleGroup() const { return GetGroup() == kGroupTitle; }
    bool IsMovingTitle() const { return (m_nKind & kSubMovingTitle) != 0; }
    bool IsSlideTitle() const { return (m_nKind & kSubSlideTitle) != 0; }
    QString GetGroupName() const; // "Video Tracks", "Audio Tracks", "Title Tracks"
    bool CanAcceptSourceKind(quint32 sourceKind) const;

    // Height: always one of 24, 48, 96 (other values snap to the nearest).
    int GetHeight() const { return m_nHeight; }
    void SetHeight(int height) { m_nHeight = SnapHeight(height); }
    static int SnapHeight(int height);

    // Clips, sorted by start.
    const std::vector<std::unique_ptr<CFilm>>& GetClips() const { return m_clips; }
    int GetClipCount() const { return static_cast<int>(m_clips.size()); }
    CFilm* GetClip(int index) const;
    // Index of the clip on this track, or -1.
    int FindClipIndex(const CFilm* clip) const;
    bool HasClip(const CFilm* clip) const { return FindClipIndex(clip) >= 0; }
    // Index of the first clip that ends after ms (for painting from the left edge of a view);
    // GetClipCount() when there is none.
    int FindFirstClipEndingAfter(double ms) const;

    // Inserts before the first clip whose start is greater than or equal to the new clip's start
    // (binary search) and sets the clip's track. Refuses, leaving the clip with the caller, a clip
    // with a start or duration that is not a finite number, a negative duration, or a span that
    // overlaps a clip of this track. Returns the inserted clip, or nullptr when refused.
    CFilm* InsertClipSorted(std::unique_ptr<CFilm>&& clip);
    // Room for that many clips in all, so that a reader entering them one by one moves none.
    void ReserveClips(std::size_t count);
    // Takes the clip off the track and gives it to the caller; its links and track pointer stay.
    std::unique_ptr<CFilm> RemoveClip(CFilm* clip);
    // Unlinks and destroys the clip; false when it is not on this track.
    bool DeleteClip(CFilm* clip);
    // Destroys every clip (each leaves its partners' lists).
    void DeleteAllClips();
    // Takes every clip off the track and hands them over in track order, links and track pointers
    // intact.
    std::vector<std::unique_ptr<CFilm>> TakeAllClips();
    // Moves a clip of this track to a new start, keeping the order; refused (false, nothing
    // changed) when the clip would overlap another clip or the start is not finite.
    bool MoveClip(CFilm* clip, double newStart);

    // Batch forms for drags that move many clips at once, each costing one pass at most.
    // Whether the listed clips of this track (each once, any order) can move by one common offset
    // in place: every one is on the track, every new start is a finite number, and afterwards the
    // track is still sorted and free of overlaps. Checked where a moved clip meets one that stays.
    bool CanOffsetClips(const std::vector<CFilm*>& clips, double offset) const;
    // Moves them so (the order of the track does not change); refused, with nothing changed, when
    // CanOffsetClips is false.
    bool OffsetClips(const std::vector<CFilm*>& clips, double offset);
    // Takes the listed clips off the track in one pass and hands them over in track order, links and
    // track pointers intact; listed clips that are not on the track are skipped.
    std::vector<std::unique_ptr<CFilm>> TakeClips(const std::vector<CFilm*>& clips);
    // Merges clips into the track in one pass; each clip's track becomes this one. Refused, leaving
    // every clip in the vector (sorted by start), when one has a span that InsertClipSorted would
    // refuse, two of them overlap, or one overlaps a clip of the track.
    bool InsertClipsSorted(std::vector<std::unique_ptr<CFilm>>& clips);

    // TRUE when some clip c has c.start < clip end and c end > clip start (touching clips do not
    // overlap). The clip itself is not skipped.
    bool OverlapsAnyClip(const CFilm& clip) const;
    // The same for a span, skipping one clip (for a clip that is on this track).
    bool OverlapsSpan(double start, double end, const CFilm* except = nullptr) const;

    double GetDefaultClipDuration(const CSrc& source);
    // Moving titles: time per pixel of motion (-1.0 on other tracks; a speed of 0 becomes 0.01),
    // lead time before a clip's start (-1.0 on other tracks), pixels travelled.
    double GetTitleTimePerPixel();
    double GetTitleLeadTime();
    int GetTitleTravelExtent() const;
    // The lead time where a moving-title track has one, else 0; a const form for drawing and tests.
    double GetLeadTimeOrZero() const;

    bool IsAudible(bool anyTrackSolo) const;

    // Colours, pen and brush of the kind; kind icon.
    void UpdateColors();
    void LoadKindIcon();
    QColor GetPenColor() const { return m_penColor; }
    QColor GetBrushColor() const { return m_brushColor; }
    const QPen& GetPen() const { return m_pen; }
    const QBrush& GetBrush() const { return m_brush; }
    int GetKindIconId() const { return m_nKindIconId; }
    const QImage& GetKindIcon() const { return m_kindIcon; }

    // The outline of a clip being placed, in the track's window.
    void UpdateClipPolygon(double startMs, double endMs);
    QRect GetClipPolygonBounds() const; // exclusive right and bottom
    void ClearOutline();

    // The pane that shows the track (not owned), for pixel conversions and repaints.
    ITracksWindow* GetWindow() const { return m_pWindow; }
    void SetWindow(ITracksWindow* window) { m_pWindow = window; }
    // The window's scale, or an empty scale without a window.
    TimeLineWindow GetTimeLine() const;
    // Repaints a rectangle in the track's window; nothing without one.
    void InvalidateRect(const QRect& rect, bool erase) const;

    // Thumbnail formats of the lane drawing: 64 by 48 and 32 by 24.
    void InitThumbnailHeaders();
    const ThumbnailFormat& GetLargeThumbnailFormat() const { return m_thumbLarge; }
    const ThumbnailFormat& GetSmallThumbnailFormat() const { return m_thumbSmall; }
    // 64 by 48 to 32 by 24, each output channel the integer mean of its 2 by 2 block; the output is
    // cleared first; nothing when a buffer is missing.
    static void HalveThumbnail(const quint8* source64x48, quint8* output32x24);

    // Settings.
    int m_nState = kStateNormal;
    QString m_strName;
    bool m_bShown = true;
    bool m_bOutlineShown = false;
    QPoint m_outline[4];          // top-left, top-right, bottom-right, bottom-left
    int m_nLaneTop = 0;           // set by CProjectState::LayoutTracks
    int m_nLaneBottom = 0;
    int m_nDirection = 0;         // moving titles: 0 left, 1 right, 2 up, 3 down
    int m_nPrecision = 0;         // moving titles: 0 to 3
    int m_nTitleX = 0;            // title region on the output frame, pixels
    int m_nTitleY = 0;
    int m_nTitleHeight = 0;
    int m_nTitleWidth = 0;
    double m_dSpeed = 0.0;        // moving titles, pixels per field
    int m_nNumber = -1;           // while saving and loading a project
    quint32 m_nReservedNumber = 0; // kept only for the registry form
    QString m_strReservedText;
    double m_dFadeIn = 0.0;       // audio: default fades of clips that follow the track
    double m_dFadeOut = 0.0;
    double m_dVolume = 1.0;       // audio: factor on every clip level
    int m_nButtonWidth = kStateButtonWidth;
    int m_nButtonHeight = kStateButtonHeight;
    QSize m_iconSize{kIconWidth, kIconHeight};
    // Header lamp colours: mute off, mute on, solo off, solo on (0x00BBGGRR as stored).
    quint32 m_crMuteOff = 0xFFA8A8;
    quint32 m_crMuteOn = 0xFF0000;
    quint32 m_crSoloOff = 0x8080FF;
    quint32 m_crSoloOn = 0x0000FF;

    // Names the track to the undo history from one snapshot to the next (as CFilm::GetUndoKey).
    quint64 GetUndoKey() const { return m_nUndoKey; }

private:
    friend class CProjectState;
    friend class CUndoSnapshot;
    static quint64 NextUndoKey();

    // Copies every setting of other except the clips; the outline is cleared.
    void CopySettingsFrom(const CTrack& other);
    // Appends copies of other's clips (other is sorted and overlap-free, so no check is needed);
    // links are not copied.
    void AppendClipCopiesFrom(const CTrack& other);
    // Position where a clip starting at ms goes: the first clip whose start >= ms.
    int LowerBound(double ms) const;

    quint32 m_nKind = 0;
    int m_nHeight = kHeightSmall;
    std::vector<std::unique_ptr<CFilm>> m_clips;
    ITracksWindow* m_pWindow = nullptr;
    QColor m_penColor;
    QColor m_brushColor;
    QPen m_pen;
    QBrush m_brush;
    int m_nKindIconId = 151;
    QImage m_kindIcon;
    ThumbnailFormat m_thumbLarge;
    ThumbnailFormat m_thumbSmall;
    quint64 m_nUndoKey = NextUndoKey();
};
