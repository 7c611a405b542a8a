#include "editing/rules/ClipPropertiesEdit.h"

#include "editing/rules/ClipOperations.h"
#include "editing/rules/ClipRoom.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/ScrollHelpers.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace ClipPropertiesEdit {

namespace {

constexpr quint32 kAlphaStream = 0x1;
constexpr quint32 kVideoStream = 0x2;
constexpr quint32 kAudioStream = 0x4;
constexpr quint32 kMovie = 0x10000;
constexpr quint32 kLive = 0x20000;

double Value(const QString& text) { return ParseTimeText(text); }
// A field's time on the frame its text shows.
double FrameOf(const QString& text) { return FrameOfTimeText(ParseTimeText(text)); }

struct Position
{
    double start = 0.0;
    double duration = 0.0;
    double inPoint = 0.0;
};

// How a position that does not fit its room is brought into it.
enum class Fit {
    TrimFront, // audio and video: a start before the room moves up, the frames stay where they were
    KeepDuration, // moving titles: the clip moves as a whole, or stays
    MoveThenCut,  // single images and slide shows: moves as a whole, cut where it still does not fit
};

// The partners that follow the clip: each once, and only those still in the project.
std::vector<CFilm*> FollowingPartners(const CStrovanderDoc& doc, const CFilm& clip)
{
    std::vector<CFilm*> partners;
    for (CFilm* partner : clip.GetLinks()) {
        if (partner != &clip && std::find(partners.begin(), partners.end(), partner) == partners.end()
            && ClipOperations::FindTrackOfClip(doc, partner))
            partners.push_back(partner);
    }
    return partners;
}

// The room that every one of the clips leaves around its own span on its own track, passing over
// the others (they move along); none when one is not in the project or two share a track (they
// would land on each other). The dialog's fields are bounded by it and OK is held to it, so the
// two never disagree.
std::optional<ClipRoom::Span> RoomOfAll(const CStrovanderDoc& doc, const std::vector<const CFilm*>& clips)
{
    std::vector<const CTrack*> tracks;
    ClipRoom::Span all{0.0, kMaxTimeMs};
    for (const CFilm* clip : clips) {
        const CTrack* track = ClipOperations::FindTrackOfClip(doc, clip);
        if (!track || std::find(tracks.begin(), tracks.end(), track) != tracks.end())
            return std::nullopt;
        tracks.push_back(track);
        const ClipRoom::Span room =
            ClipRoom::GetRoomAroundSpan(*track, clip->m_dStart, clip->GetEnd(), clips, kMaxTimeMs);
        all.lo = std::max(all.lo, room.lo);
        all.limit = std::min(all.limit, room.limit);
    }
    return all;
}

// The position every mover can take, or none.
std::optional<Position> PlanPosition(const CStrovanderDoc& doc, const std::vector<CFilm*>& movers, Position wanted,
                                     Fit fit)
{
    if (!std::isfinite(wanted.start) || !std::isfinite(wanted.duration) || !std::isfinite(wanted.inPoint))
        return std::nullopt;
    const std::optional<ClipRoom::Span> room = RoomOfAll(doc, {movers.begin(), movers.end()});
    if (!room)
        return std::nullopt;
    const double lo = room->lo;
    const double limit = room->limit;

    Position p = wanted;
    switch (fit) {
    case Fit::TrimFront:
        if (p.start < lo) {
            const double shortfall = lo - p.start;
            p.start = lo;
            p.duration -= shortfall;
            p.inPoint += shortfall;
        }
        p.duration = std::min(p.duration, limit - p.start);
        break;
    case Fit::KeepDuration:
    case Fit::MoveThenCut:
        p.start = std::max(p.start, lo);
        if (p.start + p.duration > limit)
            p.start = std::max(lo, limit - p.duration);
        if (p.start + p.duration > limit) {
            if (fit == Fit::KeepDuration)
                return std::nullopt;
            p.duration = limit - p.start;
        }
        break;
    }
    if (!(p.duration > 0.0) || p.start < 0.0 || p.inPoint < 0.0)
        return std::nullopt;
    // The room was measured around each mover's span; check the new spans themselves.
    for (const CFilm* mover : movers) {
        if (ClipOperations::FindTrackOfClip(doc, mover)->OverlapsSpan(p.start, p.start + p.duration, mover))
            return std::nullopt;
    }
    return p;
}

// Every mover off its track, to the position, back on; all or nothing.
bool MoveAll(const CStrovanderDoc& doc, const std::vector<CFilm*>& movers, const Position& p, bool writeInPoint)
{
    struct Taken
    {
        CTrack* track = nullptr;
        CFilm* clip = nullptr;
        std::unique_ptr<CFilm> owned; // while the clip is off its track
        Position old;
    };
    std::vector<Taken> taken;
    for (CFilm* mover : movers) {
        if (CTrack* track = ClipOperations::FindTrackOfClip(doc, mover))
            taken.push_back({track, mover, nullptr, {mover->m_dStart, mover->m_dDuration, mover->m_dInPoint}});
    }
    for (Taken& t : taken)
        t.owned = t.track->RemoveClip(t.clip);
    std::size_t placed = 0;
    for (; placed < taken.size(); ++placed) {
        Taken& t = taken[placed];
        t.clip->m_dStart = p.start;
        t.clip->m_dDuration = p.duration;
        if (writeInPoint)
            t.clip->m_dInPoint = p.inPoint;
        if (!t.track->InsertClipSorted(std::move(t.owned)))
            break; // refused: the clip is still ours
    }
    if (placed == taken.size())
        return true;
    // The plan checked every span, so this is not reached; were it, everything goes back.
    for (std::size_t i = 0; i < placed; ++i)
        taken[i].owned = taken[i].track->RemoveClip(taken[i].clip);
    for (Taken& t : taken) {
        t.clip->m_dStart = t.old.start;
        t.clip->m_dDuration = t.old.duration;
        t.clip->m_dInPoint = t.old.inPoint;
        t.track->InsertClipSorted(std::move(t.owned));
    }
    return false;
}

} // namespace

