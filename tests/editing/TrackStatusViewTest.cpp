// The track headers pane offscreen: its headers beside the lanes, the solo and mute buttons, the
// double click, the context menu and the track commands, scrolling with the lanes, and the Audio
// Track Properties dialog it opens.
#include "tests/editing/TracksFixture.h"
#include "tests/editing/ModalDialogs.h"

#include "editing/AudioTrackPropertiesDlg.h"
#include "editing/TimeCodeEdit.h"
#include "editing/TrackKindIcons.h"
#include "editing/TrackStatusView.h"
#include "editing/TracksView.h"
#include "editing/rules/AutoScrollRules.h"
#include "editing/rules/TrackHeaderScroll.h"
#include "model/commands/CommandIds.h"
#include "model/commands/CommandPoint.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/DrawingResources.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>

#include <functional>
#include <string>
#include <vector>

namespace {

// Both panes are 200 pixels tall, while the shown rows of the fixture (24 + 48 + 96 + 48) end at
// 216, so the moving-title row runs past the bottom unless a test hides it.
constexpr int kPaneHeight = 200;

// One line per item: its text without the keys after the tab, "(checked)" when checked; "-" for a
// separator; a submenu's items follow its title, indented.
void Describe(const QMenu& menu, std::string& out, const std::string& indent = "")
{
    // Actions are visited in menu order, so a comparison with the expected text also checks the
    // order of the items and separators.
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out += indent + "-\n";
            continue;
        }
        // Only the text before the first tab is kept, so a key hint shown after a tab never enters
        // the comparison.
        out += indent + action->text().section(u'\t', 0, 0).toStdString();
        if (action->isChecked())
            out += " (checked)";
        out += "\n";
        // A submenu's items are written right after its title, two spaces deeper, which gives the
        // indented "  Large" lines the tests expect.
        if (action->menu())
            Describe(*action->menu(), out, indent + "  ");
    }
}

// A null menu becomes "no menu", the text a test expects when the pane builds no menu for a point.
std::string Describe(const QMenu* menu)
{
    if (!menu)
        return "no menu";
    std::string out;
    Describe(*menu, out);
    return out;
}

// Rows from y 0: video 24, video 96 (hidden), audio 48, slide-show title 96, moving title 48.
class TrackStatusViewTest : public TracksFixture
{
protected:
    // Tracks are added top to bottom in the order the row comment lists, and both panes are given
    // the same document, so the header rows and the lanes describe the same tracks.
    void SetUp() override
    {
        TracksFixture::SetUp();
        small = AddTrack(CTrack::kVideo, CTrack::kHeightSmall);
        hidden = AddTrack(CTrack::kVideo, CTrack::kHeightLarge, false);
        sound = AddTrack(CTrack::kAudio, CTrack::kHeightMedium);
        slides = AddTrack(CTrack::kSlideTitle, CTrack::kHeightLarge);
        titles = AddTrack(CTrack::kMovingTitle, CTrack::kHeightMedium);
        lanes = std::make_unique<CTracksView>();
        lanes->resize(kWidth, kPaneHeight);
        lanes->OnInitialUpdate(doc.get());
        pane = std::make_unique<CTrackStatusView>();
        // The 79-pixel width is the value Column() starts from, so the two must change together.
        pane->resize(79, kPaneHeight);
        pane->OnInitialUpdate(doc.get());
        lanes->show();
        pane->show();
        QApplication::processEvents(); // the posted layout
    }
    // Drops the pane before the lanes, the reverse of the order SetUp built them in.
    void TearDown() override
    {
        pane.reset();
        lanes.reset();
    }

    // The solo and mute buttons share one column at the right edge of the header area, just left
    // of the scroll bar; with a scroll bar width w, that column starts at x 79 - w -
    // kStateButtonWidth.
    int Column() const { return 79 - pane->ScrollBarWidth() - CTrack::kStateButtonWidth; }
    // Solo hits the upper half of a row's button column 5 pixels below the row's top; Mute hits 17
    // pixels below, in the lower half.
    QPoint Solo(int rowTop) const { return {Column() + 5, rowTop + 5}; }
    QPoint Mute(int rowTop) const { return {Column() + 5, rowTop + 17}; }

