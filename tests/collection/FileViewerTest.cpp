// The file viewer: the files of a directory by filter and in name order, its four views, a drag
// that carries the file-viewer drag block, a double click, and the path under the pointer.
#include "collection/FileViewer.h"
#include "model/sources/DragBlock.h"
#include "tests/collection/CollectionFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>


namespace {

using namespace CollectionTest;

class FileViewerTest : public CollectionFixture
{
protected:
    // The base SetUp runs first so that doc exists before the viewer is built on it. A failed
    // temporary directory stops the test before any file is written.
    void SetUp() override
    {
        CollectionFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        viewer = std::make_unique<CFileViewer>(doc.get());
        // The fixed size gives the viewport room for the rows that the pointer test aims at.
        viewer->resize(300, 300);
    }
    // The viewer is released before the fixture's own teardown runs, so it never outlives what the
    // fixture set up for it.
    void TearDown() override
    {
        viewer.reset();
        CollectionFixture::TearDown();
    }
    // Each file holds exactly one byte, which is why the size column reads "1 Bytes". EXPECT
    // rather than ASSERT records a failed open but still returns the full path.
    QString Write(const QString& name)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return file.fileName();
    }
    // Gives the name column in row order, so one comparison checks both the filter and the sort.
    QStringList RowTexts() const
    {
        QStringList texts;
        for (int row = 0; row < viewer->RowCount(); ++row)
            texts.append(Text(row, CFileViewer::ColumnName));
        return texts;
    }
    // Reads through the item model, so any column and role can be checked, the tooltip included. A
    // role with no value gives an empty string.
    QString Text(int row, int column, int role = Qt::DisplayRole) const
    {
        const QAbstractItemModel* rows = viewer->ItemModel();
        return rows->data(rows->index(row, column), role).toString();
    }
    QString Dir() const { return m_dir.path(); }

