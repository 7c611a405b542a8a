/*
 * Checks the document object: what its construction takes from an in-memory settings store or from
 * first-run defaults, what its destruction writes back, how it builds zoom steps and open-file
 * filters, how it clears a project in its two modes, and how undo, redo, the modified flag and
 * clip links behave. Each test fills the fixture's shared store before MakeDoc and can inspect it
 * after the document is gone. FillProject gives a document one source whose clip sits on the first
 * track, with a clipboard copy, a mark and an undo step taken before the clip was placed.
 */
#include "tests/model/ModelFakes.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/ClipDurations.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class DocumentTest : public ::testing::Test
{
protected:
    // The video standard is reset both before and after each test, so no test starts from, or
    // leaves behind, one that another test changed.
    void SetUp() override { SetDefaultVideoStandard(); }
    void TearDown() override { SetDefaultVideoStandard(); }

    std::unique_ptr<CStrovanderDoc> MakeDoc()
    {
        // Each document gets its own settings object over the one shared store, so what a test
        // puts in store is what construction reads, and what destruction writes stays there to be
        // checked.
        return std::make_unique<CStrovanderDoc>(std::make_shared<CMemoryDocumentSettings>(store));
    }

    // A project with one source used by a clip, a mark, a clipboard clip and an undo step.
    static CSrc* FillProject(CStrovanderDoc& doc)
    {
        doc.m_sources.push_back(std::make_unique<CSrc>(QStringLiteral("/media/a.avi"), QStringLiteral("a.avi")));
        CSrc* source = doc.m_sources.back().get();
        source->m_nKind = CSrc::kVideo | CSrc::kMovie;
        source->m_dDuration = 4000.0;
        // The undo step is taken before the clip is placed, so its snapshot lacks the clip and an
        // Undo takes the clip away again.
        doc.PushUndo(UndoAction::DropOnTracks);
        auto clip = std::make_unique<CFilm>(source);
        clip->m_nFlags = CSrc::kVideo | CSrc::kMovie;
        CFilm* placed = doc.m_state.GetTrack(0)->InsertClipSorted(std::move(clip));
        // The use count is set by hand to match the one clip on the tracks.
        source->m_nUseCount = 1;
        // The clipboard gets a copy of the placed clip, not the clip itself.
        doc.m_state.AppendToClipboard(std::make_unique<CFilm>(*placed));
        doc.m_state.AddMark(std::make_unique<CUMark>(500.0));
        return source;
    }

    // Held by shared pointer so the store outlives every document made from it.
    std::shared_ptr<StoredDocumentSettings> store = std::make_shared<StoredDocumentSettings>();
    // Two picture formats, bitmap and JPEG, which become the import extensions and the middle
    // filter pairs checked below.
    CPictavelOverride pictures{QStringLiteral("Bitmaps(*.bmp)|*.bmp|JPEG(*.jpg;*.jpeg)|*.jpg;*.jpeg|")};
};

void ExpectDefaultTrackSet(const CProjectState& state)
{
    // The default set in order: names, kinds and heights as listed and no clips; only the last
    // track, the movable title one, also has its title Y and speed checked.
    const struct { const char* name; quint32 kind; int height; } expected[] = {
        {"Video track number 1", 0x10001, 24},          {"Video track number 2", 0x10001, 96},
        {"Audio track number 1", 0x20008, 96},          {"Audio track number 2", 0x20008, 48},
        {"Title track(slide) number 1", 0x40020, 96},   {"Title track(movable) number 1", 0x40010, 48},
    };
    ASSERT_EQ(state.GetTrackCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const CTrack* track = state.GetTrack(i);
        EXPECT_EQ(track->m_strName, QLatin1String(expected[i].name));
        EXPECT_EQ(track->GetKind(), expected[i].kind) << i;
        EXPECT_EQ(track->GetHeight(), expected[i].height) << i;
        EXPECT_EQ(track->GetClipCount(), 0);
    }
    EXPECT_EQ(state.GetTrack(5)->m_nTitleY, 150);
    EXPECT_EQ(state.GetTrack(5)->m_dSpeed, 1.0);
}