    void Send(QEvent::Type type, QPoint point, Qt::MouseButtons buttons)
    {
        // A move reports no changing button but still holds the left one in buttons, which is how
        // the pane can tell a drag from a hover.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The global position is derived from the pane so that code reading screen coordinates
        // finds the same point.
        QMouseEvent event(type, QPointF(point), pane->mapToGlobal(QPointF(point)), button, buttons, Qt::NoModifier);
        // sendEvent delivers the event before returning, so the track's state can be checked right
        // after each call.
        QApplication::sendEvent(pane.get(), &event);
    }
    void Press(QPoint p) { Send(QEvent::MouseButtonPress, p, Qt::LeftButton); }
    void DragTo(QPoint p) { Send(QEvent::MouseMove, p, Qt::LeftButton); }
    // After a release no button is held, hence NoButton for the held buttons while the released
    // button is still the left one.
    void Release(QPoint p) { Send(QEvent::MouseButtonRelease, p, Qt::NoButton); }
    void Click(QPoint p)
    {
        Press(p);
        Release(p);
    }
    // As the window system delivers a double click: press, release, double click, release.
    void DoubleClick(QPoint p)
    {
        Click(p);
        // The pane sees a full press and release before this event, so a handler treating it as a
        // second press turns a button back, as the double-click test expects on the solo button.
        Send(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        Release(p);
    }
    // A command of the pane's range with the command point over a client point.
    void Command(Cmd::Id id, QPoint point)
    {
        // The command point is kept in screen coordinates, and OnTrackCommand picks the track
        // whose row lies under it.
        g_ptCommandPoint = pane->mapToGlobal(point);
        pane->OnTrackCommand(id);
    }
    // The menu is described before the temporary that holds it is destroyed at the end of the
    // statement.
    std::string MenuAt(QPoint point) { return Describe(pane->CreateContextMenu(pane->mapToGlobal(point)).get()); }

    // These point at tracks of the state SetUp built; after doc->Undo the state's tracks are new
    // objects, so tests then check doc->m_state instead of these pointers.
    CTrack* small = nullptr;
    CTrack* hidden = nullptr;
    CTrack* sound = nullptr;
    CTrack* slides = nullptr;
    CTrack* titles = nullptr;
    std::unique_ptr<CTracksView> lanes;
    std::unique_ptr<CTrackStatusView> pane;
};

TEST_F(TrackStatusViewTest, EachShownTrackHasItsHeaderBesideItsLane)
{
    titles->m_bShown = false; // the rows end at 168 of 200
    // The lane tops are read below, so they are recomputed after the shown flag changed.
    lanes->LayoutLanes();
    const QImage image = pane->grab().toImage();
    const QColor soloOff = CDrawingResources::ColorFromRef(small->m_crSoloOff);
    const QColor muteOff = CDrawingResources::ColorFromRef(small->m_crMuteOff);
    for (const CTrack* track : {small, sound, slides}) {
        SCOPED_TRACE(track->m_strName.toStdString());
        // The header is drawn from the lane's own top, so a lamp pixel 3 pixels below it proves
        // the header and the lane line up.
        const int top = track->m_nLaneTop;
        EXPECT_EQ(image.pixelColor(Column() + 3, top + 3), soloOff) << "the solo lamp of the row at the lane's top";
        EXPECT_EQ(image.pixelColor(Column() + 3, top + 15), muteOff) << "and the mute lamp below it";
    }
    // Rows stack without the hidden track: small 0 to 24, then sound from 24.
    EXPECT_EQ(sound->m_nLaneTop, 24) << "the hidden track has no row";
    // The pattern below the rows, left of the scroll bar.
    bool black = false;
    bool white = false;
    // y 180 lies between the last row's bottom at 168 and the pane's bottom at 200; the scan stops
    // at the button column, so the scroll bar is left out.
    for (int x = 0; x < Column(); ++x) {
        const QColor c = image.pixelColor(x, 180);
        black = black || c == Qt::black;
        white = white || c == Qt::white;
    }
    EXPECT_TRUE(black && white) << "the diagonal pattern fills the pane below the last header";
    // The header area is the whole pane height and stops where the scroll bar begins.
    EXPECT_EQ(pane->GetHeaderRect(), QRect(0, 0, 79 - pane->ScrollBarWidth(), kPaneHeight));
    EXPECT_EQ(CViewRegistry::Instance().trackHeaders, pane.get());
    // The pane registers itself under both entries, so scroll requests sent to the track headers
    // reach this pane.
    EXPECT_EQ(CViewRegistry::Instance().trackHeadersScrollBar, pane.get());
}

TEST_F(TrackStatusViewTest, TheButtonsShowTheirStateWhilePressedAndKeepItWhereReleased)
{
    struct Case
    {
        const char* name;
        int prior;
        bool mute;         // the half pressed
        bool releaseInside;
        int whilePressed;  // shown at once
        int whileAway;     // with the pointer off the button
        int after;
    } const cases[] = {
        {"solo on a normal track", CTrack::kStateNormal, false, true, CTrack::kStateSolo, CTrack::kStateNormal,
         CTrack::kStateSolo},
        {"mute on a normal track", CTrack::kStateNormal, true, true, CTrack::kStateMute, CTrack::kStateNormal,
         CTrack::kStateMute},
        {"solo again on a solo track", CTrack::kStateSolo, false, true, CTrack::kStateNormal, CTrack::kStateSolo,
         CTrack::kStateNormal},
        {"mute on a solo track released away from the button", CTrack::kStateSolo, true, false, CTrack::kStateMute,
         CTrack::kStateSolo, CTrack::kStateSolo},
        {"solo on a muted track", CTrack::kStateMute, false, true, CTrack::kStateSolo, CTrack::kStateMute,
         CTrack::kStateSolo},
    };
    // Every case acts on the audio track, whose row starts at y 24.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound->m_nState = c.prior;
        const QPoint button = c.mute ? Mute(24) : Solo(24);
        // The new state is written at once on the press, not only on the release.
        Press(button);
        EXPECT_TRUE(pane->IsButtonPressed());
        EXPECT_EQ(pane->GetPressedTrack(), sound);
        EXPECT_EQ(sound->m_nState, c.whilePressed);
        // x 5 lies over the icon, off the button, so the track shows its prior state while the
        // pointer is away.
        DragTo(QPoint(5, 60));
        EXPECT_EQ(sound->m_nState, c.whileAway);
        DragTo(button);
        EXPECT_EQ(sound->m_nState, c.whilePressed);
        // Releasing away keeps the prior state: a solo track pressed on mute shows mute, returns
        // to solo when the pointer leaves, and stays solo.
        Release(c.releaseInside ? button : QPoint(5, 60));
        EXPECT_EQ(sound->m_nState, c.after);
        EXPECT_FALSE(pane->IsButtonPressed());
        EXPECT_EQ(pane->GetPressedTrack(), nullptr);
    }
    EXPECT_EQ(UndoCount(), 0) << "track states push no undo record";
}

