// The clip collection bar offscreen: its three panes and their check boxes, the pane widths kept
// through "ClipCollectionBar Settings" and through a project file's block, the tree directories
// reopened at start, and the clip list refilled while its pane is hidden.
#include "collection/ClipCollectionBar.h"
#include "collection/ClipList.h"
#include "collection/ClipListBase.h"
#include "collection/DirTree.h"
#include "collection/FileViewer.h"
#include "collection/HideColumnSplitterWnd.h"
#include "collection/TreeBase.h"
#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectIo.h"
#include "model/panes/DocumentPanes.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/TreeNodeInfoArray.h"
#include "model/settings/ClipCollectionBarSettings.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/SettingsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QMainWindow>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A main window with the bar docked at its bottom, over a document of its own.
struct BarWindow
{
    // processEvents lets the show and its layout pass run, so the splitter has its real width
    // before a test reads pane widths.
    explicit BarWindow(CStrovanderDoc& doc)
    {
        bar = new CClipCollectionBar(&frame, &doc);
        bar->CreateBar(frame);
        frame.resize(1000, 500);
        frame.show();
        QApplication::processEvents();
    }
    // The frame is a member, so the window closes when the BarWindow goes out of scope. Tests that
    // scope one in braces end it before building the next.
    QMainWindow frame;
    CClipCollectionBar* bar = nullptr;
};

// Turns of the loop until the tree has reopened what it was given: a directory of thousands of
// entries on the way (the temporary folder may be one) is listed over several of them.
void FinishReopening(const CDirTree& tree)
{
    // The wait ends when IsReopening turns false or after ten seconds. A timeout is not a failure
    // here, so the assertions after the call decide.
    const QDeadlineTimer deadline(10'000);
    // Each turn handles events for at most 50 ms, then checks the tree again.
    while (tree.IsReopening() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

class ClipCollectionBarTest : public ::testing::Test
{
protected:
    // Settings are reset before any bar reads them, so each test starts as a first run. The
    // document is made the active one in the registry before a bar is built.
    void SetUp() override
    {
        ResetSettingsStore();
        SetDefaultVideoStandard();
        doc = std::make_unique<CStrovanderDoc>();
        ConnectDocumentToPanes(*doc);
        CViewRegistry::Instance().activeDoc = doc.get();
    }
    // The registry forgets the document before it is freed. The store is reset again so no test's
    // saved widths or tree records reach the next test.
    void TearDown() override
    {
        CViewRegistry::Instance().activeDoc = nullptr;
        doc.reset();
        ResetSettingsStore();
    }
    // A real click on the pane's check box, so the bar reacts as it does to the user.
    static void Click(CClipCollectionBar& bar, int kind) { bar.PaneCheck(kind)->click(); }
    // The user's drag of the bars: the tree and the viewer get these widths, the clip list the rest.
    static void SetWidths(CClipCollectionBar& bar, int tree, int viewer)
    {
        // The clip list gets what remains after the two given widths and two splitter handles. For
        // example, a 1000-pixel splitter with 5-pixel handles and widths 120 and 200 leaves 1000 -
        // 320 - 10 = 670.
        CHideColumnSplitterWnd& splitter = *bar.Splitter();
        splitter.SetColumnWidths({tree, viewer, splitter.width() - tree - viewer - 2 * splitter.handleWidth()});
        // An ASSERT here only returns from this helper. The calling test goes on, with the failure
        // recorded.
        ASSERT_EQ(bar.PaneWidth(CClipCollectionBar::PaneTree), tree);
        ASSERT_EQ(bar.PaneWidth(CClipCollectionBar::PaneFileViewer), viewer);
    }

    std::unique_ptr<CStrovanderDoc> doc;
};

TEST_F(ClipCollectionBarTest, AFirstRunShowsThreePanesAtTheirDefaultWidths)
{
    BarWindow window(*doc);
    CClipCollectionBar& bar = *window.bar;
    EXPECT_TRUE(qobject_cast<CTreeBase*>(bar.GetPane(CClipCollectionBar::PaneTree)));
    EXPECT_TRUE(qobject_cast<CFileViewer*>(bar.GetPane(CClipCollectionBar::PaneFileViewer)));
    ASSERT_TRUE(bar.ClipListPane());
    EXPECT_EQ(bar.GetPane(CClipCollectionBar::PaneClipList), bar.ClipListPane());
    EXPECT_EQ(bar.ClipListPane()->List()->GetDocument(), doc.get());
    // Index 3 is one past the last pane and gives no pane.
    EXPECT_EQ(bar.GetPane(3), nullptr);
    for (int kind = 0; kind < CClipCollectionBar::PaneCount; ++kind) {
        EXPECT_TRUE(bar.PaneCheck(kind)->isChecked()) << kind;
        EXPECT_TRUE(bar.PaneCheck(kind)->isEnabled()) << kind;
    }
    // The defaults on a first run are 150 for the tree and 200 for the viewer.
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneTree), 150);
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneFileViewer), 200);
    // The clip list takes the rest.
    const int handles = 2 * bar.Splitter()->handleWidth();
    // With the defaults, the clip list's width is the splitter width minus 350 minus two handles.
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneClipList), bar.Splitter()->width() - 350 - handles);
    EXPECT_TRUE(bar.FilterLabel().startsWith(QStringLiteral("Flle filter: ")));
    bar.SetInfoText(QStringLiteral("/media/a.avi"));
    EXPECT_EQ(bar.InfoText(), QStringLiteral("/media/a.avi"));
}

