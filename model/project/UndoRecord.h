#pragma once
// One undo snapshot in the history: the record holds it; snapshots share the tracks, pieces of
// clips, marks and clipboard that did not change between them (CUndoSnapshot).
#include "model/project/UndoSnapshot.h"

#include <memory>

class CProjectState;
class CSrc;

class CUndoRecord
{
public:
    explicit CUndoRecord(std::shared_ptr<const CUndoSnapshot> snapshot) : m_pSnapshot(std::move(snapshot)) {}
    CUndoRecord(const CUndoRecord&) = delete;
    CUndoRecord& operator=(const CUndoRecord&) = delete;

    const CUndoSnapshot& GetSnapshot() const { return *m_pSnapshot; }
    const std::shared_ptr<const CUndoSnapshot>& ShareSnapshot() const { return m_pSnapshot; }
    // The whole state as a deep copy would have held it (tracks with clips and links, marks,
    // clipboard, visible range). Throws std::bad_alloc when it cannot be made.
    std::unique_ptr<CProjectState> ToState() const;
    bool UsesSource(const CSrc* source) const { return m_pSnapshot->UsesSource(source); }

private:
    std::shared_ptr<const CUndoSnapshot> m_pSnapshot;
};
