/*
 * Tests CShortCutDispatcher, which works on the main window together with a CCommandRouter. It
 * picks a scope from the pointer position over the registered panes, runs the command bound to a
 * key through the router, and lets keys it does not match go on to the focused widget. The fixture
 * builds a window with two panes, a focus spy and a line edit, and records every command the
 * router runs, with its target, in ran_. The pointer comes from a field rather than the real
 * cursor. The tests cover scope lookup, pane and global bindings, refused and unmatched keys, text
 * fields, the menu bar walked by keys, hidden and destroyed panes, dialogs against floating docks,
 * and a missing document.
 */
#include "tests/shell/CommandFixtures.h"

#include "model/commands/CommandPoint.h"
#include "model/commands/ShortCutManager.h"
#include "shell/CommandRouter.h"
#include "shell/ShortCutDispatcher.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A pane or focus widget that counts the keys that reach it.
class KeySpy : public QWidget
{
public:
    using QWidget::QWidget;
    // Number of key presses delivered here; the focus spy's count shows which keys were not
    // consumed as shortcuts.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        // Accepting stops the key from travelling on to the parent widget.
        event->accept();
    }
};

class ShortCutDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        auto* central = new QWidget;
        window.setCentralWidget(central);
        tracksView = new KeySpy(central);
        tracksView->setGeometry(0, 0, 400, 300);
        clipList = new KeySpy(central);
        clipList->setGeometry(0, 300, 400, 200);
        focusSpy = new KeySpy(central);
        focusSpy->setGeometry(500, 100, 100, 100);
        // Without a focus policy setFocus would not take, and unmatched keys would have nowhere to
        // land.
        focusSpy->setFocusPolicy(Qt::StrongFocus);
        lineEdit = new QLineEdit(central);
        lineEdit->setGeometry(500, 0, 200, 30);
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.show();
        focusSpy->setFocus();

        // Registration order matters: where panes overlap, the one registered first wins the
        // scope.
        dispatcher.SetPane(ScopeTracksView, tracksView);
        dispatcher.SetPane(ScopeClipList, clipList);
        // Tests place "the mouse" by assigning `pointer`, so no real cursor movement is needed.
        dispatcher.SetPointerSource([this] { return pointer; });
        // Global commands are registered on TargetFrame and pane commands on their scope. Each
        // handler appends the command it ran and that target, so ran_ shows both what ran and
        // where it was routed.
        for (auto [id, target] : {std::pair{Cmd::EditDelete, TargetFrame}, {Cmd::Settings, TargetFrame},
                                  {Cmd::Undo, TargetFrame}, {Cmd::SourceDelete, ScopeClipList},
                                  {Cmd::ClipDelete, ScopeTracksView}})
            router.SetHandler(target, id, [this, target = target](Cmd::Id ran) { ran_.push_back({ran, target}); });
        // Starting outside every pane makes keys global unless a test moves the pointer.
        pointer = Outside();
    }

    // A point of the main window that lies in no pane.
    QPoint Outside() const { return window.centralWidget()->mapToGlobal(QPoint(700, 400)); }
    static QPoint In(const QWidget* pane, QPoint local = QPoint(10, 10)) { return pane->mapToGlobal(local); }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString(),
               QWindow* to = nullptr)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        // Keys go to the QWindow, as the window system delivers them, rather than straight to a
        // widget. Passing a dialog or dock window sends them there instead.
        QCoreApplication::sendEvent(to ? to : window.windowHandle(), &press);
    }
    // Gives the document a clip so Delete has something to act on; with nothing present Delete is
    // refused.
    void SelectAClip() { d.AddClip(0, 0.0, 1000.0, true); }

    using Ran = std::vector<std::pair<Cmd::Id, int>>;

    CommandDocument d;
    // Members are built in declaration order: the dispatcher needs the window and router already
    // built. In reverse order it is destroyed before the window.
    CCommandRouter router{d.state};
    QMainWindow window;
    CShortCutDispatcher dispatcher{&window, router};
    KeySpy* tracksView = nullptr;
    KeySpy* clipList = nullptr;
    KeySpy* focusSpy = nullptr;
    QLineEdit* lineEdit = nullptr;
    QPoint pointer;
    Ran ran_;
};

