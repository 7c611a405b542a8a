#pragma once
// One audio track's time line on the board while something plays. The track is only compared with
// the tracks of play tasks, never read: it may leave the project while the line plays.
#include <memory>

class CTrack;
class IPlayTimeLine;

class CAudioTrackLine
{
public:
    explicit CAudioTrackLine(const CTrack* track) : m_pTrack(track) {}

    const CTrack* m_pTrack = nullptr;
    std::shared_ptr<IPlayTimeLine> m_pTimeLine; // none until created, released when it got no clip
};