TEST_F(ClipCollectionBarTest, TheLastPaneShownCannotBeHidden)
{
    struct Case
    {
        int first;
        int second;
        int left;
    };
    // Each case hides the first and second panes and keeps the third, so every pane gets a turn as
    // the last one shown.
    const Case cases[] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        BarWindow window(*doc);
        CClipCollectionBar& bar = *window.bar;
        Click(bar, c.first);
        EXPECT_EQ(bar.GetPane(c.first), nullptr);
        // With one pane hidden, two are still shown, so the second box still takes a click.
        EXPECT_TRUE(bar.PaneCheck(c.second)->isEnabled());
        Click(bar, c.second);
        EXPECT_EQ(bar.GetPane(c.second), nullptr);
        ASSERT_NE(bar.GetPane(c.left), nullptr);
        EXPECT_TRUE(bar.PaneCheck(c.left)->isChecked());
        // The last shown pane keeps its box checked but disabled. That is how a click on it is
        // refused.
        EXPECT_FALSE(bar.PaneCheck(c.left)->isEnabled());
        // A hide refused by the splitter leaves the box and the flag as the pane is.
        bar.SetPaneVisible(c.left, false);
        EXPECT_NE(bar.GetPane(c.left), nullptr);
        EXPECT_TRUE(bar.PaneCheck(c.left)->isChecked());
        // The three stored flags are 0 or 1, so a sum of 1 means only the remaining pane is marked
        // as shown.
        EXPECT_EQ(bar.CurrentSettings().treePaneCheck + bar.CurrentSettings().fileViewerPaneCheck
                      + bar.CurrentSettings().clipColPaneCheck,
                  1);

        // Showing a second pane again enables both boxes, because neither is now the last one
        // shown.
        Click(bar, c.first);
        EXPECT_NE(bar.GetPane(c.first), nullptr);
        EXPECT_TRUE(bar.PaneCheck(c.left)->isEnabled());
        EXPECT_TRUE(bar.PaneCheck(c.first)->isEnabled());
    }
}

TEST_F(ClipCollectionBarTest, PaneFlagsAndWidthsComeBackFromTheSettings)
{
    {
        BarWindow window(*doc);
        CClipCollectionBar& bar = *window.bar;
        // The tree gets 120, the viewer 200, and the clip list the rest. The viewer is then hidden
        // so its saved width becomes -1.
        SetWidths(bar, 120, 200);
        Click(bar, CClipCollectionBar::PaneFileViewer);
        const int clipWidth = bar.PaneWidth(CClipCollectionBar::PaneClipList);
        bar.SaveSettings();
        const ClipCollectionBarSettings saved = LoadClipCollectionBarSettings();
        EXPECT_EQ(saved.treePaneCheck, 1);
        EXPECT_EQ(saved.fileViewerPaneCheck, 0);
        EXPECT_EQ(saved.clipColPaneCheck, 1);
        EXPECT_EQ(saved.treePaneWidth, 120);
        EXPECT_EQ(saved.fileViewerPaneWidth, -1); // hidden at save time
        EXPECT_EQ(saved.clipColPaneWidth, clipWidth);
    }
    // The second bar is built after the store is reopened, so it starts from what SaveSettings
    // wrote.
    ReopenSettingsStore();
    BarWindow next(*doc);
    CClipCollectionBar& bar = *next.bar;
    EXPECT_EQ(bar.GetPane(CClipCollectionBar::PaneFileViewer), nullptr);
    EXPECT_FALSE(bar.PaneCheck(CClipCollectionBar::PaneFileViewer)->isChecked());
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneTree), 120);
    // A hidden pane reports -1 as its width, the same value that was saved for it.
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneFileViewer), -1);
}

