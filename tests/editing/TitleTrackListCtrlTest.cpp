// The title-track list on the offscreen platform: its rows, selection by click and keys, reordering
// by dragging a row (and nothing when the drag ends outside the list), renaming in place, and the
// keys and context menu that go to the dialog.
#include "editing/TitleTrackListCtrl.h"
#include "editing/TitleTrackSettingsDlg.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a record that differs from the others only in kind, name, width and height; the 1.0 after
// the size is what the info column later shows as "max speed =  1.00".
std::unique_ptr<CTitleTrackInfo> Record(const char* name, quint32 kind, int width, int height)
{
    return std::make_unique<CTitleTrackInfo>(kind, nullptr, QString::fromLatin1(name), 0, 0, 0, 0, width, height,
                                             1.0, 0.0, 0.0);
}

class TitleTrackListCtrlTest : public ::testing::Test
{
protected:
    // The list is sized 300 by 200 so the viewport has empty space below the third row, which the
    // clicks and drags near the bottom edge rely on; it is shown and exposed before any test so
    // that visualItemRect returns real geometry.
    void SetUp() override
    {
        records.push_back(Record("First", CTitleTrackInfo::kMovingTitle, 500, 100));
        records.push_back(Record("Second", CTitleTrackInfo::kSlideShow, 200, 100));
        records.push_back(Record("Third", CTitleTrackInfo::kSlideShow, 80, 80));
        list.resize(300, 200);
        // Fill takes the direction names so that a moving title's info text can name its
        // direction, as "'To Left'" does for the first record.
        list.Fill(records, CTitleTrackSettingsDlg::DirectionNames());
        // Row 0 starts selected, which the first test checks and the key cases start from.
        list.SelectRow(0);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // Gives a viewport point 20 pixels in from the row's left edge and dy pixels below its top, so
    // small values of dy stay inside the row.
    QPoint RowPoint(int row, int dy = 2) const
    {
        const QRect rect = list.visualItemRect(list.topLevelItem(row));
        return QPoint(rect.left() + 20, rect.top() + dy);
    }
    // The event goes straight to the viewport, where the item view takes mouse input, and its
    // global position is mapped from the same point so both coordinates agree.
    void Send(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, point, list.viewport()->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &event);
    }
    // A row drag from one viewport point to another, released there.
    void Drag(QPoint from, QPoint to)
    {
        // The first move goes one pixel past the start-drag distance, so the drag begins even when
        // the target is only a few pixels away, as in the drop onto the same row.
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 1), Qt::NoButton,
             Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // RecordAt hands back these same pointers, so the records must outlive the list; declaring
    // them first means the list is destroyed before them.
    TitleTrackRecords records;
    CTitleTrackListCtrl list;
};

} // namespace

TEST_F(TitleTrackListCtrlTest, OneRowPerRecordWithItsNameAndInfo)
{
    // A moving title's info names its direction, speed, width and height, a slide show's only its
    // size.
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Track name"));
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Track Info"));
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("First"));
    EXPECT_EQ(list.topLevelItem(0)->text(1),
              QStringLiteral("Move: 'To Left' with max speed =  1.00, width: 500, height: 100"));
    EXPECT_EQ(list.topLevelItem(1)->text(1), QStringLiteral("Width: 200, height: 100"));
    EXPECT_EQ(list.RecordAt(2), records[2].get());
    EXPECT_EQ(list.RowOf(records[1].get()), 1);
    // One past the last row yields null rather than a record.
    EXPECT_EQ(list.RecordAt(3), nullptr);
    EXPECT_EQ(list.SelectedRow(), 0);

    // UpdateRow re-reads a changed record: raising the width from 200 to 300 rewrites that row's
    // info text.
    records[1]->m_nWidth = 300;
    list.UpdateRow(records[1].get());
    EXPECT_EQ(list.topLevelItem(1)->text(1), QStringLiteral("Width: 300, height: 100"));
}

TEST_F(TitleTrackListCtrlTest, TheNameColumnIsOneAndAHalfTitlesWide)
{
    // A fresh control that was never filled shows that InsertColumns alone sets the width.
    CTitleTrackListCtrl fresh;
    fresh.InsertColumns();
    // Integer arithmetic drops the half pixel: an advance of 61 gives 61 * 3 / 2 = 91.
    EXPECT_EQ(fresh.columnWidth(0), fresh.fontMetrics().horizontalAdvance(QStringLiteral("Track name")) * 3 / 2);
}

