/*
 * Builds the dialog's title-track records from tracks and adjusts their regions. A record copies a
 * track's settings once, so later changes to the track are not seen. The region helpers use strict
 * overlap and a minimum size, and NormalizeRegions moves a region onto the screen only where that
 * creates no new overlap.
 */
#include "playback/TitleTrackInfo.h"

#include "model/project/Track.h"

#include <algorithm>

// The clip flag and lane height keep their defaults (false and kDefaultTrackHeight); only
// FromTrack fills them from a track.
CTitleTrackInfo::CTitleTrackInfo(quint32 kind, CTrack* track, const QString& name, int direction, int precision,
                                 int left, int top, int width, int height, double speed, double fadeIn,
                                 double fadeOut)
    : m_nKind(kind),
      m_pTrack(track),
      m_strName(name),
      m_nDirection(direction),
      m_nPrecision(precision),
      m_nLeft(left),
      m_nTop(top),
      m_nHeight(height),
      m_nWidth(width),
      m_dSpeed(speed),
      m_dFadeIn(fadeIn),
      m_dFadeOut(fadeOut)
{
}

CTitleTrackInfo::~CTitleTrackInfo() = default;

std::unique_ptr<CTitleTrackInfo> CTitleTrackInfo::FromTrack(CTrack& track)
{
    auto record = std::make_unique<CTitleTrackInfo>(
        track.GetKind(), &track, track.m_strName, track.m_nDirection, track.m_nPrecision, track.m_nTitleX,
        track.m_nTitleY, track.m_nTitleWidth, track.m_nTitleHeight, track.m_dSpeed, track.m_dFadeIn,
        track.m_dFadeOut);
    // Read once when the record is built; the dialog relies on it to refuse deleting the track or
    // changing its kind.
    record->m_bHasClips = track.GetClipCount() > 0;
    record->m_nTrackHeight = track.GetHeight();
    return record;
}

// QRect's width and height are stored rather than its right and bottom, so a 10-wide region at 5
// keeps width 10.
void CTitleTrackInfo::SetRegion(const QRect& region)
{
    m_nLeft = region.left();
    m_nTop = region.top();
    m_nWidth = region.width();
    m_nHeight = region.height();
}

bool CTitleTrackInfo::RegionsOverlap(const QRect& a, const QRect& b)
{
    // In whole numbers so that no edge is off by QRect's inclusive right and bottom.
    const qint64 aRight = qint64(a.left()) + a.width();
    const qint64 aBottom = qint64(a.top()) + a.height();
    const qint64 bRight = qint64(b.left()) + b.width();
    const qint64 bBottom = qint64(b.top()) + b.height();
    // Example: a at (0,0,10,10) and b at (10,0,10,10) give aRight 10, and 10 < 10 fails, so
    // touching regions do not overlap; a zero width or height never overlaps.
    return a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0 && a.left() < bRight
        && b.left() < aRight && a.top() < bBottom && b.top() < aBottom;
}

// Example on 720x576: region (-5,700,8,100) gets width 16, height 100, left clamped to 0 and top
// clamped to 476, the largest top that keeps 100 rows on the screen.
QRect CTitleTrackInfo::HeldOnScreen(const QRect& region, int screenWidth, int screenHeight)
{
    // On a screen narrower than kMinRegionSize the minimum wins and left is held at 0, so the
    // region overhangs the screen.
    const int width = std::min(std::max(region.width(), kMinRegionSize), std::max(screenWidth, kMinRegionSize));
    const int height = std::min(std::max(region.height(), kMinRegionSize), std::max(screenHeight, kMinRegionSize));
    const int left = std::clamp(region.left(), 0, std::max(screenWidth - width, 0));
    const int top = std::clamp(region.top(), 0, std::max(screenHeight - height, 0));
    return QRect(left, top, width, height);
}

void CTitleTrackInfo::NormalizeRegions(const std::vector<std::unique_ptr<CTitleTrackInfo>>& records,
                                       int screenWidth, int screenHeight)
{
    for (const auto& record : records) {
        const QRect old = record->GetRegion();
        const QRect held = HeldOnScreen(old, screenWidth, screenHeight);
        if (held == old)
            continue;
        // Compared with the other records' current regions, so a record moved earlier in the loop
        // counts at its new place.
        const bool layOver = std::any_of(records.begin(), records.end(), [&](const auto& other) {
            return other != record && RegionsOverlap(held, other->GetRegion())
                && !RegionsOverlap(old, other->GetRegion());
        });
        // A region that would newly cover another keeps its old values, even when it is off the
        // screen or below the minimum.
        if (!layOver)
            record->SetRegion(held);
    }
}
