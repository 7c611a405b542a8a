/*
 * Keeps one time-line lane: its kind and settings, its registry form, and its clips in a vector
 * sorted by start with no two overlapping. Every clip lookup starts from LowerBound's binary
 * search over m_clips, and every insert or move checks OverlapsSpan before touching the vector. A
 * clip of no length may share its start with a longer one, so the searches that walk backwards
 * step past such clips until they reach one of some length. Reading the registry form fills a
 * scratch track and copies the values over only after every value has been read. Moving-title
 * timing, kind colours and icon, the placement outline and thumbnail halving work from the same
 * settings.
 */
#include "model/project/Track.h"

#include "model/project/ClipDurations.h"
#include "model/project/ColorSettings.h"
#include "model/project/DrawingResources.h"
#include "model/project/Src.h"
#include "model/project/TracksWindow.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

namespace {

// The slowest usable motion: a stored speed of 0 (or one that is not a positive number) would
// divide by zero.
constexpr double kFallbackSpeed = 0.01;

// NaN, infinities, zero and negative speeds all become 0.01. The const GetLeadTimeOrZero uses this
// because it cannot store the fallback the way GetTitleTimePerPixel does.
double UsableSpeed(double speed) { return std::isfinite(speed) && speed > 0.0 ? speed : kFallbackSpeed; }

// The kind icon of that bitmap number, with pure green (its transparent colour) made clear; a null
// image when there is no such bitmap. Each is read once: an open makes every track anew, and
// reading a picture (or finding none) costs more than the rest of making a track.
QImage KindIcon(int id)
{
    // The lock keeps the static cache consistent if tracks are made on more than one thread at
    // once.
    static std::mutex mutex;
    static std::map<int, QImage> icons;
    const std::lock_guard lock(mutex);
    // On a first request this inserts an empty image. A bitmap that fails to load leaves that
    // empty entry in place, so later calls return the null image at once and never try the file
    // again.
    const auto [found, fresh] = icons.try_emplace(id);
    if (!fresh)
        return found->second;
    QImage image(QStringLiteral(":/bitmaps/%1.bmp").arg(id));
    if (image.isNull())
        return QImage();
    // ARGB32 makes each pixel one QRgb word with an alpha byte, which the scan-line cast below
    // depends on.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is masked off before comparing with pure green; the value 0 written in its
            // place is fully transparent black.
            if ((line[x] & 0x00FFFFFF) == 0x0000FF00)
                line[x] = 0;
        }
    }
    found->second = image;
    return image;
}

} // namespace

