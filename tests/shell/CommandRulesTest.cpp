/*
 * Checks CommandRules and PlayInterval on their own: each table row builds a fresh
 * CommandDocument, applies setup steps that add clips, hide or mute tracks, move the time mark or
 * range, or change the fake board and playback state, then compares the rule's answer. Steps
 * compose with All, which runs them in the given order, so a later step such as Hide acts on clips
 * an earlier step added. IsEnabled and IsChecked return an optional, where no value means the
 * command has no rule of its own. As the zoom and frame cases show, the default project spans 0 to
 * 20000 ms and 40 ms counts as one frame.
 */
#include "tests/shell/CommandFixtures.h"

#include "model/project/Track.h"
#include "shell/CommandRules.h"
#include "shell/PlayInterval.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using CaseSetup = std::function<void(CommandDocument&)>;

// One enable case: a name printed on failure, the command, the setup applied to a fresh document
// and the expected answer.
struct RuleCase
{
    const char* name;
    Cmd::Id id;
    CaseSetup setup;
    bool enabled;
};

void Nothing(CommandDocument&) {}
// Unselected clip on video track 0; the trailing comment gives its span, start 1000 plus duration
// 2000.
void OneClip(CommandDocument& d) { d.AddClip(0, 1000.0, 2000.0); }           // [1000, 3000]
void OneSelectedClip(CommandDocument& d) { d.AddClip(0, 1000.0, 2000.0, true); }
// Sets both fields, since the rules can read the board flag and the polled playback state
// separately.
void NoBoard(CommandDocument& d) { d.state.board = false; d.state.playback = ICommandState::kPlaybackNoBoard; }
void Playing(CommandDocument& d) { d.state.playback = ICommandState::kPlaybackPlaying; }

// The vector is captured by value, so the returned step stays valid after the temporary list it
// was built from is gone.
CaseSetup All(std::vector<CaseSetup> steps)
{
    return [steps](CommandDocument& d) {
        for (const CaseSetup& step : steps)
            step(d);
    };
}
CaseSetup TimeMark(double ms) { return [ms](CommandDocument& d) { d.doc->m_dTimeMark = ms; }; }
CaseSetup Range(double start, double stop)
{
    // Goes through SetRange rather than the fields, which the fixture constructor sets directly to
    // 0.
    return [start, stop](CommandDocument& d) { d.doc->SetRange(start, stop); };
}
CaseSetup Visible(double start, double stop)
{
    return [start, stop](CommandDocument& d) { d.doc->m_state.SetVisibleRange(start, stop); };
}
CaseSetup Hide(int track) { return [track](CommandDocument& d) { d.doc->m_state.GetTrack(track)->m_bShown = false; }; }
CaseSetup Clip(int track, double start, double duration, bool selected = false)
{
    return [=](CommandDocument& d) { d.AddClip(track, start, duration, selected); };
}
// Only the clipboard gains a clip, with no clip on any track, so paste and insert are judged by
// the clipboard alone.
void Clipboard(CommandDocument& d)
{
    auto clip = std::make_unique<CFilm>();
    clip->m_dDuration = 1000.0;
    d.doc->m_state.AppendToClipboard(std::move(clip));
}
// One undo step leaves nothing to redo until Undo runs.
void UndoStep(CommandDocument& d) { d.doc->PushUndo(10); }