ClipDialogKind ChooseDialog(const CFilm& clip)
{
    const quint32 flags = clip.m_nFlags;
    if (flags & kLive)
        return ClipDialogKind::None;
    if (flags & kAudioStream)
        return ClipDialogKind::Audio;
    if (flags & kAlphaStream)
        return ClipDialogKind::Video;
    if ((flags & kVideoStream) && (flags & kMovie))
        return ClipDialogKind::Video;
    const CTrack* track = clip.GetTrack();
    if (!(flags & kVideoStream) || !track)
        return ClipDialogKind::None;
    if (track->GetSubKind() == CTrack::kSubMovingTitle)
        return ClipDialogKind::MovableTitle;
    if (track->GetSubKind() == CTrack::kSubSlideTitle)
        return ClipDialogKind::SlideShow;
    if (track->IsVideoGroup())
        return ClipDialogKind::Image;
    return ClipDialogKind::None;
}

QString TitleSpeedText(double pixelsPerField)
{
    return QString::asprintf("%5.2f pixel / second", TitleSpeedToPixelsPerSecond(pixelsPerField));
}

QString DirectionText(int direction)
{
    static const char* const texts[] = {"To Left", "To Right", "To Up", "To Down"};
    return direction >= 0 && direction < 4 ? QString::fromLatin1(texts[direction]) : QString();
}

QString PrecisionText(int precision)
{
    static const char* const texts[] = {"Lowest Precision", "Low Precision", "High Precision", "Highest  Precision"};
    return precision >= 0 && precision < 4 ? QString::fromLatin1(texts[precision]) : QString();
}

ClipPropertyValues Fill(const CStrovanderDoc& doc, const CFilm& clip, const TimeLineWindow& window)
{
    ClipPropertyValues v;
    v.kind = ChooseDialog(clip);
    v.name = clip.m_strName;
    v.file = clip.m_pSrc ? clip.m_pSrc->m_strPath : QString();
    v.selectionNames = doc.m_selectionNames;
    v.selection = clip.m_bSelected ? 1 : 0;
    const bool linked = !clip.GetLinks().empty();
    v.linkNames = doc.m_linkNames.mid(0, linked ? 2 : 1);
    v.link = linked ? 1 : 0;

    ClipTimeTexts& t = v.times;
    t.in = FormatTimeText(clip.m_dInPoint);
    t.out = FormatTimeText(clip.m_dInPoint + clip.m_dDuration);
    t.start = FormatTimeText(clip.m_dStart);
    t.stop = FormatTimeText(clip.GetEnd());
    t.source = FormatTimeText(clip.m_dSourceLength);
    t.size = FormatTimeText(clip.m_dDuration);
    t.fadeIn = FormatTimeText(clip.m_dFadeIn);
    t.fadeOut = FormatTimeText(clip.m_dFadeOut);
    v.volume = ClipFieldRules::LevelToPercent(clip.m_dLevel);
    v.useTrackFadeIn = clip.m_bFadeInFromTrack;
    v.useTrackFadeOut = clip.m_bFadeOutFromTrack;

    ClipFieldBounds& b = v.bounds;
    b.frame = g_dFrameDelta;
    b.window = window;
    const ClipRoom::NeighbourBounds neighbours = ClipRoom::GetNeighbourBounds(clip);
    b.minStart = neighbours.minStart;
    b.maxStop = neighbours.maxStop;
    const ClipRoom::FreeRange free = ClipRoom::GetFreeRangeAroundClip(clip, doc.m_dProjectSize);
    b.lowestStart = free.lo;
    // The highest start is kept as the time no stop may pass, so that it holds for whatever
    // duration the dialog gives the clip: the next clip's start or the project's end.
    b.endLimit = free.hi + clip.m_dDuration;
    if ((v.kind == ClipDialogKind::Audio || v.kind == ClipDialogKind::Video) && linked) {
        std::vector<const CFilm*> clips{&clip};
        for (const CFilm* partner : FollowingPartners(doc, clip))
            clips.push_back(partner);
        const std::optional<ClipRoom::Span> room = RoomOfAll(doc, clips);
        if (room && room->lo <= clip.m_dStart && clip.GetEnd() <= room->limit) {
            b.linkedMinStart = CeilToFrame(room->lo);
            b.linkedMaxStop = FloorToFrame(room->limit);
        } else {
            // OK could not move them together; what the fields show is what stays.
            b.positionFixed = true;
            b.fixedIn = clip.m_dInPoint;
            b.fixedStart = clip.m_dStart;
            b.fixedSize = clip.m_dDuration;
        }
    }

    if (const CTrack* track = clip.GetTrack()) {
        v.speed = TitleSpeedText(track->m_dSpeed);
        v.direction = DirectionText(track->m_nDirection);
        v.precision = PrecisionText(track->m_nPrecision);
    }
    return v;
}