TEST_F(TrackStatusViewTest, ExclusiveSoloReturnsTheOtherSoloTracksToNormal)
{
    // The same click and command run with the flag off and on, so each expectation is checked
    // against both values.
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "Exclusive Solo Flag on" : "off");
        doc->m_bExclusiveSolo = exclusive;
        small->m_nState = CTrack::kStateSolo;
        sound->m_nState = CTrack::kStateNormal;
        // The click lands on the audio track's solo button while the first video track is already
        // solo.
        Click(Solo(24));
        EXPECT_EQ(sound->m_nState, CTrack::kStateSolo);
        EXPECT_EQ(small->m_nState, exclusive ? CTrack::kStateNormal : CTrack::kStateSolo);
        small->m_nState = CTrack::kStateSolo;
        sound->m_nState = CTrack::kStateNormal;
        // (5, 30) lies in the audio track's row, 24 to 72.
        Command(Cmd::TrackSolo, QPoint(5, 30));
        EXPECT_EQ(small->m_nState, exclusive ? CTrack::kStateNormal : CTrack::kStateSolo) << "the Solo command too";
    }
}

TEST_F(TrackStatusViewTest, APressLostWithTheWindowEndsAwayFromTheButton)
{
    // The press on the first row's solo button sets solo at once.
    Press(Solo(0));
    EXPECT_EQ(small->m_nState, CTrack::kStateSolo);
    // Hiding the pane ends the press as if the button were released away, so the track goes back
    // to normal.
    pane->hide();
    EXPECT_FALSE(pane->IsButtonPressed());
    EXPECT_EQ(small->m_nState, CTrack::kStateNormal);
}

