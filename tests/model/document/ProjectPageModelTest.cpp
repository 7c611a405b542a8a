// The Project Properties page's rules without its widgets: filling from the document, the clamps
// while typing, the track-count choice and its refusal, OK, and what applying does to the document,
// the track set and the stored settings.
#include "tests/model/ModelFakes.h"
#include "tests/support/SettingsFixture.h"

#include "model/document/ProjectPageModel.h"
#include "model/document/RegistryDocumentSettings.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/TracksWindow.h"
#include "model/settings/SettingsSections.h"
#include "platform/RecordingUiServices.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Page = CProjectPageModel;

// A tracks window with a fixed time line that ignores invalidation, so SetTrackCount can hand it
// to new tracks and the tests can check each new track points at it.
class CFakeTracksWindow : public ITracksWindow
{
public:
    TimeLineWindow GetTimeLineWindow() const override { return {800, 0.0, 10000.0}; }
    void InvalidateRect(const QRect&, bool) override {}
};

// Returns the track names in track order, which is how the tests compare whole track sets.
std::vector<std::string> TrackNames(const CProjectState& state)
{
    std::vector<std::string> names;
    for (const auto& track : state.GetTracks())
        names.push_back(track->m_strName.toStdString());
    return names;
}

// The default track set: 0 and 1 video (24 and 96 high), 2 and 3 audio (96, 48), 4 slide-show
// title, 5 moving title; work area 11 to 14 s of a 20 s project; 25 frames/s.
class ProjectPageModelTest : public ::testing::Test
{
protected:
    void SetUp() override { SetDefaultVideoStandard(); }
    void TearDown() override { SetDefaultVideoStandard(); }

    // Builds a film clip with the given start and duration, inserts it into the track in sorted
    // position and returns the pointer the track gives back, which the tests check for null.
    CFilm* AddClip(int track, double start, double duration)
    {
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = start;
        clip->m_dDuration = duration;
        return doc.m_state.GetTrack(track)->InsertClipSorted(std::move(clip));
    }
    // Each call fills a new page from the fixture's document and returns it by value, so edits to
    // one page never reach another.
    Page Filled()
    {
        Page page;
        page.Fill(doc);
        return page;
    }

    CPictavelOverride pictures{QStringLiteral("Bitmaps(*.bmp)|*.bmp|")};
    // Records every message box the page shows, so the refusal test can read the text, caption,
    // icon and buttons.
    CRecordingUiServices ui;
    CStrovanderDoc doc;
};

TEST_F(ProjectPageModelTest, FillTakesTheTextsCountsAndTracksWithClips)
{
    // Work area 11 to 14 s gives a work area size of 3 s.
    EXPECT_EQ(Filled().m_strProjectSize, QStringLiteral("00:00:20:000"));
    EXPECT_EQ(Filled().m_strWorkAreaSize, QStringLiteral("00:00:03:000"));
    EXPECT_EQ(Filled().m_strWorkAreaStart, QStringLiteral("00:00:11:000"));
    EXPECT_EQ(Filled().m_strWorkAreaStop, QStringLiteral("00:00:14:000"));
    doc.m_bExclusiveSolo = true;
    EXPECT_TRUE(Filled().m_bExclusiveSolo);

    // The last-with-clips array holds, per track class, the index within that class of the last
    // track holding a clip, with -1 for none; the minimum project size is the latest clip end on
    // any track, but never below 1 s.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, double>> clips; // track, end (clips start at 0)
        std::array<int, Page::ClassCount> lastWithClips;
        double minSize;
    };
    const Case cases[] = {
        {"no clips", {}, {-1, -1, -1, -1}, 1000.0},
        {"clip on the second video track", {{1, 4000.0}}, {1, -1, -1, -1}, 4000.0},
        {"clips on both audio tracks, the latest end counts", {{2, 30000.0}, {3, 900.0}}, {-1, -1, -1, 1}, 30000.0},
        {"title clips count for the size only", {{4, 2500.0}}, {-1, -1, -1, -1}, 2500.0},
        {"a short clip leaves the minimum at 1 s", {{0, 200.0}}, {0, -1, -1, -1}, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& track : doc.m_state.GetTracks())
            track->DeleteAllClips();
        for (const auto& [track, end] : c.clips)
            ASSERT_NE(AddClip(track, 0.0, end), nullptr);
        const Page page = Filled();
        // Clips never change how many tracks there are, so the counts stay two video and two audio
        // in every case.
        EXPECT_EQ(page.m_nTrackCounts, (std::array<int, Page::ClassCount>{2, 0, 0, 2}));
        EXPECT_EQ(page.m_nLastWithClips, c.lastWithClips);
        EXPECT_EQ(page.m_dMinProjectSize, c.minSize);
    }
}