TEST_F(ClipCollectionBarTest, ABarHiddenAllTheRunKeepsItsStoredWidths)
{
    ClipCollectionBarSettings stored;
    // With the dock stored as hidden, the bar is never shown in this run. The test checks that
    // SaveSettings writes the stored widths back rather than widths the bar never laid out.
    stored.dockState = kBarHidden;
    stored.treePaneWidth = 170;
    stored.fileViewerPaneWidth = 220;
    stored.clipColPaneWidth = 300;
    SaveClipCollectionBarSettings(stored);
    ReopenSettingsStore();

    BarWindow window(*doc);
    EXPECT_FALSE(window.bar->isVisible());
    window.bar->SaveSettings();
    const ClipCollectionBarSettings saved = LoadClipCollectionBarSettings();
    EXPECT_EQ(saved.dockState, quint32(kBarHidden));
    EXPECT_EQ(saved.treePaneWidth, 170);
    EXPECT_EQ(saved.fileViewerPaneWidth, 220);
    EXPECT_EQ(saved.clipColPaneWidth, 300);

    // Shown later, the panes get those widths.
    window.bar->show();
    // Showing the bar and handling its events lays the panes out with the widths read at start.
    QApplication::processEvents();
    EXPECT_EQ(window.bar->PaneWidth(CClipCollectionBar::PaneTree), 170);
    EXPECT_EQ(window.bar->PaneWidth(CClipCollectionBar::PaneFileViewer), 220);
}

TEST_F(ClipCollectionBarTest, AProjectFileCarriesThePanesOfTheBar)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("layout.svl"));
    // The project is saved from a document that has its default tracks.
    doc->m_state.CreateDefaultTracks();
    {
        BarWindow window(*doc);
        SetWidths(*window.bar, 150, 260);
        // Hiding the tree after setting the widths makes the tree's width in the layout block -1,
        // while the viewer keeps 260.
        Click(*window.bar, CClipCollectionBar::PaneTree);
        ClipCollectionBarLayout layout;
        // Index 0 of the layout block is the tree and index 1 the viewer, the same order as the
        // pane kinds.
        ASSERT_TRUE(window.bar->GetProjectLayout(layout));
        EXPECT_FALSE(layout.paneShown[0]);
        EXPECT_EQ(layout.paneWidth[0], -1);
        EXPECT_EQ(layout.paneWidth[1], 260);
        CProjectIo io(*doc);
        ASSERT_TRUE(io.SaveProject(project));
    }

    // A fresh bar shows all three panes. The checks after the open therefore show that opening the
    // project is what hides the tree and sets the viewer to 260.
    BarWindow window(*doc);
    CClipCollectionBar& bar = *window.bar;
    ASSERT_NE(bar.GetPane(CClipCollectionBar::PaneTree), nullptr);
    CProjectIo io(*doc);
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    // Events are handled so that whatever the open scheduled has run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(bar.GetPane(CClipCollectionBar::PaneTree), nullptr);
    EXPECT_FALSE(bar.PaneCheck(CClipCollectionBar::PaneTree)->isChecked());
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneFileViewer), 260);
    EXPECT_NE(bar.GetPane(CClipCollectionBar::PaneClipList), nullptr);
}

TEST_F(ClipCollectionBarTest, ALayoutThatSwapsTheOnlyShownPaneIsApplied)
{
    BarWindow window(*doc);
    CClipCollectionBar& bar = *window.bar;
    Click(bar, CClipCollectionBar::PaneFileViewer);
    Click(bar, CClipCollectionBar::PaneClipList); // the tree alone

    ClipCollectionBarLayout layout;
    layout.paneShown[0] = false;
    layout.paneShown[1] = false;
    layout.paneShown[2] = true;
    layout.paneWidth[0] = layout.paneWidth[1] = -1;
    // Only the tree is shown here. The layout can take effect only if the clip list is shown
    // before the tree is hidden, because the last shown pane is never hidden.
    bar.ApplyProjectLayout(layout);
    EXPECT_EQ(bar.GetPane(CClipCollectionBar::PaneTree), nullptr);
    EXPECT_NE(bar.GetPane(CClipCollectionBar::PaneClipList), nullptr);
    // The clip list is now the only pane, so its box is disabled.
    EXPECT_FALSE(bar.PaneCheck(CClipCollectionBar::PaneClipList)->isEnabled());

    // A block that hides every pane leaves them as they are.
    layout.paneShown[2] = false;
    bar.ApplyProjectLayout(layout);
    EXPECT_NE(bar.GetPane(CClipCollectionBar::PaneClipList), nullptr);
}

