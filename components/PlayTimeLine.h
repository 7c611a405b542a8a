#pragma once
// A video or audio time line of the board: a queue of gaps and Super Clips that plays from its start.
#include "components/Component.h"

#include <memory>

class ISuperClip;

// Time-line states.
inline constexpr int kTimeLineStopped = 0;
inline constexpr int kTimeLinePrepared = 2;
inline constexpr int kTimeLinePaused = 3;
inline constexpr int kTimeLinePlaying = 4;

class IPlayTimeLine : public IComponent
{
public:
    // kTimeLineStopped, kTimeLinePrepared, kTimeLinePaused or kTimeLinePlaying; any other number
    // is refused. A playing line shows what is appended to it as it reaches it.
    virtual HRESULT SetState(int state) = 0;
    // Total length of what the line holds, seconds.
    virtual HRESULT GetLength(double* seconds) = 0;
    // Length still to be shown; negative when a playing line has run out.
    virtual HRESULT GetRestTime(double* seconds) = 0;
    // Appends an empty stretch (seconds, not negative).
    virtual HRESULT AddGap(double seconds) = 0;
    // Appends the Super Clip's content after what the line holds.
    virtual HRESULT AddSuperClip(const std::shared_ptr<ISuperClip>& clip) = 0;
    // Empties the line and rewinds it to its start; the state stays.
    virtual HRESULT Reset(int flags) = 0;
    virtual HRESULT SetFrameRect(int left, int top, int width, int height) = 0;
};
