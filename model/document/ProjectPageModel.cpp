/*
 * Backs the Project Properties page. Static helpers map each track class to its kind bit, group
 * and name, count tracks per class, and grow or shrink one class. An instance holds the page's
 * texts and counts: Fill loads them, the change handlers clamp them while the user types, and
 * CheckTrackCountChange refuses counts that would drop tracks holding clips. OnOK settles the
 * texts, and Apply writes them back, resizes each class whose count differs and then clears the
 * clipboard and undo history. The three class tables must stay in TrackClass order.
 */
#include "model/document/ProjectPageModel.h"

#include "model/document/RepaintCodes.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/ProjectState.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "platform/UiServices.h"

#include <algorithm>

const QString CProjectPageModel::kTrackCountRefusal =
    QStringLiteral("Can't change tracks number, because there are some clips on deleted tracks");
const QString CProjectPageModel::kTrackCountRefusalCaption = QStringLiteral("Change tracks number");

namespace {

// These tables are indexed by TrackClass, so their entries must follow the enum's order.
constexpr quint32 kClassBits[CProjectPageModel::ClassCount] = {CTrack::kSubVideo, CTrack::kSubAlphaVideo,
                                                               CTrack::kSubBVideo, CTrack::kSubAudio};
constexpr quint32 kClassGroups[CProjectPageModel::ClassCount] = {CTrack::kGroupVideo, CTrack::kGroupVideo,
                                                                 CTrack::kGroupVideo, CTrack::kGroupAudio};
constexpr const char* kClassBaseNames[CProjectPageModel::ClassCount] = {
    "Video track number", "Video track(Alfa) number", "Video track(B) number", "Audio track number"};

bool IsClass(int trackClass) { return trackClass >= 0 && trackClass < CProjectPageModel::ClassCount; }

} // namespace

quint32 CProjectPageModel::ClassBit(int trackClass) { return IsClass(trackClass) ? kClassBits[trackClass] : 0; }

quint32 CProjectPageModel::ClassGroup(int trackClass) { return IsClass(trackClass) ? kClassGroups[trackClass] : 0; }

QString CProjectPageModel::ClassBaseName(int trackClass)
{
    return IsClass(trackClass) ? QString::fromLatin1(kClassBaseNames[trackClass]) : QString();
}

// The first class whose bit is set wins.
int CProjectPageModel::ClassOfKind(quint32 kind)
{
    for (int c = 0; c < ClassCount; ++c) {
        if (kind & kClassBits[c])
            return c;
    }
    return -1;
}

// For example, tracks V(clips), V, A, V(clips) give a video count of 3 and a last video index with
// clips of 2, an audio count of 1 and an audio index of -1.
void CProjectPageModel::CountTracks(const CProjectState& state, std::array<int, ClassCount>& counts,
                                    std::array<int, ClassCount>* lastWithClips)
{
    counts.fill(0);
    if (lastWithClips)
        lastWithClips->fill(-1);
    for (const auto& track : state.GetTracks()) {
        const int c = ClassOfKind(track->GetKind());
        if (c < 0)
            continue;
        if (lastWithClips && track->GetClipCount() > 0)
            (*lastWithClips)[c] = counts[c];
        ++counts[c];
    }
}

void CProjectPageModel::SetTrackCount(CProjectState& state, int oldCount, int newCount, quint32 bit, quint32 group,
                                      const QString& baseName, ITracksWindow* window)
{
    if (newCount > oldCount) {
        // A group the user has hidden stays hidden; a group without any track has nothing hidden,
        // and tracks nobody could show would be lost to the user.
        const bool groupHidden = state.CountTracksOfGroup(group) > 0 && state.IsGroupHidden(group);
        // Names continue from the old count. Going from 2 to 4 adds "<base name> 3" and "<base
        // name> 4".
        for (int n = oldCount + 1; n <= newCount; ++n) {
            auto track = std::make_unique<CTrack>(group | bit, kNewTrackHeight);
            track->m_bShown = !groupHidden;
            track->SetWindow(window);
            track->UpdateColors();
            track->LoadKindIcon();
            track->m_strName = QStringLiteral("%1 %2").arg(baseName).arg(n);
            state.InsertTrack(std::move(track));
        }
        return;
    }
    // Each round searches the current list again from its end, because DeleteTrack changes the
    // list.
    for (int n = oldCount; n > newCount; --n) {
        CTrack* last = nullptr;
        const auto& tracks = state.GetTracks();
        for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) {
            if ((*it)->GetKind() & bit) {
                last = it->get();
                break;
            }
        }
        // Stops early when the class has fewer tracks than oldCount.
        if (!last)
            return;
        state.DeleteTrack(last);
    }
}

// ---- the page's life

void CProjectPageModel::Fill(const CStrovanderDoc& doc)
{
    const CProjectState& state = doc.m_state;
    m_strProjectSize = FormatTimeText(doc.m_dProjectSize);
    m_strWorkAreaSize = FormatTimeText(state.GetVisibleLength());
    m_strWorkAreaStart = FormatTimeText(state.GetVisibleStart());
    m_strWorkAreaStop = FormatTimeText(state.GetVisibleStop());
    m_dMinProjectSize = kMinProjectSize;
    // The minimum size is seeded with kMinProjectSize before GetMaxClipEnd receives it by
    // reference.
    state.GetMaxClipEnd(m_dMinProjectSize);
    CountTracks(state, m_nTrackCounts, &m_nLastWithClips);
    m_bExclusiveSolo = doc.m_bExclusiveSolo;
}