// Each case types into one field and calls its change handler, then checks all four texts,
// including the work area length, which is recomputed as stop minus start.
TEST_F(ProjectPageModelTest, TypingHoldsTheWorkAreaAndTheSizeInTheirLimits)
{
    enum Field { Start, Stop, Size };
    struct Case
    {
        const char* name;
        Field field;
        const char* typed;
        const char* start;
        const char* stop;
        const char* size;
        const char* length;
    };
    // Start 11 s, stop 14 s, size 20 s; a clip ends at 2 s, so the size is at least 2 s.
    const Case cases[] = {
        {"start inside", Start, "00:00:05:000", "00:00:05:000", "00:00:14:000", "00:00:20:000", "00:00:09:000"},
        {"start within 500 ms of the stop", Start, "00:00:13:800", "00:00:13:500", "00:00:14:000", "00:00:20:000",
         "00:00:00:500"},
        {"start at 0 is written as 0", Start, "0", "00:00:00:000", "00:00:14:000", "00:00:20:000", "00:00:14:000"},
        {"start read by its digits", Start, "12:3a:00:000", "00:00:13:500", "00:00:14:000", "00:00:20:000",
         "00:00:00:500"},
        {"stop inside", Stop, "00:00:18:000", "00:00:11:000", "00:00:18:000", "00:00:20:000", "00:00:07:000"},
        {"stop too close to the start", Stop, "00:00:11:200", "00:00:11:000", "00:00:11:500", "00:00:20:000",
         "00:00:00:500"},
        {"stop beyond the project", Stop, "00:00:25:000", "00:00:11:000", "00:00:20:000", "00:00:20:000",
         "00:00:09:000"},
        {"size below the latest clip end", Size, "00:00:01:500", "00:00:11:000", "00:00:14:000", "00:00:02:000",
         "00:00:03:000"},
        {"size beyond 24 hours", Size, "25:00:00:000", "00:00:11:000", "00:00:14:000", "24:00:00:000",
         "00:00:03:000"},
        {"size below the stop is allowed while typing", Size, "00:00:12:000", "00:00:11:000", "00:00:14:000",
         "00:00:12:000", "00:00:03:000"},
    };
    // Added once before the loop; every page filled afterwards sees the 2 s minimum size.
    ASSERT_NE(AddClip(0, 0.0, 2000.0), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page = Filled();
        switch (c.field) {
        case Start:
            page.m_strWorkAreaStart = QLatin1String(c.typed);
            page.OnChangeWorkAreaStart();
            break;
        case Stop:
            page.m_strWorkAreaStop = QLatin1String(c.typed);
            page.OnChangeWorkAreaStop();
            break;
        case Size:
            page.m_strProjectSize = QLatin1String(c.typed);
            page.OnChangeProjectSize();
            break;
        }
        EXPECT_EQ(page.m_strWorkAreaStart.toStdString(), c.start);
        EXPECT_EQ(page.m_strWorkAreaStop.toStdString(), c.stop);
        EXPECT_EQ(page.m_strProjectSize.toStdString(), c.size);
        EXPECT_EQ(page.m_strWorkAreaSize.toStdString(), c.length);
    }
}

