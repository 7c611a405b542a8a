/*
 * Implements the software board's slide-show player on the board's clock. The position is a stored
 * base plus, while in state 4, the time since m_playingSince. SetState and Append both re-anchor
 * the base and the start reading, so state changes and appends never lose time already shown. Each
 * operation runs through the board's call log under this player's name.
 */
#include "components/SoftwareSlideShowTitle.h"

#include "components/SoftwareBoard.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kInterface = "ISlideShowTitle";
constexpr int kPlaying = 4;
constexpr int kPaused = 3;
// Fades are computed in milliseconds and handed over in seconds; allow for the rounding.
constexpr double kFadeSlack = 1e-9;

bool IsTime(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0;
}

BoardPointerArg PictureArg(const std::shared_ptr<IPlayStillImage>& picture)
{
    return BoardPointerArg{"IPlayStillImage", picture.get()};
}

} // namespace

CSoftwareSlideShowTitle::CSoftwareSlideShowTitle(std::shared_ptr<CSoftwareBoard> board, std::string name,
                                                 const Settings& settings)
    : m_board(std::move(board)), m_name(std::move(name)), m_settings(settings)
{
}

template <class Body>
HRESULT CSoftwareSlideShowTitle::Call(const char* operation, std::initializer_list<BoardArg> args, Body&& body)
{
    return m_board->Log().Call(m_name, kInterface, operation, args, std::forward<Body>(body));
}

// Outside state 4 the position is frozen at the base; in state 4 it grows with the board clock and
// may pass the queued length, which PlayPosition clamps.
double CSoftwareSlideShowTitle::RawPosition() const
{
    if (m_state != kPlaying)
        return m_playedBase;
    return m_playedBase + (m_board->Clock().Now() - m_playingSince);
}

double CSoftwareSlideShowTitle::PlayPosition() const
{
    return std::min(RawPosition(), m_length);
}

// E.g. with 5 s queued and 7 s played in state 4, the position clamps to 5. Appending 2 s sets the
// base to 5 and restarts the reading at now, so the rest time is 2 at once instead of 0.
void CSoftwareSlideShowTitle::Append(Item item)
{
    // A player that has shown everything waited at its end: what comes now starts now.
    const double position = PlayPosition();
    m_playedBase = position;
    m_playingSince = m_board->Clock().Now();
    m_length += item.length;
    m_items.push_back(std::move(item));
}

// States 3 and 4 keep the current position, and 0 to 2 rewind to 0. The start reading is reset in
// every case, so entering state 4 counts only time from now.
HRESULT CSoftwareSlideShowTitle::SetState(int state)
{
    return Call("SetState", {state}, [&]() -> HRESULT {
        if (state < 0 || state > 4)
            return E_INVALIDARG;
        const double position = PlayPosition();
        if (state == kPlaying || state == kPaused)
            m_playedBase = position;
        else
            m_playedBase = 0.0;
        m_playingSince = m_board->Clock().Now();
        m_state = state;
        return S_OK;
    });
}

HRESULT CSoftwareSlideShowTitle::ShowPicture(const std::shared_ptr<IPlayStillImage>& picture, double seconds)
{
    return Call("ShowPicture", {PictureArg(picture), seconds}, [&]() -> HRESULT {
        if (!picture)
            return E_POINTER;
        if (!IsTime(seconds))
            return E_INVALIDARG;
        Item item;
        item.picture = picture;
        item.length = seconds;
        item.shown = true;
        Append(std::move(item));
        return S_OK;
    });
}

HRESULT CSoftwareSlideShowTitle::AddEmpty(double seconds)
{
    return Call("AddEmpty", {seconds}, [&]() -> HRESULT {
        if (!IsTime(seconds))
            return E_INVALIDARG;
        Item item;
        item.length = seconds;
        Append(std::move(item));
        return S_OK;
    });
}

HRESULT CSoftwareSlideShowTitle::GetRestTime(double* seconds)
{
    return Call("GetRestTime", {BoardPointerArg{"out", seconds}}, [&]() -> HRESULT {
        if (!seconds)
            return E_POINTER;
        *seconds = RestTime();
        return S_OK;
    });
}

HRESULT CSoftwareSlideShowTitle::AddPicture(const std::shared_ptr<IPlayStillImage>& picture, double length,
                                            double fadeIn, double fadeOut)
{
    return Call("AddPicture", {PictureArg(picture), length, fadeIn, fadeOut}, [&]() -> HRESULT {
        if (!picture)
            return E_POINTER;
        if (!IsTime(length) || !IsTime(fadeIn) || !IsTime(fadeOut) || fadeIn + fadeOut > length + kFadeSlack)
            return E_INVALIDARG;
        Item item;
        item.picture = picture;
        item.length = length;
        item.fadeIn = fadeIn;
        item.fadeOut = fadeOut;
        Append(std::move(item));
        return S_OK;
    });
}
