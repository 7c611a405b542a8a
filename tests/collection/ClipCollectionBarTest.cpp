// The clip collection bar offscreen: its three panes and their check boxes, the pane widths kept
// through "ClipCollectionBar Settings" and through a project file's block, the tree directories
// reopened at start, and the clip list refilled while its pane is hidden.
#include "collection/ClipCollectionBar.h"
#include "collection/ClipList.h"
#include "collection/ClipListBase.h"
#include "collection/FileViewer.h"
#include "collection/HideColumnSplitterWnd.h"
#include "collection/TreeBase.h"
#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectIo.h"
#include "model/panes/DocumentPanes.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/settings/ClipCollectionBarSettings.h"
#include "tests/support/SettingsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A main window with the bar docked at its bottom, over a document of its own.
struct BarWindow
{
    explicit BarWindow(CStrovanderDoc& doc)
    {
        bar = new CClipCollectionBar(&frame, &doc);
        bar->CreateBar(frame);
        frame.resize(1000, 500);
        frame.show();
        QApplication::processEvents();
    }
    QMainWindow frame;
    CClipCollectionBar* bar = nullptr;
};

class ClipCollectionBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsStore();
        SetDefaultVideoStandard();
        doc = std::make_unique<CStrovanderDoc>();
        ConnectDocumentToPanes(*doc);
        CViewRegistry::Instance().activeDoc = doc.get();
    }
    void TearDown() override
    {
        CViewRegistry::Instance().activeDoc = nullptr;
        doc.reset();
        ResetSettingsStore();
    }
    static void Click(CClipCollectionBar& bar, int kind) { bar.PaneCheck(kind)->click(); }
    // The user's drag of the bars: the tree and the viewer get these widths, the clip list the rest.
    static void SetWidths(CClipCollectionBar& bar, int tree, int viewer)
    {
        CHideColumnSplitterWnd& splitter = *bar.Splitter();
        splitter.SetColumnWidths({tree, viewer, splitter.width() - tree - viewer - 2 * splitter.handleWidth()});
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
    EXPECT_EQ(bar.GetPane(3), nullptr);
    for (int kind = 0; kind < CClipCollectionBar::PaneCount; ++kind) {
        EXPECT_TRUE(bar.PaneCheck(kind)->isChecked()) << kind;
        EXPECT_TRUE(bar.PaneCheck(kind)->isEnabled()) << kind;
    }
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneTree), 150);
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneFileViewer), 200);
    // The clip list takes the rest.
    const int handles = 2 * bar.Splitter()->handleWidth();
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
    const Case cases[] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        BarWindow window(*doc);
        CClipCollectionBar& bar = *window.bar;
        Click(bar, c.first);
        EXPECT_EQ(bar.GetPane(c.first), nullptr);
        EXPECT_TRUE(bar.PaneCheck(c.second)->isEnabled());
        Click(bar, c.second);
        EXPECT_EQ(bar.GetPane(c.second), nullptr);
        ASSERT_NE(bar.GetPane(c.left), nullptr);
        EXPECT_TRUE(bar.PaneCheck(c.left)->isChecked());
        EXPECT_FALSE(bar.PaneCheck(c.left)->isEnabled());
        // A hide refused by the splitter leaves the box and the flag as the pane is.
        bar.SetPaneVisible(c.left, false);
        EXPECT_NE(bar.GetPane(c.left), nullptr);
        EXPECT_TRUE(bar.PaneCheck(c.left)->isChecked());
        EXPECT_EQ(bar.CurrentSettings().treePaneCheck + bar.CurrentSettings().fileViewerPaneCheck
                      + bar.CurrentSettings().clipColPaneCheck,
                  1);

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
    ReopenSettingsStore();
    BarWindow next(*doc);
    CClipCollectionBar& bar = *next.bar;
    EXPECT_EQ(bar.GetPane(CClipCollectionBar::PaneFileViewer), nullptr);
    EXPECT_FALSE(bar.PaneCheck(CClipCollectionBar::PaneFileViewer)->isChecked());
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneTree), 120);
    EXPECT_EQ(bar.PaneWidth(CClipCollectionBar::PaneFileViewer), -1);
}

