// The tracks view's context menus: their items and greying, and the commands they run.
#include "tests/editing/TracksFixture.h"

#include "editing/TracksView.h"
#include "model/commands/CommandIds.h"
#include "model/commands/CommandPoint.h"
#include "playback/BoardPresent.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <string>

namespace {

// One line per item: its text without the shortcut after the tab, "(grey)" when disabled; "-" for a
// separator; a submenu's items follow its title, indented.
void Describe(const QMenu& menu, std::string& out, const std::string& indent = "")
{
    // Walks the actions in menu order and recurses into submenus with two more spaces of indent,
    // so a whole menu tree compares as one string.
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out += indent + "-\n";
            continue;
        }
        // Only the text before the tab is kept, so shortcut text never enters the comparison.
        out += indent + action->text().section(u'\t', 0, 0).toStdString();
        if (!action->isEnabled())
            out += " (grey)";
        out += "\n";
        if (action->menu())
            Describe(*action->menu(), out, indent + "  ");
    }
}

std::string Describe(const QMenu* menu)
{
    // CreateContextMenu gives a null menu where it offers none, and that reads as "no menu".
    if (!menu)
        return "no menu";
    std::string out;
    Describe(*menu, out);
    return out;
}

class TracksViewMenuTest : public TracksFixture
{
protected:
    void SetUp() override
    {
        TracksFixture::SetUp();
        // This global survives between tests; it is set false here so Play starts grey, as the
        // clip menu tests expect.
        g_bBoardPresent = false;
        video = AddTrack(CTrack::kVideo); // rows [0, 48)
        audio = AddTrack(CTrack::kAudio); // rows [48, 96)
        // All three clips use this source with the same flags, which is why selecting by source
        // from last takes all three.
        source = AddSource(QStringLiteral("/media/a.avi"), 0x10000, 60000.0);
        first = AddClip(video, 1000.0, 2000.0, 0x10000, 0.0, 60000.0, source);  // x 100 to 300
        follower = AddClip(video, 3000.0, 1000.0, 0x10000, 0.0, 60000.0, source); // touches first
        last = AddClip(video, 5000.0, 1000.0, 0x10000, 0.0, 60000.0, source);   // x 500 to 600
        view = std::make_unique<CTracksView>();
        view->resize(kWidth, 200);
        view->OnInitialUpdate(doc.get());
        view->show();
        // Lanes are laid out once the view has its size and is shown, before any menu is asked
        // for.
        view->LayoutLanes();
    }
    // The view goes before the document it was given.
    void TearDown() override { view.reset(); }

    std::string MenuAt(QPoint point)
    {
        // The menu is owned here and freed once it is described; only its text is compared.
        std::unique_ptr<QMenu> menu = view->CreateContextMenu(point);
        return Describe(menu.get());
    }

    void MoveMouse(QPoint point)
    {
        // Sent straight to the view with no button down, as a plain hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(point), view->mapToGlobal(QPointF(point)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
    }

    bool HasClip(const CTrack* track, const CFilm* clip) const
    {
        for (const auto& c : track->GetClips()) {
            if (c.get() == clip)
                return true;
        }
        return false;
    }

    CTrack* video = nullptr;
    CTrack* audio = nullptr;
    CSrc* source = nullptr;
    CFilm* first = nullptr;
    CFilm* follower = nullptr;
    CFilm* last = nullptr;
    std::unique_ptr<CTracksView> view;
};

TEST_F(TracksViewMenuTest, EmptySpaceMenuGreysWhatHasNothingToActOn)
{
    // With nothing selected and an empty clipboard, only Add source file is enabled.
    const std::string nothing = "Add source file...\n-\n"
                                "Delete selected clip(s) (grey)\nCut selected clip(s) (grey)\n"
                                "Copy selected clip(s) (grey)\nPaste (grey)\nInsert (grey)\n";
    // x 450 lies on the video lane between first's end at 300 and last's start at 500.
    EXPECT_EQ(MenuAt({450, 20}), nothing);
    // The clip test is strict: the start pixel of a clip is empty space.
    EXPECT_EQ(MenuAt({100, 20}), nothing);
    // Over empty space the view keeps no menu clip.
    EXPECT_EQ(view->GetMenuClip(), nullptr);

    // One selected clip and one clipboard entry enable every item, here over empty space on the
    // audio lane.
    last->m_bSelected = true;
    // The clipboard gets its own copy of first, so first itself stays on the track.
    doc->m_state.AppendToClipboard(std::make_unique<CFilm>(*first));
    EXPECT_EQ(MenuAt({450, 70}), "Add source file...\n-\n"
                                 "Delete selected clip(s)\nCut selected clip(s)\nCopy selected clip(s)\n"
                                 "Paste\nInsert\n");
}

