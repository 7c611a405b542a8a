/*
 * Tests what a press on the tracks view does to the clip selection, calling the click rules the
 * way the view would. With Ctrl the clips under the point are added; any other press runs the
 * hover hit test and applies the plain-click effect it yields. Each table case rebuilds the
 * three-clip project, sets the starting selection by letter, clicks, and then checks three things:
 * the effect's name, the resulting selection and the number of undo entries left.
 */
#include "tests/editing/TracksFixture.h"

#include "editing/rules/ClickSelection.h"
#include "editing/rules/HitZones.h"

#include <string>

namespace {

class ClickSelectionTest : public TracksFixture
{
protected:
    // Three clips: a (x 100 to 200) alone on the video lane, b (x 300 to 400) beside it and linked
    // with c under it on the audio lane. Lanes are rows [0, 48) and [48, 96); the current-time line
    // is at x 800.
    void MakeProject()
    {
        // Calls the fixture's SetUp again so that each table case builds its clips in a fresh
        // document. The exact undo counts per case rely on this.
        SetUp();
        CTrack* video = AddTrack(CTrack::kVideo);
        CTrack* audio = AddTrack(CTrack::kAudio);
        clips[0] = AddClip(video, 1000, 1000);
        clips[1] = AddClip(video, 3000, 1000);
        clips[2] = AddClip(audio, 3000, 1000);
        // This link is why a click on b also selects c, and why Ctrl+click on b adds c as well.
        clips[1]->LinkWith(clips[2]);
        doc->m_dTimeMark = 8000;
    }

    // The selection edit of a press as the tracks view makes it: "added" for Ctrl, else the effect
    // of the plain click on the hover test of the point.
    std::string Click(QPoint point, Qt::KeyboardModifiers keys)
    {
        // Only the modifiers pick the branch, so Shift falls through to the plain click and
        // replaces the selection.
        if (CClickSelection::AddsToSelection(keys)) {
            CClickSelection::AddClipsAt(doc->m_state, doc->m_nFirstVisibleTrack, point, Window());
            return "added";
        }
        HitTestContext context;
        context.window = Window();
        context.projectLength = doc->m_dProjectSize;
        context.currentTime = doc->m_dTimeMark;
        // 96 is the bottom of the two 48-pixel lanes, so the point (600, 60) lies on the empty
        // part of the audio lane.
        context.lanesBottom = 96;
        const HitTestResult hit = HitZones::HitTest(doc->m_state, doc->m_nFirstVisibleTrack, point, context);
        switch (CClickSelection::PlainClick(*doc, hit)) {
        case CClickSelection::Effect::Unchanged: return "unchanged";
        case CClickSelection::Effect::ClipTaken: return "taken";
        case CClickSelection::Effect::Cleared: return "cleared";
        }
        // Reached only if PlainClick returns an effect outside the three listed; the "?" then
        // fails the comparison in the test.
        return "?";
    }

    // Sets each clip's flag from whether its letter a, b or c appears in names, so any letter left
    // out is deselected.
    void Select(const std::string& names)
    {
        for (int i = 0; i < 3; ++i)
            clips[i]->m_bSelected = names.find(char('a' + i)) != std::string::npos;
    }
    // Builds the letters in a, b, c order, so the expected strings in the table are written in
    // that order.
    std::string Selected() const
    {
        std::string names;
        for (int i = 0; i < 3; ++i) {
            if (clips[i]->m_bSelected)
                names += char('a' + i);
        }
        return names;
    }

    CFilm* clips[3] = {};
};

// The point (350, 20) lies on b and (150, 20) on a. The point (400, 20) is b's last pixel, which
// Ctrl+click counts as outside b.
TEST_F(ClickSelectionTest, WhatAClickDoesToTheSelection)
{
    struct Case
    {
        const char* name;
        Qt::KeyboardModifiers keys;
        QPoint point;
        const char* before;
        const char* effect;
        const char* after;
        int undoEntries;
    } const cases[] = {
        {"a plain click on an unselected clip makes it and its partner the selection", Qt::NoModifier, {350, 20}, "a",
         "taken", "bc", 1},
        {"Shift+click is a plain click: it replaces, it does not add", Qt::ShiftModifier, {350, 20}, "a", "taken",
         "bc", 1},
        {"a plain click on a selected clip keeps the whole selection for the drag", Qt::NoModifier, {150, 20}, "ab",
         "unchanged", "ab", 0},
        {"Ctrl+click adds the clip and its partner, deselects nothing, leaves no undo entry", Qt::ControlModifier,
         {350, 20}, "a", "added", "abc", 0},
        {"Ctrl+click on the pixel where a clip ends takes nothing: only clips strictly across the time",
         Qt::ControlModifier, {400, 20}, "", "added", "", 0},
        {"a plain click on an empty place of a lane clears the selection in one undo step", Qt::NoModifier, {600, 60},
         "ab", "cleared", "", 1},
        {"a click on the current-time line off the clips keeps the selection", Qt::NoModifier, {800, 20}, "a",
         "unchanged", "a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProject();
        Select(c.before);
        EXPECT_EQ(Click(c.point, c.keys), c.effect);
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(UndoCount(), c.undoEntries) << "selection edits by click leave one undo entry or none";
    }
}

} // namespace
