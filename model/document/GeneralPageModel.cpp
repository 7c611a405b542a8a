/*
 * Holds the General page's values between the document and the widgets. Fill copies the document's
 * members and the process-wide clip durations into the model as texts and numbers. The duration
 * handlers clamp the texts while the user types, and OnOK takes the combo and spin results. Apply
 * writes everything back, marks the document modified when any value differed and always requests
 * a repaint.
 */
#include "model/document/GeneralPageModel.h"

#include "model/document/RepaintCodes.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/ClipDurations.h"
#include "model/project/TimeBase.h"

#include <algorithm>

QStringList CGeneralPageModel::PlaybackStartTexts()
{
    // The order must match kStartAfterKey (0) and kStartImmediately (1).
    return {QStringLiteral("after keyboard event"), QStringLiteral("immediately")};
}

void CGeneralPageModel::Fill(const CStrovanderDoc& doc)
{
    m_nUndoDepth = doc.GetUndoDepth();
    // The three durations are process-wide globals, not document members.
    m_strStillImageDuration = FormatTimeText(g_dStillImageDuration);
    m_strLiveDuration = FormatTimeText(g_dLiveDuration);
    m_strSlideShowDuration = FormatTimeText(g_dSlideShowDuration);
    m_dMaxDuration = doc.m_dProjectSize;
    m_bKestrineCompatible = doc.m_bKestrineCompatible;
    m_bPickRedLine = doc.m_bPickRedLine;
    m_nPlaybackStart = doc.m_nPlaybackStartType;
    m_filterDescriptions.clear();
    // Descriptions are listed in filter order, so a combo index is also a filter index.
    for (int n = 0; n < doc.GetOpenFilterCount(); ++n)
        m_filterDescriptions.append(doc.GetOpenFilterDescription(n));
    m_nFilterIndex = doc.m_nDirViewFilterIndex;
}

void CGeneralPageModel::ClampDuration(QString& text) const
{
    ClampTimeText(text, g_dFrameDelta, m_dMaxDuration);
}

void CGeneralPageModel::OnOK(int undoSpinPosition, int playbackStartSelection, int filterSelection)
{
    // Only the low word is kept. For example, a position of 0x00010064 gives an undo depth of 100.
    m_nUndoDepth = undoSpinPosition & 0xFFFF;
    // A selection of -1 means no item is selected, so the stored value stays.
    if (playbackStartSelection >= 0)
        m_nPlaybackStart = playbackStartSelection;
    if (filterSelection >= 0)
        m_nFilterIndex = filterSelection;
}

void CGeneralPageModel::Apply(CStrovanderDoc& doc) const
{
    bool changed = false;
    // Assigns in every case and records whether any target held a different value.
    const auto store = [&changed](auto& target, auto value) {
        changed |= target != value;
        target = value;
    };

    const int depth = doc.GetUndoDepth();
    doc.ChangeUndoDepth(m_nUndoDepth);
    // Compares what the document reports after the call, not the requested depth, so only a depth
    // the document actually took counts as a change.
    changed |= doc.GetUndoDepth() != depth;

    store(doc.m_nPlaybackStartType, m_nPlaybackStart);
    // Kept as it came: the page never lets the user change it.
    doc.m_bKestrineCompatible = m_bKestrineCompatible;
    store(doc.m_bPickRedLine, m_bPickRedLine);

    // Floors the parsed time to a whole frame and then lifts it to at least one frame. A text that
    // parses to 0 therefore becomes g_dFrameDelta.
    const auto duration = [](const QString& text) { return std::max(FloorToFrame(ParseTimeText(text)), g_dFrameDelta); };
    // The globals are compared as well, so a changed duration alone marks the document modified.
    store(g_dStillImageDuration, duration(m_strStillImageDuration));
    store(g_dLiveDuration, duration(m_strLiveDuration));
    store(g_dSlideShowDuration, duration(m_strSlideShowDuration));

    store(doc.m_nDirViewFilterIndex, m_nFilterIndex);

    if (changed)
        doc.MarkModified();
    emit doc.repaintRequested(kRepaintAllPanes);
}
