/*
 * Implements the software board's moving-title player: each operation runs through the board's
 * call log under this title's name. The queue operations append travel items and keep a running
 * pixel total. The title holds a shared pointer to its board, so the board lives as long as any of
 * its titles.
 */
#include "components/SoftwareMovableTitle.h"

#include "components/SoftwareBoard.h"

namespace {

constexpr const char* kInterface = "IMovableTitle";

} // namespace

CSoftwareMovableTitle::CSoftwareMovableTitle(std::shared_ptr<CSoftwareBoard> board, std::string name,
                                             const Settings& settings)
    : m_board(std::move(board)), m_name(std::move(name)), m_settings(settings)
{
}

template <class Body>
HRESULT CSoftwareMovableTitle::Call(const char* operation, std::initializer_list<BoardArg> args, Body&& body)
{
    return m_board->Log().Call(m_name, kInterface, operation, args, std::forward<Body>(body));
}

HRESULT CSoftwareMovableTitle::SetState(int state)
{
    return Call("SetState", {state}, [&]() -> HRESULT {
        if (state < 0 || state > 4)
            return E_INVALIDARG;
        m_state = state;
        return S_OK;
    });
}

// Zero pixels is accepted and appends an item that adds nothing to the total.
HRESULT CSoftwareMovableTitle::AddEmpty(int pixels)
{
    return Call("AddEmpty", {pixels}, [&]() -> HRESULT {
        if (pixels < 0)
            return E_INVALIDARG;
        Item item;
        item.lengthPixels = pixels;
        m_items.push_back(std::move(item));
        m_lengthPixels += pixels;
        return S_OK;
    });
}

// A null picture is checked first, so a null picture with negative counts gives E_POINTER. Only
// lengthPixels adds to the total; inPixels is stored with the item. The total is a long long, so
// many int lengths add up beyond the int range.
HRESULT CSoftwareMovableTitle::AddPicture(const std::shared_ptr<IPlayStillImage>& picture, int inPixels,
                                          int lengthPixels)
{
    return Call("AddPicture", {BoardPointerArg{"IPlayStillImage", picture.get()}, inPixels, lengthPixels},
                [&]() -> HRESULT {
                    if (!picture)
                        return E_POINTER;
                    if (inPixels < 0 || lengthPixels < 0)
                        return E_INVALIDARG;
                    Item item;
                    item.picture = picture;
                    item.inPixels = inPixels;
                    item.lengthPixels = lengthPixels;
                    m_items.push_back(std::move(item));
                    m_lengthPixels += lengthPixels;
                    return S_OK;
                });
}
