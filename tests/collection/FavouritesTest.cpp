// The favourite directories: made from the tree's marks, listed in name order, duplicated, deleted
// with the tree's marks kept in step, edited in their properties dialog and in place, the context
// menu and its prompts, the "List" tab, and their round trip through the settings and a project.
#include "collection/DirTree.h"
#include "collection/FileViewer.h"
#include "collection/FvrDirList.h"
#include "collection/FvrDirPropertiesDlg.h"
#include "collection/TreeBase.h"
#include "model/commands/CommandIds.h"
#include "model/document/RegistryDocumentSettings.h"
#include "model/file/ProjectIo.h"
#include "model/project/FvrDirArray.h"
#include "tests/collection/BrowserFixture.h"
#include "tests/support/SettingsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>

namespace {

using BrowserTest::BrowserFixture;

// The bar's filter label, as the panes write it.
class CFilterLabel : public IClipCollectionPane
{
public:
    // Registers in the clip-collection slot while it lives and keeps the last filter label a pane
    // writes; refills of the clip list are ignored.
    CFilterLabel() : m_registration(CViewRegistry::Instance().clipCollection, this) {}
    void SetFilterLabel(const QString& label) override { text = label; }
    void RefillClipList() override {}
    QString text;

private:
    CScopedRegistration<IClipCollectionPane> m_registration;
};

class FavouritesTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // The names differ in case, so the list's name order is tested with a capital among small
        // letters.
        for (const char* name : {"b", "A", "c"})
            MakeDir(QStringLiteral("fav/") + QString::fromLatin1(name));
        // The browser is given the file viewer so that tree selections and tab changes are shown
        // in the viewer; the tree is filled from the fixture's root before any test looks up
        // items.
        browser = std::make_unique<CTreeBase>(doc.get());
        viewer = std::make_unique<CFileViewer>(doc.get());
        browser->SetFileViewer(viewer.get());
        browser->resize(300, 400);
        viewer->show(); // the file viewer's pane is shown
        tree()->FillTree(Root());
    }
    // The browser goes first, while the file viewer it was given still exists, and both go before
    // the fixture's document.
    void TearDown() override
    {
        browser.reset();
        viewer.reset();
        BrowserFixture::TearDown();
    }
    CDirTree* tree() const { return browser->DirTree(); }
    CFvrDirList* list() const { return browser->FavouritesList(); }
    QTreeWidgetItem* Item(const QString& relative) const { return tree()->FindItem(Path(relative)); }
    // Marks the directory a favourite with the tree's click.
    void Mark(const QString& relative)
    {
        // Selecting the parent directory makes the tree show the directory's item, which the
        // ASSERT then requires before the toggle.
        tree()->SelectPath(QFileInfo(Path(relative)).absolutePath());
        ASSERT_TRUE(Item(relative)) << relative.toStdString();
        tree()->ToggleFavourite(Item(relative));
    }
    // Reads one column of the favourites model, row by row.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < list()->RowCount(); ++row)
            texts.append(list()->Model()->item(row, column)->text());
        return texts;
    }
    // Leaves out separators, so entry indexes count only the commands and submenus.
    static QList<QAction*> Entries(QMenu* menu)
    {
        QList<QAction*> entries;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                entries.append(action);
        }
        return entries;
    }

    CFilterLabel label;
    std::unique_ptr<CTreeBase> browser;
    std::unique_ptr<CFileViewer> viewer;
};

} // namespace