TEST_F(ShortCutDispatcherTest, PaneOrderAndRectanglesDecideTheScope)
{
    EXPECT_EQ(dispatcher.FindShortCutScope(In(tracksView)), ScopeTracksView);
    EXPECT_EQ(dispatcher.FindShortCutScope(In(tracksView, QPoint(399, 299))), ScopeTracksView);
    // The tracks view covers x 0 to 399, so local x 400 is just outside it.
    EXPECT_EQ(dispatcher.FindShortCutScope(In(tracksView, QPoint(400, 10))), ScopeGlobal); // right edge excluded
    // Local y 300 of the tracks view is the first row of the clip list placed below it.
    EXPECT_EQ(dispatcher.FindShortCutScope(In(tracksView, QPoint(10, 300))), ScopeClipList);
    EXPECT_EQ(dispatcher.FindShortCutScope(Outside()), ScopeGlobal);
    // A later pane lying over the tracks view does not take its keys.
    clipList->setGeometry(0, 0, 400, 300);
    EXPECT_EQ(dispatcher.FindShortCutScope(In(tracksView)), ScopeTracksView);
}

TEST_F(ShortCutDispatcherTest, DelGoesToThePaneOrTheFrameByThePointer)
{
    SelectAClip();
    pointer = In(clipList);
    Press(Qt::Key_Delete);
    // g_ptCommandPoint below ends up at this pointer, the one in force when the last command ran.
    pointer = In(tracksView); // no Del of its own: the global one, to the frame
    Press(Qt::Key_Delete);
    EXPECT_EQ(ran_, Ran({{Cmd::SourceDelete, ScopeClipList}, {Cmd::EditDelete, TargetFrame}}));
    EXPECT_EQ(focusSpy->keys, 0); // both consumed
    EXPECT_EQ(g_ptCommandPoint, In(tracksView));
}

TEST_F(ShortCutDispatcherTest, ALocalShortCutReachesOnlyThePaneUnderThePointer)
{
    ShortCutArray table;
    // The default table is copied so K can be added as a binding of the tracks view alone; nothing
    // else binds K.
    CopyShortCutArray(d.doc->GetShortCutManager()->DefaultTable(), table);
    table.push_back(std::make_unique<CShortCut>(Cmd::ClipDelete, ScopeTracksView, 0, 0, 'K'));
    d.doc->GetShortCutManager()->SetCurrentTable(table);

    pointer = In(tracksView);
    Press(Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    pointer = In(clipList);
    Press(Qt::Key_K, Qt::NoModifier, QStringLiteral("k")); // not bound there nor globally: passes on
    EXPECT_EQ(ran_, Ran({{Cmd::ClipDelete, ScopeTracksView}}));
    // The single count is the K pressed over the clip list, which nothing took.
    EXPECT_EQ(focusSpy->keys, 1);
}

TEST_F(ShortCutDispatcherTest, UnmatchedKeysPassOnAndDisabledOnesAreRefused)
{
    Press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); // Ctrl + N wants Shift up
    Press(Qt::Key_F5, Qt::AltModifier);                        // Alt never takes part
    // Both unmatched keys reached the focused widget.
    EXPECT_EQ(focusSpy->keys, 2);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    // The release of a passed-on key must run nothing; ran_ is still empty at the check below.
    QCoreApplication::sendEvent(window.windowHandle(), &release);

    Press(Qt::Key_Delete); // bound, but nothing is selected: refused, and the key is spent
    // Ctrl+Z with an empty undo history is refused the same way: no command runs and no key
    // reaches the focus spy.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(focusSpy->keys, 2);

    Press(Qt::Key_F5);
    EXPECT_EQ(ran_, Ran({{Cmd::Settings, TargetFrame}}));
}

