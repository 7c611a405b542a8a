// Where the recovery copies of a run ended by a signal go: a folder of the user's data, and a name
// of their own for each copy, after its project, never one that anything holds already.
#include "model/file/RecoveryFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(RecoveryFolderTest, LiesInTheUsersDataFolder)
{
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/share/strovander/recovery");
    const struct
    {
        const char* what;
        QByteArray dataHome;
        QString expected;
    } cases[] = {
        {"XDG_DATA_HOME set", "/srv/user data", QStringLiteral("/srv/user data/strovander/recovery")},
        {"XDG_DATA_HOME empty", "", fallback},
        {"a relative XDG_DATA_HOME is ignored", "relative/share", fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScopedEnvironment environment("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(CRecoveryFolder::DefaultPath(), c.expected);
    }
}

// Each copy takes a name that nothing holds, made as an empty file only its user may read, so
// that no copy replaces an earlier one or anything else in the folder.
TEST(RecoveryFolderTest, EachCopyGetsANameOfItsOwnAfterItsProject)
{
    const struct
    {
        const char* what;
        QString project;
        QStringList present;  // files in the folder before
        QString danglingLink; // a link to nothing in the folder before
        QString expected;
    } cases[] = {
        {"a project with a file", QStringLiteral("/work/film.svl"), {}, {}, QStringLiteral("film.svl")},
        {"the extension in capitals", QStringLiteral("/work/Film.SVL"), {}, {}, QStringLiteral("Film.svl")},
        {"a project without a file", QString(), {}, {}, QStringLiteral("Untitled.svl")},
        {"an earlier copy", QStringLiteral("/work/film.svl"), {QStringLiteral("film.svl")}, {},
         QStringLiteral("film (2).svl")},
        {"two earlier copies", QStringLiteral("/work/film.svl"),
         {QStringLiteral("film.svl"), QStringLiteral("film (2).svl")}, {}, QStringLiteral("film (3).svl")},
        {"a dangling link in the name's place", QStringLiteral("/work/film.svl"), {}, QStringLiteral("film.svl"),
         QStringLiteral("film (2).svl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("data/strovander/recovery"));
        // Without anything in it the folder is not there yet: the first copy makes it.
        if (!c.present.isEmpty() || !c.danglingLink.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        for (const QString& name : c.present) {
            QFile file(path + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        if (!c.danglingLink.isEmpty()) {
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), path + u'/' + c.danglingLink));
        }

        QString reason;
        const QString reserved = CRecoveryFolder(path).ReserveCopyName(c.project, reason);
        EXPECT_EQ(reserved, path + u'/' + c.expected) << reason.toStdString();
        const QFileInfo info(reserved);
        EXPECT_TRUE(info.isFile() && info.size() == 0) << "the name is held by an empty file";
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(reserved).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "a copy of the user's work is the user's alone";
        for (const QString& name : c.present) {
            QFile file(path + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("earlier")) << "an earlier copy stays as it was";
        }
        if (!c.danglingLink.isEmpty()) {
            EXPECT_TRUE(QFileInfo(path + u'/' + c.danglingLink).isSymLink()) << "the link stays a link";
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere")))) << "nothing is made through it";
        }
    }
}

TEST(RecoveryFolderTest, AFolderThatCannotBeMadeSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("data"));
    {
        QFile blocker(file);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should go
    }
    QString reason;
    EXPECT_TRUE(CRecoveryFolder(file + QStringLiteral("/strovander/recovery")).ReserveCopyName(QString(), reason).isEmpty());
    EXPECT_TRUE(reason.contains(file)) << reason.toStdString();
}

} // namespace
