/*
 * Keeps a time line's length and play position for the software board. Every operation goes
 * through the private Call template, which hands the line's name, the interface name and the
 * arguments to the board's call log with the body. AddGap and AddSuperClip add to the length, and
 * Reset clears it. The play position is m_playedBase plus, while playing, the board clock's time
 * since m_playingSince. SetState tells the board of each entry into and exit from playing, and the
 * destructor closes one left open.
 */
#include "components/SoftwareTimeLine.h"

#include "components/SoftwareBoard.h"

#include <cmath>

namespace {

constexpr const char* kInterface = "IPlayTimeLine";

} // namespace

CSoftwareTimeLine::CSoftwareTimeLine(std::shared_ptr<CSoftwareBoard> board, Kind kind, std::string name,
                                     int bufferBytes, int prefetchBytes, int flags)
    : m_board(std::move(board)),
      m_kind(kind),
      m_name(std::move(name)),
      m_bufferBytes(bufferBytes),
      m_prefetchBytes(prefetchBytes),
      m_flags(flags)
{
}

CSoftwareTimeLine::~CSoftwareTimeLine()
{
    // A line released while playing no longer keeps the board clock running.
    if (m_state == kTimeLinePlaying)
        m_board->OnLinePlaying(false);
}

template <class Body>
HRESULT CSoftwareTimeLine::Call(const char* operation, std::initializer_list<BoardArg> args, Body&& body)
{
    return m_board->Log().Call(m_name, kInterface, operation, args, std::forward<Body>(body));
}

// For example, with a base of 3 s, playing since clock 10 and the clock now at 12.5, the position
// is 5.5 s.
double CSoftwareTimeLine::PlayPosition() const
{
    if (m_state != kTimeLinePlaying)
        return m_playedBase;
    return m_playedBase + (m_board->Clock().Now() - m_playingSince);
}

// The state is left alone. A line reset while playing starts again from 0 at once: reset at clock
// 20, it reads 1 s at clock 21.
void CSoftwareTimeLine::Rewind()
{
    m_playedBase = 0.0;
    m_playingSince = m_board->Clock().Now();
}

HRESULT CSoftwareTimeLine::SetState(int state)
{
    return Call("SetState", {state}, [&]() -> HRESULT {
        // Only the four named states are accepted; any other number is refused before anything
        // changes.
        if (state != kTimeLineStopped && state != kTimeLinePrepared && state != kTimeLinePaused
            && state != kTimeLinePlaying)
            return E_INVALIDARG;
        // Repeating the current state reads no clock and sends no OnLinePlaying, so a second
        // SetState(playing) neither restarts m_playingSince nor reports playing twice.
        if (state == m_state)
            return S_OK;
        const double now = m_board->Clock().Now();
        // Leaving playing folds the running time into the base before the state changes. For
        // example, with a base of 2 s, playing since 10 and paused at 15, the base becomes 7 s.
        // The false report balances the true one sent on entry.
        if (m_state == kTimeLinePlaying) {
            m_playedBase += now - m_playingSince;
            m_board->OnLinePlaying(false);
        }
        // Paused keeps the base, so a later play goes on from it; stopped and prepared start from
        // 0.
        if (state == kTimeLineStopped || state == kTimeLinePrepared)
            m_playedBase = 0.0;
        if (state == kTimeLinePlaying) {
            m_playingSince = now;
            m_board->OnLinePlaying(true);
        }
        m_state = state;
        return S_OK;
    });
}

HRESULT CSoftwareTimeLine::GetLength(double* seconds)
{
    return Call("GetLength", {BoardPointerArg{"out", seconds}}, [&]() -> HRESULT {
        if (!seconds)
            return E_POINTER;
        *seconds = m_length;
        return S_OK;
    });
}

HRESULT CSoftwareTimeLine::GetRestTime(double* seconds)
{
    return Call("GetRestTime", {BoardPointerArg{"out", seconds}}, [&]() -> HRESULT {
        if (!seconds)
            return E_POINTER;
        *seconds = RestTime();
        return S_OK;
    });
}

HRESULT CSoftwareTimeLine::AddGap(double seconds)
{
    return Call("AddGap", {seconds}, [&]() -> HRESULT {
        if (!std::isfinite(seconds) || seconds < 0.0)
            return E_INVALIDARG;
        // The length grows whether or not the log records, so GetLength and GetRestTime are the
        // same either way.
        if (m_board->Log().IsRecording()) {
            Item gap;
            gap.length = seconds;
            m_items.push_back(std::move(gap));
        }
        m_length += seconds;
        return S_OK;
    });
}

HRESULT CSoftwareTimeLine::AddSuperClip(const std::shared_ptr<ISuperClip>& clip)
{
    // A clip of another class gives a null own; it is then logged under the interface name and
    // refused in the body.
    const auto own = std::dynamic_pointer_cast<CSoftwareSuperClip>(clip);
    const std::string shownAs = own ? own->Name() : std::string("ISuperClip");
    return Call("AddSuperClip", {BoardPointerArg{shownAs, clip.get()}}, [&]() -> HRESULT {
        if (!clip)
            return E_POINTER;
        // Boards are compared by identity, so a clip from a second board instance is refused even
        // if it is alike.
        if (!own || own->Board() != m_board.get())
            return E_INVALIDARG;
        // A video line accepts any video bit; an audio line needs the audio bit.
        const int needed = m_kind == Kind::Video ? kBoardVideoStreams : kBoardAudioStream;
        if ((own->StreamMask() & needed) == 0)
            return E_INVALIDARG;
        // The line keeps the clip's content as it is now; the caller releases the clip afterwards.
        if (m_board->Log().IsRecording()) {
            Item item;
            // A snapshot: fragments added to the clip later change neither this item nor this
            // line's length.
            item.length = own->Length();
            item.clipName = own->Name();
            item.fragments = own->Fragments();
            m_items.push_back(std::move(item));
        }
        m_length += own->Length();
        return S_OK;
    });
}

HRESULT CSoftwareTimeLine::Reset(int flags)
{
    return Call("Reset", {flags}, [&]() -> HRESULT {
        // State and frame rectangle are kept, so a playing line stays playing and stays reported
        // to the board.
        m_items.clear();
        m_length = 0.0;
        Rewind();
        return S_OK;
    });
}

HRESULT CSoftwareTimeLine::SetFrameRect(int left, int top, int width, int height)
{
    return Call("SetFrameRect", {left, top, width, height}, [&]() -> HRESULT {
        // A zero origin is allowed, but an empty width or height is not.
        if (left < 0 || top < 0 || width <= 0 || height <= 0)
            return E_INVALIDARG;
        m_frameRect = BoardRect{left, top, width, height};
        return S_OK;
    });
}
