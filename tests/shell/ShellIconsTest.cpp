#include "shell/ShellIcons.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ShellIconsTest, IndicesFollowTheKindOfPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.avi", "b.avi", "c.wav"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CShellIcons icons;
    const int avi = icons.IconIndex(dir.filePath(QStringLiteral("a.avi")), kShellIconSmall);
    EXPECT_EQ(icons.IconIndex(dir.filePath(QStringLiteral("b.avi")), kShellIconSmall), avi);
    const int folder = icons.IconIndex(dir.path(), kShellIconSmall);
    EXPECT_EQ(icons.IconIndex(QDir::tempPath(), kShellIconSmall), folder);
    EXPECT_EQ(icons.IconIndex(dir.filePath(QStringLiteral("missing.avi")), kShellIconSmall), 0);
    for (int index : {avi, folder, icons.IconIndex(dir.filePath(QStringLiteral("c.wav")), 0)})
        EXPECT_FALSE(icons.Icon(index).isNull()) << index;
    EXPECT_TRUE(icons.Icon(-1).isNull());
    EXPECT_TRUE(icons.Icon(1000).isNull());
}

} // namespace