TEST_F(FavouritesTest, FavouritesFromTheTreeAreInNameOrderAndADuplicateGoesLast)
{
    for (const char* name : {"fav/b", "fav/A", "fav/c"})
        Mark(QString::fromLatin1(name));
    list()->FillList();
    // The tree's marks were made in the order b, A, c, yet the rows come out sorted as A, b, c.
    EXPECT_EQ(Column(CFvrDirList::ColumnName), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(Column(CFvrDirList::ColumnPath), (QStringList{Path("fav/A"), Path("fav/b"), Path("fav/c")}));
    EXPECT_EQ(Column(CFvrDirList::ColumnFilter).value(0), doc->GetOpenFilterDescription(0));

    EXPECT_FALSE(list()->IsCommandEnabled(Cmd::FavouriteDuplicate)) << "nothing selected";
    list()->SetCurrentRow(0);
    // A duplicate is appended after the sorted rows, not sorted in with them, so it becomes index
    // 3.
    ASSERT_TRUE(list()->OnCommand(Cmd::FavouriteDuplicate));
    EXPECT_EQ(Column(CFvrDirList::ColumnName), (QStringList{"A", "b", "c", "A"}));
    EXPECT_EQ(doc->m_favourites[3]->m_strPath, Path("fav/A"));
}

// With two favourites of one path, deleting one must leave the tree's mark and the record's state
// image; deleting the second returns both to the plain image.
TEST_F(FavouritesTest, DeletingOneOfTwoFavouritesOfAPathKeepsTheTreesMark)
{
    Mark(QStringLiteral("media"));
    browser->Tabs()->setCurrentIndex(CTreeBase::kListTab);
    list()->SetCurrentRow(0);
    list()->OnCommand(Cmd::FavouriteDuplicate);
    // The tree shows a directory the user had open: the refresh after a delete opens it again.
    Item(QStringLiteral("a"))->setExpanded(true);
    // The file viewer lists a directory first, so that the delete is seen to empty it.
    viewer->ShowDirectory(Path(QStringLiteral("onefile")), {"*"});

    list()->SetCurrentRow(0);
    ASSERT_TRUE(list()->OnCommand(Cmd::FavouriteDelete));
    ASSERT_EQ(doc->m_favourites.size(), 1u);
    EXPECT_EQ(tree()->GetStateImage(Item(QStringLiteral("media"))), CTreeNodeInfo::kFavouriteImage);
    EXPECT_EQ(RecordOf(QStringLiteral("media"))->m_nStateImage, CTreeNodeInfo::kFavouriteImage);
    EXPECT_EQ(viewer->RowCount(), 0) << "the file viewer's rows go";
    // The delete fills the tree again and opens the directories that were open before.
    EXPECT_TRUE(Item(QStringLiteral("a"))->isExpanded()) << "the tree was filled again and reopened";

    list()->SetCurrentRow(0);
    list()->OnCommand(Cmd::FavouriteDelete);
    EXPECT_TRUE(doc->m_favourites.empty());
    EXPECT_EQ(tree()->GetStateImage(Item(QStringLiteral("media"))), CTreeNodeInfo::kPlainImage);
    EXPECT_EQ(RecordOf(QStringLiteral("media"))->m_nStateImage, CTreeNodeInfo::kPlainImage);
    EXPECT_FALSE(list()->OnCommand(Cmd::FavouriteDelete)) << "no row, nothing to delete";
}

// ApplyProperties stores the path without a trailing separator unless it is the root, keeps the
// old name when the new one is empty, stores the filter index, and updates the row, the file
// viewer's directory and the filter label.
TEST_F(FavouritesTest, OkOfThePropertiesTakesTheValuesInTheirStoredForm)
{
    const struct
    {
        const char* name;
        QString chosenPath;
        QString storedPath;
        const char* newName;
        const char* keptName;
    } cases[] = {
        {"a trailing separator is dropped", Path("a/"), Path("a"), "Clips", "Clips"},
        {"the root stays itself", QStringLiteral("/"), QStringLiteral("/"), "Everything", "Everything"},
        {"an empty name keeps the old one", Path("a/b"), Path("a/b"), "", "media"},
    };
    browser->Tabs()->setCurrentIndex(CTreeBase::kListTab); // where the favourites are edited
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_favourites.clear();
        CFvrDirArray(doc->m_favourites).AddSorted(Path(QStringLiteral("media")), QStringLiteral("media"));
        list()->FillList();
        list()->ApplyProperties(*doc->m_favourites[0], QString::fromLatin1(c.newName), c.chosenPath, 1);
        EXPECT_EQ(doc->m_favourites[0]->m_strPath, c.storedPath);
        EXPECT_EQ(doc->m_favourites[0]->m_strName, QString::fromLatin1(c.keptName));
        EXPECT_EQ(doc->m_favourites[0]->m_nFilterIndex, 1);
        EXPECT_EQ(Column(CFvrDirList::ColumnPath), QStringList{c.storedPath});
        EXPECT_EQ(viewer->GetDirectory(), c.storedPath) << "the file viewer lists it";
        // The label is the fixed prefix followed by the filter description up to its first "(", so
        // a description of the form "Name (*.ext)" gives the prefix and "Name ".
        EXPECT_EQ(label.text, QStringLiteral("Flle filter: ") + doc->GetOpenFilterDescription(1).section(u'(', 0, 0));
    }
}

