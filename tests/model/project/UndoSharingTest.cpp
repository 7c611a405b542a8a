// The sharing undo history against the deep copy it replaces: random edits, selections, drags,
// undos and redos on random projects go to both, and the live states must stay equal in every value
// after every step. Then what the sharing saves: which parts a step copies and which it shares.
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/UndoManager.h"
#include "model/project/UndoSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The history as a whole deep copy per snapshot: the behaviour the sharing store must keep.
class DeepCopyUndo
{
public:
    // Empties the records and forgets the last code; the depth stays as set.
    void Clear()
    {
        m_records.clear();
        m_position = 0;
        m_lastCode = 0;
    }
    // Uses the manager's own clamp, so both histories keep the same depth for any requested value.
    void SetDepth(int depth) { m_depth = CUndoManager::ClampDepth(depth); }
    void ResetLastAction() { m_lastCode = 0; }
    bool CanUndo() const { return m_position > 0; }
    // A redo target exists only after a Step has saved the live state above the position. Right
    // after a push, size equals position and this is false; with three records at position 1 it is
    // true.
    bool CanRedo() const { return static_cast<int>(m_records.size()) - 1 > m_position; }
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    int GetPosition() const { return m_position; }
    const CProjectState& Record(int index) const { return *m_records[static_cast<std::size_t>(index)]; }

    // Stores for a plain snapshot code, or for a coalesced code other than the last stored one.
    // Otherwise it returns false and changes nothing, so a run of equal coalesced codes keeps only
    // the snapshot taken before its first step.
    bool Push(const CProjectState& live, int code)
    {
        if (!UndoAction::IsPlainSnapshotCode(code) && !(UndoAction::IsCoalescedCode(code) && code != m_lastCode))
            return false;
        std::unique_ptr<CProjectState> copy = live.Clone();
        m_lastCode = code;
        // At full depth the oldest record goes and the position moves down with it. At depth 2
        // with [S0, S1] at position 2, S0 is dropped and the position becomes 1; the push then
        // leaves [S1, S2] at position 2.
        if (m_position >= m_depth && !m_records.empty()) {
            m_records.erase(m_records.begin());
            --m_position;
        }
        // Cuts off every redo target above the position before the new record is appended.
        m_records.resize(static_cast<std::size_t>(m_position));
        m_records.push_back(std::move(copy));
        ++m_position;
        return true;
    }

    // Saves the live state at the current position, overwriting or appending, so the step can be
    // walked back. The position then moves one way and the live state takes the tracks and marks
    // of the record it lands on. For example, [S0, S1] at position 2: undo appends L2, moves to 1
    // and restores S1.
    bool Step(CProjectState& live, bool undo)
    {
        if (undo ? !CanUndo() : !CanRedo())
            return false;
        std::unique_ptr<CProjectState> copy = live.Clone();
        const auto position = static_cast<std::size_t>(m_position);
        if (position < m_records.size())
            m_records[position] = std::move(copy);
        else
            m_records.push_back(std::move(copy));
        m_position += undo ? -1 : 1;
        live.ReplaceTracksAndMarksFrom(*m_records[static_cast<std::size_t>(m_position)]);
        return true;
    }

private:
    // One whole state per record; m_position is where the next push or live save goes.
    std::vector<std::unique_ptr<CProjectState>> m_records;
    int m_position = 0;
    // The code of the last push that stored, compared against the next coalesced push.
    int m_lastCode = 0;
    int m_depth = CUndoManager::kDefaultDepth;
};

// Writes a double as its bit pattern, so -0.0 differs from 0.0 and a NaN equals itself; == would
// say the opposite in both cases.
std::string Bits(double value) { return std::to_string(std::bit_cast<quint64>(value)); }

// Every value of a state, one line per object, with pointers written as places, so that two states
// made apart compare as text and a difference names its object.
std::vector<std::string> Describe(const CProjectState& state, const std::vector<std::unique_ptr<CSrc>>& sources)
{
    std::map<const CFilm*, std::string> places;
    for (int t = 0; t < state.GetTrackCount(); ++t) {
        for (int c = 0; c < state.GetTrack(t)->GetClipCount(); ++c)
            places[state.GetTrack(t)->GetClip(c)] = "t" + std::to_string(t) + "c" + std::to_string(c);
    }
    for (std::size_t i = 0; i < state.GetClipboard().size(); ++i)
        places[state.GetClipboard()[i].get()] = "board" + std::to_string(i);
    // A source is named by its index in the given list. A source outside the list reads "foreign"
    // and a null one "none", so with an empty list only null and non-null can be told apart.
    const auto sourceOf = [&](const CSrc* src) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (sources[i].get() == src)
                return std::to_string(i);
        }
        return std::string(src ? "foreign" : "none");
    };
    // The separate null flag is needed because toStdString gives the same empty text for a null
    // and an empty name.
    const auto clipLine = [&](const CFilm& clip) {
        std::ostringstream out;
        out << " src " << sourceOf(clip.m_pSrc) << " sel " << clip.m_bSelected << " name '"
            << clip.m_strName.toStdString() << "' null " << clip.m_strName.isNull() << " len "
            << Bits(clip.m_dSourceLength) << " start " << Bits(clip.m_dStart) << " dur " << Bits(clip.m_dDuration)
            << " in " << Bits(clip.m_dInPoint) << " fades " << Bits(clip.m_dFadeIn) << "/" << Bits(clip.m_dFadeOut)
            << " level " << Bits(clip.m_dLevel) << " flags " << clip.m_nFlags << " fromTrack "
            << clip.m_bFadeInFromTrack << clip.m_bFadeOutFromTrack << " save " << clip.m_nSaveNumber << " track "
            << state.IndexOfTrack(clip.GetTrack()) << " links";
        for (const CFilm* partner : clip.GetLinks()) {
            const auto found = places.find(partner);
            // A partner found in neither this state's tracks nor its clipboard prints as
            // "outside".
            out << " " << (found == places.end() ? std::string("outside") : found->second);
        }
        return out.str();
    };

    std::vector<std::string> lines;
    lines.push_back("visible " + Bits(state.GetVisibleStart()) + " " + Bits(state.GetVisibleStop()));
    for (int t = 0; t < state.GetTrackCount(); ++t) {
        const CTrack& track = *state.GetTrack(t);
        std::ostringstream out;
        out << "track " << t << " kind " << track.GetKind() << " height " << track.GetHeight() << " state "
            << track.m_nState << " name '" << track.m_strName.toStdString() << "' shown " << track.m_bShown
            << " outline " << track.m_bOutlineShown << " lane " << track.m_nLaneTop << "-" << track.m_nLaneBottom
            << " title " << track.m_nDirection << " " << track.m_nPrecision << " " << track.m_nTitleX << ","
            << track.m_nTitleY << "," << track.m_nTitleWidth << "x" << track.m_nTitleHeight << " speed "
            << Bits(track.m_dSpeed) << " number " << track.m_nNumber << " reserved " << track.m_nReservedNumber
            << " '" << track.m_strReservedText.toStdString() << "' fades " << Bits(track.m_dFadeIn) << "/"
            << Bits(track.m_dFadeOut) << " volume " << Bits(track.m_dVolume) << " buttons "
            << track.m_nButtonWidth << "x" << track.m_nButtonHeight << " lamps " << track.m_crMuteOff << ","
            << track.m_crMuteOn << "," << track.m_crSoloOff << "," << track.m_crSoloOn << " window "
            << track.GetWindow() << " colours " << track.GetPenColor().rgba() << "," << track.GetBrushColor().rgba()
            << " icon " << track.GetKindIconId() << " clips " << track.GetClipCount();
        lines.push_back(out.str());
        for (int c = 0; c < track.GetClipCount(); ++c)
            lines.push_back("t" + std::to_string(t) + "c" + std::to_string(c) + clipLine(*track.GetClip(c)));
    }
    // Marks follow the tracks, and clipboard clips come last, with links to track clips written as
    // places.
    for (std::size_t m = 0; m < state.GetMarks().size(); ++m) {
        const CUMark& mark = *state.GetMarks()[m];
        lines.push_back("mark " + std::to_string(m) + " at " + Bits(mark.m_dPosition) + " '"
                        + mark.m_strName.toStdString() + "' '" + mark.m_strDescription.toStdString() + "' kind "
                        + std::to_string(mark.m_nKind) + " colour " + std::to_string(mark.m_color.rgba()));
    }
    for (std::size_t i = 0; i < state.GetClipboard().size(); ++i)
        lines.push_back("board" + std::to_string(i) + clipLine(*state.GetClipboard()[i]));
    return lines;
}

