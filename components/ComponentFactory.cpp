/*
 * Maps result codes to the text a user sees and runs the process-wide component factory: one
 * instance, built on first use, whose constructor registers the board and media classes. Create
 * looks up the creator for a class identifier and runs it, Register swaps a creator in and hands
 * back the old one, and CScopedComponentOverride uses that swap to replace a class for its
 * lifetime and put the previous creator back when destroyed.
 */
#include "components/ComponentFactory.h"

const char* ResultText(HRESULT hr)
{
    switch (hr) {
    case S_OK: return "The operation completed successfully.";
    case S_FALSE: return "The operation did not complete.";
    case E_NOTIMPL: return "Not implemented.";
    case E_NOINTERFACE: return "No such interface supported.";
    case E_POINTER: return "Invalid pointer.";
    case E_FAIL: return "Unspecified error.";
    case E_UNEXPECTED: return "Catastrophic failure.";
    case E_OUTOFMEMORY: return "Not enough storage is available to complete this operation.";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case E_FILENOTFOUND: return "The system cannot find the file specified.";
    case E_ACCESSDENIED: return "Access is denied.";
    case E_BADFORMAT: return "An attempt was made to load a file with an incorrect format.";
    case E_TOOLARGE: return "The picture is too large.";
    case REGDB_E_CLASSNOTREG: return "Class not registered.";
    default: return "Unknown error.";
    }
}

CComponentFactory& CComponentFactory::Instance()
{
    // A function-local static is built on the first call only, and C++ makes that first
    // construction thread-safe, so the registrations run once.
    static CComponentFactory factory;
    return factory;
}

CComponentFactory::CComponentFactory()
{
    RegisterBoardComponents(*this);
    RegisterMediaComponents(*this);
}

HRESULT CComponentFactory::Create(std::string_view classId, std::shared_ptr<IComponent>& out) const
{
    out.reset();
    Creator creator;
    {
        // The creator is copied out under the lock and called after it is released, so a creator
        // that itself creates or registers components does not block on this non-recursive mutex.
        std::lock_guard lock(m_mutex);
        const auto it = m_creators.find(classId);
        if (it == m_creators.end() || !it->second)
            return REGDB_E_CLASSNOTREG;
        creator = it->second;
    }
    const HRESULT hr = creator(out);
    if (hr != S_OK) {
        out.reset();
        return hr;
    }
    // A creator that reports S_OK but leaves out empty becomes E_FAIL, so S_OK always comes with
    // an object.
    return out ? S_OK : E_FAIL;
}

CComponentFactory::Creator CComponentFactory::Register(std::string_view classId, Creator creator)
{
    std::lock_guard lock(m_mutex);
    // operator[] inserts an empty slot for an unknown identifier, so the returned previous creator
    // is empty then; an empty creator makes Create answer REGDB_E_CLASSNOTREG for that class.
    Creator& slot = m_creators[std::string(classId)];
    Creator previous = std::move(slot);
    slot = std::move(creator);
    return previous;
}

CScopedComponentOverride::CScopedComponentOverride(std::string_view classId, CComponentFactory::Creator creator)
    : m_classId(classId), m_previous(CComponentFactory::Instance().Register(classId, std::move(creator)))
{
}

CScopedComponentOverride::~CScopedComponentOverride()
{
    // Puts back whatever was there before, an empty creator included, which leaves the class
    // unregistered again; overrides of one class must end in the reverse order they began.
    CComponentFactory::Instance().Register(m_classId, std::move(m_previous));
}
