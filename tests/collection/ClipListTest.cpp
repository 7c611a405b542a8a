// The clip list offscreen: its columns and row texts, sorting by header clicks and "Arrange",
// column and view commands with their prompts, the context menu's rules, deleting a source safely,
// selecting a source's clips, and drags out of and drops onto the list.
#include "tests/collection/CollectionFixture.h"

#include "collection/ClipList.h"
#include "collection/ClipListBase.h"
#include "model/commands/CommandIds.h"
#include "model/sources/DragBlock.h"
#include "model/sources/SourceAdding.h"
#include "model/sources/SourceListOrder.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTreeView>

#include <climits>

namespace {

using namespace CollectionTest;

class ClipListTest : public CollectionFixture
{
protected:
    // Refill requests made to the fixture's pane go to this list's FillList, so commands that
    // change the document refill the list under test.
    void SetUp() override
    {
        CollectionFixture::SetUp();
        list = std::make_unique<CClipList>(doc.get());
        list->resize(600, 300);
        pane.onRefill = [this] { list->FillList(); };
    }
    void TearDown() override
    {
        // The hook is dropped before the list is freed, so a refill after this point cannot reach
        // the freed list.
        pane.onRefill = nullptr;
        list.reset();
        CollectionFixture::TearDown();
    }
    std::vector<QString> Column(int column) const
    {
        std::vector<QString> texts;
        for (int row = 0; row < list->RowCount(); ++row)
            texts.push_back(list->GetCellText(row, column));
        return texts;
    }
    // A click on a header section, as the mouse gives it.
    void ClickHeader(int column)
    {
        // Header clicks need the details view shown, since only that view has a header whose
        // sections are laid out.
        list->SetViewStyle(CMultiModeListView::ViewMode::Details);
        list->show();
        QHeaderView* header = list->Header();
        // The press and release land in the middle of the section, in the coordinates of the
        // header's viewport.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // Both events go to the viewport, where QHeaderView takes mouse input. It needs the press
        // and the release at the same point to count a click.
        QApplication::sendEvent(header->viewport(), &press);
        QApplication::sendEvent(header->viewport(), &release);
    }
    QAction* FindAction(QMenu& menu, quint32 id)
    {
        for (QAction* action : menu.findChildren<QAction*>()) {
            // Actions that own a submenu carry no command and are skipped. findChildren also
            // searches nested menus, so the Arrange items are found too.
            if (action->data().toUInt() == id && !action->menu())
                return action;
        }
        return nullptr;
    }
    // A drop on the list's current view at a row's centre (or a point), after its enter.
    bool DropOnList(const QMimeData& data, QPoint point)
    {
        // The events go to the viewport of whichever view is current, details or icons.
        QWidget* viewport = list->CurrentView()->viewport();
        // The enter is sent first, as in a real drag, so whatever it sets up is in place when the
        // drop arrives.
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    std::unique_ptr<CClipList> list;
};

TEST_F(ClipListTest, ColumnsAndRowTextsComeFromTheDocument)
{
    // There are seven columns, and none starts sorted.
    EXPECT_EQ(list->GetColumnCount(), 7);
    const QStringList titles = {QStringLiteral("File name"), QStringLiteral("File path"), QStringLiteral("Duration"),
                                QStringLiteral("Usage"),     QStringLiteral("File size"), QStringLiteral("Modified"),
                                QStringLiteral("Type")};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(list->GetColumnTitle(column), titles[column]);
        // Each column starts as wide as its title's text plus the padding.
        EXPECT_EQ(list->GetColumnWidth(column), list->TextWidth(titles[column]) + CClipList::kColumnPadding);
        EXPECT_EQ(list->GetSortState(column), CClipList::kSortNone);
    }
    CSrc* movie = AddSourceFile(*doc, Media().movie);
    ASSERT_TRUE(movie);
    movie->m_nUseCount = 3;
    const QString longName = QString(100, u'n') + QStringLiteral(".png");
    CSrc* picture = AddSource(QStringLiteral("/pics/") + longName, CSrc::kVideo, 0.0);
    picture->m_nSize = 2048;
    // The rows follow the document's order of sources: the movie first, then the picture.
    list->FillList();
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->GetSourceOfRow(0), movie);
    EXPECT_EQ(list->GetCellText(0, 0), QStringLiteral("movie.avi"));
    EXPECT_EQ(list->GetCellText(0, 1), Media().movie);
    EXPECT_EQ(list->GetCellText(0, 2), movie->GetDurationText());
    EXPECT_EQ(list->GetCellText(0, 3), QStringLiteral("3"));
    EXPECT_EQ(list->GetCellText(0, 4), movie->GetSizeText());
    EXPECT_EQ(list->GetCellText(0, 5), movie->m_strModified);
    EXPECT_EQ(list->GetCellText(0, 6), QStringLiteral("Video Clip"));
    // 2048 bytes are shown as 2 Kb.
    EXPECT_EQ(list->GetCellText(1, 4), QStringLiteral("2 Kb"));
    // This row's type is its extension followed by "file".
    EXPECT_EQ(list->GetCellText(1, 6), QStringLiteral("png file"));
    // The tip of every cell is the row's name, cut to 79 characters.
    const QString tip = list->Model()->item(1, 3)->toolTip();
    EXPECT_EQ(tip, longName.left(79));
    // A row whose source has gone gives no source.
    doc->m_sources.pop_back();
    EXPECT_EQ(list->GetSourceOfRow(1), nullptr);
}

