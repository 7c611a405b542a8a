#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A save killed before its rename leaves "<name>.XXXXXX" beside the project; the next save that
// completes clears exactly those and nothing else of the folder.
TEST(StaleSaveFilesTest, ACompletedSaveClearsWhatKilledSavesLeftBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("p.svl"));
    struct Entry { const char* name; bool stays; };
    const Entry entries[] = {
        {"p.svl.Ab12Cd", false}, // a killed save's temporary file
        {"p.svl.zzzzzz", false},
        {"p.svl.bak", true},     // the user's own files
        {"p.svl.Ab12Cd7", true},
        {"p.svl.Ab-2Cd", true},
        {"q.svl.Ab12Cd", true},  // another project's
    };
    for (const Entry& entry : entries) {
        QFile file(dir.filePath(QString::fromLatin1(entry.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left");
    }
    CStrovanderDoc doc;
    CProjectIo io(doc);
    ASSERT_TRUE(io.SaveProject(target));
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(entry.name))), entry.stays);
    }
    EXPECT_TRUE(QFile::exists(target));
}

} // namespace
