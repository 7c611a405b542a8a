#pragma once
// The "Wait Playback Start" question: a prepared playback starts only when the user says so. The shell
// shows it as a modal dialog; tests answer it.
class IPlaybackStartPrompt
{
public:
    virtual ~IPlaybackStartPrompt() = default;
    // True for Start (Enter or Space), false for Cancel or Escape.
    virtual bool ConfirmStart() = 0;
};