TEST_F(DocumentTest, FirstRunTakesTheDefaults)
{
    auto doc = MakeDoc();
    ExpectDefaultTrackSet(doc->m_state);
    // A first run starts with the visible range 11000 to 14000, a project size of 20000, Snapshots
    // Type 0x204 and an undo depth of 100 in both the document and its undo manager; the 28 zoom
    // steps are the mode 0 table.
    EXPECT_EQ(doc->m_state.GetVisibleStart(), 11000.0);
    EXPECT_EQ(doc->m_state.GetVisibleStop(), 14000.0);
    EXPECT_EQ(doc->m_dProjectSize, 20000.0);
    EXPECT_EQ(doc->m_nSnapshotsType, 0x204);
    EXPECT_EQ(doc->m_nPlaybackStartType, 1);
    EXPECT_EQ(doc->GetUndoDepth(), 100);
    EXPECT_EQ(doc->GetUndoManager().GetDepth(), 100);
    EXPECT_EQ(doc->m_zoomSteps.size(), 28u);
    EXPECT_EQ(doc->m_groupNames.size(), 14);
    EXPECT_EQ(doc->m_groupNames[2], QStringLiteral("Groupe 1"));
    EXPECT_EQ(doc->m_groupNames[13], QStringLiteral("Stop playback"));
    EXPECT_EQ(doc->m_sourceListColumns.size(), 7);
    EXPECT_EQ(doc->m_linkNames, (QStringList{"Unlinked", "Linked"}));
    EXPECT_EQ(doc->m_selectionNames, (QStringList{"None", "Selected"}));
    EXPECT_NE(doc->GetShortCutManager(), nullptr);
    // Building the document does not count as a change.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocumentTest, StoredTracksReplaceTheDefaultSetOnlyWhenAllWereRead)
{
    // Two tracks stored audio first; with tracksStored set they replace the six default tracks.
    store->tracks = {{QStringLiteral("Mine"), CTrack::kAudio}, {QStringLiteral("Other"), CTrack::kVideo}};
    store->tracksStored = true;
    {
        auto doc = MakeDoc();
        ASSERT_EQ(doc->m_state.GetTrackCount(), 2);
        EXPECT_EQ(doc->m_state.GetTrack(0)->m_strName, QStringLiteral("Mine")); // stored order, not kind order
    }
    store->tracksStored = false; // a record could not be read: what was read is dropped
    auto doc = MakeDoc();
    ExpectDefaultTrackSet(doc->m_state);
}

TEST_F(DocumentTest, DestructionWritesTheSettings)
{
    {
        auto doc = MakeDoc();
        doc->m_dTimeMark = 1234.0;
    }
    // Leaving the block destroyed the document, which saved the document settings, the time mark,
    // the six default track names, the favourites and the shortcuts, each once.
    EXPECT_EQ(store->documentSaves, 1);
    EXPECT_EQ(store->savedTimeMark, 1234.0);
    EXPECT_EQ(store->savedTrackNames.size(), 6u);
    EXPECT_EQ(store->favouriteSaves, 1);
    EXPECT_EQ(store->shortCutSaves, 1);
}

TEST_F(DocumentTest, UnusableStoredValuesFallBackToDefaults)
{
    // The store's document callback runs while the document is built, planting a zero undo depth,
    // a NaN project size, an unknown time display mode 7 and an empty visible range.
    store->document = [](CStrovanderDoc& doc) {
        doc.SetUndoDepthSetting(0);
        doc.m_dProjectSize = std::nan("");
        doc.m_nTimeDisplayMode = 7;
        doc.m_state.SetVisibleRange(5000.0, 5000.0);
    };
    auto doc = MakeDoc();
    // Each unusable value is replaced: the undo depth becomes 1 in both places, the size 20000,
    // the mode milliseconds, and the visible range gets a positive length; zoom steps are still
    // built.
    EXPECT_EQ(doc->GetUndoDepth(), 1);
    EXPECT_EQ(doc->GetUndoManager().GetDepth(), 1);
    EXPECT_EQ(doc->m_dProjectSize, 20000.0);
    EXPECT_EQ(doc->m_nTimeDisplayMode, CStrovanderDoc::kTimeMilliseconds);
    EXPECT_GT(doc->m_state.GetVisibleLength(), 0.0);
    EXPECT_FALSE(doc->m_zoomSteps.empty());
}

TEST_F(DocumentTest, ZoomStepsFollowTheTimeDisplayMode)
{
    auto doc = MakeDoc();
    // Mode 0 gives 28 steps from 1 to 36,000,000; modes 1 and 2 give 21 steps from one frame
    // duration to 5,000,000 of them, so 40 gives 200,000,000 and 33 gives 165,000,000. A frame
    // duration of 0 falls back to the 40 table, and mode 5 to the mode 0 table.
    const struct { int mode; double frameDelta; std::size_t count; double first; double last; } cases[] = {
        {0, 40.0, 28, 1.0, 36'000'000.0},
        {1, 40.0, 21, 40.0, 200'000'000.0},
        {2, 40.0, 21, 40.0, 200'000'000.0},
        {1, 33.0, 21, 33.0, 165'000'000.0},
        {1, 0.0, 21, 40.0, 200'000'000.0},  // no usable frame duration: the 25 frames/s steps
        {5, 40.0, 28, 1.0, 36'000'000.0},   // a mode without steps of its own
    };
    for (const auto& c : cases) {
        // g_dFrameDelta is global, so each case sets it before rebuilding the table.
        g_dFrameDelta = c.frameDelta;
        doc->m_nTimeDisplayMode = c.mode;
        doc->BuildZoomScaleTable();
        const auto& steps = doc->m_zoomSteps;
        ASSERT_EQ(steps.size(), c.count) << c.mode;
        EXPECT_DOUBLE_EQ(steps.front(), c.first) << c.mode;
        EXPECT_DOUBLE_EQ(steps.back(), c.last) << c.mode;
        for (std::size_t i = 1; i < steps.size(); ++i)
            EXPECT_LT(steps[i - 1], steps[i]) << c.mode << " step " << i;
    }
    g_dFrameDelta = 40.0;
    doc->m_nTimeDisplayMode = 1;
    doc->BuildZoomScaleTable();
    // With a frame duration of 40, steps 1 to 3 are 2, 5 and 10 frames: 80, 200 and 400.
    EXPECT_EQ(doc->m_zoomSteps[1], 80.0);
    EXPECT_EQ(doc->m_zoomSteps[2], 200.0);
    EXPECT_EQ(doc->m_zoomSteps[3], 400.0);
}

TEST_F(DocumentTest, OpenFileFiltersTakeThePictureLoadersFormats)
{
    auto doc = MakeDoc();
    // The picture loader's formats give the import extensions and sit between the fixed AVI and
    // WAV pairs and the final All files pair.
    EXPECT_EQ(doc->m_importExtensions, (QStringList{"bmp", "jpg", "jpeg"}));
    EXPECT_EQ(doc->m_openFilters,
              (QStringList{"AVI files(*.AVI)", "*.AVI", "Wave files(*.WAV)", "*.WAV", "Bitmaps(*.bmp)", "*.bmp",
                           "JPEG(*.jpg;*.jpeg)", "*.jpg;*.jpeg", "All files(*.*)", "*.*"}));
    // Indexes count pairs from 0, so 3 is JPEG's pattern; 5, one past the last pair, and -1 both
    // give an empty string.
    EXPECT_EQ(doc->GetOpenFilterCount(), 5);
    EXPECT_EQ(doc->GetOpenFilterPattern(3), QStringLiteral("*.jpg;*.jpeg"));
    EXPECT_EQ(doc->GetOpenFilterPattern(5), QString());
    EXPECT_EQ(doc->GetOpenFilterDescription(-1), QString());
    // The dialog string is in Qt's "description (patterns);;" form, and the AVI entry lists its
    // pattern also in lower case.
    EXPECT_TRUE(doc->GetOpenFileDialogFilter().startsWith(QStringLiteral("AVI files (*.AVI *.avi);;")));
}

TEST_F(DocumentTest, FilterTextsAreParsedIntoExtensionsAndPairs)
{
    // Only complete groups of description, '|', pattern, '|' become pairs, so a trailing
    // description or a pattern without its closing '|' gives none. Extensions come from "*." items
    // other than "*.*": the two cases of BMP give one, and B's extension is found though B has no
    // pattern.
    const struct { const char* text; QStringList extensions; QStringList pairs; } cases[] = {
        {"Images(*.BMP;*.bmp)|*.BMP;*.bmp|", {"BMP"}, {"Images(*.BMP;*.bmp)", "*.BMP;*.bmp"}},
        {"All(*.*)|*.*|", {}, {"All(*.*)", "*.*"}},
        {"Tiff|*.tif", {"tif"}, {}},                    // a '*' that runs to the end; no closing '|'
        {"A(*.a)|*.a|B(*.b)|", {"a", "b"}, {"A(*.a)", "*.a"}}, // a description without its pattern
        {"", {}, {}},
        {"*", {}, {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(CStrovanderDoc::ParseImportExtensions(text), c.extensions) << c.text;
        EXPECT_EQ(CStrovanderDoc::ParseFilterPairs(text), c.pairs) << c.text;
    }
}

TEST_F(DocumentTest, AFailingPictureLoaderLeavesTheMovieAndAllFilesFilters)
{
    const struct { HRESULT create; HRESULT filter; const char* caption; } cases[] = {
        {REGDB_E_CLASSNOTREG, S_OK, "Error -- CoCreateInstance failed"},
        {S_OK, E_FAIL, "Error -- Getting import filter failed"},
    };
    for (const auto& c : cases) {
        // The override is built before the document, so construction meets a loader that fails
        // either at creation or when asked for its filter.
        CPictavelOverride failing(QStringLiteral("Bitmaps(*.bmp)|*.bmp|"), c.filter, c.create);
        CBoxRecorder boxes;
        auto doc = MakeDoc();
        // Each failure shows exactly one message box, leaves no import extensions, and keeps the
        // AVI, WAV and All files pairs.
        EXPECT_EQ(boxes.captions, QStringList{QString::fromLatin1(c.caption)});
        EXPECT_TRUE(doc->m_importExtensions.isEmpty());
        EXPECT_EQ(doc->m_openFilters,
                  (QStringList{"AVI files(*.AVI)", "*.AVI", "Wave files(*.WAV)", "*.WAV", "All files(*.*)", "*.*"}));
    }
}

TEST_F(DocumentTest, ClearingForNewKeepsTheTracksAndSettings)
{
    auto doc = MakeDoc();
    doc->m_state.GetTrack(5)->m_nTitleWidth = 321;
    doc->m_state.SetVisibleRange(2000.0, 9000.0);
    doc->m_dProjectSize = 50000.0;
    doc->m_treeDirs.push_back(std::make_unique<CTreeNodeInfo>(QStringLiteral("/media"), 1, 1));
    doc->m_zoomHistory.emplace_back(2000.0, 9000.0);
    FillProject(*doc);
    int replaced = 0;
    // The counter is connected after the setup, so it counts only what ClearProject emits.
    QObject::connect(doc.get(), &CStrovanderDoc::stateReplaced, [&replaced] { ++replaced; });

    // Clearing for New keeps the six tracks with their settings, the visible range, project size,
    // directory tree and zoom history, empties clips, clipboard, marks, sources and undo history,
    // and announces the new state once.
    EXPECT_TRUE(doc->ClearProject(CStrovanderDoc::kClearForNew));
    EXPECT_EQ(replaced, 1);
    ASSERT_EQ(doc->m_state.GetTrackCount(), 6);
    EXPECT_EQ(doc->m_state.GetTrack(5)->m_nTitleWidth, 321);
    EXPECT_EQ(doc->m_state.GetClipCount(), 0);
    EXPECT_TRUE(doc->m_state.GetClipboard().empty());
    EXPECT_TRUE(doc->m_state.GetMarks().empty());
    EXPECT_TRUE(doc->m_sources.empty());
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(doc->GetUndoManager().GetRecordCount(), 0);
    EXPECT_EQ(doc->m_state.GetVisibleStart(), 2000.0);
    EXPECT_EQ(doc->m_state.GetVisibleStop(), 9000.0);
    EXPECT_EQ(doc->m_dProjectSize, 50000.0);
    EXPECT_EQ(doc->m_treeDirs.size(), 1u);
    EXPECT_EQ(doc->m_zoomHistory.size(), 1u);
}

TEST_F(DocumentTest, ClearingForReadAlsoDropsTheTracksAndZoomHistory)
{
    auto doc = MakeDoc();
    doc->m_zoomHistory.emplace_back(0.0, 1000.0);
    FillProject(*doc);
    int replaced = 0;
    QObject::connect(doc.get(), &CStrovanderDoc::stateReplaced, [&replaced] { ++replaced; });

    // Clearing for a read goes further: no tracks and no zoom history are left.
    EXPECT_TRUE(doc->ClearProject(CStrovanderDoc::kClearForRead));
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(doc->m_state.GetTrackCount(), 0);
    EXPECT_TRUE(doc->m_zoomHistory.empty());
    EXPECT_TRUE(doc->m_sources.empty());
    EXPECT_TRUE(doc->m_state.GetClipboard().empty());
}

TEST_F(DocumentTest, ResetToDefaultProjectRebuildsTheDefaultSet)
{
    auto doc = MakeDoc();
    doc->m_dTimeMark = 777.0;
    doc->m_nTimeDisplayMode = CStrovanderDoc::kTimeFrames;
    doc->m_state.SetVisibleRange(0.0, 1000.0);
    // The slide show duration is a global set to 1 here so that its reset to 10000 below is seen.
    g_dSlideShowDuration = 1.0;
    doc->ClearProject(CStrovanderDoc::kClearForRead);
    // Rebuilding after a clear for read restores the first-run project: default tracks, time mark
    // 0, milliseconds with their 28 steps, the range 11000 to 14000, and a current zoom history
    // entry for that range.
    doc->ResetToDefaultProject(CViewRegistry::Instance().tracksWindow);

    ExpectDefaultTrackSet(doc->m_state);
    EXPECT_EQ(doc->m_dTimeMark, 0.0);
    EXPECT_EQ(doc->m_nTimeDisplayMode, CStrovanderDoc::kTimeMilliseconds);
    EXPECT_EQ(doc->m_zoomSteps.size(), 28u);
    EXPECT_EQ(doc->m_state.GetVisibleStart(), 11000.0);
    EXPECT_EQ(doc->m_state.GetVisibleStop(), 14000.0);
    EXPECT_EQ(g_dSlideShowDuration, 10000.0);
    ASSERT_LT(doc->m_nZoomIndex, static_cast<int>(doc->m_zoomHistory.size()));
    EXPECT_EQ(doc->m_zoomHistory[doc->m_nZoomIndex].start, 11000.0);
    EXPECT_EQ(doc->m_zoomHistory[doc->m_nZoomIndex].end, 14000.0);
}

TEST_F(DocumentTest, StoredFavouritesSurviveTheStartUpNew)
{
    store->favourites = {CFvrDirObject(QStringLiteral("/media/a"), QStringLiteral("a"), 0),
                         CFvrDirObject(QStringLiteral("/media/b"), QStringLiteral("b"), 2)};
    {
        auto doc = MakeDoc();
        ASSERT_EQ(doc->m_favourites.size(), 2u);
        doc->OnNewDocument(); // the New the program makes at start-up
        EXPECT_EQ(doc->m_favourites.size(), 2u);
    }
    // Destroying the document wrote both favourites back in their stored order.
    EXPECT_EQ(store->savedFavouritePaths, (std::vector<QString>{"/media/a", "/media/b"}));

    // A project read brings its own favourites, so clearing before a read drops them.
    auto doc = MakeDoc();
    doc->ClearProject(CStrovanderDoc::kClearForRead);
    EXPECT_TRUE(doc->m_favourites.empty());
}

TEST_F(DocumentTest, EveryChangeMarksTheDocumentModified)
{
    // Changes to clips, marks or positions, undo and redo mark the document and emit
    // modifiedChanged; the three selection actions and the unknown undo code 20 do neither.
    const struct { const char* what; std::function<void(CStrovanderDoc&)> change; bool modified; } cases[] = {
        {"place", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::PlaceClips); }, true},
        {"drop", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::DropOnTracks); }, true},
        {"delete", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::DeleteClips); }, true},
        {"cut", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::CutSelectedClips); }, true},
        {"insert", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::InsertClipboard); }, true},
        {"paste", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::PasteClipboard); }, true},
        {"repeat", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::RepeatClip); }, true},
        {"split", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::SplitClips); }, true},
        {"mark", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::MoveMark); }, true},
        {"move", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::MoveDrag); }, true},
        {"trim", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::TrimDrag); }, true},
        {"fade or property", [](CStrovanderDoc& d) { d.MarkModified(); }, true},
        {"undo", [](CStrovanderDoc& d) { d.Undo(); }, true},
        {"redo", [](CStrovanderDoc& d) { d.Undo(); d.SetModifiedFlag(false); d.Redo(); }, true},
        {"click select", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::ClickSelect); }, false},
        {"band select", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::RubberBandSelect); }, false},
        {"deselect", [](CStrovanderDoc& d) { d.PushUndo(UndoAction::DeselectAll); }, false},
        {"unknown code", [](CStrovanderDoc& d) { d.PushUndo(20); }, false},
    };
    for (const auto& c : cases) {
        auto doc = MakeDoc();
        doc->OnNewDocument();
        doc->PushUndo(UndoAction::DeleteClips); // something to undo
        // The flag is cleared after setup, and the counter connected after that, so only the
        // change under test is counted.
        doc->SetModifiedFlag(false);
        int notices = 0;
        QObject::connect(doc.get(), &CStrovanderDoc::modifiedChanged, [&notices](bool) { ++notices; });
        // The redo case clears the flag between its Undo and Redo, so the flag it leaves comes
        // from Redo alone.
        c.change(*doc);
        EXPECT_EQ(doc->IsModified(), c.modified) << c.what;
        EXPECT_EQ(notices > 0, c.modified) << c.what;
    }
    auto doc = MakeDoc();
    doc->MarkModified();
    // OnNewDocument clears a set modified flag.
    doc->OnNewDocument();
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocumentTest, UndoTellsHoldersAndRecountsUses)
{
    auto doc = MakeDoc();
    CSrc* source = FillProject(*doc); // the drop's snapshot holds no clip
    int replaced = 0;
    QObject::connect(doc.get(), &CStrovanderDoc::stateReplaced, [&replaced] { ++replaced; });
    const CTrack* before = doc->m_state.GetTrack(0);

    // Undo restores the snapshot without the clip: track 0 becomes a new object, the source's use
    // count is recounted to 0, and the clipboard copy stays.
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(replaced, 1);
    EXPECT_NE(doc->m_state.GetTrack(0), before); // a holder of the old track must re-find it
    EXPECT_EQ(source->m_nUseCount, 0);
    EXPECT_EQ(doc->m_state.GetClipboard().size(), 1u);
    // Redo brings the clip back and the count to 1; a second Redo has nothing to do, returns false
    // and emits nothing.
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(source->m_nUseCount, 1);
    EXPECT_EQ(doc->m_state.GetClipboard().size(), 1u);
    EXPECT_FALSE(doc->Redo());
    EXPECT_EQ(replaced, 2);
}

