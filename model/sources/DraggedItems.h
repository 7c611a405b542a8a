#pragma once
// The dragged items and the two pending sources that a drag or a placement of a source carries
// between its start and its drop or click.
//
// - The item list: one CLoadInfo per stream kind of the source, pruned to the kinds some shown track
//   accepts. It remembers the path of the source it was built for, so a drop never places the
//   items of another drag.
// - The pending placement source: the source the tracks view is about to place. It is kept as a
//   path and found again at each use among the document's sources (or as the pending drag source),
//   so it never points at a source that has gone.
// - The file viewer's pending drag source: a source made for a dragged file that is not in the
//   collection yet. It is owned here until a drop on the tracks view hands it to the document, the
//   next file-viewer drag replaces it, or Clear drops it; nothing else destroys it.
//
// One process-wide instance; the main frame empties it when it goes.
#include "model/sources/LoadInfo.h"

#include <QString>

#include <memory>
#include <vector>

class CProjectState;
class CSrc;
class CStrovanderDoc;

class CDraggedItems
{
public:
    using ItemList = std::vector<std::unique_ptr<CLoadInfo>>;

    static CDraggedItems& Instance();

    CDraggedItems() = default;
    CDraggedItems(const CDraggedItems&) = delete;
    CDraggedItems& operator=(const CDraggedItems&) = delete;

    // ---- the item list
    const ItemList& Items() const { return m_items; }
    ItemList& Items() { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }
    // One entry for each bit 2^i (i = 0..15, rising) of the source's kind, each with the source's
    // 0x10000 and 0x20000 bits. Without a source the list is emptied, so that entries of an earlier
    // drag never travel with a later one.
    void Build(const CSrc* source);
    // Removes, last to first, every entry that no shown track of the state accepts; the count left.
    int Prune(const CProjectState& state);
    // The entries for source: rebuilt and pruned when they were built for another path. The count.
    int EnsureItemsFor(const CSrc& source, const CProjectState& state);
    const QString& ItemsSourcePath() const { return m_strItemsPath; }
    // Every entry loses its target track (the preview times stay).
    void ClearTargets();

    // ---- the pending placement source
    void SetPendingPlacement(const CSrc* source);
    void ClearPendingPlacement() { m_strPlacementPath.clear(); }
    const QString& PendingPlacementPath() const { return m_strPlacementPath; }
    // The document's source of that path, else the pending drag source of that path, else nullptr.
    CSrc* ResolvePendingPlacement(const CStrovanderDoc& doc) const;

    // ---- the file viewer's pending drag source
    // Takes the source, destroying the one held before.
    void SetPendingDragSource(std::unique_ptr<CSrc> source);
    CSrc* GetPendingDragSource() const { return m_pendingDrag.get(); }
    // The pending drag source when it stands for that path, else nullptr.
    CSrc* PendingDragSourceFor(const QString& path) const;
    void DestroyPendingDragSource();
    // Hands the pending drag source over (to the document); nothing is held afterwards.
    std::unique_ptr<CSrc> TakePendingDragSource();

    // ---- drag starts
    // The clip list's drag of one of its sources: a movie whose frame size the project refuses gives
    // "Can't add clip. Incorrect video frame size!" (caption "Add Clip") and no drag; the pending
    // placement is cleared; the entries of the source are built and pruned. True when one remains.
    bool PrepareClipListDrag(const CStrovanderDoc& doc, const CSrc& source);
    // The file viewer's drag of the file at path: a source of the collection is used as it is (it
    // gets the same frame-size check); otherwise the pending drag source is replaced by a source made
    // from the file (its probe messages may show). Entries built and pruned, pending placement
    // cleared. True when an entry remains.
    bool PrepareFileViewerDrag(const CStrovanderDoc& doc, const QString& path);

    // ---- clean-up
    // A source leaves the collection: the pending placement and the entries that name its path go.
    void ForgetSource(const CSrc& source);
    // Everything: entries, pending placement, pending drag source.
    void Clear();

private:
    ItemList m_items;
    QString m_strItemsPath;
    QString m_strPlacementPath;
    std::unique_ptr<CSrc> m_pendingDrag;
};

// The list and the pruning by their usual names, on the process-wide instance (the pruning over the
// active document's tracks; nothing is left without one).
void BuildLoadInfoList(const CSrc* source);
int PruneLoadInfoList();