TEST_F(ClipListTest, TheListIsPaintedInItsOwnColour)
{
    CClipListBase base(doc.get());
    base.resize(300, 200);
    const QImage image = base.grab().toImage();
    // The middle pixel of a grab shows the base's fill, the same colour the list reports.
    EXPECT_EQ(QColor(image.pixel(150, 150)), QColor(200, 200, 255));
    EXPECT_EQ(base.List()->GetBackgroundColour(), QColor(200, 200, 255));
}

TEST_F(ClipListTest, HeaderClicksSortAndFlipAndAnotherColumnClearsTheFirst)
{
    CSrc* a = AddSource(QStringLiteral("/c/a.avi"), CSrc::kMovie | CSrc::kVideo, 2.9);
    // With one row, sorting would change nothing, so the click leaves no state and no arrow.
    list->FillList();
    ClickHeader(CSourceListOrder::kDuration);
    EXPECT_EQ(list->GetSortState(CSourceListOrder::kDuration), CClipList::kSortNone); // one row: no sort
    EXPECT_FALSE(list->Header()->isSortIndicatorShown());

    CSrc* b = AddSource(QStringLiteral("/c/b.avi"), CSrc::kMovie | CSrc::kVideo, 2.4);
    CSrc* c = AddSource(QStringLiteral("/c/c.avi"), CSrc::kMovie | CSrc::kVideo, 5000.0);
    CSrc* d = AddSource(QStringLiteral("/c/d.avi"), CSrc::kMovie | CSrc::kVideo, 1.0);
    list->FillList();
    const struct
    {
        int state;
        std::vector<CSrc*> order;
    } clicks[] = {
        // 2.4 ms and 2.9 ms are equal by duration and keep their order.
        {CClipList::kSortAscending, {d, a, b, c}},
        {CClipList::kSortDescending, {c, a, b, d}},
        {CClipList::kSortAscending, {d, a, b, c}},
    };
    for (const auto& click : clicks) {
        // Each click on the same column moves its state on: ascending, then descending, then
        // ascending again.
        ClickHeader(CSourceListOrder::kDuration);
        EXPECT_EQ(list->GetSortState(CSourceListOrder::kDuration), click.state);
        std::vector<CSrc*> order;
        for (int row = 0; row < list->RowCount(); ++row)
            order.push_back(list->GetSourceOfRow(row));
        EXPECT_EQ(order, click.order);
        EXPECT_TRUE(list->Header()->isSortIndicatorShown());
        // The header's arrow follows the sorted column.
        EXPECT_EQ(list->Header()->sortIndicatorSection(), int(CSourceListOrder::kDuration));
    }
    // A click on another column clears the first column's state, so only one arrow is ever shown.
    ClickHeader(CSourceListOrder::kName);
    EXPECT_EQ(list->GetSortState(CSourceListOrder::kDuration), CClipList::kSortNone);
    EXPECT_EQ(list->GetSortState(CSourceListOrder::kName), CClipList::kSortAscending);
    EXPECT_EQ(list->Header()->sortIndicatorSection(), int(CSourceListOrder::kName));

    // A refill brings the document's order back and leaves the state.
    list->FillList();
    EXPECT_EQ(list->GetSourceOfRow(0), a);
    EXPECT_EQ(list->GetSortState(CSourceListOrder::kName), CClipList::kSortAscending);

    // "Arrange" sorts ascending whatever the state was.
    ASSERT_TRUE(list->OnCommand(Cmd::ClipListSortFirst + CSourceListOrder::kName));
    EXPECT_EQ(Column(0), (std::vector<QString>{"a.avi", "b.avi", "c.avi", "d.avi"}));
    // A second Arrange by name still leaves the state ascending; it does not flip it.
    ASSERT_TRUE(list->OnCommand(Cmd::ClipListSortFirst + CSourceListOrder::kName));
    EXPECT_EQ(list->GetSortState(CSourceListOrder::kName), CClipList::kSortAscending);
}

