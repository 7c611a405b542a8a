/*
 * Deletes a settings subtree bottom-up and wraps that for the editor's branch under the maker's
 * key.
 */
#include "regcleaner/RegistryCleaning.h"

SettingsResult DeleteRegistryTree(CSettingsKey& parent, const QString& name)
{
    CSettingsKey key;
    // A missing key returns Open's failure, and nothing is deleted.
    SettingsResult result = key.Open(parent, name);
    if (result != SettingsResult::Ok)
        return result;
    // Always index 0: every deleted child moves the others down.
    QString child;
    while (key.EnumKey(0, child) == SettingsResult::Ok) {
        result = DeleteRegistryTree(key, child);
        if (result != SettingsResult::Ok)
            return result; // key closes as it goes out of scope
    }
    // Closed before the parent deletes it, so no open handle remains on the deleted key.
    key.Close();
    return parent.DeleteKey(name);
}

SettingsResult CleanEditorSettings(const std::shared_ptr<CSettingsStore>& store, SettingsResult* writeResult)
{
    CSettingsKey makerKey;
    // Create opens the key when it already exists, so cleaning twice just gets NotFound from the
    // deletion.
    SettingsResult result = makerKey.Create(CSettingsKey::CurrentUser(store), QStringLiteral("Software\\Orvenal-Pyx"));
    if (result == SettingsResult::Ok)
        result = DeleteRegistryTree(makerKey, QStringLiteral("Strovander"));
    // Closed in every case, including after a failed deletion, so the store is written.
    const SettingsResult written = makerKey.Close();
    if (writeResult)
        *writeResult = written;
    return result;
}