// Fault: the header's pressed track must be dropped when the state is replaced.
TEST_F(TrackStatusViewTest, UndoDuringAPressDropsThePressedTrack)
{
    // A snapshot is recorded first so that Undo during the press has a state to restore.
    doc->PushUndo(4);
    Press(Solo(24));
    ASSERT_EQ(pane->GetPressedTrack(), sound);
    ASSERT_TRUE(doc->Undo()); // every track of the state is new
    EXPECT_EQ(pane->GetPressedTrack(), nullptr);
    EXPECT_FALSE(pane->IsButtonPressed());
    // With no pressed track left, the drag and the release have no track to change.
    DragTo(QPoint(5, 60));
    Release(Solo(24)); // touches no track of the old state
    for (const auto& track : doc->m_state.GetTracks())
        EXPECT_EQ(track->m_nState, CTrack::kStateNormal) << "the release changed no track of the new state";
}

TEST_F(TrackStatusViewTest, DoubleClickCyclesTheHeightOrOpensTheTracksProperties)
{
    // x 29 lies between the icon and the buttons.
    DoubleClick(QPoint(29, 100)); // in the slide-show row (72 to 168)
    // The cycle runs 96 to 24 to 48 and back to 96.
    EXPECT_EQ(slides->GetHeight(), 24) << "a 96-pixel track becomes 24";
    // After shrinking to 24 the row is 72 to 96, so y 90 still hits it; at 48 it is 72 to 120 and
    // y 100 hits it.
    DoubleClick(QPoint(29, 90));
    EXPECT_EQ(slides->GetHeight(), 48);
    DoubleClick(QPoint(29, 100));
    EXPECT_EQ(slides->GetHeight(), 96);
    // 24 + 48 + 96 = 168, the top the moving-title lane had before the double clicks.
    EXPECT_EQ(titles->m_nLaneTop, 168) << "the tracks are laid out again at once";
    EXPECT_EQ(UndoCount(), 0);

    // The first click makes the track solo and the double-click event presses again, returning it
    // to normal without changing its height.
    DoubleClick(Solo(0));
    EXPECT_EQ(small->m_nState, CTrack::kStateNormal) << "a double click on a button is a second press of it";
    EXPECT_EQ(small->GetHeight(), 24);

    std::vector<int> opened;
    CTrackStatusView::Hooks hooks;
    // The hook records the title index it is given instead of opening a window.
    hooks.openTitleTrackSettings = [&opened](int index) { opened.push_back(index); };
    pane->SetHooks(hooks);
    // y 170 lies in the moving-title row, which starts at 168; x 5 is on the icon.
    DoubleClick(QPoint(5, 170)); // the moving-title track's icon
    DoubleClick(QPoint(5, 75));  // the slide-show track's icon
    // Title indexes count title tracks in order, so the slide-show track is 0 and the moving-title
    // track is 1.
    EXPECT_EQ(opened, (std::vector<int>{1, 0})) << "Title Track Settings at the track's title index";
    DoubleClick(QPoint(5, 5)); // a video track's icon: nothing
    // The double click on the video icon changed neither the hooks nor the height.
    EXPECT_EQ(small->GetHeight(), 24);

    bool seen = false;
    // The next Audio Track Properties dialog is rejected as soon as it opens, and seen records
    // that it appeared.
    AnswerNextDialog<CAudioTrackPropertiesDlg>([](CAudioTrackPropertiesDlg& d) { d.reject(); }, &seen);
    DoubleClick(QPoint(5, 30)); // the audio track's icon
    EXPECT_TRUE(seen) << "Audio Track Properties";
}

