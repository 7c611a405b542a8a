/*
 * Removes one source from the document's clip collection after asking the user, first cutting
 * every reference to it that the code can reach. StateUsesSource and UndoHistoryUsesSource look
 * for clips that point at the source in the current tracks, the clipboard and each undo record.
 * Their answers decide whether the undo history is cleared and whether clips are deleted. In
 * DeleteSourceFromCollection the history, the clips, the clipboard, the frame-image cache and the
 * dragged items all let go of the source before erase destroys it.
 */
#include "model/sources/SourceDeletion.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/UndoRecord.h"
#include "model/sources/DraggedItems.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

// Compares by address only, so a clip of another source object with the same path does not count.
bool StateUsesSource(const CProjectState& state, const CSrc* source)
{
    for (const auto& track : state.GetTracks()) {
        for (const auto& clip : track->GetClips()) {
            if (clip->m_pSrc == source)
                return true;
        }
    }
    return std::any_of(state.GetClipboard().begin(), state.GetClipboard().end(),
                       [source](const std::unique_ptr<CFilm>& clip) { return clip->m_pSrc == source; });
}

QString QuestionText(const CSrc& source)
{
    // The folder is the text before the last slash; a path without a slash gives an empty folder.
    const qsizetype slash = source.m_strPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? source.m_strPath.left(slash) : QString();
    if (source.m_nUseCount != 0)
        return QStringLiteral("Deleting of the this file: ") + source.m_strName + QStringLiteral("\n")
            + QStringLiteral(" in folder:") + folder + QStringLiteral("\n") + QStringLiteral("changes current project.\n")
            + QStringLiteral("Delete file ?");
    return QStringLiteral("Delete file: ") + source.m_strName + QStringLiteral(" in folder:\n") + folder
        + QStringLiteral(" ?");
}

} // namespace

bool UndoHistoryUsesSource(const CStrovanderDoc& doc, const CSrc* source)
{
    const CUndoManager& undo = doc.GetUndoManager();
    // A null record is skipped rather than counted as a use.
    for (int i = 0; i < undo.GetRecordCount(); ++i) {
        const CUndoRecord* record = undo.GetRecord(i);
        if (record && record->UsesSource(source))
            return true;
    }
    return false;
}

bool DeleteSourceFromCollection(CStrovanderDoc& doc, CSrc* source)
{
    if (!source || source->IsLive())
        return false;
    const auto it = std::find_if(doc.m_sources.begin(), doc.m_sources.end(),
                                 [source](const std::unique_ptr<CSrc>& s) { return s.get() == source; });
    if (it == doc.m_sources.end())
        return false;
    if (UiServices().MessageBox(QuestionText(*source), QStringLiteral("Delete File From Clip Collection"),
                                MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return false;

    // The use count is kept by the edits; the clips themselves decide what must go.
    const bool inUse = source->m_nUseCount != 0 || StateUsesSource(doc.m_state, source);
    // When no clip anywhere holds the source, the history is kept, so deleting an unused file does
    // not cost the user their undo steps.
    if (inUse || UndoHistoryUsesSource(doc, source))
        doc.ClearUndoHistory();
    // A source not in use has no clip on the tracks, so the deletion pass is skipped and deleted
    // stays 0.
    const int deleted = inUse ? doc.m_state.DeleteClipsOfSource(source) : 0;
    doc.m_state.ClearClipboard();
    // The project file lists the collection's sources: the project has changed either way.
    doc.MarkModified();

    if (IFrameServices* frame = CViewRegistry::Instance().frame)
        frame->RemoveFrameImageSource(*source);
    CDraggedItems::Instance().ForgetSource(*source);
    // erase destroys the source; nothing after this line may read *source.
    doc.m_sources.erase(it);
    // Emitted only when clips actually left the tracks. Deleting an unused source just refills the
    // list and repaints the views.
    if (deleted > 0)
        emit doc.stateReplaced();
    RefreshClipList();
    InvalidateViews(kPaneTracksView | kPaneOverview);
    return true;
}