TEST_F(TitleTrackListCtrlTest, AClickSelectsARowAndTellsTheDialog)
{
    QSignalSpy selected(&list, &CTitleTrackListCtrl::trackSelected);
    // Five pixels into the second row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(1, 5));
    EXPECT_EQ(list.SelectedRow(), 1);
    // More than one signal per click is allowed; the last one must name the new row.
    ASSERT_GE(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toInt(), 1);

    // Beside every row the last row is taken, and the dialog hears of it.
    selected.clear();
    // Three pixels above the bottom of the 200-pixel list lies below every row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, list.viewport()->height() - 3));
    EXPECT_EQ(list.SelectedRow(), 2);
    ASSERT_GE(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toInt(), 2);
}

TEST_F(TitleTrackListCtrlTest, KeysMoveTheSelectionWithinTheRows)
{
    QSignalSpy selected(&list, &CTitleTrackListCtrl::trackSelected);
    // Applied in order from row 0: Down twice reaches row 2, a third Down stays there, PageUp goes
    // to 0, Up stays, PageDown goes to 2 and Up back to 1.
    struct Case
    {
        Qt::Key key;
        int row;
    } const cases[] = {
        {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}, {Qt::Key_PageUp, 0},
        {Qt::Key_Up, 0},   {Qt::Key_PageDown, 2}, {Qt::Key_Up, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        selected.clear();
        QTest::keyClick(&list, c.key);
        EXPECT_EQ(list.SelectedRow(), c.row);
        // Exactly one signal per key, also when the row cannot move further at either end.
        ASSERT_EQ(selected.count(), 1);
        EXPECT_EQ(selected.at(0).at(0).toInt(), c.row);
    }
}

TEST_F(TitleTrackListCtrlTest, InsertAddsAndDeleteAsksForTheSelectedRecord)
{
    QSignalSpy added(&list, &CTitleTrackListCtrl::addRequested);
    QSignalSpy deleted(&list, &CTitleTrackListCtrl::deleteRequested);
    // Row 1 is selected so the delete request can be checked to carry the second record and not
    // the first.
    list.SelectRow(1);
    QTest::keyClick(&list, Qt::Key_Insert);
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(added.count(), 1);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).value<CTitleTrackInfo*>(), records[1].get());
    EXPECT_EQ(list.topLevelItemCount(), 3) << "the list deletes nothing itself";
}

TEST_F(TitleTrackListCtrlTest, DraggingARowReportsWhereItGoes)
{
    QSignalSpy moved(&list, &CTitleTrackListCtrl::trackMoved);
    QSignalSpy selected(&list, &CTitleTrackListCtrl::trackSelected);
    // Row 0 dropped on row 2 reports source 0 and target 2, the index the row goes before.
    Drag(RowPoint(0), RowPoint(2));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 2) << "dropped on the third row: the first goes before it";
    EXPECT_GE(selected.count(), 1) << "the selection is told again after a drop";
    // Once the button is released the list must no longer be dragging.
    EXPECT_FALSE(list.IsDraggingRow());

    moved.clear();
    // A drop below the last row reports 3, the row count, as the target.
    Drag(RowPoint(0), QPoint(20, list.viewport()->height() - 3));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 3) << "below the last row: the end";
}

// A drag released outside the list used to report a move to the drop row -1.
TEST_F(TitleTrackListCtrlTest, ADragReleasedOutsideTheListMovesNothing)
{
    QSignalSpy moved(&list, &CTitleTrackListCtrl::trackMoved);
    // Each point lies off one side of the 300 by 200 list: left, above, right and below.
    for (const QPoint outside : {QPoint(-40, 10), QPoint(10, -40), QPoint(1000, 10), QPoint(10, 1000)}) {
        SCOPED_TRACE(testing::Message() << outside.x() << "," << outside.y());
        Drag(RowPoint(0), outside);
        EXPECT_EQ(moved.count(), 0);
        // The drag state is cleared after every outside release, so each pass starts a fresh drag.
        EXPECT_FALSE(list.IsDraggingRow());
    }
    // Press and release both fall in row 1, two and four pixels below its top.
    Drag(RowPoint(1), RowPoint(1, 4));
    EXPECT_EQ(moved.count(), 0) << "dropped onto itself";
}