TEST_F(FavouritesTest, OnlyAChangedPathRefreshesTheTree)
{
    CFvrDirArray(doc->m_favourites).AddSorted(Path(QStringLiteral("media")), QStringLiteral("media"));
    list()->FillList();
    // These records set the tree state that a refill restores; item a is opened only if the tree
    // is filled again.
    SetRecords({{"", 1}, {"a", 1}});
    list()->ApplyProperties(*doc->m_favourites[0], QStringLiteral("renamed"), Path(QStringLiteral("media")), 0);
    EXPECT_FALSE(Item(QStringLiteral("a"))->isExpanded()) << "same path: the tree is left alone";
    // The paths differ only in case and count as a change, so the tree is filled again and the
    // mark moves from media to Media.
    list()->ApplyProperties(*doc->m_favourites[0], QStringLiteral("renamed"), Path(QStringLiteral("Media")), 0);
    EXPECT_TRUE(Item(QStringLiteral("a"))->isExpanded()) << "media and Media are two paths";
    EXPECT_EQ(tree()->GetStateImage(Item(QStringLiteral("Media"))), CTreeNodeInfo::kFavouriteImage);
    EXPECT_EQ(tree()->GetStateImage(Item(QStringLiteral("media"))), CTreeNodeInfo::kPlainImage);
}

TEST_F(FavouritesTest, ThePropertiesDialogBrowsesForAnotherDirectory)
{
    CFvrDirPropertiesDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Favourite Directory Properties"));
    dialog.SetValues({"AVI", "WAV", "All"}, QStringLiteral("media"), Path(QStringLiteral("media")), 2);
    EXPECT_EQ(dialog.GetFilterIndex(), 2);
    EXPECT_EQ(dialog.GetName(), QStringLiteral("media"));
    auto* browse = dialog.findChild<QPushButton*>(QStringLiteral("browseButton"));
    ASSERT_TRUE(browse);

    // No directory is queued, so the picker returns nothing and the path stays as it was.
    browse->click(); // cancelled: nothing changes
    EXPECT_EQ(dialog.GetPath(), Path(QStringLiteral("media")));
    ui.QueueDirectory(Path(QStringLiteral("a/b")));
    browse->click();
    EXPECT_EQ(dialog.GetPath(), Path(QStringLiteral("a/b")));
    const auto calls = ui.Calls();
    ASSERT_EQ(ui.CountOf(CRecordingUiServices::Call::Kind::GetExistingDirectory), 2);
    EXPECT_EQ(calls.back().caption, QStringLiteral("Change Source Directory"));
    // The picker opened at media, not at a/b, because the first browse was cancelled and changed
    // nothing.
    EXPECT_EQ(calls.back().directory, Path(QStringLiteral("media"))) << "the picker opens at the current path";
    auto* shown = dialog.findChild<QLabel*>(QStringLiteral("pathText"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->toolTip(), Path(QStringLiteral("a/b")));
    // The full path goes in the tooltip, while the label shows a form shortened to kPathTextWidth
    // pixels.
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(dialog.GetShownPath()), CFvrDirPropertiesDlg::kPathTextWidth)
        << "shortened to fit";

    // Run from the list: OK hands the values over.
    CFvrDirArray(doc->m_favourites).AddSorted(Path(QStringLiteral("media")), QStringLiteral("media"));
    list()->FillList();
    list()->SetCurrentRow(0);
    // OnCommand returns only after the modal dialog closes, so this zero-delay timer, run inside
    // the dialog's loop, is what edits the open dialog and accepts it.
    QTimer::singleShot(0, [] {
        auto* open = qobject_cast<CFvrDirPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(open);
        open->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("From the dialog"));
        open->accept();
    });
    ASSERT_TRUE(list()->OnCommand(Cmd::FavouriteProperties));
    EXPECT_EQ(doc->m_favourites[0]->m_strName, QStringLiteral("From the dialog"));
    // The same, but rejected: the typed name must not reach the favourite.
    QTimer::singleShot(0, [] {
        auto* open = qobject_cast<CFvrDirPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(open);
        open->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Cancelled"));
        open->reject();
    });
    list()->OnCommand(Cmd::FavouriteProperties);
    EXPECT_EQ(doc->m_favourites[0]->m_strName, QStringLiteral("From the dialog"));
}