TEST_F(ClipCollectionBarTest, OnlyExpandedDirectoriesThatStillExistAreReopened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString there = dir.path();
    const QString gone = dir.filePath(QStringLiteral("gone"));
    ClipCollectionBarSettings settings;
    // Of the four records, only the first qualifies. The second is collapsed, the third's folder
    // does not exist, and the fourth has an empty path.
    settings.treeDirPaths = {there, there, gone, QString()};
    settings.treeDirExpansions = {1, 0, 1, 1};
    EXPECT_EQ(CClipCollectionBar::TreeDirsToReopen(settings), QStringList{there});
    // Lists of unequal length are read no further than the shorter.
    settings.treeDirExpansions = {1};
    settings.treeDirPaths = {there, there};
    // Only the first pair is read: the path with expansion 1. So one path results even though two
    // paths are listed.
    EXPECT_EQ(CClipCollectionBar::TreeDirsToReopen(settings), QStringList{there});
}

TEST_F(ClipCollectionBarTest, AHiddenClipListIsRefilledAllTheSame)
{
    BarWindow window(*doc);
    CClipCollectionBar& bar = *window.bar;
    // The clip list pane is hidden, but its list object still exists.
    Click(bar, CClipCollectionBar::PaneClipList);
    EXPECT_EQ(bar.GetPane(CClipCollectionBar::PaneClipList), nullptr);
    doc->m_sources.push_back(std::make_unique<CSrc>(QStringLiteral("/clips/a.wav"), QStringLiteral("a.wav")));
    EXPECT_EQ(CViewRegistry::Instance().clipCollection, &bar);
    // Refilling through the registry's pointer shows that the bar registered itself. The hidden
    // list still gets one row for the new source.
    CViewRegistry::Instance().clipCollection->RefillClipList();
    EXPECT_EQ(bar.ClipListPane()->List()->RowCount(), 1);
}

TEST_F(ClipCollectionBarTest, PanesWaitForADocument)
{
    QMainWindow frame;
    // Built without a document, the bar has nothing to put in its panes yet.
    auto* bar = new CClipCollectionBar(&frame);
    bar->CreateBar(frame);
    EXPECT_FALSE(bar->HasPanes());
    EXPECT_EQ(bar->GetPane(CClipCollectionBar::PaneClipList), nullptr);
    // Without panes, the boxes are disabled, so the user cannot toggle panes that do not exist.
    EXPECT_FALSE(bar->PaneCheck(0)->isEnabled());
    bar->RefillClipList(); // nothing to refill, nothing breaks
    ASSERT_TRUE(bar->CreatePanes(doc.get()));
    // A second CreatePanes returns false, so a bar makes its panes only once.
    EXPECT_FALSE(bar->CreatePanes(doc.get()));
    EXPECT_TRUE(bar->PaneCheck(0)->isEnabled());
    EXPECT_EQ(bar->ClipListPane()->List()->GetDocument(), doc.get());
}