TEST_F(ClipListTest, EveryColumnSortsWithoutOverflowOrReadingPastShortTexts)
{
    CSrc* big = AddSource(QStringLiteral("/z/big.wav"), CSrc::kMovie | CSrc::kAudio, 1e300);
    CSrc* low = AddSource(QStringLiteral("/a/low.AVI"), CSrc::kMovie | CSrc::kVideo, -5.0);
    CSrc* mid = AddSource(QStringLiteral("/m/mid.bmp"), CSrc::kVideo, 10.0);
    // Usage counts at both ends of the int range are compared without subtracting.
    big->m_nUseCount = INT_MAX;
    low->m_nUseCount = INT_MIN + 1; // a - b of these overflows
    mid->m_nUseCount = 0;
    big->m_nSize = 0xFFFFFFFFu;
    low->m_nSize = 0;
    mid->m_nSize = 7;
    big->m_strModified = QStringLiteral("31/12/2020 23:59:59");
    // "1/" is too short for a full date, yet it still gets a place in the order: first.
    low->m_strModified = QStringLiteral("1/");     // a short, damaged text
    mid->m_strModified = QStringLiteral("01/01/2021 00:00:00");
    const struct
    {
        int column;
        std::vector<CSrc*> ascending;
    } cases[] = {
        {CSourceListOrder::kName, {big, low, mid}},
        {CSourceListOrder::kPath, {low, mid, big}},
        {CSourceListOrder::kDuration, {low, mid, big}},
        {CSourceListOrder::kUsage, {low, mid, big}},
        {CSourceListOrder::kSize, {low, mid, big}},
        {CSourceListOrder::kModified, {low, big, mid}},
        {CSourceListOrder::kType, {low, mid, big}}, // "AVI" < "bmp" < "wav"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        std::vector<CSrc*> sources{mid, big, low};
        // Sorting descending must give the exact reverse of ascending for every column.
        CSourceListOrder::Sort(sources, c.column, true);
        EXPECT_EQ(sources, c.ascending);
        CSourceListOrder::Sort(sources, c.column, false);
        EXPECT_EQ(sources, std::vector<CSrc*>(c.ascending.rbegin(), c.ascending.rend()));
        // Sort keys come in pairs from 1051. For column 2, ascending is 1055 and descending 1056.
        EXPECT_EQ(CSourceListOrder::SortKey(c.column, true), 1051 + 2 * c.column);
        EXPECT_EQ(CSourceListOrder::SortKey(c.column, false), 1052 + 2 * c.column);
    }
    // The same key is an equivalence: durations 0.2, 0.9, 1.1 are not chained into one.
    CSrc x(QStringLiteral("/x"), QStringLiteral("x"));
    CSrc y(QStringLiteral("/y"), QStringLiteral("y"));
    CSrc z(QStringLiteral("/z"), QStringLiteral("z"));
    x.m_dDuration = 0.2;
    y.m_dDuration = 0.9;
    z.m_dDuration = 1.1;
    // 0.2 and 0.9 compare equal, but 0.9 and 1.1 do not, and neither do 0.2 and 1.1. So the
    // equality does not chain from one value to the next.
    EXPECT_EQ(CSourceListOrder::Compare(CSourceListOrder::kDuration, x, y), 0);
    EXPECT_LT(CSourceListOrder::Compare(CSourceListOrder::kDuration, y, z), 0);
    EXPECT_LT(CSourceListOrder::Compare(CSourceListOrder::kDuration, x, z), 0);
}

