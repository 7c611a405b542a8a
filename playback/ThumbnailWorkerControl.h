#pragma once
// What playback asks of the thumbnail worker: to keep off the disk and the processor while the board
// plays. The tracks view's frame-image cache implements it.
class IThumbnailWorkerControl
{
public:
    virtual ~IThumbnailWorkerControl() = default;
    // The worker finishes the job in hand and takes no further one until Resume.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};