// Empty when equal, else the first line that differs on each side.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string left = i < a.size() ? a[i] : "(nothing)";
        const std::string right = i < b.size() ? b[i] : "(nothing)";
        if (left != right)
            return "sharing: " + left + "\ndeep copy: " + right;
    }
    return {};
}

// Random steps applied to two equal states. Every choice is drawn once and taken modulo what the
// state holds, so equal states make the same choice.
class RandomSession
{
public:
    // The engine is seeded, so each seed replays the same session. The four sources last 2000,
    // 2500, 3000 and 3500.
    explicit RandomSession(unsigned seed) : m_random(seed)
    {
        for (int i = 0; i < 4; ++i) {
            auto src = std::make_unique<CSrc>(QStringLiteral("/media/s%1.avi").arg(i), QStringLiteral("s%1.avi").arg(i));
            src->m_dDuration = 2000.0 + 500.0 * i;
            m_sources.push_back(std::move(src));
        }
        // The project is built once and copied into the deep state, so both start equal and point
        // at the same sources.
        BuildProject(m_sharing);
        m_deep.CopyFrom(m_sharing);
    }

    void Run(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            // Each step draws the same four numbers whatever it does. what picks the action by
            // range (0–13 a move, 77–86 an undo, 87–94 a redo), and a, b and c feed that action's
            // choices.
            const unsigned what = Draw(100);
            const unsigned a = Draw(1u << 30);
            const unsigned b = Draw(1u << 30);
            const unsigned c = Draw(1u << 30);
            std::string name;
            bool pushedA = false;
            bool pushedB = false;
            // Applies one change to the sharing state and then to the deep one.
            const auto both = [&](const std::function<void(CProjectState&)>& change) {
                change(m_sharing);
                change(m_deep);
            };
            // Both histories push before the change, as the editor does, and whether each stored
            // is kept for the check below.
            const auto edit = [&](int code, const char* label, const std::function<void(CProjectState&)>& change) {
                name = label;
                pushedA = m_undo.Push(m_sharing, code);
                pushedB = m_reference.Push(m_deep, code);
                both(change);
            };
            if (what < 14) {
                edit(UndoAction::MoveDrag, "move", [&](CProjectState& s) { MoveClip(s, a, b, c); });
            } else if (what < 20) {
                edit(UndoAction::TrimDrag, "trim", [&](CProjectState& s) { TrimClip(s, a, b, c); });
            } else if (what < 25) {
                edit(UndoAction::DeleteClips, "delete", [&](CProjectState& s) { DeleteClip(s, a, b); });
            } else if (what < 31) {
                edit(UndoAction::PlaceClips, "place", [&](CProjectState& s) { PlaceClip(s, a, b, c); });
            } else if (what < 35) {
                edit(UndoAction::SplitClips, "split", [&](CProjectState& s) { SplitClip(s, a, b); });
            } else if (what < 39) {
                edit(UndoAction::MoveDrag, "move to another track", [&](CProjectState& s) { MoveToTrack(s, a, b, c); });
            } else if (what < 47) {
                // These branches change the states with no push at all, so the next snapshot must
                // still pick up writes the history was never told of.
                name = "property without a snapshot";
                both([&](CProjectState& s) { ChangeProperty(s, a, b, c); });
            } else if (what < 51) {
                name = "link or unlink";
                both([&](CProjectState& s) { ToggleLink(s, a, b, c); });
            } else if (what < 58) {
                // a % 3 picks the code and Select's branch alike: 0 a band, 1 a click, 2 deselect
                // only.
                const int codes[] = {UndoAction::RubberBandSelect, UndoAction::ClickSelect, UndoAction::DeselectAll};
                edit(codes[a % 3], "selection", [&](CProjectState& s) { Select(s, a, b, c); });
            } else if (what < 62) {
                // a % 3 matches ChangeMark's branches too, though with no marks a delete or move
                // code still adds one.
                const int codes[] = {UndoAction::AddMark, UndoAction::DeleteMark, UndoAction::MoveMark};
                edit(codes[a % 3], "mark", [&](CProjectState& s) { ChangeMark(s, a, b); });
            } else if (what < 65) {
                edit(UndoAction::CutSelectedClips, "cut", [&](CProjectState& s) { CopySelected(s, true); });
            } else if (what < 67) {
                name = "copy";
                both([&](CProjectState& s) { CopySelected(s, false); });
            } else if (what < 70) {
                edit(UndoAction::PasteClipboard, "paste", [&](CProjectState& s) { Paste(s, a); });
            } else if (what < 73) {
                name = "track settings without a snapshot";
                both([&](CProjectState& s) { ChangeTrack(s, a, b); });
            } else if (what < 75) {
                name = "add, delete or swap tracks";
                both([&](CProjectState& s) { ChangeTrackSet(s, a, b); });
            } else if (what < 77) {
                name = "visible range";
                // Start 0 to 19000 in steps of 1000, and stop 10 to 9018 past it.
                both([&](CProjectState& s) { s.SetVisibleRange(1000.0 * (a % 20), 1000.0 * (a % 20) + 10.0 + b % 9000); });
            } else if (what < 87) {
                name = "undo";
                // Both histories must agree on whether a step could be taken at all.
                ASSERT_EQ(m_undo.Step(m_sharing, true), m_reference.Step(m_deep, true)) << "step " << step;
            } else if (what < 95) {
                name = "redo";
                ASSERT_EQ(m_undo.Step(m_sharing, false), m_reference.Step(m_deep, false)) << "step " << step;
            } else if (what < 98) {
                name = "end of a drag";
                // Forgets the last code in both, so the next move or trim stores again.
                m_undo.ResetLastAction();
                m_reference.ResetLastAction();
            } else if (what < 99) {
                name = "clear";
                m_undo.Clear();
                m_reference.Clear();
            } else {
                name = "new depth";
                // A depth of 1 to 6, set on emptied histories in both.
                const int depth = 1 + static_cast<int>(a % 6);
                m_undo.Clear();
                m_undo.SetDepth(depth);
                m_reference.Clear();
                m_reference.SetDepth(depth);
            }
            // Set after the action, so it names the step in the checks below.
            SCOPED_TRACE("step " + std::to_string(step) + ": " + name);
            ASSERT_EQ(pushedA, pushedB);
            ASSERT_EQ(m_undo.GetRecordCount(), m_reference.GetRecordCount());
            ASSERT_EQ(m_undo.GetPosition(), m_reference.GetPosition());
            ASSERT_EQ(m_undo.CanUndo(), m_reference.CanUndo());
            ASSERT_EQ(m_undo.CanRedo(), m_reference.CanRedo());
            // The whole live states are compared at every step, value by value.
            const std::string difference = FirstDifference(Describe(m_sharing, m_sources), Describe(m_deep, m_sources));
            ASSERT_TRUE(difference.empty()) << difference;
            // Every hundredth step, and once at the end, every record is rebuilt and compared as
            // well.
            if (step % 100 == 99)
                ExpectSameRecords();
            // An ASSERT inside ExpectSameRecords or a lambda leaves only that function. Run
            // therefore checks for a fatal failure and stops.
            if (::testing::Test::HasFatalFailure())
                return;
        }
        ExpectSameRecords();
    }

