#include "model/project/UndoRecord.h"

#include "model/project/ProjectState.h"

CUndoRecord::CUndoRecord(const CProjectState& state) : m_pState(state.Clone()) {}

CUndoRecord::~CUndoRecord() = default;