TEST_F(TitleTrackListCtrlTest, ARowIsRenamedInPlaceButNeverToNothing)
{
    QSignalSpy renamed(&list, &CTitleTrackListCtrl::trackRenamed);
    // Opens an editor on the given cell, sets its text and commits it with Return.
    auto rename = [&](int row, int column, const QString& text) {
        list.editItem(list.topLevelItem(row), column);
        QLineEdit* editor = nullptr;
        // Only a visible line edit counts, because an editor that has closed stays a child until
        // its deferred deletion runs.
        for (QLineEdit* open : list.viewport()->findChildren<QLineEdit*>()) {
            if (open->isVisible())
                editor = open;
        }
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits and closes in a queued call
        // The closed editor goes for good, so that the next edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    rename(1, 0, QStringLiteral("Captions"));
    EXPECT_EQ(records[1]->m_strName, QStringLiteral("Captions"));
    EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("Captions"));
    ASSERT_EQ(renamed.count(), 1);

    // The empty name is committed, yet neither the record, the row nor the rename count changes.
    rename(1, 0, QString());
    EXPECT_EQ(records[1]->m_strName, QStringLiteral("Captions")) << "an empty name keeps the old one";
    EXPECT_EQ(list.topLevelItem(1)->text(0), QStringLiteral("Captions"));
    EXPECT_EQ(renamed.count(), 1);

    // The info column is never edited: an edit there edits the name.
    rename(2, 1, QStringLiteral("Credits"));
    EXPECT_EQ(records[2]->m_strName, QStringLiteral("Credits"));
    EXPECT_EQ(list.topLevelItem(2)->text(1), QStringLiteral("Width: 80, height: 80"));
}

TEST_F(TitleTrackListCtrlTest, TheContextMenuOffersWhatTheCountAllows)
{
    // Turns the menu into item texts, marking disabled actions " (greyed)", so one vector
    // comparison checks both the order and the enabled state.
    auto texts = [](QMenu& menu) {
        std::vector<std::string> items;
        for (QAction* action : menu.actions())
            items.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (greyed)"));
        return items;
    };
    std::unique_ptr<QMenu> menu = list.MakeContextMenu();
    // With three tracks all three actions are offered and enabled.
    EXPECT_EQ(texts(*menu), (std::vector<std::string>{"Delete selected track", "Selected track settings...",
                                                      "Add new track"}));

    TitleTrackRecords one;
    one.push_back(Record("Only", CTitleTrackInfo::kSlideShow, 80, 80));
    list.Fill(one, CTitleTrackSettingsDlg::DirectionNames());
    list.SelectRow(0);
    menu = list.MakeContextMenu();
    // With one track the delete action is left out altogether rather than greyed.
    EXPECT_EQ(texts(*menu), (std::vector<std::string>{"Selected track settings...", "Add new track"}))
        << "the last track cannot be deleted";

    TitleTrackRecords eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(Record("t", CTitleTrackInfo::kSlideShow, 80, 80));
    list.Fill(eight, CTitleTrackSettingsDlg::DirectionNames());
    // Row 3 is selected so the settings request can be checked to carry the fourth record.
    list.SelectRow(3);
    menu = list.MakeContextMenu();
    EXPECT_EQ(texts(*menu).back(), "Add new track (greyed)");
    QSignalSpy added(&list, &CTitleTrackListCtrl::addRequested);
    QSignalSpy settings(&list, &CTitleTrackListCtrl::settingsRequested);
    // OnCommand is called directly with the command ids: at eight tracks the add command emits
    // nothing while settings still emits for the selected record.
    list.OnCommand(CTitleTrackListCtrl::kCommandAdd);
    list.OnCommand(CTitleTrackListCtrl::kCommandSettings);
    EXPECT_EQ(added.count(), 0) << "no ninth track";
    ASSERT_EQ(settings.count(), 1);
    EXPECT_EQ(settings.at(0).at(0).value<CTitleTrackInfo*>(), eight[3].get());
}