// The tree's records: the stored ones join the document when the panes are made, the expanded ones
// are reopened, and what the tree shows when the main window closes is written back.
TEST_F(ClipCollectionBarTest, TheStoredTreeDirectoriesAreReopenedAndWrittenBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"open/inner", "closed"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));
    const QString open = dir.filePath(QStringLiteral("open"));
    const QString closed = dir.filePath(QStringLiteral("closed"));
    ClipCollectionBarSettings stored;
    stored.treeDirPaths = {open, closed, QString()};
    // "open" is stored expanded and "closed" collapsed. The empty path is a record that must
    // survive the round trip.
    stored.treeDirExpansions = {1, 0, 0};
    SaveClipCollectionBarSettings(stored);
    ReopenSettingsStore();

    // The lambda gives -1 when the path is absent, so a missing record cannot pass as collapsed
    // (0).
    auto expansionOf = [](const ClipCollectionBarSettings& settings, const QString& path) {
        const qsizetype at = settings.treeDirPaths.indexOf(path);
        return at < 0 ? -1 : int(settings.treeDirExpansions[size_t(at)]);
    };
    {
        BarWindow window(*doc);
        CDirTree* tree = window.bar->SourceBrowserPane()->DirTree();
        // Reopening runs over several turns of the event loop, so the checks wait for it to finish
        // first.
        FinishReopening(*tree);
        ASSERT_TRUE(tree->FindItem(open));
        EXPECT_TRUE(tree->FindItem(open)->isExpanded());
        // The reopened expanded folder also becomes the tree's selection.
        EXPECT_EQ(tree->GetSelectedPath(), open);
        EXPECT_FALSE(tree->FindItem(closed)->isExpanded());
        EXPECT_TRUE(tree->FindItem(open + QStringLiteral("/inner"))) << "listed below the reopened directory";
        ASSERT_FALSE(doc->m_treeDirs.empty());

        // "open" is collapsed before the save, so the saved expansion follows what the tree shows
        // at the end, not what was stored.
        tree->FindItem(open)->setExpanded(false);
        window.bar->SaveSettings();
    }
    const ClipCollectionBarSettings saved = LoadClipCollectionBarSettings();
    EXPECT_EQ(expansionOf(saved, open), 0);
    EXPECT_EQ(expansionOf(saved, closed), 0);
    EXPECT_TRUE(saved.treeDirPaths.contains(QString())) << "the empty record keeps its place";
    // Paths and expansions are saved as parallel lists of equal length.
    EXPECT_EQ(saved.treeDirPaths.size(), qsizetype(saved.treeDirExpansions.size()));
}

// A start is usable before the stored directories are listed: they are reopened once its events
// are done, or at once when the tree is asked for a directory first (the stored ones come first).
TEST_F(ClipCollectionBarTest, TheStoredTreeDirectoriesAreListedAfterTheWindowIsUsable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"open/inner", "asked"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));
    const QString open = dir.filePath(QStringLiteral("open"));
    const QString asked = dir.filePath(QStringLiteral("asked"));
    const struct
    {
        const char* name;
        bool askFirst;
        QString selected;
    } cases[] = {
        {"the events of the start are done", false, open},
        {"a directory is asked for before then", true, asked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Records left by the previous case are cleared, so each case starts from the stored
        // settings alone.
        doc->m_treeDirs.clear();
        ClipCollectionBarSettings stored;
        stored.treeDirPaths = {open};
        stored.treeDirExpansions = {1};
        SaveClipCollectionBarSettings(stored);
        ReopenSettingsStore();
        QMainWindow frame;
        // There is no BarWindow here. The frame is never shown and no events are handled before
        // the first check, so the deferred reopening has not run yet.
        auto* bar = new CClipCollectionBar(&frame, doc.get());
        bar->CreateBar(frame);
        CDirTree* tree = bar->SourceBrowserPane()->DirTree();
        EXPECT_FALSE(tree->FindItem(open)) << "nothing stored is listed while the start goes on";
        if (c.askFirst)
            ASSERT_TRUE(bar->SelectTreePath(asked));
        else
            FinishReopening(*tree);
        ASSERT_TRUE(tree->FindItem(open));
        EXPECT_TRUE(tree->FindItem(open)->isExpanded());
        EXPECT_TRUE(tree->FindItem(open + QStringLiteral("/inner"))) << "listed below the reopened directory";
        EXPECT_EQ(tree->GetSelectedPath(), c.selected);
        // A later turn of the loop must not reopen again and take the selection back to "open".
        QApplication::processEvents();
        EXPECT_EQ(tree->GetSelectedPath(), c.selected) << "the start reopens once";
    }
}

TEST_F(ClipCollectionBarTest, AProjectsTreeDirectoriesAreReopenedInTheBarsTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("clips/day1")));
    const QString clips = dir.filePath(QStringLiteral("clips"));
    const QString project = dir.filePath(QStringLiteral("tree.svl"));
    doc->m_state.CreateDefaultTracks();
    BarWindow window(*doc);
    CDirTree* tree = window.bar->SourceBrowserPane()->DirTree();
    // The project is saved while "clips" is selected in the tree.
    ASSERT_TRUE(tree->SelectPath(clips));
    {
        CProjectIo io(*doc);
        ASSERT_TRUE(io.SaveProject(project));
    }
    tree->FindItem(clips)->setExpanded(false);
    // ResetSourceTree empties the tree, so "clips" is found again below only because opening the
    // project reopened it.
    window.bar->ResetSourceTree();
    ASSERT_FALSE(tree->FindItem(clips));

    CProjectIo io(*doc);
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    ASSERT_TRUE(tree->FindItem(clips));
    EXPECT_TRUE(tree->FindItem(clips)->isExpanded());
    EXPECT_TRUE(CTreeNodeInfoArray(doc->m_treeDirs).Find(clips));
}

