/*
 * Keeps a bounded undo history as a vector of records and a position. Push captures the live state
 * against the base snapshot and appends it, dropping the redo tail and, at the depth, the oldest
 * record. Step captures the live state, restores the neighbouring record into it, and stores the
 * capture at the old position. Each push or step makes the stored or restored snapshot the new
 * base, so the next capture shares what is unchanged.
 */
#include "model/project/UndoManager.h"

#include "model/project/ProjectState.h"
#include "model/project/Track.h"

#include <algorithm>
#include <new>

CUndoManager::~CUndoManager() { Clear(); }

// An allocation failure becomes nullptr, so Push and Step can return false before changing
// anything.
std::unique_ptr<CUndoRecord> CUndoManager::MakeRecord(const CProjectState& live) const
{
    try {
        return std::make_unique<CUndoRecord>(CUndoSnapshot::Capture(live, m_pBase.get()));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CUndoManager::Clear()
{
    m_records.clear();
    m_pBase.reset();
    m_nPosition = 0;
    m_nLastAction = 0;
}

void CUndoManager::Clear(std::vector<std::unique_ptr<CUndoRecord>>& records, std::shared_ptr<const CUndoSnapshot>& base)
{
    records.reserve(records.size() + m_records.size());
    for (auto& record : m_records)
        records.push_back(std::move(record));
    base = std::move(m_pBase);
    Clear();
}

void CUndoManager::SetBase(const CProjectState& live)
{
    try {
        m_pBase = CUndoSnapshot::Capture(live, nullptr);
    } catch (const std::bad_alloc&) {
        m_pBase.reset();
    }
}

bool CUndoManager::Push(const CProjectState& live, int actionCode)
{
    const bool always = UndoAction::IsPlainSnapshotCode(actionCode);
    const bool coalesced = UndoAction::IsCoalescedCode(actionCode);
    // A run of equal drag codes stores one snapshot: MoveDrag, MoveDrag stores once until
    // ResetLastAction or another code intervenes.
    if (!always && !(coalesced && actionCode != m_nLastAction))
        return false;
    std::unique_ptr<CUndoRecord> record = MakeRecord(live);
    if (!record)
        return false;
    // Taken before the record is moved into the history.
    m_pBase = record->ShareSnapshot();
    AddSnapshot(std::move(record), actionCode);
    return true;
}

void CUndoManager::AddSnapshot(std::unique_ptr<CUndoRecord> record, int actionCode)
{
    m_nLastAction = actionCode;
    // With depth 100 and position 100, the oldest record goes and the position becomes 99; resize
    // then drops nothing, and the push brings it back to 100.
    if (m_nPosition >= m_nDepth && !m_records.empty()) {
        m_records.erase(m_records.begin());
        --m_nPosition;
    }
    m_records.resize(static_cast<std::size_t>(m_nPosition)); // drops the redo tail
    m_records.push_back(std::move(record));
    ++m_nPosition;
}

bool CUndoManager::Step(CProjectState& live, bool undo, std::vector<std::unique_ptr<CTrack>>* replaced)
{
    if (undo ? !CanUndo() : !CanRedo())
        return false;
    std::unique_ptr<CUndoRecord> current = MakeRecord(live);
    if (!current)
        return false;
    const auto position = static_cast<std::size_t>(m_nPosition);
    const std::size_t target = undo ? position - 1 : position + 1;
    // Everything that can fail comes before the first change, so a failed step changes nothing.
    std::vector<std::unique_ptr<CTrack>> freedHere;
    try {
        // Undoing from the top (position equal to the size) appends the capture later, so room is
        // reserved here, where a failure still changes nothing.
        if (position >= m_records.size())
            m_records.reserve(position + 1);
        // Only what differs from the live state is made anew.
        m_records[target]->GetSnapshot().RestoreInto(live, current->GetSnapshot(), replaced ? *replaced : freedHere);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The capture becomes the target of the opposite step.
    if (position < m_records.size())
        m_records[position] = std::move(current);
    else
        m_records.push_back(std::move(current));
    m_nPosition = static_cast<int>(target);
    m_pBase = m_records[target]->ShareSnapshot();
    return true;
}

int CUndoManager::ClampDepth(int depth) { return std::clamp(depth, kMinDepth, kMaxDepth); }

void CUndoManager::SetDepth(int depth) { m_nDepth = ClampDepth(depth); }

const CUndoRecord* CUndoManager::GetRecord(int index) const
{
    if (index < 0 || index >= GetRecordCount())
        return nullptr;
    return m_records[static_cast<std::size_t>(index)].get();
}
