// The directory tree over a small tree on disk: listing on expansion, the document's records kept by
// path, selecting a path, the favourite marks and their click, and reopening the stored states.
#include "collection/DirTree.h"
#include "model/project/FvrDirArray.h"
#include "tests/collection/BrowserFixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

using BrowserTest::BrowserFixture;

// Fixture for every test below: each test gets a CDirTree built over the fixture's document and
// already filled from Root(), so the root item exists and is expanded before the test body runs.
class DirTreeTest : public BrowserFixture
{
protected:
    // The base SetUp runs first because the tree is constructed over doc.get(), which has to exist
    // by then.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        tree = std::make_unique<CDirTree>(doc.get());
        tree->resize(400, 600);
        tree->FillTree(Root());
    }
    void TearDown() override
    {
        // The tree is destroyed before the base teardown so it never outlives the document whose
        // raw pointer it was given.
        tree.reset();
        BrowserFixture::TearDown();
    }
    QTreeWidgetItem* Item(const QString& relative) const
    {
        // An empty relative path means the root item itself; any other path is made absolute and
        // looked up, and a null result is what tests use to check that no item was made.
        return tree->FindItem(relative.isEmpty() ? Root() : Path(relative));
    }
    static QStringList ChildTexts(const QTreeWidgetItem* item)
    {
        // The texts come out in the tree's own order, so comparing the list checks the sorting as
        // well as the contents; a null item yields an empty list.
        QStringList texts;
        for (int i = 0; item && i < item->childCount(); ++i)
            texts.append(item->child(i)->text(0));
        return texts;
    }
    void ClickAt(const QPoint& point)
    {
        // The click goes to the viewport because QTreeWidget item rectangles such as
        // visualItemRect are in viewport coordinates.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    std::unique_ptr<CDirTree> tree;
};

using Records = std::vector<std::pair<QString, int>>;

} // namespace

