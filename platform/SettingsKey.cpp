/*
 * Keeps each handle as a store pointer plus a resolved path and forwards every value and key
 * operation to the store with that path, answering InvalidHandle when no store is held. Opening
 * goes through OpenOrCreate, which asks the store for a handle and only then replaces this one.
 * Root handles from CurrentUser never ask the store for a handle, so closing them calls no
 * CloseHandle; every other open key is balanced by one CloseHandle, from Close, a move assignment
 * or the destructor.
 */
#include "platform/SettingsKey.h"

#include <utility>

CSettingsKey::~CSettingsKey()
{
    Close();
}

CSettingsKey::CSettingsKey(CSettingsKey&& other) noexcept
    : m_store(std::move(other.m_store)), m_path(std::move(other.m_path)), m_root(other.m_root)
{
    other.m_store.reset();
    other.m_root = false;
}

CSettingsKey& CSettingsKey::operator=(CSettingsKey&& other) noexcept
{
    if (this != &other) {
        // The key held before is closed first, which writes the store's pending changes when it
        // was the last open handle.
        Close();
        m_store = std::move(other.m_store);
        m_path = std::move(other.m_path);
        m_root = other.m_root;
        other.m_store.reset();
        other.m_root = false;
    }
    return *this;
}

CSettingsKey CSettingsKey::CurrentUser()
{
    return CurrentUser(CSettingsStore::Instance());
}

CSettingsKey CSettingsKey::CurrentUser(std::shared_ptr<CSettingsStore> store)
{
    CSettingsKey key;
    key.m_store = std::move(store);
    // A null store gives a handle that is neither open nor root.
    key.m_root = key.m_store != nullptr;
    return key;
}

SettingsResult CSettingsKey::Create(const CSettingsKey& parent, const QString& subKey, bool* createdNew)
{
    return OpenOrCreate(parent, subKey, true, createdNew);
}

SettingsResult CSettingsKey::Open(const CSettingsKey& parent, const QString& subKey)
{
    return OpenOrCreate(parent, subKey, false, nullptr);
}

SettingsResult CSettingsKey::OpenOrCreate(const CSettingsKey& parent, const QString& subKey, bool create,
                                          bool* createdNew)
{
    // Cleared up front so that every failure reports false.
    if (createdNew)
        *createdNew = false;
    if (!parent.IsOpen())
        return SettingsResult::InvalidHandle;
    QStringList names;
    // When SplitPath rejects subKey, InvalidName returns before the store is asked.
    if (!CSettingsTree::SplitPath(subKey, names))
        return SettingsResult::InvalidName;
    // parent may be this very handle: open the new key before letting go of the old one.
    std::shared_ptr<CSettingsStore> store = parent.m_store;
    QStringList resolved;
    // resolved receives the path the store settled on, which Path later joins; on failure this
    // handle keeps its old key.
    const SettingsResult result = store->OpenHandle(parent.m_path, names, create, createdNew, resolved);
    if (result != SettingsResult::Ok)
        return result;
    CSettingsKey opened;
    opened.m_store = std::move(store);
    opened.m_path = std::move(resolved);
    *this = std::move(opened);
    return SettingsResult::Ok;
}

SettingsResult CSettingsKey::Close()
{
    if (!m_store)
        return SettingsResult::Ok;
    // Store and root flag are taken out before the store is called, so the handle is closed even
    // when CloseHandle reports a failed write.
    std::shared_ptr<CSettingsStore> store = std::exchange(m_store, nullptr);
    const bool root = std::exchange(m_root, false);
    m_path.clear();
    return root ? SettingsResult::Ok : store->CloseHandle();
}

QString CSettingsKey::Path() const
{
    // Joins with a backslash, e.g. {Software, Settings} gives Software\Settings; a root handle's
    // empty path gives an empty string.
    return m_path.join(QLatin1Char('\\'));
}

SettingsResult CSettingsKey::QueryValue(const QString& name, CSettingsValue& value) const
{
    return m_store ? m_store->QueryValue(m_path, name, value) : SettingsResult::InvalidHandle;
}

bool CSettingsKey::ValueExists(const QString& name) const
{
    CSettingsValue value;
    // Any answer other than Ok, KeyDeleted and InvalidHandle included, counts as missing.
    return QueryValue(name, value) == SettingsResult::Ok;
}

SettingsResult CSettingsKey::SetValue(const QString& name, const CSettingsValue& value)
{
    return m_store ? m_store->SetValue(m_path, name, value) : SettingsResult::InvalidHandle;
}

SettingsResult CSettingsKey::DeleteValue(const QString& name)
{
    return m_store ? m_store->DeleteValue(m_path, name) : SettingsResult::InvalidHandle;
}

SettingsResult CSettingsKey::EnumKey(int index, QString& name) const
{
    return m_store ? m_store->EnumKey(m_path, index, name) : SettingsResult::InvalidHandle;
}

SettingsResult CSettingsKey::EnumValue(int index, QString& name, CSettingsValue* value) const
{
    return m_store ? m_store->EnumValue(m_path, index, name, value) : SettingsResult::InvalidHandle;
}

SettingsResult CSettingsKey::ForEachValue(
    const std::function<void(const QString& name, const CSettingsValue& value)>& visit) const
{
    return m_store ? m_store->ForEachValue(m_path, visit) : SettingsResult::InvalidHandle;
}

SettingsResult CSettingsKey::QueryInfo(int* subKeyCount, int* valueCount) const
{
    return m_store ? m_store->QueryInfo(m_path, subKeyCount, valueCount) : SettingsResult::InvalidHandle;
}

SettingsResult CSettingsKey::DeleteKey(const QString& subKey)
{
    if (!m_store)
        return SettingsResult::InvalidHandle;
    QStringList names;
    if (!CSettingsTree::SplitPath(subKey, names))
        return SettingsResult::InvalidName;
    // false asks for the key alone; DeleteTree passes true for everything below it.
    return m_store->DeleteKey(m_path, names, false);
}

SettingsResult CSettingsKey::DeleteTree(const QString& subKey)
{
    if (!m_store)
        return SettingsResult::InvalidHandle;
    QStringList names;
    if (!CSettingsTree::SplitPath(subKey, names))
        return SettingsResult::InvalidName;
    return m_store->DeleteKey(m_path, names, true);
}