ApplyResult Apply(CStrovanderDoc& doc, CFilm& clip, const ClipPropertyValues& values, const TimeLineWindow& window)
{
    ApplyResult result;
    if (!ClipOperations::FindTrackOfClip(doc, &clip) || values.kind == ClipDialogKind::None
        || values.kind != ChooseDialog(clip))
        return result;
    const ClipDialogKind kind = values.kind;
    const bool audioOrVideo = kind == ClipDialogKind::Audio || kind == ClipDialogKind::Video;
    const ClipTimeTexts& t = values.times;

    // ---- plan
    Position wanted{FrameOf(t.start), clip.m_dDuration, clip.m_dInPoint};
    Fit fit = Fit::MoveThenCut;
    switch (kind) {
    case ClipDialogKind::Audio:
    case ClipDialogKind::Video:
        wanted.duration = FrameOf(t.size);
        wanted.inPoint = FrameOf(t.in);
        fit = Fit::TrimFront;
        break;
    case ClipDialogKind::MovableTitle: fit = Fit::KeepDuration; break;
    case ClipDialogKind::SlideShow:
    case ClipDialogKind::Image: wanted.duration = FrameOf(t.size); break;
    case ClipDialogKind::None: break;
    }
    const bool unlink = audioOrVideo && values.link == 0;
    std::vector<CFilm*> movers{&clip};
    if (audioOrVideo && !unlink) {
        for (CFilm* partner : FollowingPartners(doc, clip))
            movers.push_back(partner);
    }
    // Linked clips that cannot move together were offered no position to change.
    const bool positionFixed = audioOrVideo && !unlink && values.bounds.positionFixed;
    const std::optional<Position> position =
        positionFixed ? std::nullopt : PlanPosition(doc, movers, wanted, fit);

    // ---- change
    result.applied = true;
    result.positionKept = !position;
    if (position && !MoveAll(doc, movers, *position, audioOrVideo))
        result.positionKept = true;
    clip.m_bSelected = values.selection != 0;
    clip.m_strName = values.name;
    if (kind == ClipDialogKind::Audio && values.volumeEdited)
        clip.m_dLevel = ClipFieldRules::PercentToLevel(values.volume);
    if (kind == ClipDialogKind::Audio || kind == ClipDialogKind::SlideShow) {
        clip.m_dFadeIn = Value(t.fadeIn);
        clip.m_dFadeOut = Value(t.fadeOut);
        clip.m_bFadeInFromTrack = values.useTrackFadeIn;
        clip.m_bFadeOutFromTrack = values.useTrackFadeOut;
        // The dialog keeps the fades inside the duration it shows; a duration the room cut short
        // takes them along.
        if (position && position->duration < wanted.duration) {
            clip.LimitFadeOut(window);
            clip.LimitFadeIn(window);
        }
    }
    if (audioOrVideo) {
        if (clip.GetEnd() > doc.m_dProjectSize) {
            doc.m_dProjectSize = clip.GetEnd();
            SetNavigationScrollRange(doc.m_dProjectSize);
            result.projectLengthened = true;
        }
        if (unlink)
            clip.Unlink();
        for (std::size_t i = 1; i < movers.size(); ++i) {
            CFilm* partner = movers[i];
            partner->m_bSelected = clip.m_bSelected;
            // A partner's fades stay inside its new duration (on the tracks whose fades are drawn).
            partner->LimitFadeOut(window);
            partner->LimitFadeIn(window);
        }
    }
    doc.MarkModified();
    return result;
}

} // namespace ClipPropertiesEdit