TEST_F(ClipCollectionBarTest, AFileDoubleClickedInTheViewerJoinsTheCollectionWhileTheListIsHidden)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sound = dir.filePath(QStringLiteral("take.wav"));
    // A real PCM wave file is written, so the source can be added from it.
    ASSERT_TRUE(MediaFixtures::WriteMovie(sound, MediaFixtures::PcmWav(), nullptr));
    BarWindow window(*doc);
    CClipCollectionBar& bar = *window.bar;
    Click(bar, CClipCollectionBar::PaneClipList);
    ASSERT_EQ(bar.GetPane(CClipCollectionBar::PaneClipList), nullptr);
    CFileViewer* viewer = bar.FileViewerPane();
    // Only .wav files are listed, which leaves exactly the one written above.
    viewer->ShowDirectory(dir.path(), {"wav"});
    ASSERT_EQ(viewer->RowCount(), 1);
    // The double click is given as the viewer's fileActivated signal with the first row's path.
    // The clip list is hidden, yet it gains the row.
    emit viewer->fileActivated(viewer->GetFilePath(0));
    ASSERT_EQ(doc->m_sources.size(), 1u);
    EXPECT_EQ(doc->m_sources[0]->m_strPath, sound);
    EXPECT_EQ(bar.ClipListPane()->List()->RowCount(), 1);
    // Activating the same path again finds the source by path and adds nothing.
    emit viewer->fileActivated(sound);
    EXPECT_EQ(doc->m_sources.size(), 1u) << "a file already in the collection is not added again";
}

TEST_F(ClipCollectionBarTest, ThePathUnderThePointerIsShortenedToTheInfoLabel)
{
    BarWindow window(*doc);
    CClipCollectionBar& bar = *window.bar;
    emit bar.FileViewerPane()->infoPathChanged(QStringLiteral("/media/a.avi"));
    EXPECT_EQ(bar.InfoText(), QStringLiteral("/media/a.avi"));
    // A 400-character folder name makes the path far wider than the label.
    const QString longPath = QStringLiteral("/media/") + QString(400, u'x') + QStringLiteral("/take.avi");
    bar.ShowInfoPath(longPath);
    auto* label = bar.findChild<QLabel*>(QStringLiteral("infoLabel"));
    ASSERT_TRUE(label);
    EXPECT_NE(bar.InfoText(), longPath);
    // The shortened text fits inside the label's contents, and the tooltip keeps the full path.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(bar.InfoText()), label->contentsRect().width());
    EXPECT_EQ(label->toolTip(), longPath);
    // An empty path clears the label.
    bar.ShowInfoPath(QString());
    EXPECT_TRUE(bar.InfoText().isEmpty());
}

TEST_F(ClipCollectionBarTest, AChangedFileViewerFilterListsTheTreesDirectoryAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.avi", "b.wav"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    doc->m_nDirViewFilterIndex = 0; // AVI files
    BarWindow window(*doc);
    CClipCollectionBar& bar = *window.bar;
    // Selecting the folder in the tree fills the viewer. With the AVI filter, only a.avi is
    // listed.
    ASSERT_TRUE(bar.SourceBrowserPane()->DirTree()->SelectPath(dir.path()));
    CFileViewer* viewer = bar.FileViewerPane();
    ASSERT_EQ(viewer->RowCount(), 1);
    EXPECT_EQ(viewer->GetFilePath(0), dir.filePath(QStringLiteral("a.avi")));

    doc->m_nDirViewFilterIndex = 1; // Wave files
    // RefreshFileViewer lists the tree's folder again with the document's current filter index, so
    // b.wav replaces a.avi.
    bar.RefreshFileViewer();
    ASSERT_EQ(viewer->RowCount(), 1);
    EXPECT_EQ(viewer->GetFilePath(0), dir.filePath(QStringLiteral("b.wav")));
    // The label shows the filter description up to its first '('. A description such as "Wave
    // files (*.wav)" therefore yields "Wave files ".
    EXPECT_EQ(bar.FilterLabel(), QStringLiteral("Flle filter: ") + doc->GetOpenFilterDescription(1).section(u'(', 0, 0));
}

} // namespace
