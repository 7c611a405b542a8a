/*
 * Implements the document-settings interface by passing each load and save straight to the free
 * function of the same name, except for the shortcut table. LoadShortCutTable records in
 * m_bStoredShortCutsUnusable whether the stored table could not be used. SaveShortCutTable reads
 * that flag, so the stored data is left as it is for as long as the table in force still equals
 * the defaults.
 */
#include "model/document/RegistryDocumentSettings.h"

#include "model/commands/ShortCutManager.h"
#include "model/document/DocumentSettingsSection.h"
#include "model/settings/SettingsSections.h"
#include "platform/SettingsStore.h"

#include <algorithm>

bool CRegistryDocumentSettings::LoadDocumentSettings(CStrovanderDoc& doc)
{
    return ::LoadDocumentSettings(doc);
}

void CRegistryDocumentSettings::SaveDocumentSettings(const CStrovanderDoc& doc)
{
    ::SaveDocumentSettings(doc);
}

bool CRegistryDocumentSettings::LoadTracksArray(std::vector<std::unique_ptr<CTrack>>& tracks)
{
    return ::LoadTracksArray(tracks);
}

void CRegistryDocumentSettings::SaveTracksArray(const std::vector<std::unique_ptr<CTrack>>& tracks)
{
    ::SaveTracksArray(tracks);
}

void CRegistryDocumentSettings::LoadFavouriteDirs(std::vector<std::unique_ptr<CFvrDirObject>>& favourites)
{
    ::LoadFavouriteDirs(favourites);
}

void CRegistryDocumentSettings::SaveFavouriteDirs(const std::vector<std::unique_ptr<CFvrDirObject>>& favourites)
{
    ::SaveFavouriteDirs(favourites);
}

namespace {

// Element-by-element comparison that also requires equal lengths: two non-null entries compare by
// value, and a null entry matches only another null.
bool SameTable(const ShortCutArray& a, const ShortCutArray& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x && y ? *x == *y : x == y; });
}

} // namespace

bool CRegistryDocumentSettings::LoadShortCutTable(CShortCutManager& manager)
{
    ShortCutArray table;
    QString why;
    // The free function sets the flag and the reason. A false return with the flag clear posts no
    // notice.
    if (!::LoadShortCutTable(table, &m_bStoredShortCutsUnusable, &why)) {
        if (m_bStoredShortCutsUnusable) {
            const std::shared_ptr<CSettingsStore> store = CSettingsStore::Instance();
            store->AddNotice(QStringLiteral("The shortcut table in the settings file %1 could not be read (%2).\n"
                                            "The default shortcuts are used; what the settings hold is kept as it is "
                                            "until the shortcuts are changed.")
                                 .arg(store->FilePath(), why));
        }
        // The manager is not touched, so it keeps whatever table it already held.
        return false;
    }
    manager.SetCurrentTable(std::move(table));
    return true;
}

void CRegistryDocumentSettings::SaveShortCutTable(const CShortCutManager& manager)
{
    // The defaults that stood in for an unreadable table were never read from the store.
    if (m_bStoredShortCutsUnusable && SameTable(manager.CurrentTable(), manager.DefaultTable()))
        return;
    ::SaveShortCutTable(manager.CurrentTable());
}