TEST_F(ClipCollectionBarTest, ABarHiddenAllTheRunKeepsItsStoredWidths)
{
    ClipCollectionBarSettings stored;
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
    QApplication::processEvents();
    EXPECT_EQ(window.bar->PaneWidth(CClipCollectionBar::PaneTree), 170);
    EXPECT_EQ(window.bar->PaneWidth(CClipCollectionBar::PaneFileViewer), 220);
}

TEST_F(ClipCollectionBarTest, AProjectFileCarriesThePanesOfTheBar)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("layout.svl"));
    doc->m_state.CreateDefaultTracks();
    {
        BarWindow window(*doc);
        SetWidths(*window.bar, 150, 260);
        Click(*window.bar, CClipCollectionBar::PaneTree);
        ClipCollectionBarLayout layout;
        ASSERT_TRUE(window.bar->GetProjectLayout(layout));
        EXPECT_FALSE(layout.paneShown[0]);
        EXPECT_EQ(layout.paneWidth[0], -1);
        EXPECT_EQ(layout.paneWidth[1], 260);
        CProjectIo io(*doc);
        ASSERT_TRUE(io.SaveProject(project));
    }

    BarWindow window(*doc);
    CClipCollectionBar& bar = *window.bar;
    ASSERT_NE(bar.GetPane(CClipCollectionBar::PaneTree), nullptr);
    CProjectIo io(*doc);
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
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
    bar.ApplyProjectLayout(layout);
    EXPECT_EQ(bar.GetPane(CClipCollectionBar::PaneTree), nullptr);
    EXPECT_NE(bar.GetPane(CClipCollectionBar::PaneClipList), nullptr);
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
    settings.treeDirPaths = {there, there, gone, QString()};
    settings.treeDirExpansions = {1, 0, 1, 1};
    EXPECT_EQ(CClipCollectionBar::TreeDirsToReopen(settings), QStringList{there});
    // Lists of unequal length are read no further than the shorter.
    settings.treeDirExpansions = {1};
    settings.treeDirPaths = {there, there};
    EXPECT_EQ(CClipCollectionBar::TreeDirsToReopen(settings), QStringList{there});
}

TEST_F(ClipCollectionBarTest, AHiddenClipListIsRefilledAllTheSame)
{
    BarWindow window(*doc);
    CClipCollectionBar& bar = *window.bar;
    Click(bar, CClipCollectionBar::PaneClipList);
    EXPECT_EQ(bar.GetPane(CClipCollectionBar::PaneClipList), nullptr);
    doc->m_sources.push_back(std::make_unique<CSrc>(QStringLiteral("/clips/a.wav"), QStringLiteral("a.wav")));
    EXPECT_EQ(CViewRegistry::Instance().clipCollection, &bar);
    CViewRegistry::Instance().clipCollection->RefillClipList();
    EXPECT_EQ(bar.ClipListPane()->List()->RowCount(), 1);
}

TEST_F(ClipCollectionBarTest, PanesWaitForADocument)
{
    QMainWindow frame;
    auto* bar = new CClipCollectionBar(&frame);
    bar->CreateBar(frame);
    EXPECT_FALSE(bar->HasPanes());
    EXPECT_EQ(bar->GetPane(CClipCollectionBar::PaneClipList), nullptr);
    EXPECT_FALSE(bar->PaneCheck(0)->isEnabled());
    bar->RefillClipList(); // nothing to refill, nothing breaks
    ASSERT_TRUE(bar->CreatePanes(doc.get()));
    EXPECT_FALSE(bar->CreatePanes(doc.get()));
    EXPECT_TRUE(bar->PaneCheck(0)->isEnabled());
    EXPECT_EQ(bar->ClipListPane()->List()->GetDocument(), doc.get());
}

} // namespace