const RuleCase kRuleCases[] = {
    // Selection commands.
    {"delete, empty project", Cmd::EditDelete, Nothing, false},
    {"delete, clip not selected", Cmd::EditDelete, OneClip, false},
    {"delete, a selection", Cmd::EditDelete, OneSelectedClip, true},
    {"copy, a selection", Cmd::EditCopy, OneSelectedClip, true},
    {"copy, nothing selected", Cmd::EditCopy, OneClip, false},
    {"cut, a selection", Cmd::EditCut, OneSelectedClip, true},
    {"cut, empty project", Cmd::EditCut, Nothing, false},
    {"deselect all, a selection", Cmd::DeselectAll, OneSelectedClip, true},
    {"deselect all, nothing selected", Cmd::DeselectAll, OneClip, false},
    {"deselect, selected clip on a hidden track", Cmd::DeselectAll, All({Clip(2, 0, 500, true), Hide(2)}), true},
    // Clipboard.
    {"paste, empty clipboard", Cmd::EditPaste, OneSelectedClip, false},
    {"paste, clipboard clip", Cmd::EditPaste, Clipboard, true},
    {"insert, empty clipboard", Cmd::EditInsert, Nothing, false},
    {"insert, clipboard clip", Cmd::EditInsert, Clipboard, true},
    // Select all, invert.
    {"select all, empty project", Cmd::SelectAll, Nothing, false},
    {"select all, a clip not selected", Cmd::SelectAll, OneClip, true},
    {"select all, every clip selected", Cmd::SelectAll, All({Clip(0, 0, 500, true), Clip(2, 0, 500, true)}), false},
    {"select all, all shown selected but a hidden track holds a clip", Cmd::SelectAll,
     All({Clip(0, 0, 500, true), Clip(2, 0, 500), Hide(2)}), true},
    {"invert, empty project", Cmd::InvertSelection, Nothing, false},
    {"invert, a clip", Cmd::InvertSelection, OneClip, true},
    // Split at the time mark.
    {"split, time mark inside a clip", Cmd::SplitClip, All({OneClip, TimeMark(2000)}), true},
    {"split, time mark on a clip's start", Cmd::SplitClip, All({OneClip, TimeMark(1000)}), false},
    {"split, time mark on a clip's end", Cmd::SplitClip, All({OneClip, TimeMark(3000)}), false},
    {"split, only a moving-title clip spans it", Cmd::SplitClip, All({Clip(5, 1000, 2000), TimeMark(2000)}), false},
    {"split, only a hidden clip spans it", Cmd::SplitClip, All({OneClip, Hide(0), TimeMark(2000)}), false},
    {"split, a slide-show title clip spans it", Cmd::SplitClip, All({Clip(4, 1000, 2000), TimeMark(2000)}), true},
    // Playback.
    {"play, a clip after the time mark", Cmd::Play, OneClip, true},
    {"play, no board", Cmd::Play, All({OneClip, NoBoard}), false},
    {"play, empty project", Cmd::Play, Nothing, false},
    {"play, nothing ends after the time mark", Cmd::Play, All({OneClip, TimeMark(5000)}), false},
    {"play, muted clip inside the range", Cmd::Play,
     All({OneClip, [](CommandDocument& d) { d.doc->m_state.GetTrack(0)->m_nState = CTrack::kStateMute; },
          Range(0, 5000)}),
     true},
    {"play, range set but its clips hidden", Cmd::Play, All({OneClip, Hide(0), Range(0, 5000)}), false},
    {"stop, playing", Cmd::Stop, Playing, true},
    {"stop, stopped", Cmd::Stop, Nothing, false},
    {"stop, no board", Cmd::Stop, All({Playing, [](CommandDocument& d) { d.state.board = false; }}), false},
    {"rewind, stopped at the work area start", Cmd::Rewind, TimeMark(11000), false},
    {"rewind, stopped elsewhere", Cmd::Rewind, TimeMark(12000), true},
    {"rewind, stopped at the range start", Cmd::Rewind, All({Range(2000, 4000), TimeMark(2000)}), false},
    {"rewind, range set, at the work area start", Cmd::Rewind, All({Range(2000, 4000), TimeMark(11000)}), true},
    {"rewind, playing", Cmd::Rewind, All({TimeMark(11000), Playing}), true},
    {"rewind, no controller", Cmd::Rewind, All({TimeMark(11000), NoBoard}), true},
    {"previous frame, at 0", Cmd::PreviousFrame, TimeMark(0), false},
    {"previous frame, after 0", Cmd::PreviousFrame, TimeMark(40), true},
    {"next frame, at the project end", Cmd::NextFrame, TimeMark(20000), false},
    {"next frame, before the end", Cmd::NextFrame, TimeMark(19960), true},
    // Undo.
    {"undo, nothing to undo", Cmd::Undo, Nothing, false},
    {"undo, a step", Cmd::Undo, UndoStep, true},
    {"redo, nothing to redo", Cmd::Redo, UndoStep, false},
    {"redo, after an undo", Cmd::Redo, All({UndoStep, [](CommandDocument& d) { d.doc->Undo(); }}), true},
    // Zoom.
    {"zoom in, one frame visible", Cmd::ZoomIn, Visible(0, 40), false},
    {"zoom in, more than a frame", Cmd::ZoomIn, Visible(0, 41), true},
    {"zoom out, whole project visible", Cmd::ZoomOut, Visible(0, 20000), false},
    {"zoom out, part visible", Cmd::ZoomOut, Visible(0, 19999), true},
    {"zoom to project, whole project visible", Cmd::ZoomToProject, Visible(0, 20000), false},
    {"zoom to project, part visible", Cmd::ZoomToProject, Nothing, true},
    {"zoom to range, 0 to 0", Cmd::ZoomToRange, Range(0, 0), false},
    {"zoom to range, 0 to 5000", Cmd::ZoomToRange, Range(0, 5000), true},
    // Always on, even without a board or while playing.
    {"settings", Cmd::Settings, NoBoard, true},
    {"title track settings", Cmd::TitleTrackSettings, Playing, true},
    {"screen size", Cmd::ScreenSize, OneClip, true},
    {"import", Cmd::ImportProject, Nothing, true},
    {"add source", Cmd::AddSourceFile, Nothing, true},
    {"time in frames", Cmd::TimeInFrames, Nothing, true},
    {"customize keyboard", Cmd::CustomizeKeyboard, Nothing, true},
    // The frame's range without commands.
    {"32892", 32892, Nothing, false},
    {"32893", 32893, Nothing, false},
    {"32910", 32910, Nothing, false},
    {"32940", 32940, Nothing, false},
    {"32950", 32950, Nothing, false},
};

