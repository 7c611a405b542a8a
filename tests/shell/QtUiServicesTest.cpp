// The running editor's message boxes: with every file descriptor taken, a box could never be drawn
// and its modal loop would hold the editor for good; it is not shown and counts as dismissed.
#include "shell/QtUiServices.h"
#include "tests/support/OpenDescriptors.h"

#include <QApplication>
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

} // namespace