TEST_F(ShortCutDispatcherTest, KeysTypedIntoAFocusedTextFieldStayThere)
{
    SelectAClip();
    // With an undo step present, a project undo could run, so the empty ran_ proves the field kept
    // Ctrl+Z.
    d.doc->PushUndo(10);
    lineEdit->setText(QStringLiteral("abc"));
    lineEdit->setCursorPosition(0);
    lineEdit->setFocus();
    pointer = In(tracksView);
    // With the cursor at 0, Delete removes the "a".
    Press(Qt::Key_Delete);
    EXPECT_EQ(lineEdit->text(), QStringLiteral("bc"));
    Press(Qt::Key_Z, Qt::ControlModifier); // the field's own undo, not the project's
    EXPECT_EQ(lineEdit->text(), QStringLiteral("abc"));
    EXPECT_TRUE(ran_.empty());

    // A read-only field takes no typing, so the keys are the editor's again.
    lineEdit->setReadOnly(true);
    Press(Qt::Key_Delete);
    EXPECT_EQ(ran_, Ran({{Cmd::EditDelete, TargetFrame}}));
}

// ---- the menu bar: keys while it is walked by keys, and after its menus close

class ShortCutMenuBarTest : public ShortCutDispatcherTest
{
protected:
    void SetUp() override
    {
        ShortCutDispatcherTest::SetUp();
        bar = window.menuBar();
        // A second title, Edit, is needed so the walk by keys has somewhere to move.
        bar->actions().front()->menu()->addAction(QStringLiteral("&New"));
        bar->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("&Undo"));
        // Focus moves (and the bar's keyboard mode with it) only in the active window. The offscreen
        // platform makes it active at once; a window manager may take its time.
        window.activateWindow();
        QApplication::processEvents();
        if (!window.isActiveWindow())
            GTEST_SKIP() << "the window system has not made the window active yet";
        focusSpy->setFocus();
        ASSERT_TRUE(focusSpy->hasFocus());
    }
    QMenu* Title(int index) const { return bar->actions().at(index)->menu(); }
    // The mouse and keys as the window system delivers them, through the windows.
    void ClickTitle(int index)
    {
        const QPoint centre = bar->actionGeometry(bar->actions().at(index)).center();
        // The click goes through the window at the title's centre, mapped from bar to window
        // coordinates.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&window, centre));
        QApplication::processEvents(); // the menu's window comes up
    }
    static void KeyToOpenMenu(Qt::Key key)
    {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "no menu is open";
        // While a menu is open the keys go to the popup's own window.
        QTest::keyClick(popup->windowHandle(), key);
    }
    void WalkByKeys() { QTest::keyClick(window.windowHandle(), Qt::Key_Alt); }

    QMenuBar* bar = nullptr;
};