TEST_F(TrackStatusViewTest, TheMenuOffersWhatTheTrackAllows)
{
    // With one track muted, every menu offers Enable all tracks, and the muted track's own menu
    // drops its Mute item.
    titles->m_nState = CTrack::kStateMute;
    EXPECT_EQ(MenuAt(QPoint(5, 5)), "Name...\n"
                                    "Move down\n"
                                    "-\n"
                                    "Solo\n"
                                    "Mute\n"
                                    "Enable all tracks\n"
                                    "-\n"
                                    "Set Track Height\n"
                                    "  Large\n"
                                    "  Medium\n"
                                    "  Small (checked)\n"
                                    "Set All Track Height\n"
                                    "  Large\n"
                                    "  Medium\n"
                                    "  Small\n")
        << "the first video track: no Move up; a hidden member of its group below it";
    // The pane remembers the track the last menu was built for; the next test shows it cleared
    // when no row lies under the point.
    EXPECT_EQ(pane->GetMenuTrack(), small);
    EXPECT_EQ(MenuAt(QPoint(5, 170)), "Name...\n"
                                      "Move up\n"
                                      "-\n"
                                      "Solo\n"
                                      "Enable all tracks\n"
                                      "-\n"
                                      "Set Track Height\n"
                                      "  Large\n"
                                      "  Medium (checked)\n"
                                      "  Small\n"
                                      "Set All Track Height\n"
                                      "  Large\n"
                                      "  Medium\n"
                                      "  Small\n"
                                      "-\n"
                                      "Properties...\n")
        << "a muted title track";
    titles->m_nState = CTrack::kStateNormal;
    // With every track at 48 the Set All Track Height submenu checks Medium too; the hidden track
    // takes no row, so the audio row is 48 to 96 and the slide-show row 96 to 144.
    doc->m_state.SetAllTrackHeights(48); // rows 0, 48, 96, 144 to 192
    EXPECT_EQ(MenuAt(QPoint(5, 60)), "Name...\n"
                                     "-\n"
                                     "Solo\n"
                                     "Mute\n"
                                     "-\n"
                                     "Set Track Height\n"
                                     "  Large\n"
                                     "  Medium (checked)\n"
                                     "  Small\n"
                                     "Set All Track Height\n"
                                     "  Large\n"
                                     "  Medium (checked)\n"
                                     "  Small\n"
                                     "-\n"
                                     "Properties...\n")
        << "the only audio track: no moves";
    EXPECT_EQ(MenuAt(QPoint(5, 100)), "Name...\n"
                                      "Move down\n"
                                      "-\n"
                                      "Solo\n"
                                      "Mute\n"
                                      "-\n"
                                      "Set Track Height\n"
                                      "  Large\n"
                                      "  Medium (checked)\n"
                                      "  Small\n"
                                      "Set All Track Height\n"
                                      "  Large\n"
                                      "  Medium (checked)\n"
                                      "  Small\n"
                                      "-\n"
                                      "Properties...\n")
        << "the slide-show track, first of the title group";
    // y 195 lies below the last row, which ends at 192.
    EXPECT_EQ(MenuAt(QPoint(5, 195)), "no menu") << "below the last header";
    EXPECT_EQ(pane->GetMenuTrack(), nullptr);
}

