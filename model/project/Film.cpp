#include "model/project/Film.h"

#include "model/project/Src.h"
#include "model/project/Track.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

quint64 CFilm::NextUndoKey()
{
    // Clips are made on the user-interface thread, but a reader on another thread must not share a
    // key. Keys only have to differ, so each thread draws them from a block of its own: an open
    // makes and stamps a hundred thousand clips, and a locked add for each would cost more than
    // the rest of making them.
    constexpr quint64 kBlock = 4096;
    static std::atomic<quint64> nextBlock{1};
    thread_local quint64 next = 0;
    thread_local quint64 end = 0;
    if (next == end) {
        next = nextBlock.fetch_add(kBlock, std::memory_order_relaxed);
        end = next + kBlock;
    }
    return next++;
}

CFilm::CFilm(CSrc* source) : m_pSrc(source)
{
    if (source) {
        m_dSourceLength = source->m_dDuration;
        m_dDuration = source->m_dDuration;
    }
}

CFilm::CFilm(const CFilm& other)
    : m_pSrc(other.m_pSrc),
      m_strName(other.m_strName),
      m_dSourceLength(other.m_dSourceLength),
      m_dStart(other.m_dStart),
      m_dDuration(other.m_dDuration),
      m_dInPoint(other.m_dInPoint),
      m_dFadeIn(other.m_dFadeIn),
      m_dFadeOut(other.m_dFadeOut),
      m_dLevel(other.m_dLevel),
      m_nFlags(other.m_nFlags),
      m_bFadeInFromTrack(other.m_bFadeInFromTrack),
      m_bFadeOutFromTrack(other.m_bFadeOutFromTrack),
      m_bSelected(other.m_bSelected),
      m_nSaveNumber(-1),
      m_pTrack(other.m_pTrack)
{
}

// A clip that goes leaves its partners' lists, so no partner is left pointing at freed memory. Its
// own list goes with it and needs no new stamp.
CFilm::~CFilm() { LeavePartners(); }

double CFilm::GetDisplayStart() const
{
    if (m_pTrack && m_pTrack->IsMovingTitle())
        return m_dStart - m_pTrack->GetLeadTimeOrZero();
    return m_dStart;
}

QRect CFilm::GetClipRect() const
{
    if (!m_pTrack)
        return {};
    const TimeLineWindow window = m_pTrack->GetTimeLine();
    const int left = TimeToPixel(GetDisplayStart(), window) - 1;
    const int right = TimeToPixel(GetEnd(), window) + 1;
    return QRect(QPoint(left, m_pTrack->m_nLaneTop), QPoint(right - 1, m_pTrack->m_nLaneBottom - 1));
}

void CFilm::Invalidate() const
{
    if (m_pTrack)
        m_pTrack->InvalidateRect(GetClipRect(), true);
}

void CFilm::InvalidateLinked() const
{
    for (const CFilm* link : m_links)
        link->Invalidate();
}

void CFilm::SelectLinked()
{
    for (CFilm* link : m_links)
        link->m_bSelected = true;
}

bool CFilm::IsLinkedWith(const CFilm* other) const
{
    return std::find(m_links.begin(), m_links.end(), other) != m_links.end();
}

void CFilm::LinkWith(CFilm* other)
{
    if (!other || other == this || IsLinkedWith(other))
        return;
    m_links.push_back(other);
    LinksChanged();
    if (!other->IsLinkedWith(this)) {
        other->m_links.push_back(this);
        other->LinksChanged();
    }
}

void CFilm::UnlinkFrom(CFilm* other)
{
    if (!other)
        return;
    std::erase(m_links, other);
    std::erase(other->m_links, this);
    LinksChanged();
    other->LinksChanged();
}

void CFilm::LeavePartners()
{
    for (CFilm* link : m_links) {
        if (link != this) {
            std::erase(link->m_links, this);
            link->LinksChanged();
        }
    }
}

void CFilm::Unlink()
{
    LeavePartners();
    m_links.clear();
    LinksChanged();
}

void CFilm::Renew()
{
    LeavePartners();
    std::vector<CFilm*> room = std::move(m_links);
    room.clear();
    // Every value as a clip just made has it, whatever members a clip comes to have.
    std::destroy_at(this);
    std::construct_at(this);
    m_links = std::move(room);
}