private:
    // A number in [0, bound) from the seeded engine.
    unsigned Draw(unsigned bound) { return static_cast<unsigned>(m_random() % bound); }

    // Every record, as the whole state it stands for, equals the deep copy's.
    void ExpectSameRecords()
    {
        for (int i = 0; i < m_reference.GetRecordCount(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i));
            const std::unique_ptr<CProjectState> state = m_undo.GetRecord(i)->ToState();
            const std::string difference =
                FirstDifference(Describe(*state, m_sources), Describe(m_reference.Record(i), m_sources));
            ASSERT_TRUE(difference.empty()) << difference;
            for (const auto& src : m_sources) {
                bool used = false;
                const CProjectState& deep = m_reference.Record(i);
                for (const auto& track : deep.GetTracks()) {
                    for (const auto& clip : track->GetClips())
                        used = used || clip->m_pSrc == src.get();
                }
                for (const auto& clip : deep.GetClipboard())
                    used = used || clip->m_pSrc == src.get();
                EXPECT_EQ(m_undo.GetRecord(i)->UsesSource(src.get()), used);
            }
        }
    }

    // Builds 2 to 7 tracks of random kind, each 24 to 96 high and named by its index.
    void BuildProject(CProjectState& state)
    {
        const quint32 kinds[] = {CTrack::kVideo, CTrack::kAudio, CTrack::kBVideo, CTrack::kSlideTitle, CTrack::kMovingTitle};
        const int tracks = 2 + static_cast<int>(Draw(6));
        for (int t = 0; t < tracks; ++t) {
            auto track = std::make_unique<CTrack>(kinds[Draw(5)], 24 + 24 * static_cast<int>(Draw(4)));
            track->m_strName = QStringLiteral("Track %1").arg(t);
            track->UpdateColors();
            state.AppendTrack(std::move(track));
        }
        // Some tracks long enough for several pieces of clips.
        for (int t = 0; t < tracks; ++t) {
            // One track in three gets 150 to 299 clips; the rest get 0 to 29.
            const int clips = Draw(3) == 0 ? 150 + static_cast<int>(Draw(150)) : static_cast<int>(Draw(30));
            for (int i = 0; i < clips; ++i)
                PlaceClip(state, static_cast<unsigned>(t), Draw(1u << 30), Draw(1u << 30), 1000.0 * i);
        }
        // Links three random pairs of track clips; the clipboard is still empty.
        for (int i = 0; i < 3; ++i)
            ToggleLink(state, Draw(1u << 30), Draw(1u << 30), Draw(1u << 30));
        state.AddMark(std::make_unique<CUMark>(500.0));
        state.SetVisibleRange(0.0, 20000.0);
    }

    // a picks the track and b the clip, both modulo what exists. Returns null when there are no
    // tracks or the track is empty.
    CFilm* PickClip(CProjectState& s, unsigned a, unsigned b)
    {
        if (s.GetTrackCount() == 0)
            return nullptr;
        CTrack* track = s.GetTrack(static_cast<int>(a % static_cast<unsigned>(s.GetTrackCount())));
        if (track->GetClipCount() == 0)
            return nullptr;
        return track->GetClip(static_cast<int>(b % static_cast<unsigned>(track->GetClipCount())));
    }

    // Shifts the clip by -3000 to +3000 in steps of 10, never below 0. The move's result is
    // ignored.
    void MoveClip(CProjectState& s, unsigned a, unsigned b, unsigned c)
    {
        if (CFilm* clip = PickClip(s, a, b))
            clip->GetTrack()->MoveClip(clip, std::max(0.0, clip->m_dStart + 10.0 * (static_cast<int>(c % 601) - 300)));
    }

    // Takes the clip out, gives it a duration of 100 to 1599, and puts it back.
    void TrimClip(CProjectState& s, unsigned a, unsigned b, unsigned c)
    {
        CFilm* clip = PickClip(s, a, b);
        if (!clip)
            return;
        CTrack* track = clip->GetTrack();
        std::unique_ptr<CFilm> off = track->RemoveClip(clip);
        const double old = off->m_dDuration;
        off->m_dDuration = 100.0 + c % 1500;
        if (!track->InsertClipSorted(std::move(off))) {
            // Refused: the clip is still ours, and goes back as it was.
            off->m_dDuration = old;
            track->InsertClipSorted(std::move(off));
        }
    }

    // Deletes one clip. When b % 7 is 0, it also deletes up to 40 clips starting a third of the
    // way along one track.
    void DeleteClip(CProjectState& s, unsigned a, unsigned b)
    {
        if (CFilm* clip = PickClip(s, a, b))
            clip->GetTrack()->DeleteClip(clip);
        // Now and then a long run, beyond any lookahead.
        if (b % 7 == 0 && s.GetTrackCount() > 0) {
            CTrack* track = s.GetTrack(static_cast<int>(a % static_cast<unsigned>(s.GetTrackCount())));
            const int from = track->GetClipCount() / 3;
            // Pointers are gathered first because each deletion shifts the indices behind it.
            std::vector<CFilm*> run;
            for (int i = from; i < track->GetClipCount() && i < from + 40; ++i)
                run.push_back(track->GetClip(i));
            for (CFilm* clip : run)
                track->DeleteClip(clip);
        }
    }

    // Without a given start, the clip starts at 0 to 299900 in steps of 100. Durations run 200 to
    // 899, and levels 0.0 to 0.9.
    void PlaceClip(CProjectState& s, unsigned a, unsigned b, unsigned c, double start = -1.0)
    {
        if (s.GetTrackCount() == 0)
            return;
        CTrack* track = s.GetTrack(static_cast<int>(a % static_cast<unsigned>(s.GetTrackCount())));
        auto clip = std::make_unique<CFilm>(m_sources[b % m_sources.size()].get());
        clip->m_dStart = start >= 0.0 ? start : 100.0 * (c % 3000);
        clip->m_dDuration = 200.0 + (b >> 4) % 700;
        // An odd c leaves the name null, so null and set names both occur.
        clip->m_strName = (c & 1) ? QString() : QStringLiteral("clip %1").arg(c % 50);
        clip->m_nFlags = CSrc::kVideo | CSrc::kMovie;
        clip->m_dLevel = (b % 10) / 10.0;
        // A refused insert is ignored; the clip is freed when clip goes out of scope.
        track->InsertClipSorted(std::move(clip));
    }

    // Splits at the floored half. A clip at 1000 lasting 801 becomes 400 at 1000 and 401 at 1400,
    // with the right part's in-point 400 later.
    void SplitClip(CProjectState& s, unsigned a, unsigned b)
    {
        CFilm* clip = PickClip(s, a, b);
        if (!clip || clip->m_dDuration < 20.0)
            return;
        CTrack* track = clip->GetTrack();
        // The copy is taken before the removal, so the right part starts with every value of the
        // clip.
        auto right = std::make_unique<CFilm>(*clip);
        const double half = std::floor(clip->m_dDuration / 2.0);
        std::unique_ptr<CFilm> left = track->RemoveClip(clip);
        left->m_dDuration = half;
        right->m_dStart = left->m_dStart + half;
        right->m_dDuration -= half;
        right->m_dInPoint += half;
        track->InsertClipSorted(std::move(left));
        track->InsertClipSorted(std::move(right));
    }

    // Moves a clip only to another track where it overlaps nothing.
    void MoveToTrack(CProjectState& s, unsigned a, unsigned b, unsigned c)
    {
        CFilm* clip = PickClip(s, a, b);
        if (!clip || s.GetTrackCount() < 2)
            return;
        CTrack* from = clip->GetTrack();
        CTrack* to = s.GetTrack(static_cast<int>(c % static_cast<unsigned>(s.GetTrackCount())));
        if (to == from || to->OverlapsAnyClip(*clip))
            return;
        to->InsertClipSorted(from->RemoveClip(clip));
    }

    // What property dialogs and other direct writes do: values change with no snapshot before.
    void ChangeProperty(CProjectState& s, unsigned a, unsigned b, unsigned c)
    {
        // One time in five, when the clipboard holds clips, a clipboard clip is written instead of
        // a track clip.
        CFilm* clip = (c % 5 == 0 && !s.GetClipboard().empty())
                          ? s.GetClipboard()[b % s.GetClipboard().size()].get()
                          : PickClip(s, a, b);
        if (!clip)
            return;
        switch (c % 11) {
        case 0: clip->m_dLevel = (c % 97) / 100.0; break;
        case 1: clip->m_strName = QStringLiteral("renamed %1").arg(c % 13); break;
        // A null and an empty name are written on purpose, since Describe tells them apart.
        case 2: clip->m_strName = (c & 16) ? QString() : QStringLiteral(""); break;
        case 3: clip->m_dFadeIn = c % 300; break;
        case 4: clip->m_dFadeOut = c % 300; break;
        case 5: clip->m_nFlags ^= CSrc::kAudio; break;
        case 6: clip->m_bFadeInFromTrack = !clip->m_bFadeInFromTrack; break;
        case 7: clip->m_bFadeOutFromTrack = !clip->m_bFadeOutFromTrack; break;
        case 8: clip->m_pSrc = m_sources[c % m_sources.size()].get(); break;
        case 9: clip->m_dInPoint = c % 1000; break;
        // -0.0 equals 0.0 under ==, so only Bits catches it if a snapshot drops the sign.
        default: clip->m_dSourceLength = -0.0; break;
        }
        // A save number is set when c % 17 is 0, on top of the change above.
        if (c % 17 == 0)
            clip->m_nSaveNumber = static_cast<int>(c % 100);
    }

    // Links two clips when unlinked and unlinks them when linked. One time in four the second clip
    // comes from the clipboard.
    void ToggleLink(CProjectState& s, unsigned a, unsigned b, unsigned c)
    {
        CFilm* first = PickClip(s, a, b);
        CFilm* second = (c % 4 == 0 && !s.GetClipboard().empty()) ? s.GetClipboard()[c % s.GetClipboard().size()].get()
                                                                  : PickClip(s, c, a ^ b);
        if (!first || !second || first == second)
            return;
        if (first->IsLinkedWith(second))
            first->UnlinkFrom(second);
        else
            first->LinkWith(second);
    }

    void Select(CProjectState& s, unsigned a, unsigned b, unsigned c)
    {
        // Click and deselect clear the old selection; a band adds to it.
        if (a % 3 != 0)
            s.DeselectAllClips();
        if (a % 3 == 2)
            return;
        if (a % 3 == 1) {
            if (CFilm* clip = PickClip(s, b, c))
                clip->m_bSelected = true;
            return;
        }
        // A band over the first clips of some tracks.
        for (int t = 0; t < s.GetTrackCount(); ++t) {
            // Bit t of b says whether track t is in the band. The band covers its first c % 90
            // clips.
            if ((b >> t) & 1) {
                CTrack* track = s.GetTrack(t);
                for (int i = 0; i < track->GetClipCount() && i < static_cast<int>(c % 90); ++i)
                    track->GetClip(i)->m_bSelected = true;
            }
        }
    }

    void ChangeMark(CProjectState& s, unsigned a, unsigned b)
    {
        const auto& marks = s.GetMarks();
        if (a % 3 == 0 || marks.empty()) {
            auto mark = std::make_unique<CUMark>(100.0 * (b % 200));
            // Names the new mark by the count it will bring.
            mark->m_strName = CUMark::DefaultName(static_cast<int>(marks.size()) + 1);
            mark->SetKind(static_cast<int>(b % 14));
            s.AddMark(std::move(mark));
        } else if (a % 3 == 1) {
            s.DeleteMark(marks[b % marks.size()].get());
        } else {
            marks[b % marks.size()]->m_dPosition = 100.0 * (b % 300);
        }
    }

    // With nothing selected the clipboard is left as it was. Otherwise it is replaced by copies of
    // the selected clips.
    void CopySelected(CProjectState& s, bool cut)
    {
        std::vector<CFilm*> selected;
        s.GetSelectedClips(selected, nullptr);
        if (selected.empty())
            return;
        s.ClearClipboard();
        for (CFilm* clip : selected)
            s.AppendToClipboard(std::make_unique<CFilm>(*clip));
        // Copies of linked clips stay linked in the clipboard.
        for (std::size_t i = 0; i < selected.size(); ++i) {
            for (std::size_t j = i + 1; j < selected.size(); ++j) {
                // Relies on clipboard entry i being the copy of selected[i].
                if (selected[i]->IsLinkedWith(selected[j]))
                    s.GetClipboard()[i]->LinkWith(s.GetClipboard()[j].get());
            }
        }
        // Cutting comes after copying and linking, so the copies are made from clips still in
        // place.
        if (cut) {
            for (CFilm* clip : selected)
                clip->GetTrack()->DeleteClip(clip);
        }
    }

    void Paste(CProjectState& s, unsigned a)
    {
        // Pastes 1000 to 40000 later than the copied clips.
        const double offset = 1000.0 * (1 + a % 40);
        for (const auto& clip : s.GetClipboard()) {
            // A clipboard clip with no track has nowhere to be pasted, so it is skipped.
            if (!clip->GetTrack())
                continue;
            auto copy = std::make_unique<CFilm>(*clip);
            copy->m_dStart += offset;
            copy->m_bSelected = true;
            clip->GetTrack()->InsertClipSorted(std::move(copy));
        }
    }

    void ChangeTrack(CProjectState& s, unsigned a, unsigned b)
    {
        if (s.GetTrackCount() == 0)
            return;
        CTrack* track = s.GetTrack(static_cast<int>(a % static_cast<unsigned>(s.GetTrackCount())));
        // Each branch writes one track value with no push; branch 5 lays out all tracks from 0
        // with a value of 0 to 399.
        switch (b % 7) {
        case 0: track->m_strName = QStringLiteral("Renamed %1").arg(b % 9); break;
        case 1: track->SetHeight(24 * (1 + static_cast<int>(b % 4))); break;
        case 2: track->m_nState = 1 + static_cast<int>(b % 3); break;
        case 3: track->m_bShown = !track->m_bShown; break;
        case 4: track->m_dVolume = (b % 10) / 10.0; break;
        case 5: s.LayoutTracks(0, static_cast<int>(b % 400)); break;
        default: track->m_bOutlineShown = true; break;
        }
    }

    void ChangeTrackSet(CProjectState& s, unsigned a, unsigned b)
    {
        // Adds while fewer than 9 tracks exist and deletes while more than one does. Otherwise it
        // swaps two, which may be the same track.
        if (a % 3 == 0 && s.GetTrackCount() < 9) {
            auto track = std::make_unique<CTrack>(b % 2 ? CTrack::kAudio : CTrack::kVideo, 48);
            track->m_strName = QStringLiteral("Added %1").arg(b % 100);
            s.InsertTrack(std::move(track));
        } else if (a % 3 == 1 && s.GetTrackCount() > 1) {
            s.DeleteTrack(s.GetTrack(static_cast<int>(b % static_cast<unsigned>(s.GetTrackCount()))));
        } else if (s.GetTrackCount() > 1) {
            s.SwapTracks(static_cast<int>(a % static_cast<unsigned>(s.GetTrackCount())),
                         static_cast<int>(b % static_cast<unsigned>(s.GetTrackCount())));
        }
    }

    // Members are built in this order, so the sources outlive the states and histories whose clips
    // point at them.
    std::mt19937 m_random;
    std::vector<std::unique_ptr<CSrc>> m_sources;
    CProjectState m_sharing;
    CProjectState m_deep;
    CUndoManager m_undo;
    DeepCopyUndo m_reference;
};