// The chosen list index is the new count minus one, and a count is refused when it would drop a
// track of that class that holds a clip; a refusal leaves the count unchanged.
TEST_F(ProjectPageModelTest, ATrackCountIsRefusedOnlyWhenItWouldLeaveOutClips)
{
    struct Case
    {
        const char* name;
        int clipTrack; // -1: none
        int trackClass;
        int chosenIndex;
        bool taken;
        int count;
    };
    const Case cases[] = {
        {"no clips: one video track", -1, Page::ClassVideo, 0, true, 1},
        {"no clips: four audio tracks", -1, Page::ClassAudio, 3, true, 4},
        {"clips on the second video track: one track would drop them", 1, Page::ClassVideo, 0, false, 2},
        // The count that keeps every track with clips is taken.
        {"clips on the second video track: two tracks keep them", 1, Page::ClassVideo, 1, true, 2},
        {"clips on the second video track: more tracks", 1, Page::ClassVideo, 3, true, 4},
        {"clips on the first video track: one track keeps them", 0, Page::ClassVideo, 0, true, 1},
        {"clips on the second audio track: one audio track would drop them", 3, Page::ClassAudio, 0, false, 2},
        {"video clips do not hold the audio count", 1, Page::ClassAudio, 0, true, 1},
        {"no item chosen", -1, Page::ClassVideo, -1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& track : doc.m_state.GetTracks())
            track->DeleteAllClips();
        // The clip sits at 1 s to 1.5 s, which affects only which track holds a clip.
        if (c.clipTrack >= 0)
            ASSERT_NE(AddClip(c.clipTrack, 1000.0, 500.0), nullptr);
        // Clearing the recorder before each case means only this case's messages are counted.
        ui.Clear();
        Page page = Filled();
        EXPECT_EQ(page.CheckTrackCountChange(c.trackClass, c.chosenIndex), c.taken);
        EXPECT_EQ(page.m_nTrackCounts[c.trackClass], c.count);
        const auto messages = ui.Messages();
        // An accepted count and an empty choice show no message; only a refusal shows one.
        if (c.taken || c.chosenIndex < 0) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  QStringLiteral("Can't change tracks number, because there are some clips on deleted tracks"));
        EXPECT_EQ(messages[0].caption, QStringLiteral("Change tracks number"));
        EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(messages[0].buttons, MsgButtons::Ok);
    }
}

