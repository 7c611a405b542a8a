#pragma once
// The main frame's map from source paths to opened board players (CPlayMapEntry). Every source that
// joins the clip collection enters it; play tasks, the still preview and the slide-show preview find
// their player here. Paths are compared exactly (with case). The map owns its entries.
//
// Entries stay until the project is cleared, also after their source left the collection, so a
// long session or a large project holds thousands. Their movie players share one bounded set of
// open files (a share of the descriptor budget): a project of any size adds, saves, opens and
// plays with the descriptors the process has.
#include "components/OpenFileSet.h"
#include "playback/PlayMapEntry.h"

#include <QHashFunctions> // std::hash of QString
#include <QString>

#include <memory>
#include <unordered_map>

class CDescriptorBudget;
class CSrc;

class CPlayMap
{
public:
    // Movie files open at once, at most (fewer when the budget has less room).
    static constexpr int kOpenMovies = 128;

    // The players' open files take their share of budget (the process's when none is given).
    explicit CPlayMap(CDescriptorBudget* budget = nullptr);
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
    const COpenFileSet& GetOpenFiles() const { return m_openFiles; }

private:
    COpenFileSet m_openFiles; // declared before the entries: it outlives their players' calls
    std::unordered_map<QString, std::unique_ptr<CPlayMapEntry>> m_entries;
};