TEST_F(DocumentTest, WhatAStepReplacedIsFreedOnceTheEventLoopRuns)
{
    // The tracks an Undo or a Redo replaces, with the clips that went, wait until the step has
    // returned; freeing them then touches nothing of the restored state (a sanitizer run sees any
    // touch), and the link between the clip that stayed and the one made anew holds both ways.
    auto doc = MakeDoc();
    CSrc* source = FillProject(*doc);
    // The clip FillProject placed, at start 0; the audio clip made below on track 2 shares its
    // source and is linked to it.
    CFilm* video = doc->m_state.GetTrack(0)->GetClip(0);
    auto clip = std::make_unique<CFilm>(source);
    clip->m_nFlags = CSrc::kAudio | CSrc::kMovie;
    CFilm* audio = doc->m_state.GetTrack(2)->InsertClipSorted(std::move(clip));
    audio->LinkWith(video);
    // The snapshot is taken before the move, so undoing returns the video clip to 0 and redoing
    // takes it to 1000.
    ASSERT_TRUE(doc->PushUndo(UndoAction::MoveDrag));
    ASSERT_TRUE(doc->m_state.GetTrack(0)->MoveClip(video, 1000.0));
    // Events are flushed so that nothing from the setup is waiting to be freed when the cases
    // begin.
    QCoreApplication::processEvents();
    ASSERT_FALSE(doc->HasReleasePending());

    struct Case
    {
        const char* what;
        bool undo;
        double start; // of the video clip after the step
    };
    // The redo case needs the undo before it, so the cases run in this order.
    const Case cases[] = {{"undo of the move", true, 0.0}, {"redo of the move", false, 1000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CTrack* old = doc->m_state.GetTrack(0);
        ASSERT_TRUE(c.undo ? doc->Undo() : doc->Redo());
        EXPECT_NE(doc->m_state.GetTrack(0), old) << "the changed track is a new object";
        EXPECT_TRUE(doc->HasReleasePending()) << "the replaced track is freed after the step, not inside it";
        QCoreApplication::processEvents();
        EXPECT_FALSE(doc->HasReleasePending()) << "the event loop frees what went";
        ASSERT_EQ(doc->m_state.GetTrack(2)->GetClip(0), audio) << "the audio clip did not change, so it stays";
        ASSERT_EQ(doc->m_state.GetTrack(0)->GetClipCount(), 1);
        const CFilm* restored = doc->m_state.GetTrack(0)->GetClip(0);
        EXPECT_EQ(restored->m_dStart, c.start);
        ASSERT_EQ(audio->GetLinks().size(), 1u);
        // The restored video clip is a new object, yet the unchanged audio clip's link now points
        // at it, and its own link points back.
        EXPECT_EQ(audio->GetLinks().front(), restored);
        ASSERT_EQ(restored->GetLinks().size(), 1u);
        EXPECT_EQ(restored->GetLinks().front(), audio);
    }
}

TEST_F(DocumentTest, ChangingTheDepthClearsTheHistory)
{
    auto doc = MakeDoc();
    doc->PushUndo(UndoAction::DeleteClips);
    doc->ChangeUndoDepth(100); // unchanged: the history stays
    EXPECT_TRUE(doc->CanUndo());
    // A different depth, -4 becoming 1, clears the undo history and sets the manager's depth too.
    doc->ChangeUndoDepth(-4);
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(doc->GetUndoDepth(), 1);
    EXPECT_EQ(doc->GetUndoManager().GetDepth(), 1);
    doc->SetUndoDepthSetting(500); // from a project file: the document only
    // The project file's 500 reads back as 100, while the manager keeps depth 1.
    EXPECT_EQ(doc->GetUndoDepth(), 100);
    EXPECT_EQ(doc->GetUndoManager().GetDepth(), 1);
}

// One clip of that save number at the start of each of the first three tracks.
std::vector<CFilm*> PlaceNumberedClips(CStrovanderDoc& doc, CSrc& source, const int (&numbers)[3])
{
    // Each clip is 1000 long and carries its save number; the pointers come from InsertClipSorted,
    // and callers check none is null.
    std::vector<CFilm*> clips;
    for (int i = 0; i < 3; ++i) {
        auto clip = std::make_unique<CFilm>(&source);
        clip->m_dDuration = 1000.0;
        clip->m_nSaveNumber = numbers[i];
        clips.push_back(doc.m_state.GetTrack(i)->InsertClipSorted(std::move(clip)));
    }
    return clips;
}

// A file's records come in project order with numbers close together; others (numbers spread
// wide, records in any order) bind the same links.
TEST_F(DocumentTest, ClipLinksBindAlikeWhateverTheRecordOrderAndNumbering)
{
    struct Case
    {
        const char* what;
        int numbers[3];
        std::vector<int> order; // of the records: clip 0 to {1, 2}, clip 1 to {2}, clip 2 to {0}
    };
    const Case cases[] = {
        {"as a file gives them", {1, 2, 3}, {0, 1, 2}},
        {"numbers spread wide", {-7, 5000000, 12}, {0, 1, 2}},
        {"records in reverse", {1, 2, 3}, {2, 1, 0}},
        {"both", {900000, -3, 4}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = MakeDoc();
        CSrc source(QStringLiteral("/media/a.avi"), QStringLiteral("a.avi"));
        const std::vector<CFilm*> clips = PlaceNumberedClips(*doc, source, c.numbers);
        ASSERT_EQ(std::count(clips.begin(), clips.end(), nullptr), 0);
        // made holds each clip's index and the save numbers its record names; the records are
        // pushed in the case's order.
        const std::vector<std::pair<int, std::vector<qint32>>> made = {
            {0, {c.numbers[1], c.numbers[2]}}, {1, {c.numbers[2]}}, {2, {c.numbers[0]}}};
        std::vector<CClipLinkRecord> records;
        for (int r : c.order)
            records.push_back({clips[made[std::size_t(r)].first], made[std::size_t(r)].second});
        doc->RestoreClipLinks(records);
        // Lists are filled in project order, then each partner that lacks its clip gets it.
        EXPECT_EQ(clips[0]->GetLinks(), (std::vector<CFilm*>{clips[1], clips[2]}));
        // Clip 1's record names only clip 2, so clip 0 comes after it, added because clip 0's
        // record names clip 1.
        EXPECT_EQ(clips[1]->GetLinks(), (std::vector<CFilm*>{clips[2], clips[0]}));
        EXPECT_EQ(clips[2]->GetLinks(), (std::vector<CFilm*>{clips[0], clips[1]}));
        // The clips point at source, which is declared after doc and so destroyed before it;
        // clearing here frees them while it still exists.
        doc->ClearProject(CStrovanderDoc::kClearForRead);
    }
}

TEST_F(DocumentTest, ClipLinksAreBoundTwoWayFromSaveNumbers)
{
    auto doc = MakeDoc();
    CSrc source(QStringLiteral("/media/a.avi"), QStringLiteral("a.avi"));
    const std::vector<CFilm*> clips = PlaceNumberedClips(*doc, source, {10, 11, 12});
    ASSERT_EQ(std::count(clips.begin(), clips.end(), nullptr), 0);
    std::vector<CClipLinkRecord> records(2);
    records[0].m_pClip = clips[0];
    records[0].m_linkNumbers = {11, 99, 10, 11}; // a partner, no clip, itself, the partner again
    records[1].m_pClip = clips[2];
    records[1].m_linkNumbers = {10};             // one way only in the file

    // 99 matches no clip, 10 is clip 0 itself and the second 11 repeats a partner, so clip 0 links
    // only clips 1 and 2; clips 1 and 2 each get clip 0 from the other side, and the records are
    // consumed.
    doc->RestoreClipLinks(records);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(clips[0]->GetLinks(), (std::vector<CFilm*>{clips[1], clips[2]}));
    EXPECT_EQ(clips[1]->GetLinks(), (std::vector<CFilm*>{clips[0]}));
    EXPECT_EQ(clips[2]->GetLinks(), (std::vector<CFilm*>{clips[0]}));
    doc->ClearProject(CStrovanderDoc::kClearForRead); // no partner is left pointing at a freed clip
}

TEST_F(DocumentTest, ProjectPathGivesItsDirectory)
{
    auto doc = MakeDoc();
    const struct { const char* path; const char* dir; } cases[] = {
        {"/home/u/film.svl", "/home/u"}, {"C:\\Work\\film.svl", "C:\\Work"}, {"film.svl", ""}};
    for (const auto& c : cases) {
        doc->SetProjectPath(QString::fromLatin1(c.path));
        EXPECT_EQ(doc->GetProjectPath(), QString::fromLatin1(c.path));
        // The directory is everything before the last '/' or '\', and empty when the path has
        // neither.
        EXPECT_EQ(doc->GetProjectDir(), QString::fromLatin1(c.dir)) << c.path;
    }
}

TEST_F(DocumentTest, SourcesAreFoundByExactPath)
{
    auto doc = MakeDoc();
    doc->m_sources.push_back(std::make_unique<CSrc>(QStringLiteral("/m/Clip.avi"), QStringLiteral("Clip.avi")));
    CSrc* found = nullptr;
    EXPECT_TRUE(doc->FindSourceByPath(QStringLiteral("/m/Clip.avi"), found));
    EXPECT_EQ(found, doc->m_sources.front().get());
    // Paths match with their letter case, so the lower-case name finds nothing.
    EXPECT_EQ(doc->FindSource(QStringLiteral("/m/clip.avi")), nullptr);
}

TEST_F(DocumentTest, AnActiveDocumentUnregistersItself)
{
    auto doc = MakeDoc();
    CViewRegistry::Instance().activeDoc = doc.get();
    doc.reset();
    // Destroying the active document clears the registry's pointer, so GetActiveDoc returns null.
    EXPECT_EQ(GetActiveDoc(), nullptr);
}

} // namespace