// No favourites gives no menu and no message; favourites without a selected row give no menu and
// one message; with a row the menu has four entries, the third a submenu.
TEST_F(FavouritesTest, TheContextMenuNeedsAFavouriteAndASelectedRow)
{
    EXPECT_EQ(list()->BuildContextMenu(), nullptr);
    EXPECT_TRUE(ui.Messages().empty()) << "without favourites nothing at all";

    Mark(QStringLiteral("media"));
    list()->FillList();
    list()->SetCurrentRow(-1);
    EXPECT_EQ(list()->BuildContextMenu(), nullptr);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("There's no selected items."));

    list()->SetCurrentRow(0);
    std::unique_ptr<QMenu> menu = list()->BuildContextMenu();
    ASSERT_TRUE(menu);
    const QList<QAction*> entries = Entries(menu.get());
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0]->data().toUInt(), Cmd::FavouriteDelete);
    EXPECT_TRUE(entries[0]->text().startsWith(QLatin1String("Delete")));
    EXPECT_EQ(entries[1]->data().toUInt(), Cmd::FavouriteDuplicate);
    ASSERT_TRUE(entries[2]->menu());
    EXPECT_EQ(entries[2]->text(), QStringLiteral("Arrange"));
    EXPECT_EQ(entries[3]->data().toUInt(), Cmd::FavouriteProperties);
    EXPECT_TRUE(entries[3]->text().startsWith(QLatin1String("Properties...")));

    const QList<QAction*> views = Entries(entries[2]->menu());
    ASSERT_EQ(views.size(), 3);
    const struct
    {
        quint32 id;
        const char* text;
        CMultiModeListView::ViewMode mode;
        const char* prompt;
    } choices[] = {
        {Cmd::FavouriteDetails, "Details", CMultiModeListView::ViewMode::Details,
         "Dysplays information about each item in the window"},
        {Cmd::FavouriteIcons, "Icons", CMultiModeListView::ViewMode::SmallIcons, "Dysplays items by using small icons"},
        {Cmd::FavouriteList, "List", CMultiModeListView::ViewMode::List, "Dysplays items in a list"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(choices[i].text);
        EXPECT_EQ(views[i]->data().toUInt(), choices[i].id);
        EXPECT_EQ(views[i]->text(), QString::fromLatin1(choices[i].text));
        // Only the List mode starts checked; each command then switches the view style and checks
        // its own entry.
        EXPECT_EQ(views[i]->isChecked(), choices[i].mode == CMultiModeListView::ViewMode::List);
        EXPECT_EQ(list()->GetStatusPrompt(choices[i].id), QString::fromLatin1(choices[i].prompt));
        ASSERT_TRUE(list()->OnCommand(choices[i].id));
        EXPECT_EQ(list()->GetViewStyle(), choices[i].mode);
        EXPECT_TRUE(list()->IsCommandChecked(choices[i].id));
    }
    // Commands of the range with no entry of their own show the "Ready" prompt, and OnCommand
    // still reports them as handled.
    EXPECT_EQ(list()->GetStatusPrompt(Cmd::FavouriteRangeFirst), QStringLiteral("Ready"));
    EXPECT_TRUE(list()->OnCommand(Cmd::FavouriteRangeLast)) << "the rest of the range does nothing";
}

