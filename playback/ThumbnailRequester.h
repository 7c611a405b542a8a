#pragma once
// The side that tells the thumbnail worker what to decode and takes its results: the tracks view
// (through CThumbnailScheduler). Both calls are made on the user-interface thread, from its event
// loop, never from the worker.
struct FrameRequest;
struct FrameResult;

class IThumbnailRequester
{
public:
    virtual ~IThumbnailRequester() = default;
    // Fills the request with the next frame wanted; false when nothing is wanted.
    virtual bool FindNextThumbnailRequest(FrameRequest& request) = 0;
    // A decoded frame, or a failure to decode one; true when the frame was stored. The worker does
    // not look at the answer.
    virtual bool OnThumbnailReady(const FrameResult& result) = 0;
};
