/*
 * Turns the time ruler's presses, dialogs and mark commands into values or document edits. The
 * range and window functions compute plain values from their arguments. Before touching a mark,
 * DeleteMark, MoveMark and SetMarkInfo check through IsLiveMark that the pointer is still in the
 * document's mark list. DeleteMark and MoveMark push their undo step before the change;
 * SetMarkInfo pushes none. AddMark pushes its step before the new mark is added.
 */
#include "editing/rules/RulerEdits.h"

#include "model/document/StrovanderDoc.h"
#include "model/project/DrawingResources.h"
#include "model/project/ProjectState.h"
#include "model/project/TimeBase.h"
#include "model/project/UMark.h"
#include "model/project/UndoManager.h"

#include <algorithm>
#include <cmath>

namespace RulerEdits {

double PressedTimeMark(double t, double visibleStart)
{
    double mark = FloorToFrame(t);
    // A frame that floors to before the view is moved one frame later, so the mark lands inside
    // the visible range when the view starts within that frame.
    if (mark < visibleStart)
        mark += g_dFrameDelta;
    return mark;
}

Range RangeFromDialog(double leftMs, double rightMs, double projectSize)
{
    // A non-finite or non-positive project size gives a limit of 0, so both ends clamp to 0 and
    // the range is unset; it also keeps clamp's upper bound no lower than its lower one.
    const double limit = std::isfinite(projectSize) && projectSize > 0.0 ? projectSize : 0.0;
    Range range;
    range.start = std::clamp(RoundToFrame(leftMs), 0.0, limit);
    range.stop = std::clamp(RoundToFrame(rightMs), 0.0, limit);
    // Ends are not swapped: a left end after the right end gives a negative length and an unset
    // range.
    range.set = range.stop - range.start >= 1.0;
    return range;
}

Range WholeClipRange(const CProjectState& state)
{
    Range range;
    // start stays 0; stop keeps 0 unless GetMaxClipEnd writes a value.
    state.GetMaxClipEnd(range.stop);
    range.set = range.start != range.stop;
    return range;
}

std::optional<Window> ScrollToShow(double t, double visibleStart, double visibleStop, double projectSize)
{
    // The window keeps its length; with the view at 0 to 1000, t at 1500 and a project of 5000,
    // end is min(2000, 5000), giving 1000 to 2000.
    const double length = visibleStop - visibleStart;
    const double half = length / 2.0;
    if (t > visibleStop) {
        const double end = std::min(t + half, projectSize);
        return Window{end - length, end};
    }
    if (t < visibleStart) {
        // With the view at 3000 to 4000 and t at 2200, start is 1700, giving 1700 to 2700; a t
        // near 0 pins the start at 0.
        const double start = std::max(t - half, 0.0);
        return Window{start, start + length};
    }
    return std::nullopt;
}

bool IsLiveMark(const CStrovanderDoc& doc, const CUMark* mark)
{
    if (!mark)
        return false;
    const auto& marks = doc.m_state.GetMarks();
    // Compared by address only, with a linear scan of the list.
    return std::any_of(marks.begin(), marks.end(), [mark](const std::unique_ptr<CUMark>& m) { return m.get() == mark; });
}

CUMark* AddMark(CStrovanderDoc& doc, double positionMs)
{
    auto mark = std::make_unique<CUMark>(positionMs);
    // The number comes from the current count, so it follows the list's size rather than any
    // mark's own number.
    const int number = static_cast<int>(doc.m_state.GetMarks().size()) + 1;
    mark->m_strName = CUMark::DefaultName(number);
    mark->m_strDescription = mark->m_strName;
    mark->SetKind(CUMark::kKindActive);
    mark->m_pBrush = &SharedGdiResources().MarkBrush(CUMark::kKindActive);
    doc.PushUndo(UndoAction::AddMark);
    return doc.m_state.AddMark(std::move(mark));
}

bool DeleteMark(CStrovanderDoc& doc, CUMark* mark)
{
    if (!IsLiveMark(doc, mark))
        return false;
    doc.PushUndo(UndoAction::DeleteMark);
    return doc.m_state.DeleteMark(mark);
}

bool MoveMark(CStrovanderDoc& doc, CUMark* mark, double positionMs)
{
    if (!IsLiveMark(doc, mark) || !std::isfinite(positionMs))
        return false;
    doc.PushUndo(UndoAction::MoveMark);
    // The position is stored as given, with no snapping to a frame.
    mark->m_dPosition = positionMs;
    return true;
}

bool SetMarkInfo(CStrovanderDoc& doc, CUMark* mark, const QString& name, const QString& comments, int kind)
{
    if (!IsLiveMark(doc, mark))
        return false;
    mark->m_strDescription = comments;
    mark->m_strName = name;
    mark->SetKind(kind);
    mark->m_pBrush = &SharedGdiResources().MarkBrush(kind);
    return true;
}

} // namespace RulerEdits