// OnOK pulls the work area into the project size: a size at or past the stop changes nothing, a
// size between start and stop moves the stop to it, a size at or before the start puts the start
// at 0 and the stop at the size, and a size of 0 becomes 1 s first.
TEST_F(ProjectPageModelTest, OkPullsTheWorkAreaIntoTheProjectSize)
{
    struct Case
    {
        const char* name;
        const char* size;
        const char* start;
        const char* stop;
        const char* wantSize;
        const char* wantStart;
        const char* wantStop;
    };
    const Case cases[] = {
        {"size beyond the stop", "00:00:30:000", "00:00:11:000", "00:00:14:000", "00:00:30:000", "00:00:11:000",
         "00:00:14:000"},
        {"size equal to the stop", "00:00:14:000", "00:00:11:000", "00:00:14:000", "00:00:14:000", "00:00:11:000",
         "00:00:14:000"},
        {"size between start and stop: the stop comes in", "00:00:12:000", "00:00:11:000", "00:00:14:000",
         "00:00:12:000", "00:00:11:000", "00:00:12:000"},
        {"size at the start: the start goes to 0", "00:00:11:000", "00:00:11:000", "00:00:14:000", "00:00:11:000",
         "00:00:00:000", "00:00:11:000"},
        {"size of 0 becomes 1 s, below the start", "00:00:00:000", "00:00:11:000", "00:00:14:000", "00:00:01:000",
         "00:00:00:000", "00:00:01:000"},
        // The 1 s that replaces a size of 0 is kept even when the stop lies inside it.
        {"size of 0 becomes 1 s beyond the stop", "00:00:00:000", "00:00:00:000", "00:00:00:800", "00:00:01:000",
         "00:00:00:000", "00:00:00:800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page = Filled();
        page.m_strProjectSize = QLatin1String(c.size);
        page.m_strWorkAreaStart = QLatin1String(c.start);
        page.m_strWorkAreaStop = QLatin1String(c.stop);
        // The number passed to OnOK is the page shown last; Apply stores it in the document.
        page.OnOK(2);
        EXPECT_EQ(page.m_nActivePage, 2);
        EXPECT_EQ(page.m_strProjectSize.toStdString(), c.wantSize);
        EXPECT_EQ(page.m_strWorkAreaStart.toStdString(), c.wantStart);
        EXPECT_EQ(page.m_strWorkAreaStop.toStdString(), c.wantStop);

        // No tracks window is passed, and no track count changed in these cases.
        page.Apply(doc, nullptr);
        // Document times go through FormatTimeText so they can be compared with the page's text
        // form.
        EXPECT_EQ(FormatTimeText(doc.m_dProjectSize).toStdString(), c.wantSize);
        EXPECT_EQ(FormatTimeText(doc.m_state.GetVisibleStart()).toStdString(), c.wantStart);
        EXPECT_EQ(FormatTimeText(doc.m_state.GetVisibleStop()).toStdString(), c.wantStop);
        EXPECT_EQ(doc.m_nLastSettingsPage, 2);
    }
}

// OK empties the clipboard and the undo history even when nothing else changes, while the clips on
// the tracks and the modified flag are left alone.
TEST_F(ProjectPageModelTest, EveryOkEmptiesTheClipboardAndTheUndoHistory)
{
    CFilm* clip = AddClip(0, 0.0, 1000.0);
    ASSERT_NE(clip, nullptr);
    // A copy of the track's clip goes to the clipboard, so the clip on the track is separate from
    // the one that should vanish.
    doc.m_state.AppendToClipboard(std::make_unique<CFilm>(*clip));
    doc.PushUndo(UndoAction::DropOnTracks);
    ASSERT_TRUE(doc.CanUndo());
    doc.SetModifiedFlag(false);
    QSignalSpy replaced(&doc, &CStrovanderDoc::stateReplaced);
    QSignalSpy repaints(&doc, &CStrovanderDoc::repaintRequested);

    Page page = Filled();
    page.OnOK(0);
    // Apply returns false here because the track set did not change; after a deletion it returns
    // true.
    EXPECT_FALSE(page.Apply(doc, nullptr)) << "no track came or went";

    EXPECT_TRUE(doc.m_state.GetClipboard().empty());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.m_state.GetTrack(0)->GetClipCount(), 1) << "clips on the tracks stay";
    EXPECT_FALSE(doc.IsModified()) << "nothing the project file keeps changed";
    // Emitting stateReplaced once lets holders of clipboard clips drop them.
    EXPECT_EQ(replaced.count(), 1) << "holders of clipboard clips drop them";
    ASSERT_EQ(repaints.count(), 1);
    EXPECT_EQ(repaints.at(0).at(0).toInt(), 30);
}

