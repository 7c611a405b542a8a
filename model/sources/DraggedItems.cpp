/*
 * Keeps the process-wide drag state. Build expands a source's kind into one CLoadInfo per stream
 * bit, Prune drops the entries no shown track accepts, and each drag-start method runs both after
 * a frame-size check. The placement source is held only as a path and resolved through the
 * document or through the owned pending drag source. ForgetSource and Clear drop state tied to
 * sources that leave, and the free functions at the end route the older calls to the single
 * instance.
 */
#include "model/sources/DraggedItems.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/RegularFiles.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/sources/SourceAdding.h"

#include <algorithm>

CDraggedItems& CDraggedItems::Instance()
{
    static CDraggedItems instance;
    return instance;
}

void CDraggedItems::Build(const CSrc* source)
{
    // Emptied before the null check, so a null source leaves no entries from an earlier drag.
    m_items.clear();
    m_strItemsPath.clear();
    if (!source)
        return;
    // The movie and live bits are copied onto every entry.
    const quint32 carried = source->m_nKind & (CSrc::kMovie | CSrc::kLive);
    // Kind 0x10005 gives two entries, 0x10001 and 0x10004.
    for (int bit = 0; bit < 16; ++bit) {
        const quint32 stream = quint32(1) << bit;
        if (source->m_nKind & stream)
            m_items.push_back(std::make_unique<CLoadInfo>(stream | carried));
    }
    // Recorded so EnsureItemsFor can tell whether the list already belongs to a given source.
    m_strItemsPath = source->m_strPath;
}

int CDraggedItems::Prune(const CProjectState& state)
{
    std::vector<CTrack*> shown;
    state.GetShownTracks(shown);
    // Walks backwards: erase returns the element after the removed one, and the next --it steps to
    // the one before it, so no entry is skipped.
    for (auto it = m_items.end(); it != m_items.begin();) {
        --it;
        const quint32 kind = (*it)->m_nKind;
        // Only shown tracks count; a hidden track that accepts the kind does not keep the entry.
        const bool accepted = std::any_of(shown.begin(), shown.end(),
                                          [kind](const CTrack* track) { return track->CanAcceptSourceKind(kind); });
        if (!accepted)
            it = m_items.erase(it);
    }
    return Count();
}

int CDraggedItems::EnsureItemsFor(const CSrc& source, const CProjectState& state)
{
    // An empty stored path always forces a rebuild. A matching path reuses the list and the
    // pruning already done for it.
    if (m_strItemsPath != source.m_strPath || m_strItemsPath.isEmpty()) {
        Build(&source);
        Prune(state);
    }
    return Count();
}

void CDraggedItems::ClearTargets()
{
    for (const auto& item : m_items)
        item->m_pTrack = nullptr;
}

void CDraggedItems::SetPendingPlacement(const CSrc* source)
{
    if (source)
        m_strPlacementPath = source->m_strPath;
    else
        m_strPlacementPath.clear();
}

CSrc* CDraggedItems::ResolvePendingPlacement(const CStrovanderDoc& doc) const
{
    if (m_strPlacementPath.isEmpty())
        return nullptr;
    if (CSrc* source = doc.FindSource(m_strPlacementPath))
        return source;
    return PendingDragSourceFor(m_strPlacementPath);
}

void CDraggedItems::SetPendingDragSource(std::unique_ptr<CSrc> source)
{
    m_pendingDrag = std::move(source);
}

CSrc* CDraggedItems::PendingDragSourceFor(const QString& path) const
{
    // The match is decided by IsSameFile, not by comparing path strings.
    if (!m_pendingDrag || path.isEmpty() || !m_pendingDrag->IsSameFile(path))
        return nullptr;
    return m_pendingDrag.get();
}

void CDraggedItems::DestroyPendingDragSource()
{
    m_pendingDrag.reset();
}

std::unique_ptr<CSrc> CDraggedItems::TakePendingDragSource()
{
    // Moving out leaves m_pendingDrag null.
    return std::move(m_pendingDrag);
}

bool CDraggedItems::PrepareClipListDrag(const CStrovanderDoc& doc, const CSrc& source)
{
    // Refused before Build, so the entries of an earlier drag are left as they were.
    if (!IsSourceFrameSizeCompatible(source)) {
        ShowFrameSizeRefusal(QStringLiteral("Add Clip"));
        return false;
    }
    ClearPendingPlacement();
    Build(&source);
    return Prune(doc.m_state) > 0;
}

bool CDraggedItems::PrepareFileViewerDrag(const CStrovanderDoc& doc, const QString& path)
{
    const CSrc* source = doc.FindSource(path);
    if (source) {
        if (!IsSourceFrameSizeCompatible(*source)) {
            ShowFrameSizeRefusal(QStringLiteral("Add Clip"));
            return false;
        }
    } else {
        // The old pending source goes even when the file is missing. Then source stays null, Build
        // empties the list, and Prune returns 0.
        DestroyPendingDragSource();
        if (PathExists(path))
            SetPendingDragSource(CreateSourceFromFile(path, doc.m_importExtensions));
        source = m_pendingDrag.get();
    }
    Build(source);
    ClearPendingPlacement();
    return Prune(doc.m_state) > 0;
}

void CDraggedItems::ForgetSource(const CSrc& source)
{
    // The placement path survives while the pending drag source stands for the same file, because
    // ResolvePendingPlacement can still find it there.
    if (m_strPlacementPath == source.m_strPath && !PendingDragSourceFor(source.m_strPath))
        m_strPlacementPath.clear();
    if (m_strItemsPath == source.m_strPath) {
        m_items.clear();
        m_strItemsPath.clear();
    }
}

void CDraggedItems::Clear()
{
    m_items.clear();
    m_strItemsPath.clear();
    m_strPlacementPath.clear();
    m_pendingDrag.reset();
}

void BuildLoadInfoList(const CSrc* source)
{
    CDraggedItems::Instance().Build(source);
}

int PruneLoadInfoList()
{
    CDraggedItems& items = CDraggedItems::Instance();
    // Without an active document the list is emptied, so the count is 0 and no stale entries
    // remain.
    const CStrovanderDoc* doc = GetActiveDoc();
    if (!doc) {
        items.Build(nullptr);
        return 0;
    }
    return items.Prune(doc->m_state);
}
