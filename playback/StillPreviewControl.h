#pragma once
// The tracks view's board preview timer (the frame under the current time while nothing plays), as
// playback sees it: stopped while the board plays, started again when playback ends.
class IStillPreviewControl
{
public:
    virtual ~IStillPreviewControl() = default;
    virtual void StopPreviewTimer() = 0;
    // Starts the timer unless it runs.
    virtual void StartPreviewTimer() = 0;
    // The board's video time line was emptied: the next tick shows the frame under the current time
    // again even when that time has not changed since the last preview.
    virtual void ForgetLastPreview() {}
};