TEST_F(FavouritesTest, ANameIsEditedInPlace)
{
    Mark(QStringLiteral("media"));
    list()->FillList();
    // Setting the text on the model item is the same path as an edit in place, and writes the name
    // through to the favourite.
    QStandardItem* name = list()->Model()->item(0, CFvrDirList::ColumnName);
    name->setText(QStringLiteral("Clips"));
    EXPECT_EQ(doc->m_favourites[0]->m_strName, QStringLiteral("Clips"));
    // An empty name is refused: the favourite keeps its name and the item's text is put back.
    name->setText(QString());
    EXPECT_EQ(doc->m_favourites[0]->m_strName, QStringLiteral("Clips"));
    EXPECT_EQ(name->text(), QStringLiteral("Clips"));
    EXPECT_FALSE(list()->Model()->item(0, CFvrDirList::ColumnPath)->isEditable());
}

// At the first show, 301 pixels are split into thirds, 100 each, and the remainder goes to the
// last column, giving 101; a later resize leaves the first column at 100.
TEST_F(FavouritesTest, TheColumnsShareTheFirstWidthAndKeepTheirsAfter)
{
    CFvrDirList fresh(doc.get());
    fresh.resize(301, 100);
    fresh.show();
    QApplication::processEvents();
    EXPECT_EQ(fresh.GetColumnWidth(CFvrDirList::ColumnName), 100);
    EXPECT_EQ(fresh.GetColumnWidth(CFvrDirList::ColumnPath), 100);
    EXPECT_EQ(fresh.GetColumnWidth(CFvrDirList::ColumnFilter), 101);
    fresh.resize(600, 100);
    QApplication::processEvents();
    EXPECT_EQ(fresh.GetColumnWidth(CFvrDirList::ColumnName), 100);
}

// On the List tab the file viewer shows the first favourite with its own filter, here WAV, so only
// one.wav is listed; the tree tab shows the tree's directory with the document's directory filter.
TEST_F(FavouritesTest, TheListTabShowsTheFirstFavouriteAndTheTreeTabTheTreesDirectory)
{
    WriteFile(QStringLiteral("media/one.wav"));
    WriteFile(QStringLiteral("media/two.avi"));
    WriteFile(QStringLiteral("a/three.avi"));
    Mark(QStringLiteral("media"));
    doc->m_favourites[0]->m_nFilterIndex = 1; // WAV
    doc->m_nDirViewFilterIndex = 0;           // AVI
    ASSERT_TRUE(tree()->SelectPath(Path(QStringLiteral("a"))));
    EXPECT_EQ(viewer->GetDirectory(), Path(QStringLiteral("a")));

    browser->Tabs()->setCurrentIndex(CTreeBase::kListTab);
    // Switching to the List tab fills the list and selects its first row by itself.
    EXPECT_EQ(list()->RowCount(), 1);
    EXPECT_EQ(list()->CurrentRow(), 0);
    EXPECT_EQ(viewer->GetDirectory(), Path(QStringLiteral("media")));
    ASSERT_EQ(viewer->RowCount(), 1);
    EXPECT_EQ(viewer->GetFilePath(0), Path(QStringLiteral("media/one.wav")));
    // The tree's selection does not reach the file viewer behind the list.
    tree()->SelectPath(Path(QStringLiteral("a/b")));
    EXPECT_EQ(viewer->GetDirectory(), Path(QStringLiteral("media")));

    browser->Tabs()->setCurrentIndex(CTreeBase::kTreeTab);
    EXPECT_EQ(viewer->GetDirectory(), Path(QStringLiteral("a/b")));
    // Back on the tree tab the label follows m_nDirViewFilterIndex, 0 here, not the favourite's
    // filter.
    EXPECT_EQ(label.text, QStringLiteral("Flle filter: ") + doc->GetOpenFilterDescription(0).section(u'(', 0, 0));

    // The preferences changed the filter: the tree's directory is listed with the new one.
    tree()->SelectPath(Path(QStringLiteral("media")));
    doc->m_nDirViewFilterIndex = 1;
    // RefreshFileViewer lists the tree's directory again with the filter index just set.
    browser->RefreshFileViewer();
    ASSERT_EQ(viewer->RowCount(), 1);
    EXPECT_EQ(viewer->GetFilePath(0), Path(QStringLiteral("media/one.wav")));
}

