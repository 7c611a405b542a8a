/*
 * Each undo record holds a clone taken from the project state it is given.
 */
#include "model/UndoRecord.h"

#include "model/ProjectState.h"

CUndoRecord::CUndoRecord(const CProjectState& state) : m_pState(state.Clone()) {}

CUndoRecord::~CUndoRecord() = default;