TEST_F(DirTreeTest, ExpandingListsTheSubDirectoriesAndCollapsingDropsThem)
{
    QTreeWidgetItem* root = Item(QString());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), Root()) << "a root item shows its whole path";
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(ChildTexts(root), (QStringList{"a", "empty", "hidden", "Media", "media", "onefile"}));
    // Each directory listed under the root is paired with whether it should show an expand button
    // before it has ever been listed.
    const struct
    {
        const char* directory;
        bool button;
    } buttons[] = {{"a", true}, {"empty", false}, {"hidden", false}, {"onefile", true}, {"media", false}};
    for (const auto& b : buttons)
        EXPECT_EQ(Item(QString::fromLatin1(b.directory))->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator,
                  b.button)
            << b.directory << ": only what has something to show gets a button";
    // Only the root is recorded as expanded (1); each listed child gets a record of 0, keyed by
    // its path below the root with a leading slash.
    EXPECT_EQ(StoredRecords(), (Records{{"", 1}, {"/a", 0}, {"/empty", 0}, {"/hidden", 0}, {"/Media", 0}, {"/media", 0},
                                  {"/onefile", 0}}));

    QTreeWidgetItem* a = Item(QStringLiteral("a"));
    a->setExpanded(true);
    EXPECT_EQ(ChildTexts(a), (QStringList{"b", "b2"}));
    // Expanding "a" sets its own record to 1 and adds records for the children it has just listed.
    EXPECT_EQ(RecordOf(QStringLiteral("a"))->m_nExpanded, 1);
    ASSERT_TRUE(RecordOf(QStringLiteral("a/b2")));

    // A directory with a file and no sub-directory expands to nothing and loses its button.
    QTreeWidgetItem* onefile = Item(QStringLiteral("onefile"));
    onefile->setExpanded(true);
    EXPECT_EQ(onefile->childCount(), 0);
    EXPECT_EQ(onefile->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

    // "a/b" is expanded first so that "a/b/c" has a record, which lets the lines below tell the
    // records of direct children apart from deeper ones.
    Item(QStringLiteral("a/b"))->setExpanded(true);
    a->setExpanded(false);
    EXPECT_EQ(a->childCount(), 0);
    // The collapsed item keeps its button so it can be opened again, even though its children are
    // gone.
    EXPECT_EQ(a->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(RecordOf(QStringLiteral("a"))->m_nExpanded, 0);
    EXPECT_FALSE(RecordOf(QStringLiteral("a/b"))) << "the records of the children go with their items";
    EXPECT_TRUE(RecordOf(QStringLiteral("a/b/c"))) << "deeper records stay";

    // Expanded again, it is listed afresh.
    MakeDir(QStringLiteral("a/b3"));
    a->setExpanded(true);
    EXPECT_EQ(ChildTexts(a), (QStringList{"b", "b2", "b3"}));
}

TEST_F(DirTreeTest, ARecordOfAFolderThatIsGoneLeavesWithItsItem)
{
    // The first expansion gives "a/b2" a record; the folder is then deleted on disk before "a" is
    // collapsed and expanded again.
    Item(QStringLiteral("a"))->setExpanded(true);
    ASSERT_TRUE(RecordOf(QStringLiteral("a/b2")));
    ASSERT_TRUE(QDir(Path(QStringLiteral("a/b2"))).removeRecursively());
    Item(QStringLiteral("a"))->setExpanded(false);
    Item(QStringLiteral("a"))->setExpanded(true);
    // The collapse already dropped the records of the children of "a", so this checks that the
    // re-listing, which no longer finds "b2", does not bring its record back.
    EXPECT_FALSE(RecordOf(QStringLiteral("a/b2")));
    EXPECT_EQ(ChildTexts(Item(QStringLiteral("a"))), QStringList{"b"});
}

TEST_F(DirTreeTest, SelectPathFindsADirectoryThreeLevelsDownByItsExactPath)
{
    // The spy counts every emission; only the last one is checked, because the walk may emit more
    // than once.
    QSignalSpy selected(tree.get(), &CDirTree::directorySelected);
    EXPECT_TRUE(tree->SelectPath(Path(QStringLiteral("a/b/c"))));
    EXPECT_EQ(tree->GetSelectedPath(), Path(QStringLiteral("a/b/c")));
    EXPECT_EQ(tree->currentItem(), Item(QStringLiteral("a/b/c")));
    // Selecting a path three levels down must expand each folder on the way to it.
    for (const char* on : {"a", "a/b", "a/b/c"})
        EXPECT_TRUE(Item(QString::fromLatin1(on))->isExpanded()) << on;
    ASSERT_GE(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toString(), Path(QStringLiteral("a/b/c")));

    // Paths are exact: Media and media are two directories; a trailing separator or "." is no matter.
    EXPECT_TRUE(tree->SelectPath(Path(QStringLiteral("Media"))));
    EXPECT_EQ(tree->currentItem(), Item(QStringLiteral("Media")));
    EXPECT_TRUE(tree->SelectPath(Path(QStringLiteral("a/./b/"))));
    EXPECT_EQ(tree->GetSelectedPath(), Path(QStringLiteral("a/b")));
    // Matching keeps case, so "A/b" and "MEDIA" fail even though "a/b" and "Media" both exist.
    EXPECT_FALSE(tree->SelectPath(Path(QStringLiteral("A/b"))));
    EXPECT_FALSE(tree->SelectPath(Path(QStringLiteral("MEDIA"))));
}

TEST_F(DirTreeTest, APathThatIsNotThereChangesNothing)
{
    ASSERT_TRUE(tree->SelectPath(Path(QStringLiteral("a/b"))));
    // The records are copied here so that the end of the test can show the failed selections left
    // them untouched.
    const Records before = StoredRecords();
    const char* const missing[] = {"gone", "onefile/clip.avi", "a/b/c/deeper"};
    for (const char* relative : missing) {
        SCOPED_TRACE(relative);
        EXPECT_FALSE(tree->PathExists(Path(QString::fromLatin1(relative))));
        EXPECT_FALSE(tree->SelectPath(Path(QString::fromLatin1(relative))));
    }
    // Outside every root item, and not absolute.
    EXPECT_FALSE(tree->SelectPath(QDir::rootPath()));
    EXPECT_FALSE(tree->SelectPath(QStringLiteral("a/b")));
    EXPECT_FALSE(tree->SelectPath(QString()));
    EXPECT_EQ(tree->GetSelectedPath(), Path(QStringLiteral("a/b")));
    EXPECT_EQ(StoredRecords(), before);
    // SelectPath turns drawing off while it walks, so every return path, including a refusal, has
    // to turn it back on.
    EXPECT_TRUE(tree->updatesEnabled());
}

TEST_F(DirTreeTest, AWalkThatFailsHalfWayTurnsTheDrawingBackOn)
{
    // The directory goes while the tree walks towards it (another program deletes it).
    const QString c = Path(QStringLiteral("a/b/c"));
    // The handler deletes "a/b/c" as soon as "a" is expanded, so the walk finds its target gone
    // after it has started.
    QObject::connect(tree.get(), &QTreeWidget::itemExpanded, tree.get(), [&](QTreeWidgetItem* item) {
        if (tree->GetItemPath(item) == Path(QStringLiteral("a")))
            QDir(c).removeRecursively();
    });
    // The path still exists before the walk, which shows that the failure comes from the deletion
    // during the walk.
    ASSERT_TRUE(tree->PathExists(c));
    EXPECT_FALSE(tree->SelectPath(c));
    EXPECT_TRUE(tree->updatesEnabled()) << "a failed selection must not leave the tree undrawn";
    // A later successful selection shows that the failed walk left the tree in a usable state.
    EXPECT_TRUE(tree->SelectPath(Path(QStringLiteral("a/b2"))));
    EXPECT_TRUE(tree->updatesEnabled());
}

TEST_F(DirTreeTest, TheMarkClickMakesAFavouriteAndTakesItAway)
{
    // The tree is shown and its events are run so items have real geometry before any click.
    tree->show();
    QApplication::processEvents();
    QSignalSpy changed(tree.get(), &CDirTree::favouritesChanged);
    QTreeWidgetItem* media = Item(QStringLiteral("media"));
    // "a" is made current first, so the test can show that clicking the mark leaves the selection
    // where it was.
    tree->setCurrentItem(Item(QStringLiteral("a")));
    EXPECT_EQ(tree->GetStateImage(media), CTreeNodeInfo::kPlainImage);

    ClickAt(tree->GetStateImageRect(media).center());
    ASSERT_EQ(doc->m_favourites.size(), 1u);
    EXPECT_EQ(doc->m_favourites[0]->m_strName, QStringLiteral("media"));
    EXPECT_EQ(doc->m_favourites[0]->m_strPath, Path(QStringLiteral("media")));
    // A favourite made by clicking takes the folder's last component as its name, its absolute
    // path, and filter index 0.
    EXPECT_EQ(doc->m_favourites[0]->m_nFilterIndex, 0);
    EXPECT_EQ(tree->GetStateImage(media), CTreeNodeInfo::kFavouriteImage);
    // The record kept for the path carries the same mark as the item, so the mark can be restored
    // on items made later.
    EXPECT_EQ(RecordOf(QStringLiteral("media"))->m_nStateImage, CTreeNodeInfo::kFavouriteImage);
    EXPECT_EQ(tree->GetStateImage(Item(QStringLiteral("Media"))), CTreeNodeInfo::kPlainImage) << "paths keep their case";
    EXPECT_EQ(tree->currentItem(), Item(QStringLiteral("a"))) << "the mark's click selects nothing";
    EXPECT_EQ(changed.count(), 1);

    // A second click on the same mark removes the favourite and emits the signal once more, so the
    // count goes to 2.
    ClickAt(tree->GetStateImageRect(media).center());
    EXPECT_TRUE(doc->m_favourites.empty());
    EXPECT_EQ(tree->GetStateImage(media), CTreeNodeInfo::kPlainImage);
    EXPECT_EQ(changed.count(), 2);

    // A click on the name selects the directory and marks nothing.
    ClickAt(tree->visualItemRect(media).center() + QPoint(10, 0));
    EXPECT_EQ(tree->currentItem(), media);
    EXPECT_TRUE(doc->m_favourites.empty());
}

TEST_F(DirTreeTest, RecordsOutliveTheItemsTheyWereMadeFor)
{
    Item(QStringLiteral("a"))->setExpanded(true);
    Item(QStringLiteral("a/b"))->setExpanded(true);
    // Filled again: every item is new, the records stay and must not reach the items that went.
    tree->FillTree(Root());
    ASSERT_TRUE(RecordOf(QStringLiteral("a/b")));
    // This adds "a/b" to the document's favourites directly, without a click, and
    // ApplyFavouriteStates then carries it into the records.
    CFvrDirArray(doc->m_favourites).AddSorted(Path(QStringLiteral("a/b")), QStringLiteral("b"));
    tree->ApplyFavouriteStates();
    tree->ToggleFavourite(Item(QStringLiteral("media")));
    // Expanding "a" makes a fresh "a/b" item, which must get its mark from the record and not from
    // the item that was deleted.
    Item(QStringLiteral("a"))->setExpanded(true);
    EXPECT_EQ(tree->GetStateImage(Item(QStringLiteral("a/b"))), CTreeNodeInfo::kFavouriteImage);
    EXPECT_EQ(tree->GetStateImage(Item(QStringLiteral("media"))), CTreeNodeInfo::kFavouriteImage);
    EXPECT_EQ(RecordOf(QStringLiteral("a/b"))->m_nStateImage, CTreeNodeInfo::kFavouriteImage);
}

TEST_F(DirTreeTest, StoredStatesAreAppliedAndWrittenBackAsTheyWere)
{
    // Records are given without a leading slash; "gone" has no folder on disk, and "a/b/c" lies
    // under a folder stored as closed.
    SetRecords({{"", 1}, {"a", 1}, {"a/b", 0}, {"a/b/c", 0}, {"media", 1}, {"gone", 1}, {"Media", 0}});
    tree->RefreshTree();
    EXPECT_TRUE(Item(QStringLiteral("a"))->isExpanded());
    EXPECT_FALSE(Item(QStringLiteral("a/b"))->isExpanded());
    // "a/b" is stored closed, so "a/b/c" is never listed and no item exists for it, whatever its
    // own record says.
    EXPECT_FALSE(Item(QStringLiteral("a/b/c")));
    EXPECT_TRUE(Item(QStringLiteral("media"))->isExpanded());
    EXPECT_FALSE(Item(QStringLiteral("Media"))->isExpanded());
    // Of the folders that really reopen, "a" and then "media", the last becomes the selection;
    // "gone" does not count because nothing is on disk for it.
    EXPECT_EQ(tree->GetSelectedPath(), Path(QStringLiteral("media"))) << "the last one reopened is selected";
    // The write-back keeps every given record, "gone" included, with a leading slash added to each
    // path.
    const Records expected{{"", 1}, {"/a", 1}, {"/a/b", 0}, {"/a/b/c", 0}, {"/media", 1}, {"/gone", 1}, {"/Media", 0}};
    auto sorted = [](Records r) {
        std::sort(r.begin(), r.end());
        return r;
    };
    // Both sides are sorted because the order in which records are written back is not fixed; the
    // four extra records come from the folders listed under the root and under "a" that were not
    // given.
    EXPECT_EQ(sorted(StoredRecords()), sorted([&] {
                  Records all = expected;
                  for (const char* more : {"/a/b2", "/empty", "/hidden", "/onefile"})
                      all.emplace_back(QString::fromLatin1(more), 0);
                  return all;
              }()));
    // Reopened again from what was written back, the tree comes back the same.
    tree->RefreshTree();
    EXPECT_TRUE(Item(QStringLiteral("a"))->isExpanded());
    EXPECT_FALSE(Item(QStringLiteral("a/b"))->isExpanded());
    EXPECT_TRUE(Item(QStringLiteral("media"))->isExpanded());
}

TEST_F(DirTreeTest, AFolderTheUserClosesStaysClosedWithEverythingInIt)
{
    // Selecting "a/b/c" expands "a", "a/b" and "a/b/c", and each record is set to 1.
    ASSERT_TRUE(tree->SelectPath(Path(QStringLiteral("a/b/c"))));
    Item(QStringLiteral("a"))->setExpanded(false);
    // Closing "a" keeps the deeper records but sets them to 0, so a later refresh cannot reopen
    // anything below it.
    EXPECT_EQ(RecordOf(QStringLiteral("a/b/c"))->m_nExpanded, 0) << "deeper records stay, closed";
    tree->RefreshTree();
    EXPECT_FALSE(Item(QStringLiteral("a"))->isExpanded());
    EXPECT_FALSE(Item(QStringLiteral("a/b"))) << "nothing below the closed folder opens it again";
}

TEST_F(DirTreeTest, ARefreshReopensEveryRecordWhileTheReopeningAddsRecords)
{
    // Each reopened folder lists many more, whose records grow the array being reopened from.
    std::vector<QByteArray> names;
    // This makes twelve folders "many/d00" to "many/d11", each holding eight empty folders "e0" to
    // "e7".
    for (int i = 0; i < 12; ++i) {
        names.push_back(QStringLiteral("many/d%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1());
        for (int j = 0; j < 8; ++j)
            MakeDir(QString::fromLatin1(names.back()) + QStringLiteral("/e%1").arg(j));
    }
    doc->m_treeDirs.clear();
    // The document's records are replaced so that only the root, "many" and each "dNN" are stored,
    // all expanded.
    doc->m_treeDirs.push_back(std::make_unique<CTreeNodeInfo>(Root(), 1, 1));
    doc->m_treeDirs.push_back(std::make_unique<CTreeNodeInfo>(Path(QStringLiteral("many")), 1, 1));
    for (const QByteArray& name : names)
        doc->m_treeDirs.push_back(std::make_unique<CTreeNodeInfo>(Path(QString::fromLatin1(name)), 1, 1));
    // With capacity equal to size, the first record added while reopening reallocates the array,
    // so the refresh must not rely on positions or pointers into it.
    doc->m_treeDirs.shrink_to_fit();
    tree->RefreshTree();
    for (const QByteArray& name : names) {
        QTreeWidgetItem* item = Item(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name.constData();
        EXPECT_TRUE(item->isExpanded()) << name.constData();
        // Each reopened folder lists all eight of its sub-folders, which shows that no reopening
        // was skipped when the array grew.
        EXPECT_EQ(item->childCount(), 8);
    }
    EXPECT_EQ(tree->GetSelectedPath(), Path(QString::fromLatin1(names.back())));
}

TEST_F(DirTreeTest, TheFocusIsAnnounced)
{
    QSignalSpy focused(tree.get(), &CDirTree::focusReceived);
    tree->show();
    tree->activateWindow();
    tree->setFocus();
    QApplication::processEvents();
    // At least one signal is required, because showing, activating and focusing may each deliver
    // focus.
    EXPECT_GE(focused.count(), 1);
}

TEST_F(DirTreeTest, AHugeFolderOpensAtOnceAndItsFoldersGetTheirButtonsAsTheyComeIntoView)
{
    // More folders than are looked into at once, all empty: each loses its button once decided.
    const int count = CDirTree::kButtonsDecidedAtOnce + 100;
    for (int i = 0; i < count; ++i)
        MakeDir(QStringLiteral("huge/f%1").arg(i, 4, 10, QLatin1Char('0')));
    // Filling again is needed because "huge" was created after SetUp had filled the tree.
    tree->FillTree(Root());
    tree->show();
    QApplication::processEvents();
    QTreeWidgetItem* huge = Item(QStringLiteral("huge"));
    ASSERT_TRUE(huge);
    huge->setExpanded(true);
    QApplication::processEvents();
    ASSERT_EQ(huge->childCount(), count);
    QTreeWidgetItem* first = huge->child(0);
    QTreeWidgetItem* last = huge->child(count - 1);
    // A folder that has been checked and found empty gets DontShowIndicator, which is different
    // from the WhenChildless policy that an expanded folder gets.
    EXPECT_EQ(first->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator) << "the first screens are decided";
    EXPECT_EQ(last->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator) << "one far below waits";

    // Scrolling brings the last child into view, and running the events lets its deferred check
    // happen.
    tree->scrollToItem(last);
    QApplication::processEvents();
    EXPECT_EQ(last->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator) << "in view, it is looked into";
    EXPECT_EQ(huge->child(CDirTree::kButtonsDecidedAtOnce + 10)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator)
        << "what was never in view still waits";

    // One that expands before it is decided lists its folders (none) and loses its button then.
    QTreeWidgetItem* waiting = huge->child(CDirTree::kButtonsDecidedAtOnce + 10);
    // Expanding lists the folder at once whether or not it has been checked, so it needs no pass
    // of the event loop.
    waiting->setExpanded(true);
    EXPECT_EQ(waiting->childCount(), 0);
    EXPECT_EQ(waiting->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // The 8 are the root's own record plus its seven children ("huge" included); every child of
    // "huge" adds one more.
    EXPECT_EQ(StoredRecords().size(), std::size_t(count) + 8) << "every listed folder has its record";
}

// A stored folder of more folders than a slice is filled over the event loop, collapsed until it is
// whole; it comes back expanded, with the stored folder below it selected and in view. Whatever asks
// for a folder, or closes one above it, before then finds a tree that is whole, or the folder closed;
// a change of the favourites meanwhile marks the folders still to come.
TEST_F(DirTreeTest, AStoredBigFolderIsFilledASliceAtATimeAndComesBackAsItWasLeft)
{
    // Five folders more than one slice means the folder is filled over at least two turns of the
    // event loop.
    const int count = CDirTree::kFillSlice + 5;
    for (int i = 0; i < count; ++i)
        MakeDir(QStringLiteral("big/f%1").arg(i, 4, 10, QLatin1Char('0')));
    const QString big = Path(QStringLiteral("big"));
    // Index count-3, that is kFillSlice+2, lies past the first slice, so "deep" is not there yet
    // when the first slice is filled.
    const QString deep = Path(QStringLiteral("big/f%1").arg(count - 3, 4, 10, QLatin1Char('0')));
    const QString asked = Path(QStringLiteral("a/b"));
    const QString last = Path(QStringLiteral("big/f%1").arg(count - 1, 4, 10, QLatin1Char('0')));
    enum class Then { EventsRun, AFolderIsAsked, TheFolderIsClosed, TheFavouritesChange };
    const struct
    {
        const char* name;
        Then then;
    } cases[] = {
        {"the events of the loop run", Then::EventsRun},
        {"a folder is asked for before the fill ends", Then::AFolderIsAsked},
        {"a folder above it is closed before the fill ends", Then::TheFolderIsClosed},
        {"a folder still to come becomes a favourite", Then::TheFavouritesChange},
    };
    tree->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case refills from the root, so it starts from a fresh tree with no reopening in
        // progress.
        tree->FillTree(Root());
        QApplication::processEvents();
        tree->ReopenPaths({big, deep});
        EXPECT_FALSE(Item(QStringLiteral("big"))->isExpanded()) << "nothing is listed before the loop runs";
        QApplication::processEvents();
        QTreeWidgetItem* bigItem = Item(QStringLiteral("big"));
        ASSERT_TRUE(bigItem);
        // After one turn of the loop only one slice is in, so the folder stays collapsed and the
        // reopening is still running.
        ASSERT_TRUE(tree->IsReopening()) << "one turn of the loop fills one slice";
        EXPECT_FALSE(bigItem->isExpanded()) << "the folder opens once it is whole";
        EXPECT_LT(bigItem->childCount(), count);
        switch (c.then) {
        case Then::EventsRun:
            while (tree->IsReopening())
                QApplication::processEvents();
            break;
        case Then::TheFavouritesChange:
            // "last" is the final folder and is still to come, so its mark can only be set once
            // the remaining slices arrive.
            CFvrDirArray(doc->m_favourites).AddSorted(last, QStringLiteral("last"));
            tree->ApplyFavouriteStates(); // as a project cleared or read does
            EXPECT_TRUE(tree->IsReopening()) << "the marks do not wait for the fill";
            while (tree->IsReopening())
                QApplication::processEvents();
            EXPECT_EQ(tree->GetStateImage(tree->FindItem(last)), CTreeNodeInfo::kFavouriteImage);
            EXPECT_EQ(RecordOf(QStringLiteral("big/f%1").arg(count - 1, 4, 10, QLatin1Char('0')))->m_nStateImage,
                      CTreeNodeInfo::kFavouriteImage);
            // The favourite is cleared so that the cases that follow start without it.
            doc->m_favourites.clear();
            break;
        case Then::AFolderIsAsked:
            // Asking for another folder first completes the fill and then selects the folder asked
            // for, so the reopening is over when SelectPath returns.
            ASSERT_TRUE(tree->SelectPath(asked));
            EXPECT_FALSE(tree->IsReopening());
            break;
        case Then::TheFolderIsClosed: {
            QTreeWidgetItem* root = Item(QString());
            // Closing the root drops its children, "big" among them, together with their records,
            // so the unfinished fill has nothing left to walk into.
            root->setExpanded(false);
            QApplication::processEvents();
            EXPECT_FALSE(tree->IsReopening()) << "the walk into a closed folder goes no further";
            EXPECT_EQ(root->childCount(), 0) << "the folder being filled went with the others";
            EXPECT_FALSE(RecordOf(QStringLiteral("big")));
            // Nothing is left to check below, so this case skips the common checks after the
            // switch.
            continue;
        }
        }
        ASSERT_TRUE(bigItem->isExpanded());
        EXPECT_EQ(bigItem->childCount(), count) << "the whole folder, each folder once";
        EXPECT_EQ(RecordOf(QStringLiteral("big"))->m_nExpanded, 1);
        EXPECT_EQ(tree->FindItem(deep)->isExpanded(), true) << "the stored folder below it is reopened too";
        ASSERT_TRUE(RecordOf(QStringLiteral("big/f0000")));
        const QString selected = c.then == Then::AFolderIsAsked ? asked : deep;
        EXPECT_EQ(tree->GetSelectedPath(), selected);
        // The events are run once more so the scroll to the selection has taken effect before its
        // rectangle is compared with the viewport.
        QApplication::processEvents();
        EXPECT_TRUE(tree->viewport()->rect().intersects(tree->visualItemRect(tree->FindItem(selected))))
            << "the selected folder is in view";
    }
}