    std::unique_ptr<CFileViewer> viewer;

private:
    // The temporary directory and everything written into it are removed when the fixture is
    // destroyed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileViewerTest, TheFilesOfTheFilterAreListedByNameWithoutRegardToCase)
{
    // The mixed case makes the expected order A.wav, b.avi, CLIP.AVI, which holds only if case is
    // ignored. c.txt falls outside the avi/wav filter.
    for (const char* name : {"b.avi", "A.wav", "c.txt", "CLIP.AVI"})
        Write(QString::fromLatin1(name));
    // A directory whose name matches the filter shows that directories are left out even when
    // their extension fits.
    QDir(Dir()).mkdir(QStringLiteral("folder.avi"));
    const struct
    {
        const char* name;
        QStringList extensions;
        QStringList rows;
    } cases[] = {
        {"avi and wav", {"avi", "wav"}, {"A.wav", "b.avi", "CLIP.AVI"}},
        {"every file, never a directory", {"*"}, {"A.wav", "b.avi", "c.txt", "CLIP.AVI"}},
        {"no extension at all", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case lists the same directory again, so the rows show that filter alone and nothing
        // left from the case before.
        viewer->ShowDirectory(Dir(), c.extensions);
        EXPECT_EQ(RowTexts(), c.rows);
    }
    // With only "avi", row 0 is b.avi, because b sorts before CLIP when case is ignored.
    viewer->ShowDirectory(Dir(), {"avi"});
    EXPECT_EQ(viewer->GetFilePath(0), Dir() + QStringLiteral("/b.avi"));
    EXPECT_EQ(Text(0, CFileViewer::ColumnSize), QStringLiteral("1 Bytes"));
    // A row past the end gives an empty path rather than failing.
    EXPECT_TRUE(viewer->GetFilePath(5).isEmpty());

    // Refresh reads the directory again with the same filter; Clear empties the list.
    Write(QStringLiteral("a.avi"));
    viewer->Refresh();
    EXPECT_EQ(RowTexts(), (QStringList{"a.avi", "b.avi", "CLIP.AVI"}));
    // An added name equal to b.avi apart from case goes after the row already there.
    viewer->AddFile(0, QStringLiteral("B.avi"), Dir() + QStringLiteral("/B.avi"));
    EXPECT_EQ(RowTexts(), (QStringList{"a.avi", "b.avi", "B.avi", "CLIP.AVI"})) << "after the equal name";
    // Clear forgets the directory as well as the rows, so Refresh has nothing to read afterwards.
    viewer->Clear();
    EXPECT_EQ(viewer->RowCount(), 0);
    EXPECT_TRUE(viewer->GetDirectory().isEmpty());
}

// The rows are read from the listed files: each column's text, the name's tooltip and icon, the
// headers, and a drop highlight that marks one row and goes with the next listing.
TEST_F(FileViewerTest, EachRowShowsItsFilesFactsAndOneRowAtATimeIsHighlighted)
{
    const QString path = Write(QStringLiteral("take.avi"));
    Write(QStringLiteral("other.avi"));
    viewer->ShowDirectory(Dir(), {"avi"});
    ASSERT_EQ(viewer->RowCount(), 2);
    // Row 1 is take.avi because "other" sorts first. Its own modified text is the expected date,
    // so the test does not depend on how dates are formatted.
    const CFileInfo& file = *viewer->Files().At(1);
    const struct
    {
        const char* name;
        int column;
        int role;
        QString text;
    } cases[] = {
        {"name", CFileViewer::ColumnName, Qt::DisplayRole, QStringLiteral("take.avi")},
        {"the name's tooltip is the path", CFileViewer::ColumnName, Qt::ToolTipRole, path},
        {"size", CFileViewer::ColumnSize, Qt::DisplayRole, QStringLiteral("1 Bytes")},
        {"date", CFileViewer::ColumnModified, Qt::DisplayRole, file.m_strModified},
        {"no tooltip on the size", CFileViewer::ColumnSize, Qt::ToolTipRole, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(1, c.column, c.role), c.text);
    }
    // Guards the date case against passing only because both texts are empty.
    EXPECT_FALSE(file.m_strModified.isEmpty());
    const QAbstractItemModel* rows = viewer->ItemModel();
    EXPECT_EQ(rows->columnCount(), 3);
    EXPECT_EQ(rows->headerData(CFileViewer::ColumnModified, Qt::Horizontal).toString(), QStringLiteral("Modified"));
    EXPECT_FALSE(rows->flags(rows->index(1, 0)) & Qt::ItemIsEditable) << "a listed file is not renamed in place";

    // A row counts as highlighted when its size cell has any background value.
    auto highlighted = [&](int row) {
        return rows->data(rows->index(row, CFileViewer::ColumnSize), Qt::BackgroundRole).isValid();
    };
    // Setting row 1 after row 0 shows that only one row is highlighted at a time.
    viewer->SetDropHighlight(0);
    viewer->SetDropHighlight(1);
    EXPECT_FALSE(highlighted(0)) << "the earlier row loses its highlight";
    EXPECT_TRUE(highlighted(1));
    // Refresh builds a new listing, which drops the highlight and resets the stored row to -1.
    viewer->Refresh();
    EXPECT_FALSE(highlighted(1)) << "a new listing starts with no highlight";
    EXPECT_EQ(viewer->GetDropHighlight(), -1);
}

TEST_F(FileViewerTest, TheViewMenuOffersTheFourViews)
{
    // A new viewer starts in List, so List is the only item checked in the menu.
    EXPECT_EQ(viewer->GetViewStyle(), CMultiModeListView::ViewMode::List);
    std::unique_ptr<QMenu> menu = viewer->BuildViewMenu();
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts.append(action->text());
        EXPECT_EQ(action->isChecked(), action->text() == QLatin1String("List")) << action->text().toStdString();
    }
    EXPECT_EQ(texts, (QStringList{"Details", "Large Icons", "Small Icons", "List"}));
    // The menu items are in the order Details, Large Icons, Small Icons, List. Triggering index 0
    // and index 2 therefore chooses Details and Small Icons.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(viewer->GetViewStyle(), CMultiModeListView::ViewMode::Details);
    menu->actions().at(2)->trigger();
    EXPECT_EQ(viewer->GetViewStyle(), CMultiModeListView::ViewMode::SmallIcons);
}

TEST_F(FileViewerTest, ADragCarriesTheFileViewerBlockAndAPendingSourceForANewFile)
{
    viewer->ShowDirectory(Media().directory, {"avi", "wav"});
    // -1 marks "not found". The movie is searched for by path because the order of the media
    // directory is not assumed.
    int movieRow = -1;
    for (int row = 0; row < viewer->RowCount(); ++row) {
        if (viewer->GetFilePath(row) == Media().movie)
            movieRow = row;
    }
    ASSERT_GE(movieRow, 0);

    std::unique_ptr<QMimeData> data = viewer->PrepareDrag(movieRow);
    ASSERT_TRUE(data);
    CDragBlock block;
    ASSERT_TRUE(CDragBlock::FromMimeData(data.get(), block));
    EXPECT_EQ(block.m_nKind, CDragBlock::kFileViewerBlock);
    EXPECT_EQ(block.m_paths, QStringList{Media().movie});
    const QByteArray bytes = data->data(CDragBlock::MimeType());
    // For example, a path of 30 UTF-8 bytes makes 39 bytes of block data.
    EXPECT_EQ(bytes.size(), Media().movie.toUtf8().size() + 9) << "1, n, the path and its NUL";
    // The movie is not in the collection yet, so the drag makes a pending source for it.
    ASSERT_TRUE(CDraggedItems::Instance().GetPendingDragSource());
    EXPECT_EQ(CDraggedItems::Instance().GetPendingDragSource()->m_strPath, Media().movie);
    EXPECT_EQ(CDraggedItems::Instance().Count(), 2) << "video and sound";
    EXPECT_TRUE(doc->m_sources.empty()) << "the drag adds nothing to the collection";

    // A file of the collection travels as it is: no pending source is made.
    CDraggedItems::Instance().DestroyPendingDragSource();
    // Once the movie is a source of the collection, the drag carries that source and makes no
    // pending one.
    AddSource(Media().movie, CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 1000.0);
    ASSERT_TRUE(viewer->PrepareDrag(movieRow));
    EXPECT_EQ(CDraggedItems::Instance().GetPendingDragSource(), nullptr);

    // Rows -1 and RowCount are both out of range, and each gives no drag data.
    EXPECT_FALSE(viewer->PrepareDrag(-1));
    EXPECT_FALSE(viewer->PrepareDrag(viewer->RowCount()));
}

TEST_F(FileViewerTest, AFileThatIsNoSourceIsNotDragged)
{
    Write(QStringLiteral("notes.txt"));
    // The "*" filter lists the .txt file, so the refusal comes from the file not being a source,
    // not from the listing.
    viewer->ShowDirectory(Dir(), {"*"});
    ASSERT_EQ(viewer->RowCount(), 1);
    EXPECT_FALSE(viewer->PrepareDrag(0));
    // The refusal is silent: no message is shown.
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(FileViewerTest, ANewViewerDropsAPendingSourceOfAnEarlierDrag)
{
    viewer->ShowDirectory(Media().directory, {"avi"});
    // Only the movie's row is dragged, which leaves one pending source in the shared instance.
    for (int row = 0; row < viewer->RowCount(); ++row)
        if (viewer->GetFilePath(row) == Media().movie)
            ASSERT_TRUE(viewer->PrepareDrag(row));
    ASSERT_TRUE(CDraggedItems::Instance().GetPendingDragSource());
    // Building any viewer clears a pending source left over from an earlier drag.
    CFileViewer another(doc.get());
    EXPECT_EQ(CDraggedItems::Instance().GetPendingDragSource(), nullptr);
}

TEST_F(FileViewerTest, ADoubleClickAndThePointerTellTheFilesPath)
{
    Write(QStringLiteral("a.avi"));
    Write(QStringLiteral("b.avi"));
    viewer->ShowDirectory(Dir(), {"avi"});
    // The viewer is shown and events are processed so the view is laid out and RowRect has real
    // geometry.
    viewer->show();
    QApplication::processEvents();
    QSignalSpy activated(viewer.get(), &CFileViewer::fileActivated);
    QSignalSpy pointed(viewer.get(), &CFileViewer::infoPathChanged);
    QWidget* viewport = viewer->CurrentView()->viewport();
    // Row 1 is b.avi, and its centre is the point used for both hovering and clicking.
    const QPoint onB = viewer->RowRect(1).center();

    QMouseEvent move(QEvent::MouseMove, onB, viewport->mapToGlobal(onB), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    ASSERT_EQ(pointed.count(), 1);
    EXPECT_EQ(pointed.last().at(0).toString(), Dir() + QStringLiteral("/b.avi"));
    // A point two pixels above the bottom of the 300-pixel viewport lies below the two rows, so no
    // file is under it.
    const QPoint below(5, viewport->height() - 2);
    QMouseEvent away(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &away);
    ASSERT_EQ(pointed.count(), 2);
    EXPECT_TRUE(pointed.last().at(0).toString().isEmpty()) << "over no file the label empties";

    // As the window system delivers a double click: press, release, press, double click, release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The button stays down for the presses and the double click and is up for each release.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent click(type, onB, viewport->mapToGlobal(onB), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &click);
    }
    // The whole sequence gives one activation, so the first press and release alone do not
    // activate the file.
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.last().at(0).toString(), Dir() + QStringLiteral("/b.avi"));
}