TEST_F(ClipListTest, ColumnAndViewCommandsWithTheirPrompts)
{
    const quint32 pathColumn = Cmd::ClipListColumnFirst + CSourceListOrder::kPath;
    EXPECT_FALSE(list->IsCommandEnabled(Cmd::ClipListColumnFirst)); // column 0 stays
    EXPECT_TRUE(list->IsCommandChecked(Cmd::ClipListColumnFirst));
    // The prompt says Hide while the column is shown, and Show once it is hidden.
    EXPECT_EQ(list->GetStatusPrompt(pathColumn), QStringLiteral("Hide File path columnn"));
    ASSERT_TRUE(list->OnCommand(pathColumn));
    EXPECT_FALSE(list->IsColumnVisible(CSourceListOrder::kPath));
    EXPECT_FALSE(list->IsCommandChecked(pathColumn));
    EXPECT_EQ(list->GetStatusPrompt(pathColumn), QStringLiteral("Show File path columnn"));
    ASSERT_TRUE(list->OnCommand(pathColumn));
    // Shown again, the column comes back at its title width plus padding.
    EXPECT_EQ(list->GetColumnWidth(CSourceListOrder::kPath),
              list->TextWidth(QStringLiteral("File path")) + CClipList::kColumnPadding);

    // Column 0 dragged to nothing comes back at its width.
    const int width0 = list->GetColumnWidth(0);
    // A header drag to zero width on column 0 is undone at once.
    list->Header()->resizeSection(0, 0);
    EXPECT_EQ(list->GetColumnWidth(0), width0);

    const struct
    {
        quint32 id;
        CMultiModeListView::ViewMode mode;
        const char* prompt;
    } views[] = {
        {Cmd::ClipListDetails, CMultiModeListView::ViewMode::Details, "Dysplays information about each item in the window"},
        {Cmd::ClipListSmallIcons, CMultiModeListView::ViewMode::SmallIcons, "Dysplays items by using small icons"},
        {Cmd::ClipListList, CMultiModeListView::ViewMode::List, "Dysplays items in a list"},
        {Cmd::ClipListLargeIcons, CMultiModeListView::ViewMode::LargeIcons, "Dysplays items by using large icons"},
    };
    for (const auto& v : views) {
        ASSERT_TRUE(list->OnCommand(v.id));
        EXPECT_EQ(list->GetViewStyle(), v.mode);
        EXPECT_TRUE(list->IsCommandChecked(v.id));
        EXPECT_EQ(list->GetStatusPrompt(v.id), QLatin1String(v.prompt));
        const bool details = v.mode == CMultiModeListView::ViewMode::Details;
        // Only the details mode uses the tree view. The three icon and list modes share the list
        // view.
        EXPECT_EQ(list->CurrentView(), details ? static_cast<QAbstractItemView*>(list->DetailsView())
                                               : static_cast<QAbstractItemView*>(list->IconView()));
    }
    // ClipListSortFirst + 2 is the Duration column, so the prompt names Duration.
    EXPECT_EQ(list->GetStatusPrompt(Cmd::ClipListSortFirst + 2), QStringLiteral("Sort items by Duration"));
    // A command that has no prompt of its own gives "Ready".
    EXPECT_EQ(list->GetStatusPrompt(Cmd::ClipListNoAction), QStringLiteral("Ready"));
}

