#include "model/document/RegistryDocumentSettings.h"

#include "model/commands/ShortCutManager.h"
#include "model/document/DocumentSettingsSection.h"
#include "model/settings/SettingsSections.h"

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

bool CRegistryDocumentSettings::LoadShortCutTable(CShortCutManager& manager)
{
    ShortCutArray table;
    if (!::LoadShortCutTable(table))
        return false;
    manager.SetCurrentTable(table);
    return true;
}

void CRegistryDocumentSettings::SaveShortCutTable(const CShortCutManager& manager)
{
    ::SaveShortCutTable(manager.CurrentTable());
}
