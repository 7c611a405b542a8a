#include "playback/FrameImageList.h"

#include <algorithm>
#include <cmath>

int CFrameImageList::FindNearestFrame(double timeMs) const
{
    if (m_frames.empty())
        return -1;
    // The first frame at or after the time; the nearest is it or the one before.
    const auto after = std::lower_bound(m_frames.begin(), m_frames.end(), timeMs,
                                        [](const std::unique_ptr<CFrameImage>& frame, double t) {
                                            return frame->m_dTime < t;
                                        });
    if (after == m_frames.begin())
        return 0;
    if (after == m_frames.end()) {
        // The earliest of the frames that share the last time.
        const double last = m_frames.back()->m_dTime;
        const auto first = std::lower_bound(m_frames.begin(), m_frames.end(), last,
                                            [](const std::unique_ptr<CFrameImage>& frame, double t) {
                                                return frame->m_dTime < t;
                                            });
        return static_cast<int>(first - m_frames.begin());
    }
    const double before = (*(after - 1))->m_dTime;
    if (std::fabs(timeMs - before) <= std::fabs((*after)->m_dTime - timeMs)) {
        const auto first = std::lower_bound(m_frames.begin(), after, before,
                                            [](const std::unique_ptr<CFrameImage>& frame, double t) {
                                                return frame->m_dTime < t;
                                            });
        return static_cast<int>(first - m_frames.begin());
    }
    return static_cast<int>(after - m_frames.begin());
}

bool CFrameImageList::HasFrameNear(double timeMs, double toleranceMs) const
{
    if (m_frames.empty())
        return false;
    const CFrameImage& frame = *m_frames[static_cast<size_t>(FindNearestFrame(timeMs))];
    return std::fabs(frame.m_dTime - timeMs) <= toleranceMs;
}

void CFrameImageList::InsertSorted(std::unique_ptr<CFrameImage> frame)
{
    const double time = frame->m_dTime;
    const auto position = std::upper_bound(m_frames.begin(), m_frames.end(), time,
                                           [](double t, const std::unique_ptr<CFrameImage>& other) {
                                               return t < other->m_dTime;
                                           });
    m_frames.insert(position, std::move(frame));
}

bool CFrameImageList::RemoveFrame(const CFrameImage* frame)
{
    const auto it = std::find_if(m_frames.begin(), m_frames.end(),
                                 [frame](const std::unique_ptr<CFrameImage>& own) { return own.get() == frame; });
    if (it == m_frames.end())
        return false;
    m_frames.erase(it);
    return true;
}

bool CFrameImageList::HasFailedNear(double timeMs, double toleranceMs) const
{
    return std::any_of(m_failedTimes.begin(), m_failedTimes.end(),
                       [&](double failed) { return std::fabs(failed - timeMs) <= toleranceMs; });
}
