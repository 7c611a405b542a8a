#pragma once
// A handle on one key of the settings store, in the manner of the registry's key handles.
//
//   CSettingsKey key;
//   if (key.Create(CSettingsKey::CurrentUser(), "Software\\Orvenal-Pyx\\Strovander\\Settings\\Document")
//       == SettingsResult::Ok)
//       key.SetValue("UndoRedo Depth", CSettingsValue::Number(100));
//
// Paths are key names separated by "\", relative to the parent handle. A handle names its key by
// path: when the key is deleted the handle stays open and its operations answer KeyDeleted. The store
// writes its pending changes when the last open handle on it is closed (see CSettingsStore).
#include "platform/SettingsResult.h"
#include "platform/SettingsStore.h"
#include "platform/SettingsValue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CSettingsKey
{
public:
    CSettingsKey() = default; // not open
    ~CSettingsKey();
    CSettingsKey(CSettingsKey&& other) noexcept;
    CSettingsKey& operator=(CSettingsKey&& other) noexcept;
    CSettingsKey(const CSettingsKey&) = delete;
    CSettingsKey& operator=(const CSettingsKey&) = delete;

    // The root of a store (the process-wide one by default): always open, the parent of everything.
    static CSettingsKey CurrentUser();
    static CSettingsKey CurrentUser(std::shared_ptr<CSettingsStore> store);

    // Opens the key at subKey below parent, creating it and every key on the way when missing. An
    // empty subKey opens parent's own key. This handle's previous key, if any, is closed.
    SettingsResult Create(const CSettingsKey& parent, const QString& subKey, bool* createdNew = nullptr);
    // Opens an existing key; NotFound when it does not exist.
    SettingsResult Open(const CSettingsKey& parent, const QString& subKey);
    // Forgets the key. The result is that of writing the store's pending changes when this was the
    // last open handle; Ok when there was nothing to write or no key was held.
    SettingsResult Close();

    bool IsOpen() const { return m_store != nullptr; }
    bool IsRoot() const { return m_store && m_root; }
    // The key's path below the root in the spelling its names were created with.
    QString Path() const;
    std::shared_ptr<CSettingsStore> Store() const { return m_store; }

    SettingsResult QueryValue(const QString& name, CSettingsValue& value) const;
    bool ValueExists(const QString& name) const;
    SettingsResult SetValue(const QString& name, const CSettingsValue& value);
    SettingsResult DeleteValue(const QString& name);

    // Subkeys in name order, values in the order they were first set; NoMoreItems past the end.
    SettingsResult EnumKey(int index, QString& name) const;
    SettingsResult EnumValue(int index, QString& name, CSettingsValue* value = nullptr) const;
    // Every value of the key in that order, in one pass (a key of a hundred thousand values is read
    // without a look-up of the key per value). visit must not use the store: it holds its lock.
    SettingsResult ForEachValue(const std::function<void(const QString& name, const CSettingsValue& value)>& visit) const;
    SettingsResult QueryInfo(int* subKeyCount, int* valueCount) const;

    // Deletes the key at subKey with its values; HasSubKeys when it still has subkeys.
    SettingsResult DeleteKey(const QString& subKey);
    // Deletes the key at subKey with everything below it.
    SettingsResult DeleteTree(const QString& subKey);

private:
    SettingsResult OpenOrCreate(const CSettingsKey& parent, const QString& subKey, bool create, bool* createdNew);

    std::shared_ptr<CSettingsStore> m_store;
    QStringList m_path;
    bool m_root = false;
};