TEST(CommandRulesTest, EnableRulesInTheStatesThatMatter)
{
    // Each case gets its own document, so no setup leaks into the next; ASSERT on the optional
    // stops a case whose command has no rule before it is dereferenced.
    for (const RuleCase& rule : kRuleCases) {
        CommandDocument d;
        rule.setup(d);
        const std::optional<bool> enabled = CommandRules::IsEnabled(rule.id, d.state);
        ASSERT_TRUE(enabled.has_value()) << rule.name;
        EXPECT_EQ(*enabled, rule.enabled) << rule.name;
    }
}

TEST(CommandRulesTest, WithoutADocumentOnlyTheAlwaysOnCommandsAreEnabled)
{
    // With doc left null, every document-based rule must answer false rather than read through a
    // null pointer.
    CFakeCommandState state; // no document
    state.playback = ICommandState::kPlaybackPlaying;
    for (Cmd::Id id : {Cmd::EditDelete, Cmd::EditCopy, Cmd::EditCut, Cmd::EditPaste, Cmd::EditInsert, Cmd::SelectAll,
                       Cmd::DeselectAll, Cmd::InvertSelection, Cmd::SplitClip, Cmd::Play, Cmd::Rewind, Cmd::Stop,
                       Cmd::PreviousFrame, Cmd::NextFrame, Cmd::Undo, Cmd::Redo, Cmd::ZoomIn, Cmd::ZoomOut,
                       Cmd::ZoomToProject, Cmd::ZoomToRange, Cmd::ShowVideoTracks})
        EXPECT_EQ(CommandRules::IsEnabled(id, state), std::optional<bool>(false)) << id;
    EXPECT_EQ(CommandRules::IsEnabled(Cmd::Settings, state), std::optional<bool>(true));
    // value() throws if the optional is empty, so this also shows the check rule answers without a
    // document.
    EXPECT_FALSE(CommandRules::IsChecked(Cmd::TimeInMilliseconds, state).value());
}

TEST(CommandRulesTest, CommandsOutsideTheFrameRangeHaveNoRuleOfTheirOwn)
{
    CommandDocument d;
    // For these ids the answer is left to a registration rule or the router, so IsEnabled gives no
    // value at all rather than false.
    for (Cmd::Id id : {Cmd::FileNew, Cmd::FileSave, Cmd::AppExit, Cmd::AppAbout, Cmd::ViewProjectViewer,
                       Cmd::ClipDelete, Cmd::SourceDelete})
        EXPECT_FALSE(CommandRules::IsEnabled(id, d.state).has_value()) << id;
}

TEST(CommandRulesTest, TimeDisplayModeIsCheckedByTheDocumentMode)
{
    CommandDocument d;
    // Only the mode equal to the document's m_nTimeDisplayMode is checked; the other two answer
    // false, not empty.
    d.doc->m_nTimeDisplayMode = CStrovanderDoc::kTimeFrames;
    EXPECT_EQ(CommandRules::IsChecked(Cmd::TimeInMilliseconds, d.state), std::optional<bool>(false));
    EXPECT_EQ(CommandRules::IsChecked(Cmd::TimeInFrames, d.state), std::optional<bool>(true));
    EXPECT_EQ(CommandRules::IsChecked(Cmd::TimeInSmpte, d.state), std::optional<bool>(false));
    d.state.clipCollectionBar = true;
    EXPECT_EQ(CommandRules::IsChecked(Cmd::ViewClipCollectionBar, d.state), std::optional<bool>(true));
    EXPECT_EQ(CommandRules::IsChecked(Cmd::ViewProjectViewer, d.state), std::optional<bool>(false));
    // Undo has an enable rule but no check rule, so IsChecked gives no value.
    EXPECT_FALSE(CommandRules::IsChecked(Cmd::Undo, d.state).has_value());
}

// Each array lists video, audio and title in that order, matching ids in the test below.
struct GroupCase
{
    const char* name;
    CaseSetup setup;
    // Checked and enabled of the video, audio and title items.
    bool checked[3];
    // The title group covers both title tracks, 4 and 5.
    bool enabled[3];
};