TEST_F(TracksViewMenuTest, NoMenuBelowTheLanes)
{
    // The lanes end at row 96, so both row 150 and row 96 itself are below them.
    EXPECT_EQ(MenuAt({450, 150}), "no menu");
    EXPECT_EQ(MenuAt({450, 96}), "no menu");
}

TEST_F(TracksViewMenuTest, ClipMenuOffersWhatTheClipAllows)
{
    const std::string edit = "Edit\n  Delete clip\n  Cut clip\n  Copy clip\n  -\n  Insert (grey)\n  -\n"
                             "  Delete selected clip(s) (grey)\n  Cut selected clip(s) (grey)\n"
                             "  Copy selected clip(s) (grey)\n";
    const std::string tail = "Select source file in project\nRange\n  Zoom to clip\n  Set range to clip\n"
                             "  Expand range to clip\nPlay (grey)\n-\nProperties...\n";
    // A clip followed directly by another has no room to repeat into.
    EXPECT_EQ(MenuAt({200, 20}), edit + "Split clip\n" + tail);
    // The clip under the point when the menu was made is kept for its commands.
    EXPECT_EQ(view->GetMenuClip(), first);
    // last, at x 500 to 600, has free time after it, so Repeat clip is offered.
    EXPECT_EQ(MenuAt({550, 20}), edit + "Split clip\nRepeat clip...\n" + tail);

    g_bBoardPresent = true;
    // With a board present, Play is enabled; the flag is put back for the later steps.
    EXPECT_NE(MenuAt({550, 20}).find("Play\n"), std::string::npos);
    g_bBoardPresent = false;
}

TEST_F(TracksViewMenuTest, SplitIsGreyOnAClipOfOneFrame)
{
    CFilm* oneFrame = AddClip(audio, 7000.0, g_dFrameDelta, 0x10000, 0.0, 60000.0, source); // x 700 to 704
    // Row 60 is in the audio lane, and x 702 is inside the one-frame clip.
    const std::string menu = MenuAt({702, 60});
    EXPECT_EQ(view->GetMenuClip(), oneFrame);
    EXPECT_NE(menu.find("Split clip (grey)\n"), std::string::npos) << menu;
}

TEST_F(TracksViewMenuTest, TitleTracksHaveTheirSettingsAndMovingTitlesNoSplit)
{
    CTrack* titles = AddTrack(CTrack::kMovingTitle); // rows [96, 144)
    AddClip(titles, 1000.0, 2000.0);
    // Row 120 lies in the title track's rows [96, 144), over its clip at x 100 to 300.
    const std::string menu = MenuAt({200, 120});
    EXPECT_EQ(menu.find("Split clip"), std::string::npos) << menu;
    const std::string end = "Properties...\n-\nTitle track settings...\n";
    ASSERT_GE(menu.size(), end.size());
    // The title track item comes last, after Properties and a separator.
    EXPECT_EQ(menu.substr(menu.size() - end.size()), end);
}

TEST_F(TracksViewMenuTest, DeleteFromTheMenuRemovesTheClipInOneUndoStep)
{
    // Making the menu over first fixes the clip that the command then deletes.
    ASSERT_NE(view->CreateContextMenu({200, 20}), nullptr);
    const int undoBefore = UndoCount();
    view->RunMenuCommand(Cmd::ClipDelete);
    EXPECT_FALSE(HasClip(video, first));
    EXPECT_EQ(video->GetClips().size(), 2u);
    // The deletion takes exactly one undo record.
    EXPECT_EQ(UndoCount(), undoBefore + 1);
    EXPECT_TRUE(TracksAreSound(doc->m_state));
    // After Undo the clips are read again through the state, not through video or first.
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(doc->m_state.GetTracks()[0]->GetClips().size(), 3u);
    EXPECT_EQ(doc->m_state.GetTracks()[0]->GetClips()[0]->m_dStart, 1000.0);
}