// Each case changes one page value and checks the document and the modified flag, which is set
// only when the value really changed.
TEST_F(ProjectPageModelTest, AppliedValuesReachTheDocument)
{
    struct Case
    {
        const char* name;
        std::function<void(Page&)> edit;
        std::function<void(const CStrovanderDoc&)> expect;
        bool modified;
    };
    const Case cases[] = {
        {"project size", [](Page& p) { p.m_strProjectSize = QStringLiteral("00:01:00:000"); },
         [](const CStrovanderDoc& d) { EXPECT_EQ(d.m_dProjectSize, 60000.0); }, true},
        {"working area",
         [](Page& p) {
             p.m_strWorkAreaStart = QStringLiteral("00:00:02:000");
             p.m_strWorkAreaStop = QStringLiteral("00:00:09:500");
         },
         [](const CStrovanderDoc& d) {
             EXPECT_EQ(d.m_state.GetVisibleStart(), 2000.0);
             EXPECT_EQ(d.m_state.GetVisibleStop(), 9500.0);
         },
         true},
        {"exclusive solo on resets every solo and mute", [](Page& p) { p.m_bExclusiveSolo = true; },
         [](const CStrovanderDoc& d) {
             EXPECT_TRUE(d.m_bExclusiveSolo);
             // Turning exclusive solo on resets every track to the normal state, including the
             // solo track 0 and the muted track 2.
             for (const auto& track : d.m_state.GetTracks())
                 EXPECT_EQ(track->m_nState, CTrack::kStateNormal) << track->m_strName.toStdString();
         },
         true},
        {"exclusive solo off keeps solo and mute", [](Page& p) { p.m_bExclusiveSolo = false; },
         [](const CStrovanderDoc& d) {
             EXPECT_FALSE(d.m_bExclusiveSolo);
             EXPECT_EQ(d.m_state.GetTrack(0)->m_nState, CTrack::kStateSolo);
             EXPECT_EQ(d.m_state.GetTrack(2)->m_nState, CTrack::kStateMute);
         },
         false},
    };
    // The document is shared by all cases, so each starts with exclusive solo off, track 0 solo,
    // track 2 mute and the modified flag cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_bExclusiveSolo = false;
        doc.m_state.GetTrack(0)->m_nState = CTrack::kStateSolo;
        doc.m_state.GetTrack(2)->m_nState = CTrack::kStateMute;
        doc.SetModifiedFlag(false);
        Page page = Filled();
        c.edit(page);
        page.OnOK(0);
        page.Apply(doc, nullptr);
        c.expect(doc);
        EXPECT_EQ(doc.IsModified(), c.modified) << "a change the project file keeps asks to be saved";
    }
}

// SetTrackCount inserts new tracks after the last track of the same class, numbers them by their
// position in the class, and removes tracks from the end of the class when the count goes down.
TEST_F(ProjectPageModelTest, SetTrackCountAddsBySubKindAndDeletesFromTheEnd)
{
    struct Case
    {
        const char* name;
        int trackClass;
        int oldCount;
        int newCount;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"audio 2 to 4: after the audio tracks, before the titles", Page::ClassAudio, 2, 4,
         {"Video track number 1", "Video track number 2", "Audio track number 1", "Audio track number 2",
          "Audio track number 3", "Audio track number 4", "Title track(slide) number 1",
          "Title track(movable) number 1"}},
        {"video 2 to 3: after the video tracks", Page::ClassVideo, 2, 3,
         {"Video track number 1", "Video track number 2", "Video track number 3", "Audio track number 1",
          "Audio track number 2", "Title track(slide) number 1", "Title track(movable) number 1"}},
        {"alpha video 0 to 2: between video and audio", Page::ClassAlphaVideo, 0, 2,
         {"Video track number 1", "Video track number 2", "Video track(Alfa) number 1", "Video track(Alfa) number 2",
          "Audio track number 1", "Audio track number 2", "Title track(slide) number 1",
          "Title track(movable) number 1"}},
        {"B video 0 to 1", Page::ClassBVideo, 0, 1,
         {"Video track number 1", "Video track number 2", "Video track(B) number 1", "Audio track number 1",
          "Audio track number 2", "Title track(slide) number 1", "Title track(movable) number 1"}},
        {"audio 2 to 1: the last audio track goes", Page::ClassAudio, 2, 1,
         {"Video track number 1", "Video track number 2", "Audio track number 1", "Title track(slide) number 1",
          "Title track(movable) number 1"}},
        {"video 2 to 2: nothing", Page::ClassVideo, 2, 2,
         {"Video track number 1", "Video track number 2", "Audio track number 1", "Audio track number 2",
          "Title track(slide) number 1", "Title track(movable) number 1"}},
    };
    CFakeTracksWindow window;
    // The six default track names are taken once, so new tracks can be told apart from default
    // ones.
    doc.m_state.CreateDefaultTracks();
    const std::vector<std::string> defaults = TrackNames(doc.m_state);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding the default tracks each case lets every case start from the same six tracks.
        doc.m_state.CreateDefaultTracks();
        Page::SetTrackCount(doc.m_state, c.oldCount, c.newCount, Page::ClassBit(c.trackClass),
                            Page::ClassGroup(c.trackClass), Page::ClassBaseName(c.trackClass), &window);
        EXPECT_EQ(TrackNames(doc.m_state), c.names);
        for (const auto& track : doc.m_state.GetTracks()) {
            // Only tracks that were added are checked; a deletion or an unchanged count adds none.
            if (std::find(defaults.begin(), defaults.end(), track->m_strName.toStdString()) != defaults.end())
                continue;
            SCOPED_TRACE(track->m_strName.toStdString());
            // A new track's kind combines the class group and the class bit.
            EXPECT_EQ(track->GetKind(), Page::ClassGroup(c.trackClass) | Page::ClassBit(c.trackClass));
            EXPECT_EQ(track->GetHeight(), 48);
            EXPECT_TRUE(track->m_bShown);
            EXPECT_EQ(track->GetWindow(), &window);
            EXPECT_EQ(track->m_nState, CTrack::kStateNormal);
            // Drawn like every track of its kind.
            CTrack reference(track->GetKind(), 48);
            reference.UpdateColors();
            reference.LoadKindIcon();
            EXPECT_EQ(track->GetPenColor(), reference.GetPenColor());
            EXPECT_EQ(track->GetBrushColor(), reference.GetBrushColor());
            EXPECT_EQ(track->GetKindIconId(), reference.GetKindIconId());
        }
    }
}

