#pragma once
// The main frame's map from source paths to opened board players (CPlayMapEntry). Every source that
// joins the clip collection enters it; play tasks, the still preview and the slide-show preview find
// their player here. Paths are compared exactly (with case). The map owns its entries.
#include "playback/PlayMapEntry.h"

#include <QString>

#include <map>
#include <memory>

class CSrc;

class CPlayMap
{
public:
    CPlayMap();
    ~CPlayMap();
    CPlayMap(const CPlayMap&) = delete;
    CPlayMap& operator=(const CPlayMap&) = delete;

    // Opens the source's player and keeps it under the source's path, in place of (and deleting) an
    // entry already there. A live source needs no player: true, no entry. When the player cannot be
    // opened the user is told ("Can't fill QelPlayMovie Maps"), nothing is kept and the result is
    // false: the caller must leave the source out of the clip collection.
    bool AddSourceToPlayMap(const CSrc& source);

    // The entry of that path, or null.
    CPlayMapEntry* Find(const QString& path) const;
    // Deletes every entry (the project is cleared, or the main frame goes).
    void Clear();
    int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    std::map<QString, std::unique_ptr<CPlayMapEntry>> m_entries;
};
