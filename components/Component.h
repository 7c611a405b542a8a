#pragma once
// Result codes and the common base of every component interface.
//
// Components answer every operation with a 32-bit result: 0 is success, every other value (positive
// ones included) is a failure that callers hand to the component error box with the failed step.
#include <cstdint>
#include <memory>

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_FILENOTFOUND = static_cast<HRESULT>(0x80070002u);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT E_BADFORMAT = static_cast<HRESULT>(0x8007000Bu);
// A picture or frame larger than the media components take (MediaLimits).
inline constexpr HRESULT E_TOOLARGE = static_cast<HRESULT>(0x800700DFu);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// The text a user sees for a result code; every code of this file has its own, others a generic one.
const char* ResultText(HRESULT hr);

// Every component derives from this, so that the factory can hand out any of them and callers can
// ask an object for a further interface with std::dynamic_pointer_cast.
class IComponent
{
public:
    virtual ~IComponent() = default;
};

template <class Interface>
HRESULT QueryInterface(const std::shared_ptr<IComponent>& object, std::shared_ptr<Interface>& out)
{
    out = std::dynamic_pointer_cast<Interface>(object);
    return out ? S_OK : E_NOINTERFACE;
}