TEST_F(ClipListTest, TheItemMenuFollowsTheListAndTheProject)
{
    // With an empty list, Delete and Select in project are disabled, Properties stays enabled, and
    // large icons is the starting view.
    std::unique_ptr<QMenu> empty = list->BuildItemMenu();
    ASSERT_TRUE(FindAction(*empty, Cmd::SourceDelete));
    EXPECT_FALSE(FindAction(*empty, Cmd::SourceDelete)->isEnabled());
    EXPECT_FALSE(FindAction(*empty, Cmd::SourceSelectInProject)->isEnabled());
    EXPECT_TRUE(FindAction(*empty, Cmd::SourceProperties)->isEnabled());
    EXPECT_TRUE(FindAction(*empty, Cmd::ClipListLargeIcons)->isChecked());
    QMenu* arrange = nullptr;
    // The Arrange submenu is the only action with a menu.
    for (QAction* action : empty->actions())
        if (action->menu())
            arrange = action->menu();
    ASSERT_TRUE(arrange);
    // Arrange is disabled while there are no rows.
    EXPECT_FALSE(arrange->isEnabled());
    EXPECT_EQ(arrange->actions().size(), 7);
    // The Arrange items follow the column order, so the third is Duration.
    EXPECT_EQ(arrange->actions()[2]->text(), QStringLiteral("by Duration"));

    CSrc* source = AddSource(QStringLiteral("/s.avi"), CSrc::kMovie | CSrc::kVideo, 100.0);
    list->FillList();
    list->SetCurrentRow(0);
    list->OnCommand(Cmd::ClipListColumnFirst + CSourceListOrder::kUsage); // hidden
    std::unique_ptr<QMenu> menu = list->BuildItemMenu();
    EXPECT_TRUE(FindAction(*menu, Cmd::SourceDelete)->isEnabled());
    EXPECT_FALSE(FindAction(*menu, Cmd::SourceSelectInProject)->isEnabled()); // the project holds no clip
    // Sorting by a hidden column is disabled in the menu, while visible columns can still be
    // chosen.
    EXPECT_FALSE(FindAction(*menu, Cmd::ClipListSortFirst + CSourceListOrder::kUsage)->isEnabled());
    EXPECT_TRUE(FindAction(*menu, Cmd::ClipListSortFirst + CSourceListOrder::kName)->isEnabled());
    AddClip(kVideo1, 0.0, 100.0, source);
    // Once the project holds a clip of the source, Select in project becomes enabled. The state is
    // read from the document when asked, not from the menu built earlier.
    EXPECT_TRUE(list->IsCommandEnabled(Cmd::SourceSelectInProject));

    // The header menu: every column, the first checked and greyed.
    std::unique_ptr<QMenu> columns = list->BuildColumnMenu();
    // The header menu has one checkable action for each column, in column order.
    ASSERT_EQ(columns->actions().size(), 7);
    EXPECT_TRUE(columns->actions()[0]->isChecked());
    EXPECT_FALSE(columns->actions()[0]->isEnabled());
    EXPECT_FALSE(columns->actions()[CSourceListOrder::kUsage]->isChecked());
    EXPECT_TRUE(columns->actions()[CSourceListOrder::kPath]->isChecked());
}

