#pragma once
// What the enable rules of the main window's commands ask about the running editor.
//
// The main frame implements it; tests implement it with plain values. Everything the rules read
// from the project (selection, clipboard, time mark, range, undo) comes from Document(), so only
// the facts that live outside the document are asked here.
class CStrovanderDoc;

class ICommandState
{
public:
    // Playback controller states as the controller's Poll reports them.
    static constexpr int kPlaybackNoBoard = 0;
    static constexpr int kPlaybackPrepared = 1;
    static constexpr int kPlaybackPlaying = 2;
    static constexpr int kPlaybackStopped = 4;

    virtual ~ICommandState() = default;

    // The active document; nullptr while there is none (every rule that needs it is then off).
    virtual CStrovanderDoc* Document() const = 0;
    // A board answered at start-up (g_bBoardPresent).
    virtual bool IsBoardPresent() const = 0;
    // The controller's state after reading the board's clock (Poll, which may notice the end of
    // playback; hence not const). kPlaybackNoBoard while there is no controller.
    virtual int PollPlaybackState() = 0;
    // Check marks of the two bar commands.
    virtual bool IsProjectViewerVisible() const { return false; }
    virtual bool IsClipCollectionBarVisible() const { return false; }
};