TEST_F(TrackStatusViewTest, TrackCommandsActOnTheTrackUnderTheCommandPoint)
{
    struct Case
    {
        const char* name;
        Cmd::Id id;
        QPoint point;
        std::function<void()> before;
        std::function<void()> check;
    };
    // Each case names a command, the point it runs at, a setup step and the checks made after it.
    const Case cases[] = {
        {"Mute", Cmd::TrackMute, {5, 30}, [] {}, [this] { EXPECT_EQ(sound->m_nState, CTrack::kStateMute); }},
        {"Solo", Cmd::TrackSolo, {5, 30}, [] {}, [this] { EXPECT_EQ(sound->m_nState, CTrack::kStateSolo); }},
        {"Enable all tracks", Cmd::TrackEnableAll, {5, 5},
         [this] {
             // Two tracks are put out of normal so Enable all tracks has work to do.
             sound->m_nState = CTrack::kStateSolo;
             titles->m_nState = CTrack::kStateMute;
         },
         [this] { EXPECT_FALSE(doc->m_state.AnyTrackNotNormal()); }},
        {"Large", Cmd::TrackHeightLarge, {5, 30}, [] {}, [this] { EXPECT_EQ(sound->GetHeight(), 96); }},
        {"Small", Cmd::TrackHeightSmall, {5, 30}, [] {}, [this] {
             EXPECT_EQ(sound->GetHeight(), 24);
             // Once the audio track is 24 high, the slide-show lane starts at 24 + 24 = 48.
             EXPECT_EQ(slides->m_nLaneTop, 48) << "laid out again";
         }},
        {"all Large", Cmd::AllTracksHeightLarge, {5, 30}, [] {},
         [this] { EXPECT_TRUE(pane->AllTracksHaveHeight(96)); }},
        {"Move down", Cmd::TrackMoveDown, {5, 5}, [] {},
         [this] {
             // Move down swaps with the next track of the list even when that track is hidden and
             // has no row.
             EXPECT_EQ(doc->m_state.GetTrack(0), hidden);
             EXPECT_EQ(doc->m_state.GetTrack(1), small);
         }},
        {"Move up on the first video track does nothing", Cmd::TrackMoveUp, {5, 5}, [] {},
         [this] { EXPECT_EQ(doc->m_state.GetTrack(0), small); }},
        {"Move up of the moving-title track", Cmd::TrackMoveUp, {5, 170}, [] {},
         [this] {
             EXPECT_EQ(doc->m_state.GetTrack(3), titles);
             EXPECT_EQ(doc->m_state.GetTrack(4), slides);
             // After the swap the rows are small 0 to 24, sound 24 to 72 and titles 72 to 120, so
             // y 80 now finds the moving-title track.
             EXPECT_EQ(doc->m_state.TrackFromY(0, 80), titles) << "the next click finds the track now in its place";
         }},
        {"Name... without a name dialog does nothing", Cmd::TrackName, {5, 30}, [] {},
         [this] { EXPECT_EQ(sound->m_strName, QStringLiteral("track 2")); }},
        {"no track under the point", Cmd::TrackMute, {5, 199 + 48}, [] {},
         [this] { EXPECT_FALSE(doc->m_state.AnyTrackNotNormal()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case, so a case starts from the five fresh tracks rather than
        // the changes of the case before.
        SetUp();
        c.before();
        Command(c.id, c.point);
        c.check();
        // Checked after every case, including the reorders and height changes.
        EXPECT_EQ(UndoCount(), 0) << "track commands push no undo record";
    }
}

TEST_F(TrackStatusViewTest, NameAndTitleSettingsGoThroughTheirHooks)
{
    CTrackStatusView::Hooks hooks;
    QString offered;
    // The hook gets the current name by reference and returns whether it was accepted; this one
    // accepts a new name.
    hooks.editTrackName = [&offered](QWidget*, QString& name) {
        offered = name;
        name = QStringLiteral("Narration");
        return true;
    };
    std::vector<int> opened;
    hooks.openTitleTrackSettings = [&opened](int index) { opened.push_back(index); };
    pane->SetHooks(hooks);
    Command(Cmd::TrackName, QPoint(5, 30));
    EXPECT_EQ(offered, QStringLiteral("track 2"));
    EXPECT_EQ(sound->m_strName, QStringLiteral("Narration"));
    // A name accepted through the hook marks the document modified.
    EXPECT_TRUE(doc->IsModified());
    Command(Cmd::TrackProperties, QPoint(5, 170));
    EXPECT_EQ(opened, std::vector<int>{1});
    // y 5 is the video track's row, which offers no properties, so the hook is not called again.
    Command(Cmd::TrackProperties, QPoint(5, 5));
    EXPECT_EQ(opened, std::vector<int>{1}) << "a video track has no properties";

    // This hook writes a name but returns false, so the pane must not take the written name.
    hooks.editTrackName = [](QWidget*, QString& name) {
        name = QStringLiteral("cancelled");
        return false;
    };
    pane->SetHooks(hooks);
    Command(Cmd::TrackName, QPoint(5, 30));
    EXPECT_EQ(sound->m_strName, QStringLiteral("Narration")) << "Cancel keeps the name";
}

TEST_F(TrackStatusViewTest, AMenuChoiceRunsWhereTheMenuOpened)
{
    std::vector<Cmd::Id> routed;
    CTrackStatusView::Hooks hooks;
    // The router records each id and hands it back to the pane, standing between the menu and the
    // command.
    hooks.runCommand = [&](Cmd::Id id) {
        routed.push_back(id);
        pane->OnTrackCommand(id);
        return true;
    };
    pane->SetHooks(hooks);
    // The menu opens over the audio track's row, which the pane remembers as the menu track.
    ASSERT_NE(pane->CreateContextMenu(pane->mapToGlobal(QPoint(5, 30))), nullptr);
    g_ptCommandPoint = pane->mapToGlobal(QPoint(5, 5)); // a key moved it while the menu was open
    // The command acts on the track the menu opened over, not on the one now under the command
    // point.
    pane->RunMenuCommand(Cmd::TrackMute);
    EXPECT_EQ(routed, std::vector<Cmd::Id>{Cmd::TrackMute}) << "through the router";
    EXPECT_EQ(sound->m_nState, CTrack::kStateMute);
    EXPECT_EQ(small->m_nState, CTrack::kStateNormal);
}

TEST_F(TrackStatusViewTest, StatusTextsOfTheItemsAndTheTracks)
{
    struct Case
    {
        Cmd::Id id;
        const char* text;
    } const cases[] = {
        {Cmd::TrackHeightLarge, "Set track height to large size"},
        {Cmd::AllTracksHeightSmall, "Set all track height to small size"},
        {Cmd::TrackMute, "Set track mute state"},
        {Cmd::TrackProperties, "Set current track properties"},
        {Cmd::TrackCommandLast, "Ready"},
    };
    // Each id puts its item's status text in place; TrackCommandLast gets the plain Ready text.
    for (const Case& c : cases) {
        pane->OnMenuSelect(c.id);
        EXPECT_EQ(pane->GetStatusText(), QString::fromLatin1(c.text)) << c.id;
    }
    // y 100 is in the slide-show row, 72 to 168, whose name is "track 3".
    pane->ShowTrackNameInStatus(QPoint(40, 100));
    EXPECT_EQ(pane->GetStatusText(), QStringLiteral("track 3"));
    // y 247 lies below every row, so no name replaces the last one.
    pane->ShowTrackNameInStatus(QPoint(40, 199 + 48));
    EXPECT_EQ(pane->GetStatusText(), QStringLiteral("track 3")) << "no track: the text stays";
}

TEST_F(TrackStatusViewTest, TheScrollBarScrollsTheLanesOneTrackAtATime)
{
    QScrollBar* bar = pane->ScrollBar();
    EXPECT_EQ(bar->minimum(), 0);
    // The bar's value is the index of the first visible track among the shown ones, 0 to 3 here,
    // and a page moves one track.
    EXPECT_EQ(bar->maximum(), 3) << "four shown tracks";
    EXPECT_EQ(bar->pageStep(), 1);
    struct Step
    {
        const char* name;
        std::function<void()> act;
        int first;
    } const steps[] = {
        {"the arrow down", [bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, 1},
        {"a page down is one track too", [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 2},
        {"a line up sent by another pane", [] { SendVScrollToTrackHeaders(AutoScroll::kLineBack); }, 1},
        {"a page down sent by another pane", [] { SendVScrollToTrackHeaders(TrackHeaderScroll::kPageDown); }, 2},
        {"the thumb", [bar] { bar->setValue(3); }, 3},
        {"no further than the last track", [] { SendVScrollToTrackHeaders(AutoScroll::kLineForward); }, 3},
        {"the arrow up", [bar] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, 2},
    };
    // Each step starts where the one before it ended, so the order of the table matters.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(doc->m_nFirstVisibleTrack, s.first);
        EXPECT_EQ(bar->value(), s.first);
    }
    // First visible track 2 of the shown ones: the slide-show track heads both panes.
    EXPECT_EQ(slides->m_nLaneTop, 0);
    // After scrolling, the lanes are laid out again before a point is looked up.
    lanes->LayoutLanes();
    EXPECT_EQ(doc->m_state.TrackFromY(doc->m_nFirstVisibleTrack, 10), slides);
    const QImage image = pane->grab().toImage();
    // The pixel at (12, 18) of the pane is compared with the same pixel of the title icon.
    EXPECT_EQ(image.pixelColor(12, 18), CTrackKindIcons::Icon(CTrackKindIcons::kTitleIcon).pixelColor(12, 18))
        << "the title track's icon heads the pane";

    // An angle delta of +120 is one wheel notch away from the user, which the pane treats as a
    // line up, from 2 to 1.
    QWheelEvent wheel(QPointF(10, 10), pane->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.get(), &wheel);
    EXPECT_EQ(doc->m_nFirstVisibleTrack, 1) << "a wheel notch up is a line up";
}

TEST_F(TrackStatusViewTest, TheScrollBarFollowsTheShownTracksAfterUndo)
{
    // The snapshot taken next holds a state in which only the first video track is shown.
    for (const auto& track : doc->m_state.GetTracks())
        track->m_bShown = track.get() == small;
    doc->PushUndo(4); // a snapshot with one shown track
    for (const auto& track : doc->m_state.GetTracks())
        track->m_bShown = true;
    // With all five tracks shown the bar is laid out again: values 0 to 4.
    pane->OnLayoutTracks();
    EXPECT_EQ(pane->ScrollBar()->maximum(), 4);
    pane->ScrollBar()->setValue(3);
    ASSERT_EQ(doc->m_nFirstVisibleTrack, 3);
    // The restored state has one shown track, so the maximum drops to 0 and the first visible
    // track must fall back from 3 to 0.
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(pane->ScrollBar()->maximum(), 0);
    EXPECT_FALSE(pane->ScrollBar()->isEnabled()) << "nothing to scroll";
    EXPECT_EQ(doc->m_nFirstVisibleTrack, 0) << "the first visible track stays a shown one";
}

TEST_F(TrackStatusViewTest, AudioTrackPropertiesOkWritesTheTrackAndCancelNothing)
{
    sound->m_dFadeIn = 500;
    sound->m_dFadeOut = 250;
    sound->m_dVolume = 0.555;
    bool seen = false;
    AnswerNextDialog<CAudioTrackPropertiesDlg>(
        [](CAudioTrackPropertiesDlg& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Audio Track Properties"));
            // The fade-in of 500 is shown as 00:00:00:500, and a volume of 0.555 as 55 in the spin
            // box.
            EXPECT_EQ(d.FadeInEdit()->text(), QStringLiteral("00:00:00:500"));
            EXPECT_EQ(d.VolumeSpin()->value(), 55);
            d.FadeOutEdit()->SetTimeText(QStringLiteral("00:00:01:000"));
            d.VolumeSpin()->setValue(0);
            // The edits made above are thrown away by the reject.
            d.reject();
        },
        &seen);
    Command(Cmd::TrackProperties, QPoint(5, 30));
    ASSERT_TRUE(seen);
    EXPECT_DOUBLE_EQ(sound->m_dFadeOut, 250) << "Cancel leaves the track unchanged";
    EXPECT_DOUBLE_EQ(sound->m_dVolume, 0.555);

    seen = false;
    AnswerNextDialog<CAudioTrackPropertiesDlg>([](CAudioTrackPropertiesDlg& d) { d.accept(); }, &seen);
    Command(Cmd::TrackProperties, QPoint(5, 30));
    ASSERT_TRUE(seen);
    // OK writes back what the dialog showed, so the volume becomes 55 / 100 = 0.55 and the fade-in
    // stays 500.
    EXPECT_DOUBLE_EQ(sound->m_dVolume, 0.55) << "0.555 shows 55 and becomes 0.55 after OK";
    EXPECT_DOUBLE_EQ(sound->m_dFadeIn, 500);

    seen = false;
    AnswerNextDialog<CAudioTrackPropertiesDlg>(
        [](CAudioTrackPropertiesDlg& d) {
            d.FadeInEdit()->SetTimeText(QStringLiteral("00:00:02:000"));
            d.VolumeSpin()->setValue(0);
            d.accept();
        },
        &seen);
    Command(Cmd::TrackProperties, QPoint(5, 30));
    // A fade-in typed as 2 seconds is stored as 2000.
    EXPECT_DOUBLE_EQ(sound->m_dFadeIn, 2000);
    EXPECT_DOUBLE_EQ(sound->m_dVolume, 0.0) << "a track may be silenced";
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(TrackStatusViewTest, AStateReplacedWhileTheDialogRunsIsNotWritten)
{
    doc->PushUndo(4);
    bool seen = false;
    AnswerNextDialog<CAudioTrackPropertiesDlg>(
        [this](CAudioTrackPropertiesDlg& d) {
            // Undo runs while the dialog is open, so the track the dialog was opened for belongs
            // to the state just replaced.
            ASSERT_TRUE(doc->Undo());
            d.VolumeSpin()->setValue(10);
            d.accept();
        },
        &seen);
    // The audio track's row is found at (5, 30) before the dialog opens.
    Command(Cmd::TrackProperties, QPoint(5, 30));
    ASSERT_TRUE(seen);
    for (const auto& track : doc->m_state.GetTracks())
        EXPECT_DOUBLE_EQ(track->m_dVolume, 1.0) << "no track of the new state took the old track's values";
}

} // namespace
