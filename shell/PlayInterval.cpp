/*
 * Works out where Play starts and stops from the document's selection range, its time mark and the
 * clips of the tracks that take part, and tells whether any shown track has a clip inside an
 * interval. Both GetPlayStart and GetPlayEnd test the range first, so a set range decides the
 * result and the clips are not read at all. Otherwise both walk every clip of every taking-part
 * track.
 */
#include "shell/PlayInterval.h"

#include "model/document/StrovanderDoc.h"
#include "model/project/ProjectState.h"

namespace PlayInterval {
namespace {

bool TakesPart(const CTrack& track, bool anySolo)
{
    return track.GetClipCount() > 0 && track.m_bShown && track.IsAudible(anySolo);
}

bool IsRangeSet(const CStrovanderDoc& doc)
{
    // Exact double comparison: a range from 2.0 to 2.0 counts as not set.
    return doc.m_dRangeStop != doc.m_dRangeStart;
}

} // namespace

double GetPlayStart(const CStrovanderDoc& doc, bool anySolo)
{
    const double timeMark = doc.m_dTimeMark;
    if (IsRangeSet(doc))
        return (doc.m_dRangeStart <= timeMark && timeMark <= doc.m_dRangeStop) ? timeMark : doc.m_dRangeStart;

    // Starting from the project size means that, with no clip taking part, Play starts at the
    // project size.
    double candidate = doc.m_dProjectSize;
    for (const auto& track : doc.m_state.GetTracks()) {
        if (!TakesPart(*track, anySolo))
            continue;
        for (const auto& clip : track->GetClips()) {
            // Only a mark strictly inside a clip wins at once. A mark exactly on a clip's start
            // falls through, and that start is offered instead.
            if (clip->m_dStart < timeMark && timeMark < clip->GetEnd())
                return timeMark;
            // A moving title travels into view before its start, so it offers the time mark.
            const double offer = track->IsMovingTitle() ? timeMark : clip->m_dStart;
            if (offer < candidate)
                candidate = offer;
        }
    }
    // A negative candidate, from a clip start or a time mark before zero, becomes 0.
    return candidate < 0.0 ? 0.0 : candidate;
}

double GetPlayEnd(const CStrovanderDoc& doc, bool anySolo)
{
    if (IsRangeSet(doc))
        return doc.m_dRangeStop;

    const double timeMark = doc.m_dTimeMark;
    // Starting at the mark lets only clip ends beyond it count: with mark 5 and clips ending at 3
    // and 8 the result is 8. With only the end at 3 the result is -1.
    double candidate = timeMark;
    for (const auto& track : doc.m_state.GetTracks()) {
        if (!TakesPart(*track, anySolo))
            continue;
        for (const auto& clip : track->GetClips()) {
            if (clip->GetEnd() > candidate)
                candidate = clip->GetEnd();
        }
    }
    return candidate > timeMark ? candidate : -1.0;
}

bool HasClipsInInterval(const CProjectState& state, double start, double end)
{
    if (end <= start)
        return false;
    for (const auto& track : state.GetTracks()) {
        // Only the shown flag is checked here, not clip count or audibility. The overlap test is
        // strict, so a clip from 0 to 5 does not count for the interval 5 to 10.
        if (!track->m_bShown)
            continue;
        for (const auto& clip : track->GetClips()) {
            if (clip->GetEnd() > start && clip->m_dStart < end)
                return true;
        }
    }
    return false;
}

} // namespace PlayInterval