TEST_F(TracksViewMenuTest, MenuCommandActsOnTheClipUnderTheMenuPointWhenItOpened)
{
    ASSERT_NE(view->CreateContextMenu({200, 20}), nullptr);
    // While the menu is open the pointer goes over another clip and a key press moves the command point.
    MoveMouse({550, 20});
    g_ptCommandPoint = view->mapToGlobal(QPoint(550, 20));
    // The copy is of first (start 1000 ms), though both the pointer and the command point are now
    // over last.
    view->RunMenuCommand(Cmd::ClipCopy);
    ASSERT_EQ(doc->m_state.GetClipboard().size(), 1u);
    EXPECT_EQ(doc->m_state.GetClipboard()[0]->m_dStart, 1000.0);

    ASSERT_NE(view->CreateContextMenu({200, 20}), nullptr);
    MoveMouse({550, 20});
    g_ptCommandPoint = view->mapToGlobal(QPoint(550, 20));
    // Delete follows the same rule: first goes and last stays.
    view->RunMenuCommand(Cmd::ClipDelete);
    EXPECT_FALSE(HasClip(video, first));
    EXPECT_TRUE(HasClip(video, last));
}

TEST_F(TracksViewMenuTest, KeyCommandActsAtTheCommandPoint)
{
    g_ptCommandPoint = view->mapToGlobal(QPoint(550, 20));
    // With no menu open, the command acts on the clip at the command point, mapped from global to
    // view coordinates; x 550 is on last.
    view->OnContextCommand(Cmd::ClipDelete);
    EXPECT_FALSE(HasClip(video, last));
    EXPECT_TRUE(HasClip(video, first));
    // Over empty space a clip command does nothing and leaves no undo step.
    const int undoBefore = UndoCount();
    // x 450 on the audio lane is empty.
    g_ptCommandPoint = view->mapToGlobal(QPoint(450, 70));
    view->OnContextCommand(Cmd::ClipDelete);
    EXPECT_EQ(UndoCount(), undoBefore);
    EXPECT_EQ(video->GetClips().size(), 2u);
}

TEST_F(TracksViewMenuTest, AClipGoneBeforeTheChoiceIsNotTouched)
{
    ASSERT_NE(view->CreateContextMenu({200, 20}), nullptr);
    first->m_bSelected = true;
    // first is deleted by other means while the menu that fixed it is still pending.
    view->DeleteSelectedClips();
    const int undoBefore = UndoCount();
    view->RunMenuCommand(Cmd::ClipDelete); // the fixed clip was destroyed: ASan sees any read
    EXPECT_EQ(UndoCount(), undoBefore);
    // Two clips remain, as the earlier deletion left them.
    EXPECT_EQ(video->GetClips().size(), 2u);
}

TEST_F(TracksViewMenuTest, SelectionAndRangeCommandsOfTheClipMenu)
{
    ASSERT_NE(view->CreateContextMenu({550, 20}), nullptr);
    // All three video clips share one source, so selecting by source from last takes all of them.
    view->RunMenuCommand(Cmd::ClipSelectSameSource);
    EXPECT_TRUE(first->m_bSelected && follower->m_bSelected && last->m_bSelected);

    // The range is set away from the clip, which spans 5000 to 6000 ms, before the command runs.
    doc->SetRange(0.0, 500.0);
    ASSERT_NE(view->CreateContextMenu({550, 20}), nullptr);
    view->RunMenuCommand(Cmd::ClipExpandRange);
    EXPECT_EQ(doc->m_dRangeStart, 5000.0);
    EXPECT_EQ(doc->m_dRangeStop, 6000.0);
}

TEST_F(TracksViewMenuTest, FrameCommandsUseTheTimeMark)
{
    doc->m_dTimeMark = 5400.0;
    // The time mark at 5400 ms falls inside last (5000 to 6000) only, so the track goes from three
    // clips to four and the second half starts at the mark.
    view->SplitClipsAtTimeMark();
    ASSERT_EQ(video->GetClips().size(), 4u);
    EXPECT_EQ(video->GetClips()[3]->m_dStart, 5400.0);

    first->m_bSelected = true;
    // first is copied, and the paste lands at the time mark, 8000 ms, after every other clip.
    view->CopySelectedClips();
    doc->m_dTimeMark = 8000.0;
    view->PasteClipboard(-1);
    ASSERT_EQ(video->GetClips().size(), 5u);
    EXPECT_EQ(video->GetClips()[4]->m_dStart, 8000.0);
    // The pasted copy must not overlap the split halves.
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

} // namespace
