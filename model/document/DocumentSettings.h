#pragma once
// How the document reads and writes the settings that travel with it: the "Document" section,
// the "Tracks Array", the favourite directories ("SrcCollection FwrDirs") and, for its shortcut
// manager, the "ShortCutTable".
//
// The document reads them when it is built and writes them when it is destroyed; the settings
// store implementation lives beside the other settings sections. Without one, the document starts
// from its defaults and writes nothing.
#include <memory>
#include <vector>

class CFvrDirObject;
class CShortCutManager;
class CStrovanderDoc;
class CTrack;

class IDocumentSettings
{
public:
    virtual ~IDocumentSettings() = default;

    // Sets the document's settings members (and the process-wide clip durations and track colours)
    // from the "Document" section. False on a first run or without the section: the document then
    // takes its defaults (CStrovanderDoc::SetDefaultSettings).
    virtual bool LoadDocumentSettings(CStrovanderDoc& doc) = 0;
    virtual void SaveDocumentSettings(const CStrovanderDoc& doc) = 0;

    // Appends the stored tracks in stored order. False when they cannot all be read; the document
    // then discards what was read and builds the default track set.
    virtual bool LoadTracksArray(std::vector<std::unique_ptr<CTrack>>& tracks) = 0;
    virtual void SaveTracksArray(const std::vector<std::unique_ptr<CTrack>>& tracks) = 0;

    // Appends the stored favourites that are still usable directories.
    virtual void LoadFavouriteDirs(std::vector<std::unique_ptr<CFvrDirObject>>& favourites) = 0;
    virtual void SaveFavouriteDirs(const std::vector<std::unique_ptr<CFvrDirObject>>& favourites) = 0;

    // Replaces the manager's current table by the stored one; false (the defaults stay) when none
    // is stored.
    virtual bool LoadShortCutTable(CShortCutManager& manager) = 0;
    virtual void SaveShortCutTable(const CShortCutManager& manager) = 0;
};
