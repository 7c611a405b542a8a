#pragma once
// The document's settings kept in the settings store: "Document", "Tracks Array",
// "SrcCollection FwrDirs" and "ShortCutTable" (see SettingsSections.h). The application gives one
// to the document it creates.
#include "model/document/DocumentSettings.h"

class CRegistryDocumentSettings : public IDocumentSettings
{
public:
    bool LoadDocumentSettings(CStrovanderDoc& doc) override;
    void SaveDocumentSettings(const CStrovanderDoc& doc) override;
    bool LoadTracksArray(std::vector<std::unique_ptr<CTrack>>& tracks) override;
    void SaveTracksArray(const std::vector<std::unique_ptr<CTrack>>& tracks) override;
    void LoadFavouriteDirs(std::vector<std::unique_ptr<CFvrDirObject>>& favourites) override;
    void SaveFavouriteDirs(const std::vector<std::unique_ptr<CFvrDirObject>>& favourites) override;
    // Settings that give no usable table (no section on a run after the first, a counter that is
    // missing or no number, no usable record) leave the defaults in force, and the user is told
    // through the settings store's notices; what they hold is written over only once the user has
    // changed the table in force.
    bool LoadShortCutTable(CShortCutManager& manager) override;
    void SaveShortCutTable(const CShortCutManager& manager) override;

private:
    bool m_bStoredShortCutsUnusable = false;
};