TEST_F(FavouritesTest, FavouritesGoThroughTheSettingsAndAProjectFile)
{
    // The settings store starts empty, so only favourites made here are read back.
    ResetSettingsStore();
    const QString project = Path(QStringLiteral("favourites.svl"));
    std::vector<std::tuple<QString, QString, int>> expected;
    {
        CStrovanderDoc withSettings(std::make_shared<CRegistryDocumentSettings>());
        CTreeBase made(&withSettings);
        made.DirTree()->FillTree(Root());
        for (const char* name : {"fav/b", "fav/A"}) {
            made.DirTree()->SelectPath(Path(QStringLiteral("fav")));
            made.DirTree()->ToggleFavourite(made.DirTree()->FindItem(Path(QString::fromLatin1(name))));
        }
        // A filter index other than the default checks that the index, and not just the name and
        // path, goes through both roads.
        withSettings.m_favourites[1]->m_nFilterIndex = 2;
        for (const auto& f : withSettings.m_favourites)
            expected.emplace_back(f->m_strName, f->m_strPath, f->m_nFilterIndex);
        CProjectIo io(withSettings);
        ASSERT_TRUE(io.SaveProject(project));
    } // the document writes its favourites to the settings as it goes
    // A new document reads the favourites from the reopened store, with no project file involved.
    ReopenSettingsStore();
    auto favouritesOf = [](const CStrovanderDoc& d) {
        std::vector<std::tuple<QString, QString, int>> out;
        for (const auto& f : d.m_favourites)
            out.emplace_back(f->m_strName, f->m_strPath, f->m_nFilterIndex);
        return out;
    };
    {
        CStrovanderDoc next(std::make_shared<CRegistryDocumentSettings>());
        EXPECT_EQ(favouritesOf(next), expected) << "through the settings";
    }
    CStrovanderDoc opened;
    CProjectIo io(opened);
    // The plain document reads them from the project file.
    ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
    EXPECT_EQ(favouritesOf(opened), expected) << "through the project file";
    // Emptied again so that later tests do not see these favourites.
    ResetSettingsStore();
}

TEST_F(FavouritesTest, AClearedProjectTakesTheMarksAndRowsOfItsFavourites)
{
    Mark(QStringLiteral("media"));
    EXPECT_EQ(list()->RowCount(), 1) << "a mark made in the tree is listed at once";
    // Clearing the project for a read drops every favourite, its row in the list and its mark in
    // the tree.
    doc->ClearProject(CStrovanderDoc::kClearForRead);
    EXPECT_TRUE(doc->m_favourites.empty());
    EXPECT_EQ(list()->RowCount(), 0);
    EXPECT_EQ(tree()->GetStateImage(Item(QStringLiteral("media"))), CTreeNodeInfo::kPlainImage);
}