void CProjectPageModel::OnChangeWorkAreaStart()
{
    // Bounded by the stop text as currently typed. For example, a stop of 10000 holds the start to
    // [0, 9500].
    ClampTimeText(m_strWorkAreaStart, 0.0, ParseTimeText(m_strWorkAreaStop) - kMinWorkAreaLength);
    UpdateWorkAreaSize();
}

void CProjectPageModel::OnChangeWorkAreaStop()
{
    // The upper bound is the size text on the page, not the document's current size.
    ClampTimeText(m_strWorkAreaStop, ParseTimeText(m_strWorkAreaStart) + kMinWorkAreaLength,
                  ParseTimeText(m_strProjectSize));
    UpdateWorkAreaSize();
}

void CProjectPageModel::OnChangeProjectSize()
{
    ClampTimeText(m_strProjectSize, m_dMinProjectSize, kMaxTimeMs);
}

void CProjectPageModel::UpdateWorkAreaSize()
{
    m_strWorkAreaSize = FormatTimeText(ParseTimeText(m_strWorkAreaStop) - ParseTimeText(m_strWorkAreaStart));
}

bool CProjectPageModel::CheckTrackCountChange(int trackClass, int chosenIndex)
{
    // An unknown class or no selection (-1) is refused without a message.
    if (!IsClass(trackClass) || chosenIndex < 0)
        return false;
    // Index i keeps the tracks 0 to i: refused only when a track after it holds clips.
    if (chosenIndex < m_nLastWithClips[trackClass]) {
        UiServices().MessageBox(kTrackCountRefusal, kTrackCountRefusalCaption, MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    m_nTrackCounts[trackClass] = chosenIndex + 1;
    return true;
}

void CProjectPageModel::OnOK(int activePage)
{
    m_nActivePage = activePage;
    double size = ParseTimeText(m_strProjectSize);
    // Only an exact 0 is replaced.
    if (size == 0.0)
        size = kMinProjectSize;
    // For example, with size 5000, stop 8000 and start 6000, the stop becomes 5000 and the start
    // becomes 0. A start of 3000 would stay.
    if (size < ParseTimeText(m_strWorkAreaStop)) {
        m_strWorkAreaStop = FormatTimeText(size);
        if (!(ParseTimeText(m_strWorkAreaStart) < size))
            m_strWorkAreaStart = FormatTimeText(0.0);
    }
    // Reformatted so the text shows the value Apply will parse.
    m_strProjectSize = FormatTimeText(size);
    UpdateWorkAreaSize();
}

bool CProjectPageModel::Apply(CStrovanderDoc& doc, ITracksWindow* window) const
{
    CProjectState& state = doc.m_state;
    // Kept for the return value.
    const int tracksBefore = state.GetTrackCount();
    bool changed = false;

    // Recording the last page shown never counts as a change.
    doc.m_nLastSettingsPage = m_nActivePage;

    const double size = ParseTimeText(m_strProjectSize);
    changed |= size != doc.m_dProjectSize;
    doc.m_dProjectSize = size;

    const double start = state.GetVisibleStart();
    const double stop = state.GetVisibleStop();
    state.SetVisibleRange(ParseTimeText(m_strWorkAreaStart), ParseTimeText(m_strWorkAreaStop));
    // Compares the range the state actually took with the range before.
    changed |= state.GetVisibleStart() != start || state.GetVisibleStop() != stop;

    changed |= doc.m_bExclusiveSolo != m_bExclusiveSolo;
    doc.m_bExclusiveSolo = m_bExclusiveSolo;
    // Solo or mute states left on tracks are reset, and that counts as a change.
    if (m_bExclusiveSolo && state.AnyTrackNotNormal()) {
        state.EnableAllTracks();
        changed = true;
    }

    std::array<int, ClassCount> counts{};
    // Counted from the state now, not from Fill's counts.
    CountTracks(state, counts);
    for (int c = 0; c < ClassCount; ++c) {
        if (counts[c] == m_nTrackCounts[c])
            continue;
        // Adds or deletes tracks of this class only, so each class is resized on its own.
        SetTrackCount(state, counts[c], m_nTrackCounts[c], ClassBit(c), ClassGroup(c), ClassBaseName(c), window);
        changed = true;
    }

    // Snapshots and clipboard clips may name tracks that are gone; the sheet's rule drops them on
    // every OK.
    state.ClearClipboard();
    // Runs on every OK, whether or not anything changed.
    doc.ClearUndoHistory();

    // Deleted tracks may have held the first row of the tracks view.
    std::vector<CTrack*> shown;
    state.GetShownTracks(shown);
    // The std::max keeps the upper bound at 0 or more, as std::clamp requires. For example, with 3
    // shown tracks a first row of 5 becomes 2; with none shown it becomes 0.
    doc.m_nFirstVisibleTrack = std::clamp(doc.m_nFirstVisibleTrack, 0, std::max(int(shown.size()) - 1, 0));

    if (changed)
        doc.MarkModified();
    // Emitted on every OK, changed or not.
    emit doc.stateReplaced();
    emit doc.repaintRequested(kRepaintAllPanes);
    // Compares total track counts only, so adding one video track and deleting one audio track
    // returns false.
    return state.GetTrackCount() != tracksBefore;
}