// In the second and fourth cases video is the only fully shown group, so its item is checked but
// disabled, which keeps it from being hidden; with no tracks every item stays checked but none is
// enabled.
const GroupCase kGroupCases[] = {
    {"every group shown", Nothing, {true, true, true}, {true, true, true}},
    {"only video fully shown", All({Hide(2), Hide(3), Hide(4), Hide(5)}), {true, false, false},
     {false, true, true}},
    {"audio partly hidden, video and title shown", Hide(3), {true, false, true}, {true, true, true}},
    {"video shown, audio partly hidden, titles hidden", All({Hide(3), Hide(4), Hide(5)}), {true, false, false},
     {false, true, true}},
    {"no tracks", [](CommandDocument& d) { d.doc->m_state.DeleteAllTracks(); }, {true, true, true},
     {false, false, false}},
};

TEST(CommandRulesTest, TrackGroupItemsKeepTheLastFullyShownGroup)
{
    const Cmd::Id ids[3] = {Cmd::ShowVideoTracks, Cmd::ShowAudioTracks, Cmd::ShowTitleTracks};
    for (const GroupCase& group : kGroupCases) {
        CommandDocument d;
        group.setup(d);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(CommandRules::IsChecked(ids[i], d.state), std::optional<bool>(group.checked[i]))
                << group.name << " item " << i;
            EXPECT_EQ(CommandRules::IsEnabled(ids[i], d.state), std::optional<bool>(group.enabled[i]))
                << group.name << " item " << i;
        }
    }
}

// Start and end are in ms; -1.0 as end means nothing plays after the time mark.
TEST(PlayIntervalTest, StartAndEndFollowRangeTimeMarkAndClips)
{
    struct Case
    {
        const char* name;
        CaseSetup setup;
        double start;
        double end;
    };
    // Traces: with a range set, the start is the time mark when it lies inside the range, 2000,
    // and the range start when outside, 1000, with the range stop as end. Without a range, a time
    // mark in a gap at 3500 gives the earliest clip start, 500 on track 2, and the last clip end,
    // 5000. A moving-title clip makes the start the time mark, 2000, with end 9000, and an empty
    // project gives 20000 and -1.
    const Case cases[] = {
        {"range set, time mark inside", All({OneClip, Range(1000, 5000), TimeMark(2000)}), 2000, 5000},
        {"range set, time mark on its stop", All({Range(1000, 5000), TimeMark(5000)}), 5000, 5000},
        {"range set, time mark outside", All({Range(1000, 5000), TimeMark(8000)}), 1000, 5000},
        {"time mark inside a clip", All({OneClip, TimeMark(1500)}), 1500, 3000},
        {"time mark in a gap", All({OneClip, Clip(0, 4000, 1000), Clip(2, 500, 100), TimeMark(3500)}), 500, 5000},
        {"nothing after the time mark", All({OneClip, TimeMark(4000)}), 1000, -1.0},
        {"muted track takes no part", All({OneClip, Clip(2, 200, 100), [](CommandDocument& d) {
                                               d.doc->m_state.GetTrack(2)->m_nState = CTrack::kStateMute;
                                           }}),
         1000, 3000},
        {"moving title offers the time mark", All({Clip(0, 6000, 1000), Clip(5, 8000, 1000), TimeMark(2000)}), 2000,
         9000},
        {"empty project", Nothing, 20000, -1.0},
    };
    for (const Case& c : cases) {
        CommandDocument d;
        c.setup(d);
        // The solo state is read from the document first, as both PlayInterval calls take it as a
        // parameter.
        const bool anySolo = d.doc->m_state.IsAnyTrackSolo();
        EXPECT_DOUBLE_EQ(PlayInterval::GetPlayStart(*d.doc, anySolo), c.start) << c.name;
        EXPECT_DOUBLE_EQ(PlayInterval::GetPlayEnd(*d.doc, anySolo), c.end) << c.name;
    }
}

TEST(PlayIntervalTest, ClipsInIntervalUseTheOpenInterval)
{
    CommandDocument d;
    OneClip(d);
    const CProjectState& state = d.doc->m_state;
    // The clip spans 1000 to 3000 and the interval is open, so an interval only touching either
    // end holds no clip, while 2999 to 4000 overlaps by 1 ms.
    EXPECT_FALSE(PlayInterval::HasClipsInInterval(state, 3000, 4000)); // touching the end
    EXPECT_FALSE(PlayInterval::HasClipsInInterval(state, 0, 1000));    // touching the start
    EXPECT_TRUE(PlayInterval::HasClipsInInterval(state, 2999, 4000));
    EXPECT_FALSE(PlayInterval::HasClipsInInterval(state, 2000, 2000)); // empty interval
    EXPECT_FALSE(PlayInterval::HasClipsInInterval(state, 2500, 1500)); // reversed
    d.doc->m_state.GetTrack(0)->m_bShown = false;
    // Hiding the clip's track removes it from the search even for an interval that fully covers
    // it.
    EXPECT_FALSE(PlayInterval::HasClipsInInterval(state, 0, 5000));
}

} // namespace
