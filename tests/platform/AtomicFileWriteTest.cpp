// The atomic writer on its own: writers of one target in several processes at once, and links at
// the path followed to the file they name, whatever bytes their targets hold.
#include "platform/AtomicFileWrite.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The file writer w writes in round r: a first line that names them and a body whose length and
// letter follow from them, so that any other bytes (a mix, a short file) are told apart.
QByteArray Content(int w, int r)
{
    return QByteArrayLiteral("writer ") + QByteArray::number(w) + " round " + QByteArray::number(r) + '\n'
           + QByteArray(1000 + (r * 97) % 5000, char('a' + w)) + "\nend\n";
}

bool IsOneWholeFile(const QByteArray& bytes, int writers, int rounds)
{
    int w = -1;
    int r = -1;
    if (std::sscanf(bytes.left(bytes.indexOf('\n')).constData(), "writer %d round %d", &w, &r) != 2)
        return false;
    return w >= 0 && w < writers && r >= 0 && r < rounds && bytes == Content(w, r);
}

TEST(AtomicFileWriteTest, WritersOfOneTargetAtOnceAllSucceedAndTheTargetIsAlwaysWhole)
{
    constexpr int kWriters = 2;
    constexpr int kRounds = 100;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("shared.svl"));
    const QByteArray targetBytes = QFile::encodeName(target);
    ASSERT_TRUE(WriteFileAtomically(target, Content(0, 0)));

    // Both writers wait until the pipe closes, so that they start together.
    int start[2] = {-1, -1};
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[kWriters] = {};
    for (int w = 0; w < kWriters; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            ::close(start[1]);
            char byte = 0;
            while (::read(start[0], &byte, 1) > 0) {
            }
            int failures = 0;
            for (int r = 0; r < kRounds; ++r) {
                QString reason;
                if (!WriteFileAtomically(target, Content(w, r), &reason) && failures++ == 0)
                    std::fprintf(stderr, "writer %d, round %d: %s\n", w, r, qPrintable(reason));
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    ::close(start[0]);
    ::close(start[1]);

    int running = kWriters;
    int reads = 0;
    int broken = 0;
    int status[kWriters] = {};
    while (running > 0) {
        for (int w = 0; w < kWriters; ++w) {
            if (children[w] > 0 && ::waitpid(children[w], &status[w], WNOHANG) == children[w]) {
                children[w] = 0;
                --running;
            }
        }
        ++reads;
        if (!IsOneWholeFile(ReadBytes(targetBytes), kWriters, kRounds))
            ++broken;
    }
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_TRUE(WIFEXITED(status[w]) && WEXITSTATUS(status[w]) == 0)
            << "writer " << w << ": every write succeeds, whatever the other does at the same moment (see its reason above)";
    }
    EXPECT_EQ(broken, 0) << "of " << reads << " reads, the target was always one writer's whole file";
    EXPECT_TRUE(IsOneWholeFile(ReadBytes(targetBytes), kWriters, kRounds));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("shared.svl")})
        << "no temporary file is left once both are done";
}

// Links stay links: the file that they finally name gets the bytes, in its own folder, also when a
// link's target is a name that is no UTF-8 text or names nothing yet.
TEST(AtomicFileWriteTest, LinksAtThePathStayLinksAndTheFileTheyNameIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir((folder + "/media").constData(), 0700), 0);
    const struct
    {
        const char* what;
        QByteArray path;                                 // written through, in the folder
        QList<std::pair<QByteArray, QByteArray>> links;  // name in the folder, what it points to
        QByteArray named;                                // the file that gets the bytes
        bool existed;                                    // a file was there before
    } cases[] = {
        {"a relative link into a folder", "rel.svl", {{"rel.svl", "media/rel-target.svl"}}, "media/rel-target.svl", true},
        {"a chain of three, one absolute",
         "chain.svl",
         {{"chain.svl", "media/hop1"}, {"media/hop1", "hop2"}, {"media/hop2", folder + "/media/chain-end.svl"}},
         "media/chain-end.svl",
         true},
        {"a link to a name that is no UTF-8", "odd.svl", {{"odd.svl", "media/odd\xff\xfe.svl"}}, "media/odd\xff\xfe.svl",
         true},
        {"a link to nothing yet", "new.svl", {{"new.svl", "media/new-target.svl"}}, "media/new-target.svl", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray named = folder + '/' + c.named;
        if (c.existed) {
            ASSERT_TRUE(WriteBytes(named, "the previous bytes"));
        }
        for (const auto& [name, to] : c.links)
            ASSERT_EQ(::symlink(to.constData(), (folder + '/' + name).constData()), 0) << name.constData();

        QString reason;
        ASSERT_TRUE(WriteFileAtomically(QFile::decodeName(folder + '/' + c.path), "the new bytes", &reason))
            << reason.toStdString();
        EXPECT_EQ(ReadBytes(named), "the new bytes");
        for (const auto& [name, to] : c.links) {
            struct stat st {};
            ASSERT_EQ(::lstat((folder + '/' + name).constData(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << name.constData() << " stays a link";
        }
        ::unlink(named.constData()); // QTemporaryDir cannot see a name that is no UTF-8
    }
}

} // namespace