TEST_F(ClipListTest, DeletingASourceInUseRemovesItsClipsAndEveryWayBack)
{
    CSrc* used = AddSource(QStringLiteral("/clips/used.avi"), CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 4000.0);
    CSrc* other = AddSource(QStringLiteral("/clips/other.wav"), CSrc::kMovie | CSrc::kAudio, 4000.0);
    // The frame's frame-image list holds the source too, so deleting it must clear that list as
    // well.
    frame.AddFrameImageSource(*used);
    CFilm* video = AddClip(kVideo1, 0.0, 1000.0, used, 0x10002);
    CFilm* sound = AddClip(kAudio1, 2000.0, 1000.0, used, 0x10004);
    CFilm* partner = AddClip(kAudio2, 0.0, 1000.0, other, 0x10004);
    // The link from the video clip to the other source's clip must be removed when the video clip
    // goes.
    video->LinkWith(partner);
    (void)sound;
    doc->PushUndo(1); // a snapshot holding both clips of the source
    doc->m_state.AppendToClipboard(std::make_unique<CFilm>(*video));
    int replaced = 0;
    // stateReplaced is counted to show that the whole delete replaces the state exactly once.
    QObject::connect(doc.get(), &CStrovanderDoc::stateReplaced, [&replaced] { ++replaced; });
    list->FillList();
    // A click on column 0 sorts it ascending, so the state can be checked after deletes.
    list->OnColumnClick(0);
    list->SetCurrentRow(list->RowOfSource(used));

    // The answer is queued before the command, which asks the question and reads this answer.
    ui.QueueAnswer(MsgAnswer::No);
    ASSERT_TRUE(list->OnCommand(Cmd::SourceDelete));
    EXPECT_EQ(doc->m_sources.size(), 2u); // No: nothing happens
    EXPECT_EQ(AllClips().size(), 3u);

    ui.Clear();
    ui.QueueAnswer(MsgAnswer::Yes);
    ASSERT_TRUE(list->OnCommand(Cmd::SourceDelete));
    const auto question = ui.Messages();
    ASSERT_EQ(question.size(), 1u);
    // A source in use gets the longer question, naming the file and its folder.
    EXPECT_EQ(question[0].text, QStringLiteral("Deleting of the this file: used.avi\n in folder:/clips\n"
                                               "changes current project.\nDelete file ?"));
    EXPECT_EQ(question[0].caption, QStringLiteral("Delete File From Clip Collection"));
    EXPECT_EQ(question[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(question[0].icon, MsgIcon::Question);
    ASSERT_EQ(doc->m_sources.size(), 1u);
    EXPECT_EQ(doc->m_sources[0].get(), other);
    // Both clips of the source are gone, the partner is unlinked, and the clipboard copy, the undo
    // history and the frame-image entry are all cleared.
    EXPECT_EQ(AllClips(), std::vector<CFilm*>{partner});
    EXPECT_TRUE(partner->GetLinks().empty());
    EXPECT_TRUE(doc->m_state.GetClipboard().empty());
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_TRUE(frame.frameImages.empty());
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->GetSortState(0), CClipList::kSortAscending); // one row left: the state stays

    // The last row goes: the arrows go with it.
    ui.QueueAnswer(MsgAnswer::Yes);
    list->SetCurrentRow(0);
    ASSERT_TRUE(list->OnCommand(Cmd::SourceDelete));
    EXPECT_EQ(list->RowCount(), 0);
    // With no rows left, the sort state and the header arrow are cleared.
    EXPECT_EQ(list->GetSortState(0), CClipList::kSortNone);
    EXPECT_FALSE(list->Header()->isSortIndicatorShown());
    EXPECT_TRUE(AllClips().empty());
}

TEST_F(ClipListTest, DeletingAnUnusedSourceClearsUndoOnlyWhenASnapshotHoldsIt)
{
    CSrc* once = AddSource(QStringLiteral("/clips/once.avi"), CSrc::kMovie | CSrc::kVideo, 4000.0);
    CSrc* never = AddSource(QStringLiteral("/clips/never.avi"), CSrc::kMovie | CSrc::kVideo, 4000.0);
    CFilm* clip = AddClip(kVideo1, 0.0, 1000.0, once, 0x10002);
    doc->PushUndo(4); // a clip of "once" lives on in this snapshot
    Track(kVideo1)->DeleteClip(clip);
    // A use count of 0 makes the source count as unused, although a snapshot still holds its clip.
    once->m_nUseCount = 0;
    list->FillList();

    ui.QueueAnswer(MsgAnswer::Yes);
    list->SetCurrentRow(list->RowOfSource(never));
    ASSERT_TRUE(list->OnCommand(Cmd::SourceDelete));
    // An unused source gets the shorter question.
    EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("Delete file: never.avi in folder:\n/clips ?"));
    EXPECT_TRUE(doc->CanUndo()); // nothing of it in the history

    ui.QueueAnswer(MsgAnswer::Yes);
    list->SetCurrentRow(list->RowOfSource(once));
    ASSERT_TRUE(list->OnCommand(Cmd::SourceDelete));
    EXPECT_TRUE(doc->m_sources.empty());
    EXPECT_FALSE(doc->CanUndo()); // undo cannot bring back a clip of a freed source
    // With no undo history, Undo does nothing and reports false.
    EXPECT_FALSE(doc->Undo());

    // A live source stays, though Delete is enabled; no question is asked.
    CSrc* live = AddSource(QStringLiteral("/live"), CSrc::kLive | CSrc::kVideo, 0.0);
    list->FillList();
    list->SetCurrentRow(0);
    ui.Clear();
    EXPECT_TRUE(list->IsCommandEnabled(Cmd::SourceDelete));
    // The command still runs, but it leaves the live source in place and shows no message.
    list->OnCommand(Cmd::SourceDelete);
    EXPECT_EQ(doc->FindSource(live->m_strPath), live);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ClipListTest, SelectInProjectAndPropertiesUseTheFocusedRow)
{
    CSrc* a = AddSource(QStringLiteral("/a.avi"), CSrc::kMovie | CSrc::kVideo, 4000.0);
    CSrc* b = AddSource(QStringLiteral("/b.avi"), CSrc::kMovie | CSrc::kVideo, 4000.0);
    CFilm* ofA = AddClip(kVideo1, 0.0, 1000.0, a, 0x10002);
    CFilm* ofB = AddClip(kVideo2, 0.0, 1000.0, b, 0x10002);
    ofB->m_bSelected = true;
    list->FillList();
    CSrc* shown = nullptr;
    // The handler records which source Properties is asked for.
    list->SetPropertiesHandler([&shown](CSrc& source) { shown = &source; });
    list->OnCommand(Cmd::SourceProperties);
    EXPECT_EQ(shown, nullptr); // no focused row

    list->SetCurrentRow(0);
    // Select in project selects the clips of the focused row's source and clears the selection of
    // every other clip.
    ASSERT_TRUE(list->OnCommand(Cmd::SourceSelectInProject));
    EXPECT_TRUE(ofA->m_bSelected);
    EXPECT_FALSE(ofB->m_bSelected);
    list->OnCommand(Cmd::SourceProperties);
    EXPECT_EQ(shown, a);
}