// With four video tracks and a clip only on the first, index 1 asks for two tracks; the third and
// fourth video tracks are deleted, and Apply reports the change by returning true.
TEST_F(ProjectPageModelTest, FewerVideoTracksDeleteTheEmptyOnesAtTheEnd)
{
    // Four video tracks, only the first holding clips, set to two.
    CFakeTracksWindow window;
    Page::SetTrackCount(doc.m_state, 2, 4, CTrack::kSubVideo, CTrack::kGroupVideo, QStringLiteral("Video track number"),
                        &window);
    CFilm* clip = AddClip(0, 0.0, 3000.0);
    ASSERT_NE(clip, nullptr);
    Page page = Filled();
    ASSERT_EQ(page.m_nTrackCounts[Page::ClassVideo], 4);
    ASSERT_TRUE(page.CheckTrackCountChange(Page::ClassVideo, 1));
    page.OnOK(0);
    EXPECT_TRUE(page.Apply(doc, &window));
    EXPECT_EQ(TrackNames(doc.m_state),
              (std::vector<std::string>{"Video track number 1", "Video track number 2", "Audio track number 1",
                                        "Audio track number 2", "Title track(slide) number 1",
                                        "Title track(movable) number 1"}));
    // The clip pointer is compared, so the clip was not copied or moved when the other tracks were
    // deleted.
    EXPECT_EQ(doc.m_state.GetTrack(0)->GetClip(0), clip) << "the clip stays where it was";
    EXPECT_TRUE(doc.IsModified());
}

