#include "model/file/TmlClipNode.h"

#include <algorithm>
#include <limits>

namespace {

qint32 ClampToLevel(qint64 value)
{
    return qint32(std::clamp<qint64>(value, 0, CTmlClipNode::kMaxLevel));
}

qint32 ClampToInt32(qint64 value)
{
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// A fade of the envelope, kept within the clip.
qint32 ClampFade(qint64 fade, qint64 duration)
{
    return qint32(std::clamp<qint64>(fade, 0, std::max<qint64>(duration, 0)));
}

bool IsForeignTrack(qint32 track)
{
    return track >= 0 && track < CTmlClipNode::kForeignTrackCount;
}

} // namespace

void CTmlClipNode::Complete(bool hasVideo, bool hasAudio)
{
    m_nVideoTrack = hasVideo ? std::max(m_nVideoTrack, 0) : -1;
    m_nAudioTrack = hasAudio ? std::max(m_nAudioTrack, 0) : -1;
    // The level table and the import's staging hold tracks 0 to 31 only.
    if (!IsForeignTrack(m_nVideoTrack))
        m_nVideoTrack = -1;
    if (!IsForeignTrack(m_nAudioTrack))
        m_nAudioTrack = -1;

    m_nOutPoint = ClampToInt32(qint64(m_nInPoint) + GetDuration());
    if (GetDuration() < kMinDuration) {
        m_nVideoTrack = -1;
        m_nAudioTrack = -1;
    }
    if (HasAudioTrack() && m_envelope.size() >= 2)
        ApplyEnvelope();
}

void CTmlClipNode::ApplyEnvelope()
{
    if (!HasAudioTrack() || m_envelope.size() < 2)
        return;
    const std::vector<TmlEnvelopePoint>& e = m_envelope;
    const qsizetype n = qsizetype(e.size());
    const qint64 in = m_nInPoint;
    const qint64 out = m_nOutPoint;

    // The stretch of the envelope over the clip: i is the last point at or before the in-point
    // (the first one whose next point lies after it), j the first point at or after the out-point.
    qsizetype i = n - 1;
    for (qsizetype k = 0; k <= n - 2; ++k) {
        if (e[k + 1].time > in) {
            i = k;
            break;
        }
    }
    qsizetype j = 0;
    for (qsizetype k = n - 1; k >= 1; --k) {
        if (e[k - 1].time < out) {
            j = k;
            break;
        }
    }
    // The end of the rise and the start of the fall.
    qsizetype a = i;
    while (a < j - 1 && !(e[a].level >= 1 && e[a + 1].level <= e[a].level))
        ++a;
    qsizetype b = j;
    while (b > i + 1 && !(e[b].level >= 1 && e[b - 1].level <= e[b].level))
        --b;

    const qint64 duration = GetDuration();
    m_nFadeIn = e[a].time > in ? ClampFade(e[a].time - in, duration) : 0;
    m_nFadeOut = e[b].time < out ? ClampFade(out - e[b].time, duration) : 0;
    m_nLevel = ClampToLevel(qint64(std::max(e[a].level, e[b].level)) * m_nLevel / kUnityLevel);
    m_envelope.clear();
    m_envelope.shrink_to_fit();
}

void CTmlClipNode::ScaleLevel(const LevelTable& trackLevels, qint32 masterScale)
{
    if (!IsForeignTrack(m_nAudioTrack)) {
        m_nLevel = 0;
        return;
    }
    const qint64 track = std::max<qint64>(trackLevels[std::size_t(m_nAudioTrack)], 0);
    const qint64 level = std::max<qint64>(m_nLevel, 0);
    const qint64 scale = std::max<qint64>(masterScale, 0);
    // Two 32-bit factors fit in 64 bits; a third may not, and then the result is far above the top.
    const qint64 product = track * level;
    if (scale != 0 && product > std::numeric_limits<qint64>::max() / scale) {
        m_nLevel = kMaxLevel;
        return;
    }
    m_nLevel = ClampToLevel(product * scale / kLevelScaleDivisor);
}
