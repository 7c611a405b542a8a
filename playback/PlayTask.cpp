#include "playback/PlayTask.h"

#include "playback/PlayMapEntry.h"

#include <cmath>

namespace {

// Well above a day of frames at any rate, and far enough from the int limit that start + length and
// the differences of two positions never overflow.
constexpr double kFrameLimit = 1 << 29;

} // namespace

int CPlayTask::TruncateFrames(double value)
{
    if (std::isnan(value))
        return 0;
    if (value > kFrameLimit)
        return static_cast<int>(kFrameLimit);
    if (value < -kFrameLimit)
        return -static_cast<int>(kFrameLimit);
    return static_cast<int>(value);
}

CPlayTask::CPlayTask(double startMs, double inPointMs, double durationMs, double frameDurationMs, CTrack* track,
                     CPlayMapEntry* entry, double sourceLengthMs, double level, double fadeInMs, double fadeOutMs)
    : m_pEntry(entry), m_pTrack(track), m_dLevel(level), m_dFadeIn(fadeInMs), m_dFadeOut(fadeOutMs)
{
    const double fd = frameDurationMs;
    m_nSourceLength = TruncateFrames(sourceLengthMs / fd);
    m_nInPoint = TruncateFrames(inPointMs / fd + 0.5);
    // The rounded in-point shows the source that much later; start and length move with it.
    const double error = m_nInPoint * fd - inPointMs;
    m_nStart = TruncateFrames((startMs + error) / fd + 0.5);
    m_nLength = TruncateFrames((durationMs - error) / fd + 0.5);
    LimitToSourceLength();
}

CPlayTask::CPlayTask(const CPlayTask& other)
    : m_pEntry(other.m_pEntry), m_nStart(other.m_nStart), m_nInPoint(other.m_nInPoint), m_nLength(other.m_nLength),
      m_nSourceLength(other.m_nSourceLength), m_pTrack(other.m_pTrack),
      m_dLevel(other.m_dLevel), m_dFadeIn(other.m_dFadeIn), m_dFadeOut(other.m_dFadeOut)
{
    LimitToSourceLength();
}

QString CPlayTask::GetPath() const
{
    return m_pEntry ? m_pEntry->GetPath() : QString();
}

void CPlayTask::LimitToSourceLength()
{
    if (m_nInPoint + m_nLength > m_nSourceLength)
        m_nLength = m_nSourceLength - m_nInPoint;
}