TEST_F(ClipListTest, ADragCarriesTheRowsPathUnderTheOwnMimeType)
{
    CSrc* source = AddSource(QStringLiteral("/clips/take.avi"), CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 4000.0);
    list->FillList();
    list->SetCurrentRow(0);
    // Row 0 is current, so the drag carries that row's source path.
    std::unique_ptr<QMimeData> data = list->PrepareDrag(0);
    ASSERT_TRUE(data);
    // The only format offered is the editor's own MIME type, so other programs see no text or file
    // URL.
    EXPECT_EQ(data->formats(), QStringList{CDragBlock::MimeType()});
    EXPECT_EQ(data->data(CDragBlock::MimeType()), CDragBlock::BuildClipListBlock({source->m_strPath}));
    EXPECT_TRUE(list->GetDragNotes().fromList);
    EXPECT_EQ(list->GetDragNotes().firstDraggedRow, 0);
    // The dragged-items registry holds two entries for this one row.
    EXPECT_EQ(CDraggedItems::Instance().Count(), 2);

    list->ResetDragNotes();
    g_nMovieFrameWidth = 720;
    g_nMovieFrameHeight = 576;
    AddClip(kVideo2, 0.0, 1000.0, source, 0x10002);
    // With a clip of the source on a track and the global frame size set to 720 x 576, the drag is
    // refused. A message is shown and the drag notes stay cleared.
    EXPECT_FALSE(list->PrepareDrag(0));
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral("Can't add clip. Incorrect video frame size!")});
    EXPECT_FALSE(list->GetDragNotes().fromList);
}

