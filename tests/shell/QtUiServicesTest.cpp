// The running editor's message boxes: with every file descriptor taken, a box could never be drawn
// and its modal loop would hold the editor for good; it is not shown and counts as dismissed. A box
// is parented on the window the user is looking at, the main window when none is active, so that
// it never lies under it. A run that ends with nobody to answer (a signal) answers every box as if
// dismissed, open or asked later.
#include "shell/QtUiServices.h"
#include "tests/support/OpenDescriptors.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Asks for a box, closing it should one come up; true when one did.
bool BoxCameUp(CQtUiServices& services, MsgAnswer& answer)
{
    bool shown = false;
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            box->close();
        }
    });
    closer.start();
    answer = services.MessageBox(QStringLiteral("Can't fill QelPlayMovie Maps"), QStringLiteral("Strovander"),
                                 MsgIcon::Exclamation, MsgButtons::YesNo);
    return shown;
}

TEST(QtUiServicesTest, NoBoxComesUpWhileNoDescriptorIsLeft)
{
    CQtUiServices services;
    MsgAnswer answer = MsgAnswer::Yes;
    ASSERT_TRUE(BoxCameUp(services, answer)) << "with descriptors free the box shows";
    EXPECT_EQ(answer, MsgAnswer::No);

    std::vector<int> taken;
    {
        const OpenDescriptors::CScopedLimit limit(rlim_t(OpenDescriptors::Count() + 32));
        ASSERT_TRUE(limit.IsSet());
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        answer = MsgAnswer::Yes;
        EXPECT_FALSE(BoxCameUp(services, answer));
        EXPECT_EQ(answer, MsgAnswer::No) << "the box counts as dismissed";
        for (const int fd : taken)
            ::close(fd);
    }
    EXPECT_FALSE(taken.empty());
}

// The window a box came up on, closing it; nullptr when none came up or it had no parent.
QWidget* ParentOfTheBox(CQtUiServices& services)
{
    QPointer<QWidget> parent;
    bool shown = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = true;
            parent = box->parentWidget();
            box->close();
        }
    });
    closer.start();
    services.MessageBox(QStringLiteral("Can't find file: 'missing.avi'"), QStringLiteral("Strovander"), MsgIcon::None,
                        MsgButtons::Ok);
    EXPECT_TRUE(shown) << "the box came up";
    return parent;
}

TEST(QtUiServicesTest, ABoxIsParentedOnTheWindowTheUserIsLookingAt)
{
    enum class Scene { NoWindowActive, OtherWindowActive, ModalDialogUp };
    const struct
    {
        const char* what;
        Scene scene;
    } cases[] = {
        {"no window active (a file dialog just closed): the main window", Scene::NoWindowActive},
        {"another window active: that window", Scene::OtherWindowActive},
        {"a modal dialog up: that dialog", Scene::ModalDialogUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQtUiServices services;
        QMainWindow main;
        main.show();
        QWidget other;
        QDialog dialog(&main);
        QWidget* expected = &main;
        switch (c.scene) {
        case Scene::NoWindowActive:
            break;
        case Scene::OtherWindowActive:
            other.show();
            QApplication::setActiveWindow(&other);
            expected = &other;
            break;
        case Scene::ModalDialogUp:
            dialog.setModal(true);
            dialog.show();
            expected = &dialog;
            break;
        }
        QApplication::processEvents();
        if (c.scene == Scene::NoWindowActive)
            QApplication::setActiveWindow(nullptr);
        ASSERT_EQ(QApplication::activeWindow() == nullptr, c.scene == Scene::NoWindowActive);
        EXPECT_EQ(ParentOfTheBox(services), expected) << "a box never lies under the window the user looks at";
    }
}

// Runs ask; true when a modal window came up meanwhile (it is closed then, so that nothing hangs).
bool ModalWindowCameUp(const std::function<void()>& ask)
{
    bool shown = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            shown = true;
            window->close();
        }
    });
    closer.start();
    ask();
    return shown;
}