void CFilm::LinkMany(std::span<const PartnerList> lists, std::span<CFilm* const> partners)
{
    // Short lists are searched; a list that grows past kSearchedLinks gets a set of its partners,
    // so that a clip with thousands of partners costs no quadratic search.
    constexpr std::size_t kSearchedLinks = 16;
    std::unordered_map<const CFilm*, std::unordered_set<const CFilm*>> longLists;
    const auto append = [&](CFilm* clip, CFilm* partner) {
        std::vector<CFilm*>& links = clip->m_links;
        if (links.size() < kSearchedLinks) {
            if (std::find(links.begin(), links.end(), partner) != links.end())
                return false;
        } else {
            const auto [found, fresh] = longLists.try_emplace(clip);
            if (fresh)
                found->second.insert(links.begin(), links.end());
            if (!found->second.insert(partner).second)
                return false;
        }
        links.push_back(partner);
        return true;
    };
    // The lists name clips in project order and partners anywhere: each pass asks for the clips
    // it is about to touch some lists ahead, and the second, which searches the partners' own
    // lists, asks for those once their clips have come.
    const auto firstPartner = [&](std::size_t l) -> CFilm* {
        return l < lists.size() && lists[l].count != 0 ? partners[lists[l].first] : nullptr;
    };
    const auto fetchAhead = [&](std::size_t l, bool partner) {
        if (!partner) {
            if (l + kPrefetchAhead < lists.size() && lists[l + kPrefetchAhead].clip)
                lists[l + kPrefetchAhead].clip->Prefetch();
            return;
        }
        if (CFilm* far = firstPartner(l + 2 * kPrefetchAhead))
            far->Prefetch();
        if (CFilm* near = firstPartner(l + kPrefetchAhead); near && !near->m_links.empty())
            __builtin_prefetch(near->m_links.data());
    };
    for (std::size_t l = 0; l < lists.size(); ++l) {
        fetchAhead(l, false);
        const PartnerList& list = lists[l];
        if (!list.clip)
            continue;
        bool changed = false;
        for (std::size_t i = list.first; i < list.first + list.count; ++i) {
            CFilm* partner = partners[i];
            if (partner && partner != list.clip)
                changed = append(list.clip, partner) || changed;
        }
        if (changed)
            list.clip->LinksChanged();
    }
    for (std::size_t l = 0; l < lists.size(); ++l) {
        fetchAhead(l, true);
        const PartnerList& list = lists[l];
        if (!list.clip)
            continue;
        for (std::size_t i = list.first; i < list.first + list.count; ++i) {
            CFilm* partner = partners[i];
            if (partner && partner != list.clip && append(partner, list.clip))
                partner->LinksChanged();
        }
    }
}

int CFilm::GetLevelOffset(int laneHeight) const
{
    const double level = std::isfinite(m_dLevel) ? std::clamp(m_dLevel, 0.0, 1.0) : 0.0;
    return static_cast<int>(std::trunc(laneHeight * level * 0.8));
}

void CFilm::AlignToFrames()
{
    if (!(m_nFlags & 0x10000)) {
        m_dStart = FloorToFrame(m_dStart);
        m_dDuration = FloorToFrame(m_dDuration);
        return;
    }
    const double inPoint = FloorToFrame(m_dInPoint);
    const double shift = inPoint - m_dInPoint;
    m_dStart = FloorToFrame(m_dStart + shift);
    m_dDuration = FloorToFrame(m_dDuration - shift);
    m_dInPoint = inPoint;
}

void CFilm::AlignLinkedToFrames()
{
    for (CFilm* link : m_links)
        link->AlignToFrames();
}

void CFilm::DropOversizedFades()
{
    if (m_dFadeIn > m_dDuration)
        m_dFadeIn = 0.0;
    if (m_dFadeOut > m_dDuration)
        m_dFadeOut = 0.0;
}

namespace {

bool HasLimitedFades(const CTrack* track)
{
    return track && (track->GetKind() & (CTrack::kSubAudio | CTrack::kSubSlideTitle)) != 0;
}

} // namespace

void CFilm::LimitFadeIn(const TimeLineWindow& window)
{
    if (!HasLimitedFades(m_pTrack))
        return;
    if (!(m_dFadeIn > m_dDuration - m_dFadeOut))
        return;
    m_dFadeIn = m_dDuration - m_dFadeOut;
    const double halfFrame = g_dFrameDelta * 0.5;
    if (m_dFadeOut < halfFrame)
        m_dFadeIn = m_dDuration - halfFrame;
    if (m_dFadeIn < 0.0) {
        m_dFadeIn = 0.0;
        const double threePixels = PixelToTime(TimeToPixel(m_dStart, window) + 3, window) - m_dStart;
        m_dFadeOut = m_dDuration - threePixels;
        if (m_dFadeOut < 0.0)
            m_dFadeOut = 0.0;
    }
}

void CFilm::LimitFadeOut(const TimeLineWindow& window)
{
    if (!HasLimitedFades(m_pTrack))
        return;
    if (!(m_dFadeOut > m_dDuration - m_dFadeIn))
        return;
    m_dFadeOut = m_dDuration - m_dFadeIn;
    if (m_dFadeOut < 0.0) {
        m_dFadeOut = 0.0;
        m_dFadeIn = PixelToTime(TimeToPixel(m_dDuration, window) - 3, window);
        // A clip narrower than three pixels would get a negative fade.
        if (m_dFadeIn < 0.0)
            m_dFadeIn = 0.0;
    }
}
