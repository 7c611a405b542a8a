// The running editor's message boxes: with every file descriptor taken, a box could never be drawn
// and its modal loop would hold the editor for good; it is not shown and counts as dismissed. A box
// is parented on the window the user is looking at, the main window when none is active, so that
// it never lies under it.
#include "shell/QtUiServices.h"
#include "tests/support/OpenDescriptors.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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

} // namespace