TEST(UndoSharingTest, RandomSessionsLeaveTheSameStateAsDeepCopies)
{
    // Six seeds of 400 steps each; the test stops at the first seed that fails fatally.
    for (unsigned seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomSession session(seed);
        session.Run(400);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// What a step copies

class UndoSharingFixture : public ::testing::Test
{
protected:
    // Four tracks of 300 clips (five pieces each), every clip of track 1 linked to the clip at the
    // same place on track 0.
    void SetUp() override
    {
        for (int t = 0; t < kTracks; ++t)
            live.AppendTrack(std::make_unique<CTrack>(t == 1 ? CTrack::kAudio : CTrack::kVideo, 48));
        for (int t = 0; t < kTracks; ++t) {
            for (int i = 0; i < kClips; ++i) {
                auto clip = std::make_unique<CFilm>(&source);
                clip->m_dStart = 1000.0 * i;
                clip->m_dDuration = 800.0;
                CFilm* placed = live.GetTrack(t)->InsertClipSorted(std::move(clip));
                // Track 1 holds audio clips, and clip i there is linked to clip i on track 0.
                if (t == 1)
                    placed->LinkWith(live.GetTrack(0)->GetClip(i));
            }
        }
        // The base snapshot every test here starts from.
        ASSERT_TRUE(undo.Push(live, UndoAction::DeleteClips));
    }

    // The snapshots of the last two records, compared piece by piece in the tests.
    const CUndoSnapshot& Last() const { return undo.GetRecord(undo.GetRecordCount() - 1)->GetSnapshot(); }
    const CUndoSnapshot& BeforeLast() const { return undo.GetRecord(undo.GetRecordCount() - 2)->GetSnapshot(); }

    static constexpr int kTracks = 4;
    static constexpr int kClips = 300;
    CSrc source{QStringLiteral("/media/a.avi"), QStringLiteral("a.avi")};
    CProjectState live;
    CUndoManager undo;
};

TEST_F(UndoSharingFixture, AStepCopiesOnlyWhatChanged)
{
    struct Case
    {
        const char* what;
        std::function<void(CProjectState&)> change;
        int code;
        int tracksShared;    // of 4
        int piecesCopiedMax; // pieces of the new snapshot that are not the previous one's
    };
    const auto clip = [](CProjectState& s, int t, int i) { return s.GetTrack(t)->GetClip(i); };
    // Traces: moving a linked pair changes tracks 0 and 1, leaving 2 shared. A band over clips
    // 0–249 of every track shares no track, and selection alone copies no piece.
    const Case cases[] = {
        {"nothing", [](CProjectState&) {}, UndoAction::DeleteClips, 4, 0},
        {"a click selects one clip", [&](CProjectState& s) { clip(s, 2, 10)->m_bSelected = true; },
         UndoAction::ClickSelect, 3, 0},
        {"a band selects a thousand clips",
         [](CProjectState& s) {
             for (int t = 0; t < kTracks; ++t)
                 for (int i = 0; i < 250; ++i)
                     s.GetTrack(t)->GetClip(i)->m_bSelected = true;
         },
         UndoAction::RubberBandSelect, 0, 0},
        {"a level set without a snapshot", [&](CProjectState& s) { clip(s, 3, 200)->m_dLevel = 0.5; },
         UndoAction::DeleteClips, 3, 1},
        {"a move of a linked pair",
         [&](CProjectState& s) {
             CFilm* video = clip(s, 0, 100);
             CFilm* audio = video->GetLinks().front();
             s.GetTrack(0)->MoveClip(video, video->m_dStart + 50.0);
             audio->GetTrack()->MoveClip(audio, audio->m_dStart + 50.0);
         },
         UndoAction::MoveDrag, 2, 2},
        {"a clip placed in a gap",
         [&](CProjectState& s) {
             auto added = std::make_unique<CFilm>(&source);
             // Clip 150 ends at 150800 and clip 151 starts at 151000, so 150850 to 150950 fits in
             // the gap on track 2.
             added->m_dStart = 150850.0;
             added->m_dDuration = 100.0;
             s.GetTrack(2)->InsertClipSorted(std::move(added));
         },
         UndoAction::PlaceClips, 3, 2},
        {"a run of a hundred clips deleted",
         [&](CProjectState& s) {
             // Deleting the clip at index 20 a hundred times removes clips 20 to 119 of track 3.
             for (int i = 0; i < 100; ++i)
                 s.GetTrack(3)->DeleteClip(clip(s, 3, 20));
         },
         UndoAction::DeleteClips, 3, 2},
        {"a track renamed", [](CProjectState& s) { s.GetTrack(2)->m_strName = QStringLiteral("Other"); },
         UndoAction::DeleteClips, 3, 0},
    };
    // Each case starts a history from the live state as the cases before left it, applies its
    // change, and pushes again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        undo.Clear();
        ASSERT_TRUE(undo.Push(live, UndoAction::DeleteClips));
        c.change(live);
        ASSERT_TRUE(undo.Push(live, c.code));
        EXPECT_EQ(Last().CountTracksSharedWith(BeforeLast()), c.tracksShared);
        EXPECT_LE(Last().CountPieces() - Last().CountPiecesSharedWith(BeforeLast()), c.piecesCopiedMax)
            << "a step copies only the pieces of clips that hold a change";
        // No case touches marks or clipboard, so both must be shared whole.
        EXPECT_TRUE(Last().SharesMarksWith(BeforeLast()));
        EXPECT_TRUE(Last().SharesClipboardWith(BeforeLast()));
        EXPECT_EQ(Last().GetClipCount(), live.GetClipCount());
        // The new snapshot is the live state, whatever it shares.
        ASSERT_TRUE(undo.Step(live, true));
        ASSERT_TRUE(undo.Step(live, false));
        const std::unique_ptr<CProjectState> restored = Last().ToState();
        std::vector<std::unique_ptr<CSrc>> none;
        // With an empty source list, any source prints as "foreign"; sources are checked
        // elsewhere.
        EXPECT_EQ(Describe(live, none), Describe(*restored, none));
    }
}

TEST_F(UndoSharingFixture, ValuesWrittenStraightIntoClipsAreNotLost)
{
    // Property dialogs and the like write into the live clips with no snapshot before: the next
    // snapshot must hold the new value, not the one its base shares.
    struct Case
    {
        const char* what;
        std::function<void(CFilm&)> write;
        std::function<bool(const CFilm&)> written;
    };
    // A second source, so the "source" case can tell a changed pointer apart.
    CSrc other(QStringLiteral("/media/b.avi"), QStringLiteral("b.avi"));
    const Case cases[] = {
        {"level", [](CFilm& c) { c.m_dLevel = 0.25; }, [](const CFilm& c) { return c.m_dLevel == 0.25; }},
        {"name", [](CFilm& c) { c.m_strName = QStringLiteral("x"); }, [](const CFilm& c) { return c.m_strName == QStringLiteral("x"); }},
        {"empty name", [](CFilm& c) { c.m_strName = QStringLiteral(""); },
         [](const CFilm& c) { return c.m_strName.isEmpty() && !c.m_strName.isNull(); }},
        {"fade-in", [](CFilm& c) { c.m_dFadeIn = 12.0; }, [](const CFilm& c) { return c.m_dFadeIn == 12.0; }},
        {"fade-out", [](CFilm& c) { c.m_dFadeOut = 13.0; }, [](const CFilm& c) { return c.m_dFadeOut == 13.0; }},
        {"in-point", [](CFilm& c) { c.m_dInPoint = 14.0; }, [](const CFilm& c) { return c.m_dInPoint == 14.0; }},
        {"flags", [](CFilm& c) { c.m_nFlags = 0x10004; }, [](const CFilm& c) { return c.m_nFlags == 0x10004; }},
        {"fade from track", [](CFilm& c) { c.m_bFadeInFromTrack = true; }, [](const CFilm& c) { return c.m_bFadeInFromTrack; }},
        {"source", [&](CFilm& c) { c.m_pSrc = &other; }, [&](const CFilm& c) { return c.m_pSrc == &other; }},
        {"negative zero", [](CFilm& c) { c.m_dSourceLength = -0.0; }, [](const CFilm& c) { return std::signbit(c.m_dSourceLength); }},
        {"selection", [](CFilm& c) { c.m_bSelected = true; }, [](const CFilm& c) { return c.m_bSelected; }},
        {"unlinked", [](CFilm& c) { c.Unlink(); }, [](const CFilm& c) { return c.GetLinks().empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        undo.Clear();
        ASSERT_TRUE(undo.Push(live, UndoAction::DeleteClips));
        // Writes into clip 150 of track 1, whose partner is clip 150 of track 0.
        c.write(*live.GetTrack(1)->GetClip(kClips / 2));
        ASSERT_TRUE(undo.Push(live, UndoAction::DeleteClips)); // holds the written value
        live.GetTrack(1)->DeleteAllClips();                    // an edit after it
        // Undo saves the emptied track, then restores the second snapshot, so each clip comes back
        // from that record.
        ASSERT_TRUE(undo.Step(live, true));
        const CFilm* restored = live.GetTrack(1)->GetClip(kClips / 2);
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(c.written(*restored)) << "undo restores the value the clip held at the snapshot";
        // Put the fixture back for the next case.
        ASSERT_TRUE(undo.Step(live, true));
    }
}

TEST_F(UndoSharingFixture, ClipsNamedAsTheirSourceComeBackExactly)
{
    // A clip named as its source, with no fades and at full level, is stored without its name and
    // levels. Every value next to that form, and every move between it and a clip's own name and
    // levels, must still come back bit for bit.
    CSrc emptyNamed(QStringLiteral("/media/e.avi"), QStringLiteral(""));
    CSrc unnamed(QStringLiteral("/media/u.avi"), QString());
    struct Case
    {
        const char* what;
        std::function<void(CFilm&)> before; // held by the first snapshot
        std::function<void(CFilm&)> after;  // held by the second, which undo restores
    };
    // Gives the clip its source's name, the form that is stored without name and levels.
    const auto asSource = [](CFilm& c) { c.m_strName = c.m_pSrc->m_strName; };
    const Case cases[] = {
        {"a name of its own becomes its source's", [](CFilm& c) { c.m_strName = QStringLiteral("x"); }, asSource},
        {"its source's name becomes one of its own", asSource, [](CFilm& c) { c.m_strName = QStringLiteral("x"); }},
        {"its source's name typed again", [](CFilm& c) { c.m_strName = QStringLiteral("x"); },
         [](CFilm& c) { c.m_strName = QStringLiteral("a.") + QStringLiteral("avi"); }},
        {"a fade-in of negative zero", asSource, [](CFilm& c) { c.m_dFadeIn = -0.0; }},
        {"a fade-out", asSource, [](CFilm& c) { c.m_dFadeOut = 25.0; }},
        {"a fade-in taken off again", [&](CFilm& c) { asSource(c); c.m_dFadeIn = 40.0; }, [](CFilm& c) { c.m_dFadeIn = 0.0; }},
        {"full level again", [&](CFilm& c) { asSource(c); c.m_dLevel = 0.5; }, [](CFilm& c) { c.m_dLevel = 1.0; }},
        {"a level of no number", asSource, [](CFilm& c) { c.m_dLevel = std::nan(""); }},
        {"a null name beside a source named empty", [&](CFilm& c) { c.m_pSrc = &emptyNamed; asSource(c); },
         [](CFilm& c) { c.m_strName = QString(); }},
        {"an empty name beside a source with no name", [&](CFilm& c) { c.m_pSrc = &unnamed; asSource(c); },
         [](CFilm& c) { c.m_strName = QStringLiteral(""); }},
        {"no source", [](CFilm& c) { c.m_strName = QStringLiteral("x"); },
         [](CFilm& c) { c.m_pSrc = nullptr; c.m_strName = QString(); }},
    };
    std::vector<std::unique_ptr<CSrc>> none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        undo.Clear();
        CFilm& clip = *live.GetTrack(2)->GetClip(10);
        ASSERT_EQ(clip.m_pSrc, &source);
        // Checks that the previous case's reset left the clip unnamed, unfaded and at full level.
        ASSERT_TRUE(clip.m_strName.isNull() && clip.m_dFadeIn == 0.0 && clip.m_dFadeOut == 0.0 && clip.m_dLevel == 1.0);
        c.before(clip);
        ASSERT_TRUE(undo.Push(live, UndoAction::DeleteClips));
        c.after(clip);
        // The expected state is cloned before the second push, so it holds the after values and
        // nothing the push could change.
        const std::unique_ptr<CProjectState> expected = live.Clone();
        ASSERT_TRUE(undo.Push(live, UndoAction::DeleteClips));
        // With the clip deleted, undo can only rebuild it from the second record.
        live.GetTrack(2)->DeleteAllClips(); // the clip comes back made anew of its record
        ASSERT_TRUE(undo.Step(live, true));
        EXPECT_EQ(FirstDifference(Describe(live, none), Describe(*expected, none)), "")
            << "undo gives back each value the clip held";
        // Put the fixture back for the next case.
        ASSERT_TRUE(undo.Step(live, true));
        // Undo left the first snapshot's values in place, so the clip is set back by hand. The
        // check above requires this before the next case.
        CFilm& back = *live.GetTrack(2)->GetClip(10);
        back.m_pSrc = &source;
        back.m_strName = QString();
        back.m_dFadeIn = 0.0;
        back.m_dFadeOut = 0.0;
        back.m_dLevel = 1.0;
    }
}

TEST_F(UndoSharingFixture, AfterUndoTheNextSnapshotSharesTheRestoredState)
{
    // A write with no push: undo saves it at index 1 and restores the base from record 0.
    live.GetTrack(0)->GetClip(5)->m_dLevel = 0.5;
    ASSERT_TRUE(undo.Step(live, true));
    // Holding this pointer keeps the snapshot alive after the push below cuts record 0 away.
    const std::shared_ptr<const CUndoSnapshot> restored = undo.GetRecord(0)->ShareSnapshot();
    // Every restored object is new, but the history knows it for what it was.
    ASSERT_TRUE(undo.Push(live, UndoAction::ClickSelect));
    EXPECT_EQ(Last().CountTracksSharedWith(*restored), kTracks);
    // Every piece of the new snapshot must be one of the restored snapshot's.
    EXPECT_EQ(Last().CountPiecesSharedWith(*restored), Last().CountPieces());
}

TEST_F(UndoSharingFixture, UndoMakesAnewOnlyWhatTheEditChanged)
{
    // A step costs what the edit changed: tracks and runs of clips it left alone stay the objects
    // they are (holders drop or re-find their pointers on stateReplaced all the same), the changed
    // clips are new, and links join the kept and the new objects both ways.
    CTrack* untouched = live.GetTrack(2);
    const CFilm* untouchedClip = untouched->GetClip(7);
    // track 1 clip 150 starts at 150000 and lasts 800, so moving it 100 later still ends before
    // clip 151.
    CFilm* video = live.GetTrack(0)->GetClip(kClips / 2);
    CFilm* audio = live.GetTrack(1)->GetClip(kClips / 2);
    const CFilm* farNeighbour = live.GetTrack(1)->GetClip(0);
    const double start = audio->m_dStart;
    ASSERT_TRUE(undo.Push(live, UndoAction::MoveDrag));
    ASSERT_TRUE(live.GetTrack(1)->MoveClip(audio, start + 100.0));
    // Save numbers set after the push; the test expects them not to keep track 2 from staying.
    audio->m_nSaveNumber = 12; // a save would leave numbers in the clips
    live.GetTrack(2)->GetClip(8)->m_nSaveNumber = 13;
    ASSERT_TRUE(undo.Step(live, true));

    EXPECT_EQ(live.GetTrack(2), untouched) << "a track the edit did not change stays";
    EXPECT_EQ(live.GetTrack(2)->GetClip(7), untouchedClip) << "so do its clips";
    ASSERT_EQ(live.GetTrack(0)->GetClip(kClips / 2), video) << "the moved clip's partner did not change";
    EXPECT_EQ(live.GetTrack(1)->GetClip(0), farNeighbour) << "a run of clips the edit left alone stays";
    const CFilm* restored = live.GetTrack(1)->GetClip(kClips / 2);
    EXPECT_EQ(restored->m_dStart, start);
    EXPECT_EQ(restored->GetTrack(), live.GetTrack(1));
    ASSERT_EQ(restored->GetLinks().size(), 1u);
    EXPECT_EQ(restored->GetLinks().front(), video);
    ASSERT_EQ(video->GetLinks().size(), 1u) << "the kept partner names the new clip, not the one that went";
    EXPECT_EQ(video->GetLinks().front(), restored);
    // Even on track 2, which stays the same object, clip 8 reads -1 after undo.
    EXPECT_EQ(restored->m_nSaveNumber, -1);
    EXPECT_EQ(live.GetTrack(2)->GetClip(8)->m_nSaveNumber, -1) << "a restored state holds no save numbers";

    // The next snapshot shares the restored state whole, kept and new objects alike.
    const std::shared_ptr<const CUndoSnapshot> target = undo.GetRecord(undo.GetPosition())->ShareSnapshot();
    ASSERT_TRUE(undo.Push(live, UndoAction::ClickSelect));
    EXPECT_EQ(Last().CountTracksSharedWith(*target), kTracks);
}

// A project big enough that the tracks are compared on several threads: every change, made on many
// tracks at once, is in the snapshot, only the changed tracks are copied, and undo and redo give back
// each state exactly.
TEST(UndoSharingLargeTest, TracksComparedApartGiveTheSameSnapshots)
{
    // Twenty tracks of a thousand clips. Each odd track holds audio clips linked to the clips at
    // the same index on the track before.
    constexpr int kTracks = 20;
    constexpr int kClips = 1000;
    CSrc source{QStringLiteral("/media/a.avi"), QStringLiteral("a.avi")};
    CSrc other{QStringLiteral("/media/b.avi"), QStringLiteral("b.avi")};
    CProjectState live;
    for (int t = 0; t < kTracks; ++t)
        live.AppendTrack(std::make_unique<CTrack>(t % 2 ? CTrack::kAudio : CTrack::kVideo, 48));
    for (int t = 0; t < kTracks; ++t) {
        for (int i = 0; i < kClips; ++i) {
            auto clip = std::make_unique<CFilm>(&source);
            clip->m_dStart = 1000.0 * i;
            clip->m_dDuration = 800.0;
            CFilm* placed = live.GetTrack(t)->InsertClipSorted(std::move(clip));
            if (t % 2)
                placed->LinkWith(live.GetTrack(t - 1)->GetClip(i));
        }
    }
    const auto clip = [](CProjectState& s, int t, int i) { return s.GetTrack(t)->GetClip(i); };
    struct Case
    {
        const char* what;
        std::function<void(CProjectState&)> change;
        int code;
        int tracksShared; // of 20
    };
    // Traces: the clip indices 37t + 5 reach 671 at most, and the ten even tracks change, so ten
    // stay shared. Moving pairs on tracks 0, 8 and 16 also moves their partners on 1, 9 and 17, so
    // six tracks change.
    const Case cases[] = {
        {"nothing", [](CProjectState&) {}, UndoAction::DeleteClips, kTracks},
        {"one value on every other track",
         [&](CProjectState& s) {
             for (int t = 0; t < kTracks; t += 2)
                 clip(s, t, 37 * t + 5)->m_dLevel = 0.25;
         },
         UndoAction::DeleteClips, kTracks / 2},
        {"the last clip of each track",
         [&](CProjectState& s) {
             for (int t = 0; t < kTracks; ++t)
                 clip(s, t, kClips - 1)->m_pSrc = &other;
         },
         UndoAction::DeleteClips, 0},
        {"clicks on three tracks",
         [&](CProjectState& s) {
             for (int t : {3, 11, 19})
                 clip(s, t, 600)->m_bSelected = true;
         },
         UndoAction::ClickSelect, kTracks - 3},
        {"linked pairs moved",
         [&](CProjectState& s) {
             for (int t : {0, 8, 16}) {
                 CFilm* video = clip(s, t, 400);
                 CFilm* audio = video->GetLinks().front();
                 s.GetTrack(t)->MoveClip(video, video->m_dStart + 50.0);
                 audio->GetTrack()->MoveClip(audio, audio->m_dStart + 50.0);
             }
         },
         UndoAction::MoveDrag, kTracks - 6},
        {"links undone on one track",
         [&](CProjectState& s) {
             // Unlinking on track 5 also changes the partners on track 4, so two tracks are not
             // shared.
             for (int i = 0; i < kClips; i += 3)
                 clip(s, 5, i)->Unlink();
         },
         UndoAction::DeleteClips, kTracks - 2},
        {"runs deleted and a clip added",
         [&](CProjectState& s) {
             // Deleting clips 100 to 249 of track 12 also unlinks their partners on track 13. With
             // track 2 that makes three changed tracks.
             for (int i = 0; i < 150; ++i)
                 s.GetTrack(12)->DeleteClip(clip(s, 12, 100));
             auto added = std::make_unique<CFilm>(&other);
             // Clip 0 ends at 800 and clip 1 starts at 1000, so 850 to 900 fits.
             added->m_dStart = 850.0;
             added->m_dDuration = 50.0;
             ASSERT_NE(s.GetTrack(2)->InsertClipSorted(std::move(added)), nullptr);
         },
         UndoAction::DeleteClips, kTracks - 3},
        {"a track renamed and one emptied",
         [](CProjectState& s) {
             s.GetTrack(7)->m_strName = QStringLiteral("Other");
             // Emptying track 14 also unlinks track 15. With the renamed track 7 that makes three.
             s.GetTrack(14)->DeleteAllClips();
         },
         UndoAction::DeleteClips, kTracks - 3},
    };
    std::vector<std::unique_ptr<CSrc>> none;
    CUndoManager undo;
    // The cases run on one live state, so each begins where the one before left it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        undo.Clear();
        ASSERT_TRUE(undo.Push(live, UndoAction::DeleteClips));
        const std::vector<std::string> before = Describe(live, none);
        c.change(live);
        const std::vector<std::string> after = Describe(live, none);
        ASSERT_TRUE(undo.Push(live, c.code));
        // Clear left exactly two records: the state before the change and the state after it.
        const CUndoSnapshot& last = undo.GetRecord(1)->GetSnapshot();
        EXPECT_EQ(last.CountTracksSharedWith(undo.GetRecord(0)->GetSnapshot()), c.tracksShared);
        EXPECT_EQ(Describe(*last.ToState(), none), after);
        // The last record is the state the edit left; the one before it is the state before.
        ASSERT_TRUE(undo.Step(live, true));
        // The first undo saves the live state and restores record 1; the second restores record 0,
        // the state before.
        ASSERT_TRUE(undo.Step(live, true));
        EXPECT_EQ(Describe(live, none), before);
        // Redo brings the changed state back, which the next case starts from.
        ASSERT_TRUE(undo.Step(live, false));
    }
}

} // namespace
