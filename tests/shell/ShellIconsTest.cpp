/*
 * Tests CShellIcons, which turns a path into an icon index by the kind of path and turns an index
 * back into an icon. It also tests that CFileInfoList gives each listed file the same index the
 * path alone gives when these icons are registered in CViewRegistry. The first test checks that
 * two .avi files share one index, that two folders share one, and that a missing path gets 0. The
 * second lists files that differ only in name, execute bits and links, and compares each entry
 * with a direct lookup.
 */
#include "shell/ShellIcons.h"

#include "model/panes/FileInfoList.h"
#include "model/panes/ViewRegistry.h"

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
        // Opening for writing creates an empty file; the handle closes when `file` goes out of
        // scope at the end of each pass.
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CShellIcons icons;
    const int avi = icons.IconIndex(dir.filePath(QStringLiteral("a.avi")), kShellIconSmall);
    EXPECT_EQ(icons.IconIndex(dir.filePath(QStringLiteral("b.avi")), kShellIconSmall), avi);
    const int folder = icons.IconIndex(dir.path(), kShellIconSmall);
    EXPECT_EQ(icons.IconIndex(QDir::tempPath(), kShellIconSmall), folder);
    // A path that does not exist gets index 0, even though its extension matches the existing .avi
    // files.
    EXPECT_EQ(icons.IconIndex(dir.filePath(QStringLiteral("missing.avi")), kShellIconSmall), 0);
    // c.wav is asked with size 0 instead of kShellIconSmall, yet its index must still give an
    // icon.
    for (int index : {avi, folder, icons.IconIndex(dir.filePath(QStringLiteral("c.wav")), 0)})
        EXPECT_FALSE(icons.Icon(index).isNull()) << index;
    // Indices that were never handed out, whether negative or far past the few made here, give a
    // null icon rather than failing.
    EXPECT_TRUE(icons.Icon(-1).isNull());
    EXPECT_TRUE(icons.Icon(1000).isNull());
}

// A listing gives each file the icon its path alone gives, whatever its execute bits: the mode the
// listing read of it decides without asking the system only where it can.
TEST(ShellIconsTest, AListedFileHasTheIconItsPathGives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Kind
    {
        const char* name;
        QFile::Permissions permissions;
    };
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Each execute bit is tried alone and all together. Files without an extension, an upper-case
    // extension, and a hidden file readable only by its owner are also covered.
    const Kind kinds[] = {
        {"plain.avi", readable},
        {"run.avi", readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther},
        {"owner.wav", readable | QFile::ExeOwner},
        {"group.wav", readable | QFile::ExeGroup},
        {"others.wav", readable | QFile::ExeOther},
        {"noext", readable},
        {"script", readable | QFile::ExeOwner},
        {"UPPER.AVI", readable},
        {".hidden", QFile::ReadOwner | QFile::WriteOwner},
    };
    for (const Kind& kind : kinds) {
        QFile file(dir.filePath(QString::fromLatin1(kind.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << kind.name;
        // Every file holds the same script line, so only the name and the permissions set below
        // tell the kinds apart.
        file.write("#!/bin/sh\n");
        file.close();
        // The mode is set after writing and closing, so each file is created and filled under its
        // default mode first.
        ASSERT_TRUE(file.setPermissions(kind.permissions)) << kind.name;
    }
    // link.avi points at the executable run.avi, while dangling.avi points at "gone", which is
    // never created.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("run.avi")), dir.filePath(QStringLiteral("link.avi"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling.avi"))));

    CShellIcons icons;
    // While `registration` lives, the registry's shellIcons slot points at `icons`, so the listing
    // and the direct calls below ask the same object.
    CScopedRegistration<IShellIcons> registration{CViewRegistry::Instance().shellIcons, &icons};
    CFileInfoList listed;
    listed.ReadDirectory(dir.path(), {QStringLiteral("*")});
    // Nine kinds plus link.avi gives 10 entries; dangling.avi is not counted.
    ASSERT_EQ(listed.Count(), int(std::size(kinds)) + 1) << "every file, the link to one, not the dangling link";
    for (int i = 0; i < listed.Count(); ++i) {
        SCOPED_TRACE(qPrintable(listed.At(i)->m_strName));
        EXPECT_EQ(listed.At(i)->m_nIcon, icons.IconIndex(listed.At(i)->m_strPath, kShellIconSmall))
            << "the listing and the path alone must find the same kind of file";
    }
    // The same extension with all execute bits set must give a different index from the plain
    // file.
    EXPECT_NE(icons.IconIndex(dir.filePath(QStringLiteral("plain.avi")), kShellIconSmall),
              icons.IconIndex(dir.filePath(QStringLiteral("run.avi")), kShellIconSmall))
        << "a file the user may run is a kind of its own";
}

} // namespace