TEST_F(ShortCutMenuBarTest, AKeyAfterAMenuOpenedByTheMouseAndClosedWithEscapeRunsItsCommand)
{
    // Both orders are tried: the key after the close has been fully processed, and the key at once
    // while close events may still be queued.
    for (const bool eventsFirst : {true, false}) {
        SCOPED_TRACE(eventsFirst ? "the key after the queued events" : "the key at once");
        ran_.clear();
        ClickTitle(0);
        ASSERT_EQ(QApplication::activePopupWidget(), Title(0));
        KeyToOpenMenu(Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        if (eventsFirst)
            QApplication::processEvents();
        Press(Qt::Key_F5);
        EXPECT_EQ(ran_, Ran({{Cmd::Settings, TargetFrame}})) << "one Escape gives the keys back";
        EXPECT_EQ(bar->activeAction(), nullptr) << "the bar is not left walked by keys";
        EXPECT_TRUE(focusSpy->hasFocus()) << "the focus is back where it was before the click";
        QApplication::processEvents();
        EXPECT_TRUE(focusSpy->hasFocus());
    }
}

TEST_F(ShortCutMenuBarTest, TheMenuBarWalkedByKeysKeepsThem)
{
    WalkByKeys();
    ASSERT_NE(bar->activeAction(), nullptr) << "Alt highlights the first title";
    const int keysBefore = focusSpy->keys;
    Press(Qt::Key_F5);
    Press(Qt::Key_Right); // a shortcut of the frame's table would take it; the bar walks on
    EXPECT_TRUE(ran_.empty());
    // Right moved the highlight to the second title instead of running a shortcut.
    EXPECT_EQ(bar->activeAction(), bar->actions().at(1));
    EXPECT_EQ(focusSpy->keys, keysBefore);

    // A menu opened from the walk and closed with Escape goes back to the walk, as usual.
    Press(Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), Title(1));
    KeyToOpenMenu(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(bar->activeAction(), bar->actions().at(1));
    Press(Qt::Key_F5);
    EXPECT_TRUE(ran_.empty());

    // Escape ends the walk; the keys are shortcuts again.
    Press(Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);
    Press(Qt::Key_F5);
    EXPECT_EQ(ran_, Ran({{Cmd::Settings, TargetFrame}}));
}

TEST_F(ShortCutMenuBarTest, AMenuBarThatOnlyHoldsTheFocusTakesNoKeys)
{
    bar->setFocus();
    // Having the focus alone does not highlight a title, so the bar is not being walked.
    ASSERT_EQ(bar->activeAction(), nullptr);
    Press(Qt::Key_F5);
    EXPECT_EQ(ran_, Ran({{Cmd::Settings, TargetFrame}}));
}

TEST_F(ShortCutDispatcherTest, TextFieldKindsAreRecognised)
{
    QSpinBox spin;
    QLineEdit edit;
    QWidget plain;
    EXPECT_TRUE(CShortCutDispatcher::IsTextInput(&spin));
    EXPECT_TRUE(CShortCutDispatcher::IsTextInput(&edit));
    EXPECT_FALSE(CShortCutDispatcher::IsTextInput(&plain));
    EXPECT_FALSE(CShortCutDispatcher::IsTextInput(nullptr));
    spin.setReadOnly(true);
    // A read-only spin box no longer counts as text input, just like the read-only line edit
    // above.
    EXPECT_FALSE(CShortCutDispatcher::IsTextInput(&spin));
}

TEST_F(ShortCutDispatcherTest, AHiddenPaneTakesNoKeys)
{
    SelectAClip();
    // The point is taken while the pane is visible; it lies over the hidden pane's old rectangle.
    const QPoint where = In(clipList);
    clipList->hide();
    pointer = where;
    EXPECT_EQ(dispatcher.FindShortCutScope(where), ScopeGlobal);
    Press(Qt::Key_Delete);
    EXPECT_EQ(ran_, Ran({{Cmd::EditDelete, TargetFrame}}));
}

TEST_F(ShortCutDispatcherTest, ADestroyedPaneIsForgotten)
{
    const QPoint where = In(clipList);
    // The fixture pointer is cleared so nothing later reaches the deleted widget; the dispatcher
    // must drop its own reference on its own.
    delete clipList;
    clipList = nullptr;
    EXPECT_EQ(dispatcher.Pane(ScopeClipList), nullptr);
    EXPECT_EQ(dispatcher.FindShortCutScope(where), ScopeGlobal);
}

TEST_F(ShortCutDispatcherTest, DialogsKeepTheirKeysAndFloatingBarsDoNot)
{
    SelectAClip();
    QDialog dialog(&window);
    dialog.show();
    // A clip is present, so Delete would run anywhere else; a dialog's window keeps it.
    Press(Qt::Key_Delete, Qt::NoModifier, QString(), dialog.windowHandle());
    EXPECT_TRUE(ran_.empty());
    dialog.hide();

    QDockWidget bar(QStringLiteral("Clip Collection"), &window);
    auto* list = new KeySpy(&bar);
    bar.setWidget(list);
    window.addDockWidget(Qt::BottomDockWidgetArea, &bar);
    bar.setFloating(true);
    // Placed clear of the main window's panes, so only the docked list lies under the pointer.
    bar.setGeometry(600, 450, 150, 100); // clear of the panes of the main window
    bar.show();
    ASSERT_NE(bar.windowHandle(), nullptr);
    // Re-registering the scope moves the clip list's keys to the list inside the floating dock.
    dispatcher.SetPane(ScopeClipList, list);
    pointer = In(list, QPoint(1, 1));
    Press(Qt::Key_Delete, Qt::NoModifier, QString(), bar.windowHandle());
    EXPECT_EQ(ran_, Ran({{Cmd::SourceDelete, ScopeClipList}}));
}

TEST_F(ShortCutDispatcherTest, NoDocumentNoShortCuts)
{
    // With no document the key runs nothing and goes on to the focused widget.
    d.state.doc = nullptr;
    Press(Qt::Key_F5);
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(focusSpy->keys, 1);
}

} // namespace
