#include "playback/FrameImageList.h"

#include <algorithm>
#include <cmath>

namespace {

// std::lower_bound over the times, without a branch to mispredict at each step: a request tests
// tens of thousands of clips against lists of a few frames, and the branches cost more than the
// comparisons.
std::vector<double>::const_iterator FirstNotBefore(const std::vector<double>& times, double timeMs)
{
    std::size_t count = times.size();
    if (count == 0)
        return times.end();
    const double* base = times.data();
    while (count > 1) {
        const std::size_t half = count / 2;
        base = base[half - 1] < timeMs ? base + half : base;
        count -= half;
    }
    return times.begin() + ((base - times.data()) + (*base < timeMs ? 1 : 0));
}

} // namespace

int CFrameImageList::FindNearestFrame(double timeMs) const
{
    if (m_times.empty())
        return -1;
    const auto begin = m_times.begin();
    // The first frame at or after the time; the nearest is it or the one before.
    const auto after = FirstNotBefore(m_times, timeMs);
    if (after == begin)
        return 0;
    if (after == m_times.end()) // the earliest of the frames that share the last time
        return static_cast<int>(std::lower_bound(begin, m_times.end(), m_times.back()) - begin);
    const double before = *(after - 1);
    if (std::fabs(timeMs - before) <= std::fabs(*after - timeMs))
        return static_cast<int>(std::lower_bound(begin, after, before) - begin);
    return static_cast<int>(after - begin);
}

bool CFrameImageList::HasFrameNear(double timeMs, double toleranceMs) const
{
    // The nearest frame is one of the two beside the time, and it is within the tolerance exactly
    // when either of them is.
    const auto after = FirstNotBefore(m_times, timeMs);
    return (after != m_times.end() && std::fabs(*after - timeMs) <= toleranceMs)
        || (after != m_times.begin() && std::fabs(*(after - 1) - timeMs) <= toleranceMs);
}

void CFrameImageList::InsertSorted(std::unique_ptr<CFrameImage> frame)
{
    const double time = frame->m_dTime;
    // Room first, so that the two lists never differ when memory runs out.
    m_frames.reserve(m_frames.size() + 1);
    m_times.reserve(m_times.size() + 1);
    const auto position = std::upper_bound(m_times.begin(), m_times.end(), time);
    const auto index = position - m_times.begin();
    m_frames.insert(m_frames.begin() + index, std::move(frame));
    m_times.insert(position, time);
}

void CFrameImageList::Append(std::unique_ptr<CFrameImage> frame)
{
    m_frames.reserve(m_frames.size() + 1);
    m_times.push_back(frame->m_dTime);
    m_frames.push_back(std::move(frame));
}

int CFrameImageList::RemoveFrames(const std::vector<const CFrameImage*>& frames,
                                  const std::function<void(const CFrameImage&)>& removed)
{
    // One pass that closes up both lists, however many frames go: eviction takes the oldest, which
    // lie at the front of a list filled in time order.
    size_t kept = 0;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        if (std::find(frames.begin(), frames.end(), m_frames[i].get()) != frames.end()) {
            if (removed)
                removed(*m_frames[i]);
            continue;
        }
        if (kept != i) {
            m_frames[kept] = std::move(m_frames[i]);
            m_times[kept] = m_times[i];
        }
        ++kept;
    }
    const int count = static_cast<int>(m_frames.size() - kept);
    m_frames.resize(kept);
    m_times.resize(kept);
    return count;
}

bool CFrameImageList::HasFailedNear(double timeMs, double toleranceMs) const
{
    return std::any_of(m_failedTimes.begin(), m_failedTimes.end(),
                       [&](double failed) { return std::fabs(failed - timeMs) <= toleranceMs; });
}