quint64 CTrack::NextUndoKey()
{
    // Relaxed ordering is enough because the keys only have to differ. The first key is 1, so no
    // track ever gets key 0.
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Kind 0 is none of the six valid kinds, and height 0 snaps to 24.
CTrack::CTrack() : CTrack(0, 0) {}

CTrack::CTrack(quint32 kind, int height) : m_nKind(kind), m_nHeight(SnapHeight(height))
{
    InitThumbnailHeaders();
}

CTrack::~CTrack() = default;

bool CTrack::IsValidKind(quint32 kind)
{
    switch (kind) {
    case kVideo:
    case kAlphaVideo:
    case kBVideo:
    case kAudio:
    case kMovingTitle:
    case kSlideTitle:
        return true;
    default:
        return false;
    }
}

// The thresholds are the midpoints 36 and 72. For example, 36 gives 24, 37 gives 48, 72 gives 48
// and 73 gives 96; zero and negative heights give 24.
int CTrack::SnapHeight(int height)
{
    if (height <= (kHeightSmall + kHeightMedium) / 2)
        return kHeightSmall;
    if (height <= (kHeightMedium + kHeightLarge) / 2)
        return kHeightMedium;
    return kHeightLarge;
}

// The clips and m_nUndoKey are not copied, so the copy keeps its own undo key and starts with
// whatever clips it already holds.
void CTrack::CopySettingsFrom(const CTrack& other)
{
    m_nKind = other.m_nKind;
    m_nHeight = other.m_nHeight;
    m_nState = other.m_nState;
    m_strName = other.m_strName;
    m_bShown = other.m_bShown;
    m_bOutlineShown = false;
    for (QPoint& point : m_outline)
        point = QPoint();
    m_nLaneTop = other.m_nLaneTop;
    m_nLaneBottom = other.m_nLaneBottom;
    m_nDirection = other.m_nDirection;
    m_nPrecision = other.m_nPrecision;
    m_nTitleX = other.m_nTitleX;
    m_nTitleY = other.m_nTitleY;
    m_nTitleHeight = other.m_nTitleHeight;
    m_nTitleWidth = other.m_nTitleWidth;
    m_dSpeed = other.m_dSpeed;
    m_nNumber = other.m_nNumber;
    m_nReservedNumber = other.m_nReservedNumber;
    m_strReservedText = other.m_strReservedText;
    m_dFadeIn = other.m_dFadeIn;
    m_dFadeOut = other.m_dFadeOut;
    m_dVolume = other.m_dVolume;
    m_nButtonWidth = other.m_nButtonWidth;
    m_nButtonHeight = other.m_nButtonHeight;
    m_iconSize = other.m_iconSize;
    m_crMuteOff = other.m_crMuteOff;
    m_crMuteOn = other.m_crMuteOn;
    m_crSoloOff = other.m_crSoloOff;
    m_crSoloOn = other.m_crSoloOn;
    m_pWindow = other.m_pWindow;
    // Pen, brush and icon are shared values in Qt: copying them gives what making them anew from the
    // same kind and colours would give, without reloading the icon for every snapshot.
    m_penColor = other.m_penColor;
    m_brushColor = other.m_brushColor;
    m_pen = other.m_pen;
    m_brush = other.m_brush;
    m_nKindIconId = other.m_nKindIconId;
    m_kindIcon = other.m_kindIcon;
    m_thumbLarge = other.m_thumbLarge;
    m_thumbSmall = other.m_thumbSmall;
}

// The copies go on in source order, so copy i here matches clip i of other. SetTrack points each
// copy at this track rather than at other.
void CTrack::AppendClipCopiesFrom(const CTrack& other)
{
    m_clips.reserve(m_clips.size() + other.m_clips.size());
    for (const auto& clip : other.m_clips) {
        auto copy = std::make_unique<CFilm>(*clip);
        copy->SetTrack(this);
        m_clips.push_back(std::move(copy));
    }
}

std::unique_ptr<CTrack> CTrack::CloneSettings() const
{
    auto copy = std::make_unique<CTrack>();
    copy->CopySettingsFrom(*this);
    return copy;
}

std::unique_ptr<CTrack> CTrack::Clone() const
{
    std::unique_ptr<CTrack> copy = CloneSettings();
    copy->AppendClipCopiesFrom(*this);
    // Links between clips of this track join their copies; the copies sit at the same indices.
    for (std::size_t i = 0; i < m_clips.size(); ++i) {
        // Only partners on this same track are joined. Their index j in the original is also the
        // index of their copy, because AppendClipCopiesFrom kept the order.
        for (const CFilm* partner : m_clips[i]->GetLinks()) {
            if (partner->GetTrack() != this)
                continue;
            const int j = FindClipIndex(partner);
            if (j >= 0)
                copy->m_clips[i]->LinkWith(copy->m_clips[static_cast<std::size_t>(j)].get());
        }
    }
    return copy;
}

// Serialize(CArchiveReader&) reads these values in exactly this order. Lane geometry, colours, the
// window, m_nNumber and the header button sizes are not written.
void CTrack::Serialize(CArchiveWriter& ar) const
{
    ar.WriteUInt32(m_nKind);
    ar.WriteInt32(m_nHeight);
    ar.WriteInt32(m_nState);
    ar.WriteString(m_strName);
    ar.WriteBool(m_bShown);
    ar.WriteInt32(m_nTitleX);
    ar.WriteInt32(m_nTitleY);
    ar.WriteInt32(m_nTitleHeight);
    ar.WriteInt32(m_nTitleWidth);
    ar.WriteDouble(m_dSpeed);
    ar.WriteInt32(m_nDirection);
    ar.WriteInt32(m_nPrecision);
    ar.WriteUInt32(m_nReservedNumber);
    ar.WriteString(m_strReservedText);
    ar.WriteDouble(m_dFadeIn);
    ar.WriteDouble(m_dFadeOut);
    ar.WriteDouble(m_dVolume);
}

namespace {

// Title regions lie on the output frame; anything outside a generous frame is damage.
int ReadRegionValue(CArchiveReader& ar) { return std::clamp(ar.ReadInt32(), 0, 65535); }

// A fade that is not finite reads as 0. Any other value is held to 0 through 24 hours, so -5 gives
// 0.
double ReadFade(CArchiveReader& ar)
{
    const double fade = ar.ReadDouble();
    return std::isfinite(fade) ? std::clamp(fade, 0.0, kMaxTimeMs) : 0.0;
}

} // namespace

// The scratch track is made with kind 0 and height 0; every value it keeps comes from the archive.
// The early return for a bad kind, like the catch, leaves this track untouched.
bool CTrack::Serialize(CArchiveReader& ar)
{
    // Read into a scratch track first, so that a short or damaged value changes nothing.
    CTrack read(0, 0);
    try {
        read.m_nKind = ar.ReadUInt32();
        if (!IsValidKind(read.m_nKind))
            return false;
        read.SetHeight(ar.ReadInt32());
        read.m_nState = ar.ReadInt32();
        // Only 1 (normal), 2 (solo) and 3 (mute) are valid; anything else reads as normal.
        if (read.m_nState < kStateNormal || read.m_nState > kStateMute)
            read.m_nState = kStateNormal;
        read.m_strName = ar.ReadString();
        read.m_bShown = ar.ReadBool();
        read.m_nTitleX = ReadRegionValue(ar);
        read.m_nTitleY = ReadRegionValue(ar);
        read.m_nTitleHeight = ReadRegionValue(ar);
        read.m_nTitleWidth = ReadRegionValue(ar);
        read.m_dSpeed = ar.ReadDouble();
        if (!(std::isfinite(read.m_dSpeed) && read.m_dSpeed >= 0.0))
            read.m_dSpeed = 0.0; // becomes the slowest motion when first used
        read.m_nDirection = ar.ReadInt32();
        if (read.m_nDirection < 0 || read.m_nDirection > 3)
            read.m_nDirection = 0;
        read.m_nPrecision = std::clamp(ar.ReadInt32(), 0, 3);
        read.m_nReservedNumber = ar.ReadUInt32();
        read.m_strReservedText = ar.ReadString();
        read.m_dFadeIn = ReadFade(ar);
        read.m_dFadeOut = ReadFade(ar);
        // A volume that is not finite becomes 1.0. The clamp then keeps it within 0 to 1, so 1.5
        // gives 1.0 and -0.2 gives 0.
        read.m_dVolume = ar.ReadDouble();
        if (!std::isfinite(read.m_dVolume))
            read.m_dVolume = 1.0;
        read.m_dVolume = std::clamp(read.m_dVolume, 0.0, 1.0);
    } catch (const CArchiveException&) {
        return false;
    }
    // Only the serialized fields are overwritten. Clips, the window, colours, pen, brush and icon
    // stay as they were, even when the kind has changed.
    m_nKind = read.m_nKind;
    m_nHeight = read.m_nHeight;
    m_nState = read.m_nState;
    m_strName = read.m_strName;
    m_bShown = read.m_bShown;
    m_nTitleX = read.m_nTitleX;
    m_nTitleY = read.m_nTitleY;
    m_nTitleHeight = read.m_nTitleHeight;
    m_nTitleWidth = read.m_nTitleWidth;
    m_dSpeed = read.m_dSpeed;
    m_nDirection = read.m_nDirection;
    m_nPrecision = read.m_nPrecision;
    m_nReservedNumber = read.m_nReservedNumber;
    m_strReservedText = read.m_strReservedText;
    m_dFadeIn = read.m_dFadeIn;
    m_dFadeOut = read.m_dFadeOut;
    m_dVolume = read.m_dVolume;
    return true;
}

QByteArray CTrack::ToRegistryForm() const
{
    CArchiveWriter ar;
    Serialize(ar);
    return ar.TakeBuffer();
}

// A short or damaged buffer gives false, because the reader's exception is caught inside
// Serialize.
bool CTrack::FromRegistryForm(const QByteArray& data)
{
    CArchiveReader ar(data);
    return Serialize(ar);
}

// A kind with neither the video nor the audio group bit, kind 0 included, is named "Title Tracks".
QString CTrack::GetGroupName() const
{
    switch (GetGroup()) {
    case kGroupVideo:
        return QStringLiteral("Video Tracks");
    case kGroupAudio:
        return QStringLiteral("Audio Tracks");
    default:
        return QStringLiteral("Title Tracks");
    }
}

// Live sources are refused on every track. Alpha-video tracks take alpha or plain video, other
// video tracks take plain video only, and title tracks take video sources that are not movies.
bool CTrack::CanAcceptSourceKind(quint32 sourceKind) const
{
    if (sourceKind & CSrc::kLive)
        return false;
    switch (GetGroup()) {
    case kGroupVideo:
        if (m_nKind & kSubAlphaVideo)
            return (sourceKind & (CSrc::kAlphaVideo | CSrc::kVideo)) != 0;
        return (sourceKind & CSrc::kVideo) != 0;
    case kGroupAudio:
        return (sourceKind & CSrc::kAudio) != 0;
    case kGroupTitle:
        return (sourceKind & CSrc::kVideo) != 0 && !(sourceKind & CSrc::kMovie);
    default:
        return false;
    }
}

// An index outside 0 to count-1 gives nullptr rather than undefined access.
CFilm* CTrack::GetClip(int index) const
{
    if (index < 0 || index >= GetClipCount())
        return nullptr;
    return m_clips[static_cast<std::size_t>(index)].get();
}

// The shortcut applies only when the last start is strictly less than ms. An equal start still
// searches, so a new clip lands before the existing clips of that start. With starts {0, 40, 40,
// 80}, ms 40 gives 1 and ms 100 gives 4.
int CTrack::LowerBound(double ms) const
{
    // Clips mostly go in after the last one (a project read, a clip placed at the end): no search.
    if (m_clips.empty() || m_clips.back()->m_dStart < ms)
        return GetClipCount();
    const auto it = std::lower_bound(m_clips.begin(), m_clips.end(), ms,
                                     [](const std::unique_ptr<CFilm>& clip, double t) { return clip->m_dStart < t; });
    return static_cast<int>(it - m_clips.begin());
}

// The search relies on the clip's m_dStart still matching its place in the vector. A start changed
// without re-sorting may send the search to the wrong place, so the clip is not found.
int CTrack::FindClipIndex(const CFilm* clip) const
{
    if (!clip)
        return -1;
    // Clips of equal start sit together from the lower bound on.
    for (int i = LowerBound(clip->m_dStart); i < GetClipCount(); ++i) {
        const CFilm* candidate = m_clips[static_cast<std::size_t>(i)].get();
        if (candidate == clip)
            return i;
        // Written as a negated equality, this also ends the walk when either start is NaN.
        if (!(candidate->m_dStart == clip->m_dStart))
            break;
    }
    return -1;
}

// For example, with [0,40), [40,80), a clip of no length at 80 and [80,120), ms 90 gives index 3.
// If the clip of no length sits last instead, the walk steps over it and still finds [80,120) at
// index 2.
int CTrack::FindFirstClipEndingAfter(double ms) const
{
    // Every clip starting after ms ends after it; before them, ends rise with starts except where a
    // clip of no length shares its start with a longer one, so the walk back passes over those.
    const auto upper = std::upper_bound(m_clips.begin(), m_clips.end(), ms,
                                        [](double t, const std::unique_ptr<CFilm>& clip) { return t < clip->m_dStart; });
    int first = static_cast<int>(upper - m_clips.begin());
    for (int i = first - 1; i >= 0; --i) {
        const CFilm& clip = *m_clips[static_cast<std::size_t>(i)];
        if (clip.GetEnd() > ms)
            first = i;
        else if (clip.m_dDuration > 0.0)
            break;
    }
    return first;
}

bool CTrack::OverlapsSpan(double start, double end, const CFilm* except) const
{
    // A span that is not finite counts as overlapping, so every caller refuses it.
    if (!std::isfinite(start) || !std::isfinite(end))
        return true;
    // Only clips that start before the span's end can reach into it. Walking back from there, the
    // first clip of some length that ends at or before the span's start closes the search: an
    // earlier clip reaching past it would overlap it, and a track holds no overlaps.
    for (int i = LowerBound(end) - 1; i >= 0; --i) {
        const CFilm& clip = *m_clips[static_cast<std::size_t>(i)];
        if (&clip == except)
            continue;
        // Touching spans do not overlap. A clip of no length strictly inside the span does, since
        // its start is below the span's end and its end above the span's start.
        if (clip.m_dStart < end && clip.GetEnd() > start)
            return true;
        if (clip.m_dDuration > 0.0 && clip.GetEnd() <= start)
            break;
    }
    return false;
}

// For a clip of some length that is already on this track, the result is always true because the
// clip meets itself. To test such a clip, use OverlapsSpan and pass the clip to skip.
bool CTrack::OverlapsAnyClip(const CFilm& clip) const { return OverlapsSpan(clip.m_dStart, clip.GetEnd()); }

CFilm* CTrack::InsertClipSorted(std::unique_ptr<CFilm>&& clip)
{
    if (!clip)
        return nullptr;
    const double start = clip->m_dStart;
    const double duration = clip->m_dDuration;
    // Testing start + duration catches a sum that overflows to infinity even when both parts are
    // finite, such as 1e308 + 1e308.
    if (!std::isfinite(start) || !std::isfinite(duration) || duration < 0.0 || !std::isfinite(start + duration))
        return nullptr;
    // A refused clip is never moved from, so the caller's unique_ptr still owns it.
    if (OverlapsSpan(start, start + duration))
        return nullptr;
    CFilm* inserted = clip.get();
    inserted->SetTrack(this);
    m_clips.insert(m_clips.begin() + LowerBound(start), std::move(clip));
    return inserted;
}

std::unique_ptr<CFilm> CTrack::RemoveClip(CFilm* clip)
{
    // A clip found through the fast search is removed at once. Otherwise every slot is compared by
    // address before nullptr is returned.
    int index = FindClipIndex(clip);
    if (index < 0) {
        // A start changed in place leaves the clip where the search does not look.
        for (int i = 0; i < GetClipCount(); ++i) {
            if (m_clips[static_cast<std::size_t>(i)].get() == clip) {
                index = i;
                break;
            }
        }
        if (index < 0)
            return nullptr;
    }
    std::unique_ptr<CFilm> removed = std::move(m_clips[static_cast<std::size_t>(index)]);
    m_clips.erase(m_clips.begin() + index);
    return removed;
}

bool CTrack::DeleteClip(CFilm* clip)
{
    std::unique_ptr<CFilm> removed = RemoveClip(clip);
    return removed != nullptr; // its destructor unlinks it
}

void CTrack::ReserveClips(std::size_t count)
{
    m_clips.reserve(count);
}

void CTrack::DeleteAllClips()
{
    // Taken out of the array first, so that nothing reaches a half-emptied array while the clips go.
    std::vector<std::unique_ptr<CFilm>> clips;
    clips.swap(m_clips);
    clips.clear();
}

// m_clips is left empty. The returned vector keeps track order, links and track pointers.
std::vector<std::unique_ptr<CFilm>> CTrack::TakeAllClips()
{
    return std::exchange(m_clips, {});
}

bool CTrack::MoveClip(CFilm* clip, double newStart)
{
    // The clip must still be found at its current start, so a clip whose start was changed in
    // place is refused.
    const int index = FindClipIndex(clip);
    if (index < 0 || !std::isfinite(newStart) || !std::isfinite(newStart + clip->m_dDuration))
        return false;
    // The clip itself is skipped, so moving it onto a span that overlaps only its own old position
    // is allowed.
    if (OverlapsSpan(newStart, newStart + clip->m_dDuration, clip))
        return false;
    std::unique_ptr<CFilm> moving = std::move(m_clips[static_cast<std::size_t>(index)]);
    m_clips.erase(m_clips.begin() + index);
    moving->m_dStart = newStart;
    // The insert position is worked out after the erase. Moving A [0,40) past B [100,140) to 200
    // gives [B, A].
    m_clips.insert(m_clips.begin() + LowerBound(newStart), std::move(moving));
    return true;
}

namespace {

// Positions of the listed clips on a track, sorted; false when one is missing or listed twice.
bool SortedIndicesOf(const CTrack& track, const std::vector<CFilm*>& clips, std::vector<int>& indices)
{
    indices.clear();
    indices.reserve(clips.size());
    for (const CFilm* clip : clips) {
        const int index = track.FindClipIndex(clip);
        if (index < 0)
            return false;
        indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    // After sorting, a clip listed twice shows up as two equal neighbours. When a clip is missing,
    // the indices found before it are left in the vector.
    return std::adjacent_find(indices.begin(), indices.end()) == indices.end();
}

bool SpansOverlap(double aStart, double aEnd, double bStart, double bEnd) { return aStart < bEnd && aEnd > bStart; }

} // namespace

// Take A [0,40) and B [40,80), both listed, with C [100,140) staying. An offset of 20 puts B at
// [60,100), which only touches C, so the result is true. An offset of 30 puts B at [70,110), which
// overlaps C, so the result is false.
bool CTrack::CanOffsetClips(const std::vector<CFilm*>& clips, double offset) const
{
    if (!std::isfinite(offset))
        return false;
    std::vector<int> indices;
    if (!SortedIndicesOf(*this, clips, indices))
        return false;
    const auto listed = [&](int i) { return std::binary_search(indices.begin(), indices.end(), i); };
    const int count = GetClipCount();
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const int i = indices[k];
        const CFilm& clip = *m_clips[static_cast<std::size_t>(i)];
        const double start = clip.m_dStart + offset;
        const double end = start + clip.m_dDuration;
        if (!std::isfinite(start) || !std::isfinite(end))
            return false;
        // Moved clips keep their order among themselves; only the clips that stay can be met. On the
        // left that is the nearest one of some length (clips of no length before it are checked too),
        // on the right the nearest one, and clips of no length that share its start.
        if (!(k > 0 && indices[k - 1] == i - 1)) {
            // The walk stops at the first listed clip, since that clip moves by the same offset
            // and keeps its distance.
            for (int j = i - 1; j >= 0 && !listed(j); --j) {
                const CFilm& other = *m_clips[static_cast<std::size_t>(j)];
                if (other.m_dStart > start || SpansOverlap(other.m_dStart, other.GetEnd(), start, end))
                    return false;
                if (other.m_dDuration > 0.0)
                    break;
            }
        }
        if (!(k + 1 < indices.size() && indices[k + 1] == i + 1)) {
            for (int j = i + 1; j < count && !listed(j); ++j) {
                const CFilm& other = *m_clips[static_cast<std::size_t>(j)];
                if (other.m_dStart < start || SpansOverlap(other.m_dStart, other.GetEnd(), start, end))
                    return false;
                // A staying clip that starts at or after the new end closes the search, because
                // the clips after it start later still.
                if (other.m_dStart >= end)
                    break;
            }
        }
    }
    return true;
}

bool CTrack::OffsetClips(const std::vector<CFilm*>& clips, double offset)
{
    if (!CanOffsetClips(clips, offset))
        return false;
    // Starts change in place without re-sorting. That is sound only because CanOffsetClips has
    // proved the order still holds and that no clip is listed twice.
    for (CFilm* clip : clips)
        clip->m_dStart += offset;
    return true;
}

std::vector<std::unique_ptr<CFilm>> CTrack::TakeClips(const std::vector<CFilm*>& clips)
{
    std::vector<int> indices;
    indices.reserve(clips.size());
    for (const CFilm* clip : clips) {
        const int index = FindClipIndex(clip);
        if (index >= 0)
            indices.push_back(index);
    }
    std::sort(indices.begin(), indices.end());
    // Clips listed twice or not on the track are dropped here, so each clip is taken at most once.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<std::unique_ptr<CFilm>> taken;
    if (indices.empty())
        return taken;
    taken.reserve(indices.size());
    std::size_t next = 0;
    std::size_t write = static_cast<std::size_t>(indices.front());
    // Clips before the first taken index stay where they are. From there each staying clip moves
    // down by the number taken so far. Taking indices 1 and 3 of five clips moves clip 2 to slot 1
    // and clip 4 to slot 2, and the resize leaves three clips.
    for (std::size_t read = write; read < m_clips.size(); ++read) {
        if (next < indices.size() && static_cast<std::size_t>(indices[next]) == read) {
            taken.push_back(std::move(m_clips[read]));
            ++next;
        } else {
            m_clips[write++] = std::move(m_clips[read]);
        }
    }
    m_clips.resize(write);
    return taken;
}

bool CTrack::InsertClipsSorted(std::vector<std::unique_ptr<CFilm>>& clips)
{
    if (std::any_of(clips.begin(), clips.end(), [](const std::unique_ptr<CFilm>& clip) { return !clip; }))
        return false;
    const auto byStart = [](const std::unique_ptr<CFilm>& a, const std::unique_ptr<CFilm>& b) {
        return a->m_dStart < b->m_dStart;
    };
    // The stable sort keeps the caller's order among new clips of equal start. A refused call
    // leaves the vector in this sorted order.
    std::stable_sort(clips.begin(), clips.end(), byStart);
    for (std::size_t k = 0; k < clips.size(); ++k) {
        const CFilm& clip = *clips[k];
        const double start = clip.m_dStart;
        const double duration = clip.m_dDuration;
        if (!std::isfinite(start) || !std::isfinite(duration) || duration < 0.0 || !std::isfinite(start + duration))
            return false;
        if (OverlapsSpan(start, start + duration))
            return false;
        // Each new clip is checked against the earlier new clips, walking back with the same
        // stopping rule as OverlapsSpan.
        for (std::size_t j = k; j-- > 0;) {
            const CFilm& other = *clips[j];
            if (SpansOverlap(other.m_dStart, other.GetEnd(), start, start + duration))
                return false;
            if (other.m_dDuration > 0.0 && other.GetEnd() <= start)
                break;
        }
    }
    // Track pointers are set only once every clip has passed, so a refusal changes no clip.
    for (const auto& clip : clips)
        clip->SetTrack(this);
    // New clips go before existing ones of equal start, as InsertClipSorted places them.
    std::vector<std::unique_ptr<CFilm>> merged;
    merged.reserve(m_clips.size() + clips.size());
    std::merge(std::make_move_iterator(clips.begin()), std::make_move_iterator(clips.end()),
               std::make_move_iterator(m_clips.begin()), std::make_move_iterator(m_clips.end()),
               std::back_inserter(merged), byStart);
    m_clips.swap(merged);
    clips.clear();
    return true;
}

// The cases are tried in order: live sources first, then non-movie sources on video tracks, then
// slide and moving titles. Audio tracks and movies keep the source's own duration. The method is
// not const because GetTitleTimePerPixel may store a fallback speed.
double CTrack::GetDefaultClipDuration(const CSrc& source)
{
    double duration = source.m_dDuration;
    if (source.m_nKind & CSrc::kLive) {
        duration = g_dLiveDuration;
    } else if ((m_nKind & (kSubVideo | kSubAlphaVideo | kSubBVideo)) && !(source.m_nKind & CSrc::kMovie)) {
        duration = g_dStillImageDuration;
    } else if (m_nKind & kSubSlideTitle) {
        duration = g_dSlideShowDuration;
    } else if (m_nKind & kSubMovingTitle) {
        // Time for the picture to move by its own size: speed is pixels per field, two fields a frame.
        if (m_nDirection == 0 || m_nDirection == 1)
            duration = source.m_nWidth * GetTitleTimePerPixel();
        else if (m_nDirection == 2 || m_nDirection == 3)
            duration = source.m_nHeight * GetTitleTimePerPixel();
    }
    // A clip never reaches beyond 24 hours; a damaged source or setting gives no endless clip.
    if (!std::isfinite(duration) || duration < 0.0)
        duration = 0.0;
    return FloorToFrame(std::min(duration, kMaxTimeMs));
}

// Writing the fallback back into m_dSpeed means a stored speed of 0 stays 0.01 from then on, and
// it is saved that way in the registry form. At 40 ms a frame and speed 1, the result is 20 ms per
// pixel.
double CTrack::GetTitleTimePerPixel()
{
    if (!IsMovingTitle())
        return -1.0;
    if (!(std::isfinite(m_dSpeed) && m_dSpeed > 0.0))
        m_dSpeed = kFallbackSpeed;
    return g_dFrameDelta / (2.0 * m_dSpeed);
}

// Directions 0 and 1 travel across the region's width, directions 2 and 3 across its height, and
// any other direction travels 0 pixels.
int CTrack::GetTitleTravelExtent() const
{
    if (m_nDirection == 0 || m_nDirection == 1)
        return m_nTitleWidth;
    if (m_nDirection == 2 || m_nDirection == 3)
        return m_nTitleHeight;
    return 0;
}

double CTrack::GetTitleLeadTime()
{
    if (!IsMovingTitle())
        return -1.0;
    // For example, 20 ms per pixel over a region 720 pixels wide gives a lead of 14,400 ms.
    return GetTitleTimePerPixel() * GetTitleTravelExtent();
}

double CTrack::GetLeadTimeOrZero() const
{
    if (!IsMovingTitle())
        return 0.0;
    // This gives the same number as GetTitleLeadTime but never stores the fallback speed.
    return g_dFrameDelta / (2.0 * UsableSpeed(m_dSpeed)) * GetTitleTravelExtent();
}

// While any track is solo, only solo tracks sound, so a normal track is silent too. With no solo
// track, every track except the muted ones sounds.
bool CTrack::IsAudible(bool anyTrackSolo) const
{
    if (anyTrackSolo)
        return m_nState == kStateSolo;
    return m_nState != kStateMute;
}

void CTrack::UpdateColors()
{
    // The position of each bit in this table is the index into g_crTrackSelColor and
    // g_crTrackBkgColor. The first bit of m_nKind found in table order picks the colours.
    static constexpr quint32 kBits[TrackColorCount] = {kSubVideo,      kSubAlphaVideo,  kSubBVideo,
                                                       kSubAudio,      kSubMovingTitle, kSubSlideTitle};
    // A kind with none of these bits, such as kind 0, leaves the colours, pen and brush as they
    // were.
    for (int i = 0; i < TrackColorCount; ++i) {
        if (m_nKind & kBits[i]) {
            m_penColor = CDrawingResources::ColorFromRef(g_crTrackSelColor[i]);
            m_brushColor = CDrawingResources::ColorFromRef(g_crTrackBkgColor[i]);
            m_pen = QPen(m_penColor, 1, Qt::SolidLine);
            m_brush = QBrush(m_brushColor, Qt::SolidPattern);
            return;
        }
    }
}

void CTrack::LoadKindIcon()
{
    // Moving and slide titles share bitmap 174. Plain video, and any kind matched by none of the
    // tests, gets 151.
    if (m_nKind & kSubAlphaVideo)
        m_nKindIconId = 153;
    else if (m_nKind & kSubBVideo)
        m_nKindIconId = 152;
    else if (m_nKind & kSubAudio)
        m_nKindIconId = 150;
    else if (m_nKind & (kSubSlideTitle | kSubMovingTitle))
        m_nKindIconId = 174;
    else
        m_nKindIconId = 151;
    m_kindIcon = KindIcon(m_nKindIconId);
}

TimeLineWindow CTrack::GetTimeLine() const
{
    if (!m_pWindow)
        return {};
    return m_pWindow->GetTimeLineWindow();
}

void CTrack::InvalidateRect(const QRect& rect, bool erase) const
{
    if (m_pWindow)
        m_pWindow->InvalidateRect(rect, erase);
}

// Before this is called, m_nLaneTop and m_nLaneBottom must be set. The top edge runs from the
// clip's start to its end. For a moving title, the bottom edge is moved earlier by the lead time,
// which slants the outline. The bottom sits two pixels above the lane bottom.
void CTrack::UpdateClipPolygon(double startMs, double endMs)
{
    const TimeLineWindow window = GetTimeLine();
    const int x0 = TimeToPixel(startMs, window);
    const int x1 = TimeToPixel(endMs, window);
    int bottomX0 = x0;
    int bottomX1 = x1;
    if (IsMovingTitle()) {
        const double lead = GetTitleLeadTime();
        bottomX0 = TimeToPixel(startMs - lead, window);
        bottomX1 = TimeToPixel(endMs - lead, window);
    }
    m_outline[0] = QPoint(x0, m_nLaneTop);
    m_outline[1] = QPoint(x1, m_nLaneTop);
    m_outline[2] = QPoint(bottomX1, m_nLaneBottom - 2);
    m_outline[3] = QPoint(bottomX0, m_nLaneBottom - 2);
}

QRect CTrack::GetClipPolygonBounds() const
{
    const bool moving = IsMovingTitle();
    // For a moving title, the bottom corners lie left of the top ones, so the leftmost point is
    // bottom-left and the rightmost is top-right. Other outlines have equal top and bottom x. One
    // pixel of margin is added on each side and at the top.
    const int left = (moving ? m_outline[3].x() : m_outline[0].x()) - 1;
    const int right = (moving ? m_outline[1].x() : m_outline[2].x()) + 1;
    return QRect(QPoint(left, m_nLaneTop - 1), QPoint(right - 1, m_nLaneBottom));
}

void CTrack::ClearOutline()
{
    for (QPoint& point : m_outline)
        point = QPoint();
    m_bOutlineShown = false;
}

void CTrack::InitThumbnailHeaders()
{
    auto fill = [](ThumbnailFormat& format, int width, int height) {
        format.width = width;
        format.height = height;
        format.bitsPerPixel = 24;
        // Each row is padded up to a multiple of 4 bytes. Here 192 and 96 already are, so the
        // image sizes come to 192 × 48 = 9216 and 96 × 24 = 2304 bytes.
        format.rowBytes = (width * 3 + 3) / 4 * 4;
        format.imageSize = format.rowBytes * height;
    };
    fill(m_thumbLarge, 64, 48);
    fill(m_thumbSmall, 32, 24);
}

void CTrack::HalveThumbnail(const quint8* source, quint8* output)
{
    if (!source || !output)
        return;
    // The row sizes used here equal the padded sizes of both formats, so the buffers must hold at
    // least 9216 and 2304 bytes. Row order plays no part in the result, so a bottom-up image stays
    // bottom-up.
    constexpr int kSourceRow = 64 * 3;
    constexpr int kOutputRow = 32 * 3;
    std::memset(output, 0, kOutputRow * 24);
    for (int y = 0; y < 24; ++y) {
        const quint8* upper = source + (2 * y) * kSourceRow;
        const quint8* lower = upper + kSourceRow;
        quint8* out = output + y * kOutputRow;
        for (int x = 0; x < 32; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int a = 2 * x * 3 + c;
                const int b = a + 3;
                // Integer division truncates the mean: 10, 11, 11 and 11 give 43 / 4 = 10.
                out[x * 3 + c] = static_cast<quint8>((upper[a] + upper[b] + lower[a] + lower[b]) / 4);
            }
        }
    }
}
