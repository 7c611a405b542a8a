/*
 * Turns an undo record back into a whole project state.
 */
#include "model/project/UndoRecord.h"

#include "model/project/ProjectState.h"

// Each call builds new objects with fresh undo keys; the shared snapshot is left unchanged.
std::unique_ptr<CProjectState> CUndoRecord::ToState() const { return m_pSnapshot->ToState(); }