// A new track takes the shown state of the existing tracks of its group; a group with no tracks
// gives shown.
TEST_F(ProjectPageModelTest, NewTracksOfAHiddenGroupStayHidden)
{
    struct Case
    {
        const char* name;
        bool removeAudio; // the group has no track at all
        bool hideAudio;
        bool shown;
    };
    const Case cases[] = {
        {"shown group", false, false, true},
        {"hidden group", false, true, false},
        // A group without tracks has nothing hidden: its new tracks must be seen.
        {"group without tracks", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_state.CreateDefaultTracks();
        int oldCount = 2;
        if (c.removeAudio) {
            // Setting the audio count from 2 to 0 removes the whole audio group before the new
            // track is added.
            Page::SetTrackCount(doc.m_state, 2, 0, CTrack::kSubAudio, CTrack::kGroupAudio,
                                QStringLiteral("Audio track number"), nullptr);
            oldCount = 0;
        }
        for (const auto& track : doc.m_state.GetTracks()) {
            if (track->IsAudio())
                track->m_bShown = !c.hideAudio;
        }
        Page::SetTrackCount(doc.m_state, oldCount, oldCount + 1, CTrack::kSubAudio, CTrack::kGroupAudio,
                            QStringLiteral("Audio track number"), nullptr);
        // The added track is named after the base name and its number in the class, here one past
        // the old count.
        const QString name = QStringLiteral("Audio track number %1").arg(oldCount + 1);
        const CTrack* added = nullptr;
        for (const auto& track : doc.m_state.GetTracks()) {
            if (track->m_strName == name)
                added = track.get();
        }
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->m_bShown, c.shown);
    }
}

// When deleting tracks leaves the first visible row past the last track, the row moves to the last
// track, and a stored row below 0 is raised to 0.
TEST_F(ProjectPageModelTest, FirstVisibleTrackStaysOnAShownTrackAfterDeletion)
{
    struct Case
    {
        const char* name;
        int firstVisible;
        int audioCount;
        int want;
    };
    const Case cases[] = {
        // Five shown tracks remain (indexes 0 to 4).
        {"the first row was the last track", 5, 1, 4},
        {"the first row is still there", 2, 1, 2},
        {"no deletion", 5, 2, 5},
        {"a stored row below 0", -3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_state.CreateDefaultTracks();
        doc.m_nFirstVisibleTrack = c.firstVisible;
        Page page = Filled();
        // The chosen index is the audio count minus one.
        ASSERT_TRUE(page.CheckTrackCountChange(Page::ClassAudio, c.audioCount - 1));
        page.OnOK(0);
        page.Apply(doc, nullptr);
        EXPECT_EQ(doc.m_nFirstVisibleTrack, c.want);
    }
}

// The project size, work area, exclusive solo and a third audio track (index 2) are applied to a
// document backed by the settings store, and a new document built after reopening the store must
// read them back.
TEST_F(ProjectPageModelTest, AppliedSettingsAreStoredForTheNextRun)
{
    ResetSettingsStore();
    g_bFirstRun = false;
    {
        CStrovanderDoc stored(std::make_shared<CRegistryDocumentSettings>());
        Page page;
        page.Fill(stored);
        page.m_strProjectSize = QStringLiteral("00:00:40:000");
        page.m_strWorkAreaStart = QStringLiteral("00:00:01:000");
        page.m_strWorkAreaStop = QStringLiteral("00:00:06:000");
        page.m_bExclusiveSolo = true;
        // Index 2 asks for three audio tracks, and no clip stands in the way.
        ASSERT_TRUE(page.CheckTrackCountChange(Page::ClassAudio, 2));
        page.OnOK(1);
        page.Apply(stored, nullptr);
    }
    // The stored document was destroyed at the end of the scope, so what the next document reads
    // comes from the reopened store.
    ReopenSettingsStore();
    CStrovanderDoc next(std::make_shared<CRegistryDocumentSettings>());
    EXPECT_EQ(next.m_dProjectSize, 40000.0);
    EXPECT_EQ(next.m_state.GetVisibleStart(), 1000.0);
    EXPECT_EQ(next.m_state.GetVisibleStop(), 6000.0);
    EXPECT_TRUE(next.m_bExclusiveSolo);
    // OnOK was given page 1, yet the next run starts at page 0.
    EXPECT_EQ(next.m_nLastSettingsPage, 0) << "the page shown last is not kept between runs";
    EXPECT_EQ(TrackNames(next.m_state),
              (std::vector<std::string>{"Video track number 1", "Video track number 2", "Audio track number 1",
                                        "Audio track number 2", "Audio track number 3", "Title track(slide) number 1",
                                        "Title track(movable) number 1"}));
    ResetSettingsStore();
}

} // namespace
