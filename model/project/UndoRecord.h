#pragma once
// One undo snapshot: a deep copy of the project state, owned by the record.
#include <memory>

class CProjectState;

class CUndoRecord
{
public:
    // Copies the state (tracks with clips and their links, marks, clipboard, visible range).
    // Throws std::bad_alloc when the copy cannot be made.
    explicit CUndoRecord(const CProjectState& state);
    ~CUndoRecord();
    CUndoRecord(const CUndoRecord&) = delete;
    CUndoRecord& operator=(const CUndoRecord&) = delete;

    const CProjectState& GetState() const { return *m_pState; }

private:
    std::unique_ptr<CProjectState> m_pState;
};