TEST_F(ClipListTest, DropsOnTheListAddFilesAndRefuseItsOwnRowsAndForeignData)
{
    AddSourceFile(*doc, Media().png);
    list->FillList();
    list->SetViewStyle(CMultiModeListView::ViewMode::Details);
    list->show();
    // The point is five pixels up from row 0's centre, still within the row.
    const QPoint onRow0 = list->RowRect(0).center() - QPoint(0, 5);

    // A file from the file viewer, with the pending source its drag made.
    CDraggedItems& items = CDraggedItems::Instance();
    // The file viewer's drag has already made a pending source, and the drop takes it into the
    // document.
    ASSERT_TRUE(items.PrepareFileViewerDrag(*doc, Media().sound));
    std::unique_ptr<QMimeData> viewer(CDragBlock::MakeMimeData(CDragBlock::BuildFileViewerBlock(Media().sound)));
    EXPECT_TRUE(DropOnList(*viewer, onRow0));
    EXPECT_TRUE(doc->FindSource(Media().sound));
    EXPECT_EQ(list->RowCount(), 2);
    // Once the drop is taken, the pending source no longer belongs to the dragged items.
    EXPECT_EQ(items.GetPendingDragSource(), nullptr);
    EXPECT_TRUE(ui.Messages().empty());

    // Text from another program: not taken, nothing said.
    QMimeData text;
    text.setText(Media().movie);
    EXPECT_FALSE(DropOnList(text, onRow0));
    EXPECT_EQ(doc->FindSource(Media().movie), nullptr);
    EXPECT_TRUE(ui.Messages().empty());

    // The list's own row dropped on itself, and elsewhere on the list.
    std::unique_ptr<QMimeData> own = list->PrepareDrag(0);
    ASSERT_TRUE(own);
    EXPECT_FALSE(DropOnList(*own, onRow0));
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral("An item can't be dropped onto itself")});
    ui.Clear();
    // A new drag is prepared for the second drop, this time over row 1.
    own = list->PrepareDrag(0);
    EXPECT_FALSE(DropOnList(*own, list->RowRect(1).center()));
    EXPECT_EQ(MessageTexts(), std::vector<QString>{QStringLiteral("List -- Source control not defined")});
    // -1: no row stays highlighted after a refused drop.
    EXPECT_EQ(list->GetDropHighlight(), -1);
    // Neither refused drop added or moved a source.
    EXPECT_EQ(doc->m_sources.size(), 2u);
}

TEST_F(ClipListTest, TheDropRowOfAPointBetweenAndBeyondTheRows)
{
    EXPECT_EQ(list->DropRowAt(QPoint(5, 5)), 0); // an empty list
    AddSource(QStringLiteral("/a.avi"), CSrc::kMovie | CSrc::kVideo, 1.0);
    AddSource(QStringLiteral("/b.avi"), CSrc::kMovie | CSrc::kVideo, 1.0);
    list->FillList();
    list->SetViewStyle(CMultiModeListView::ViewMode::Details);
    list->show();
    const QRect row1 = list->RowRect(1);
    EXPECT_EQ(list->DropRowAt(list->RowRect(0).center()), 0);
    // A point inside a row drops at that row's index.
    EXPECT_EQ(list->DropRowAt(row1.center()), 1);
    EXPECT_EQ(list->DropRowAt(QPoint(row1.center().x(), row1.bottom() + 40)), 2); // past the last row
}

} // namespace
