#pragma once
// Creation of components by class identifier, the way the board maker's components are reached.
//
// The built-in classes (the software board, the media components) register themselves when the
// factory is first used; tests may replace a class's creator and restore it afterwards.
#include "components/Component.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace ClassId {
inline constexpr std::string_view BoardControl = "Strovander.BoardControl";
inline constexpr std::string_view QelPlayMovie = "Strovander.QelPlayMovie";
inline constexpr std::string_view PlayStillImage = "Strovander.PlayStillImage";
inline constexpr std::string_view QelPlayYCrCbImage = "Strovander.QelPlayYCrCbImage";
inline constexpr std::string_view QelPlayJPEGImage = "Strovander.QelPlayJPEGImage";
inline constexpr std::string_view Pictavel = "Strovander.Pictavel";
} // namespace ClassId

class CComponentFactory
{
public:
    // Returns the object, or a failure code with out left empty.
    using Creator = std::function<HRESULT(std::shared_ptr<IComponent>& out)>;

    static CComponentFactory& Instance();

    HRESULT Create(std::string_view classId, std::shared_ptr<IComponent>& out) const;

    template <class Interface>
    HRESULT CreateInstance(std::string_view classId, std::shared_ptr<Interface>& out) const
    {
        out.reset();
        std::shared_ptr<IComponent> object;
        const HRESULT hr = Create(classId, object);
        if (hr != S_OK)
            return hr;
        return QueryInterface(object, out);
    }

    // Installs a creator; returns the one it replaced (empty when there was none).
    Creator Register(std::string_view classId, Creator creator);

private:
    CComponentFactory();
    mutable std::mutex m_mutex; // the thumbnail worker creates its own media objects
    std::map<std::string, Creator, std::less<>> m_creators;
};

// Shorthand for CComponentFactory::Instance().CreateInstance(...).
template <class Interface>
HRESULT CoCreateInstance(std::string_view classId, std::shared_ptr<Interface>& out)
{
    return CComponentFactory::Instance().CreateInstance(classId, out);
}

// Defined beside the built-in classes; called once by the factory's constructor.
void RegisterBoardComponents(CComponentFactory& factory);
void RegisterMediaComponents(CComponentFactory& factory);

// Replaces a class's creator for the lifetime of the object (tests).
class CScopedComponentOverride
{
public:
    CScopedComponentOverride(std::string_view classId, CComponentFactory::Creator creator);
    ~CScopedComponentOverride();
    CScopedComponentOverride(const CScopedComponentOverride&) = delete;
    CScopedComponentOverride& operator=(const CScopedComponentOverride&) = delete;

private:
    std::string m_classId;
    CComponentFactory::Creator m_previous;
};