// The signal reaches the editor inside the open box's own loop: that box is answered with what
// Escape gives, and so is every box asked for afterwards, without showing it. What a message said
// is handed on for the next start; a question is only answered.
TEST(QtUiServicesTest, AnsweringUnattendedEndsTheOpenBoxAndAnswersEveryLaterOneUnshown)
{
    const struct
    {
        const char* what;
        MsgButtons buttons;
        MsgAnswer expected;
        bool told;
    } cases[] = {
        {"a message", MsgButtons::Ok, MsgAnswer::Ok, true},
        {"a message with Cancel", MsgButtons::OkCancel, MsgAnswer::Cancel, false},
        {"a yes/no question", MsgButtons::YesNo, MsgAnswer::No, false},
        {"save changes?", MsgButtons::YesNoCancel, MsgAnswer::Cancel, false},
        {"retry", MsgButtons::RetryCancel, MsgAnswer::Cancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQtUiServices services;
        QStringList untold;
        int answered = -1;
        bool leftOpen = false;
        QTimer signal;
        signal.setInterval(10);
        QObject::connect(&signal, &QTimer::timeout, [&] {
            if (answered < 0 && QApplication::activeModalWidget())
                answered = services.AnswerUnattended([&](const QString& text) { untold.append(text); });
        });
        signal.start();
        QTimer::singleShot(5000, [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                leftOpen = true;
                window->close();
            }
        });
        const MsgAnswer answer = services.MessageBox(QStringLiteral("Can't find file: 'missing.avi'"),
                                                     QStringLiteral("Strovander"), MsgIcon::Exclamation, c.buttons);
        signal.stop();
        EXPECT_FALSE(leftOpen) << "the open box ends with the run";
        EXPECT_EQ(answered, 1);
        EXPECT_EQ(answer, c.expected) << "the answer of a dismissed box";
        EXPECT_TRUE(services.IsUnattended());

        MsgAnswer later = MsgAnswer::Retry;
        EXPECT_FALSE(ModalWindowCameUp([&] {
            later = services.MessageBox(QStringLiteral("1 clip of the project could not be placed"),
                                        QStringLiteral("Open Project"), MsgIcon::Exclamation, c.buttons);
        })) << "no box is shown once nobody can answer";
        EXPECT_EQ(later, c.expected);
        const QStringList expectedUntold = c.told ? QStringList{QStringLiteral("Can't find file: 'missing.avi'"),
                                                                QStringLiteral("1 clip of the project could not be placed")}
                                                  : QStringList();
        EXPECT_EQ(untold, expectedUntold) << "messages wait for the next start; questions do not";
    }

    CQtUiServices services;
    services.AnswerUnattended(nullptr);
    FileDialogRequest request;
    request.caption = QStringLiteral("Open");
    EXPECT_FALSE(ModalWindowCameUp([&] {
        EXPECT_TRUE(services.GetOpenFileNames(request).isEmpty());
        EXPECT_TRUE(services.GetSaveFileName(request).isEmpty());
        EXPECT_TRUE(services.GetExistingDirectory(QStringLiteral("Folder"), QDir::tempPath()).isEmpty());
    })) << "file dialogs answer as cancelled";
    EXPECT_EQ(services.MessageBox(QStringLiteral("text"), QStringLiteral("caption"), MsgIcon::None, MsgButtons::Ok),
              MsgAnswer::Ok) << "without a receiver, the text just goes";
}

// Every window open when the run ends is answered: a dialog is rejected (its Cancel), a progress
// window is cancelled, so that the work it shows is undone by its owner.
TEST(QtUiServicesTest, AnsweringUnattendedCancelsAnOpenProgressWindowAndDialog)
{
    QProgressDialog progress(QStringLiteral("Importing the clips of part.tml..."), QStringLiteral("Cancel"), 0, 10);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();
    QApplication::processEvents();

    CQtUiServices services;
    QDialog dialog;
    int answered = -1;
    QTimer::singleShot(0, [&] { answered = services.AnswerUnattended({}); });
    QTimer::singleShot(5000, &dialog, &QDialog::accept); // should it stay open
    EXPECT_EQ(dialog.exec(), QDialog::Rejected) << "a dialog is answered with its Cancel";
    EXPECT_EQ(answered, 2);
    EXPECT_TRUE(progress.wasCanceled()) << "the progress window's owner sees a Cancel";
    EXPECT_FALSE(progress.isVisible());
}


} // namespace
