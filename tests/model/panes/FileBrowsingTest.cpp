// What the source browser reads of the disk, without a window: the file-system roots, the
// directory listing and its expand buttons, and the file viewer's filter and order.
#include "model/panes/DirectoryListing.h"
#include "model/panes/FileInfoList.h"
#include "model/panes/FileSystemRoots.h"
#include "model/panes/SubdirectoryReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace {

// Each test gets its own temporary folder; the helpers build files and folders inside it by
// relative path and hand back the full path.
class FileBrowsingTest : public ::testing::Test
{
protected:
    // Every helper writes below this folder, so if it could not be made, the test stops here
    // rather than writing somewhere else.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // By the bytes of the names: QTemporaryDir leaves behind what no text names (a folder whose
    // name is no UTF-8), and the temporary folder would gain an entry at every run.
    ~FileBrowsingTest() override
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor; the
        // error is dropped.
        std::error_code ignored;
        // QFile::encodeName gives the path's local 8-bit bytes, so std::filesystem walks the tree
        // by bytes and also removes the folder that
        // SubDirectoriesAreTheFoldersQtListsLinksIncluded makes with a non-UTF-8 name.
        std::filesystem::remove_all(QFile::encodeName(dir.path()).toStdString(), ignored);
    }
    QString Path(const QString& relative) const { return dir.filePath(relative); }
    // mkpath creates every missing parent; its result is not checked, so a failure only shows in
    // the test's own expectations.
    QString MakeDir(const QString& relative) const
    {
        QDir().mkpath(Path(relative));
        return Path(relative);
    }
    // Parents are made first so nested names such as "hidden/.settings" work; the single byte "x"
    // is what the size checks later expect (a size of 1 and "1 Bytes"); a failed open is reported
    // but the test goes on.
    QString WriteFile(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return Path(relative);
    }
    // Collects the names by index from 0 to Count, so the result keeps the list's own order.
    static QStringList Names(const CFileInfoList& list)
    {
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names.append(list.At(i)->m_strName);
        return names;
    }

    QTemporaryDir dir;
};

} // namespace

// Real block devices, a CD, fuseblk and a ZFS dataset count as local; a squashfs loop image,
// pseudo file systems, overlay and network shares do not.
TEST(FileSystemRootsTest, LocalFileSystemsAreThoseOnABlockDevice)
{
    const struct
    {
        const char* device;
        const char* type;
        bool local;
    } cases[] = {
        {"/dev/sda1", "ext4", true},     {"/dev/nvme0n1p2", "btrfs", true}, {"/dev/sdb1", "vfat", true},
        {"/dev/sr0", "iso9660", true},   {"/dev/sdc1", "fuseblk", true},    {"tank/home", "zfs", true},
        {"/dev/loop3", "squashfs", false}, {"tmpfs", "tmpfs", false},       {"proc", "proc", false},
        {"overlay", "overlay", false},   {"server:/export", "nfs4", false}, {"//server/share", "cifs", false},
        {"user@host:", "fuse.sshfs", false},
    };
    // The streamed device and type name the failing row.
    for (const auto& c : cases)
        EXPECT_EQ(CFileSystemRoots::IsLocalFileSystem(c.device, c.type), c.local) << c.device << " " << c.type;
}

// Traced: "/" comes first, then the home with its trailing slash dropped, then the remaining local
// mounts by path. The /home/ed mount is not repeated and "/mnt/video/" folds into "/mnt/video".
// The row whose last field is false is left out. So are proc, the relative mount point and the
// squashfs loop.
TEST(FileSystemRootsTest, TheRootThenHomeThenTheLocalMountsInOrder)
{
    const std::vector<CFileSystemRoots::Mount> mounts = {
        {"/", "/dev/sda1", "ext4", true},         {"/mnt/video", "/dev/sdb1", "ext4", true},
        {"/boot/efi", "/dev/sda2", "vfat", true}, {"/etc/hosts", "/dev/sda1", "ext4", false},
        {"/proc", "proc", "proc", true},          {"/mnt/video/", "/dev/sdb1", "ext4", true},
        {"/home/ed", "/dev/sda3", "ext4", true},  {"relative", "/dev/sdd1", "ext4", true},
        {"/snap/core/1", "/dev/loop0", "squashfs", true},
    };
    EXPECT_EQ(CFileSystemRoots::Build(QStringLiteral("/home/ed/"), mounts),
              (QStringList{"/", "/home/ed", "/boot/efi", "/mnt/video"}));
    // With no mounts and a home of "/", the home adds nothing beyond the root.
    EXPECT_EQ(CFileSystemRoots::Build(QStringLiteral("/"), {}), QStringList{"/"}) << "a home at the root is the root";
    // List reads the machine's real mounts, so only its first entry can be pinned down.
    EXPECT_EQ(CFileSystemRoots::List().value(0), QStringLiteral("/"));
}

// "/med" neither contains "/media" nor lies below it, the match is case-sensitive, and a relative
// path or an empty root never matches.
TEST(FileSystemRootsTest, APathLiesBelowARootByWholeComponents)
{
    const struct
    {
        const char* root;
        const char* path;
        bool contains;
    } cases[] = {
        {"/", "/", true},           {"/", "/a/b", true},          {"/media", "/media", true},
        {"/media", "/media/x", true}, {"/media", "/med", false},  {"/med", "/media", false},
        {"/media", "/Media/x", false}, {"/media", "relative", false}, {"", "/a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileSystemRoots::Contains(QString::fromLatin1(c.root), QString::fromLatin1(c.path)), c.contains)
            << c.root << " " << c.path;
    // RootOf picks the deepest containing root: "/home/ed/clips" gets "/home/ed" although "/" also
    // holds it, "/home/edith" falls back to "/", and a relative path gets an empty string.
    const QStringList roots{"/", "/home/ed", "/mnt/video"};
    EXPECT_EQ(CFileSystemRoots::RootOf(QStringLiteral("/home/ed/clips"), roots), QStringLiteral("/home/ed"));
    EXPECT_EQ(CFileSystemRoots::RootOf(QStringLiteral("/home/edith"), roots), QStringLiteral("/"));
    EXPECT_EQ(CFileSystemRoots::RootOf(QStringLiteral("clips"), roots), QString());
}

// Normalising drops a trailing slash, collapses "//", resolves "..", and yields empty for a
// relative or empty path; the last component of the root is "/" itself.
TEST(DirectoryListingTest, PathForms)
{
    const struct
    {
        const char* path;
        const char* normal;
        const char* last;
    } cases[] = {
        {"/a/b/", "/a/b", "b"}, {"/", "/", "/"},           {"//", "/", "/"},        {"/a/../b", "/b", "b"},
        {"a/b", "", "b"},       {"", "", ""},              {"/clips", "/clips", "clips"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CDirectoryListing::NormalisePath(QString::fromLatin1(c.path)), QString::fromLatin1(c.normal)) << c.path;
        EXPECT_EQ(CDirectoryListing::GetLastPathComponent(QString::fromLatin1(c.path)), QString::fromLatin1(c.last))
            << c.path;
    }
    // Joining onto the root gives no doubled slash.
    EXPECT_EQ(CDirectoryListing::JoinPath(QStringLiteral("/"), QStringLiteral("a")), QStringLiteral("/a"));
    EXPECT_EQ(CDirectoryListing::JoinPath(QStringLiteral("/a"), QStringLiteral("b")), QStringLiteral("/a/b"));
}

// A hidden file alone gives no button, but a hidden folder does. A visible file also gives one,
// although the folder then lists no sub-directory.
TEST_F(FileBrowsingTest, OnlyADirectoryWithSomethingToShowGetsAnExpandButton)
{
    WriteFile(QStringLiteral("hidden/.settings"));
    WriteFile(QStringLiteral("onefile/clip.avi"));
    MakeDir(QStringLiteral("hiddendir/.cache"));
    MakeDir(QStringLiteral("empty"));
    const struct
    {
        const char* directory;
        bool button;
    } cases[] = {{"hidden", false}, {"onefile", true}, {"hiddendir", true}, {"empty", false}, {"missing", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CDirectoryListing::HasSubdirectories(Path(QString::fromLatin1(c.directory))), c.button) << c.directory;
    EXPECT_TRUE(CDirectoryListing::ListSubdirectories(Path(QStringLiteral("onefile"))).isEmpty())
        << "a file is no sub-directory";
}

// ".hidden" sorts first and "A" comes before "a": ties under case folding are broken by case. The
// plain file is left out and full paths are returned.
TEST_F(FileBrowsingTest, SubDirectoriesComeInNameOrderWithoutRegardToCase)
{
    for (const char* sub : {"b", "A", "c", ".hidden", "a"})
        MakeDir(QStringLiteral("top/") + QString::fromLatin1(sub));
    WriteFile(QStringLiteral("top/file.avi"));
    const QString top = Path(QStringLiteral("top"));
    EXPECT_EQ(CDirectoryListing::ListSubdirectories(top),
              (QStringList{top + "/.hidden", top + "/A", top + "/a", top + "/b", top + "/c"}));
}

TEST_F(FileBrowsingTest, SubDirectoriesAreTheFoldersQtListsLinksIncluded)
{
    // Folders, hidden ones, links to folders (listed) and to files or nowhere (not), files, a pipe,
    // a folder with a name in UTF-8 (listed) and one whose bytes are no UTF-8 (not: no text names it).
    for (const char* sub : {"box/d", "box/.h", "box/x y", "elsewhere"})
        MakeDir(QString::fromLatin1(sub));
    MakeDir(QStringLiteral("box/caf\u00e9"));
    // POSIX mkdir takes raw bytes, so the two bytes are appended to the encoded path; a QString
    // could not carry them.
    ASSERT_EQ(::mkdir((QFile::encodeName(Path(QStringLiteral("box"))) + "/bad\xff\xfe").constData(), 0700), 0);
    WriteFile(QStringLiteral("box/file.avi"));
    WriteFile(QStringLiteral("box/.hidden.wav"));
    const QString box = Path(QStringLiteral("box"));
    // On Unix, QFile::link makes symbolic links: one to a folder, one to a file and one to a name
    // that does not exist.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere")), box + QStringLiteral("/to folder")));
    ASSERT_TRUE(QFile::link(box + QStringLiteral("/file.avi"), box + QStringLiteral("/to file")));
    ASSERT_TRUE(QFile::link(box + QStringLiteral("/gone"), box + QStringLiteral("/to nothing")));
    // A named pipe, which is neither a folder nor a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(box + QStringLiteral("/pipe")).constData(), 0600), 0);

    // Qt's own listing, unsorted, with hidden folders, without "." and "..", and following links
    // to folders.
    QStringList expected;
    for (const QString& name : QDir(box).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort))
        expected.append(box + u'/' + name);
    QStringList listed = CDirectoryListing::ListSubdirectories(box);
    // The order is case-insensitive; the folder with the non-UTF-8 name is absent.
    EXPECT_EQ(listed, (QStringList{box + "/.h", box + QStringLiteral("/caf\u00e9"), box + "/d", box + "/to folder",
                                   box + "/x y"}));
    // Both lists are sorted first, so this check is about the set of folders, not their order.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected) << "the same folders as Qt's own listing";
    EXPECT_TRUE(CDirectoryListing::ListSubdirectories(Path(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(CDirectoryListing::ListSubdirectories(box + QStringLiteral("/file.avi")).isEmpty());
}

// Read a few entries at a time, a folder gives what it gives read at once, and says it is done only
// once its last entry is read.
TEST_F(FileBrowsingTest, AFolderReadInBatchesListsWhatItListsReadAtOnce)
{
    // The top folder holds six folders counting the link, plus one file: seven entries.
    for (const char* sub : {"top/b", "top/A", "top/.h", "top/a", "elsewhere"})
        MakeDir(QString::fromLatin1(sub));
    MakeDir(QStringLiteral("top/caf\u00e9"));
    WriteFile(QStringLiteral("top/file.avi"));
    const QString top = Path(QStringLiteral("top"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere")), top + QStringLiteral("/to folder")));
    const QStringList atOnce = CDirectoryListing::ListSubdirectories(top);
    ASSERT_EQ(atOnce.size(), 6);
    // The reader counts "." and ".." among the entries it reads, even though they are never
    // listed.
    const int entries = 7 + 2; // with "." and ".."
    const struct
    {
        const char* name;
        int batch;
        int reads; // calls of Read until it says the folder is done
    } cases[] = {{"one entry a read", 1, entries + 1}, {"four a read", 4, 3}, {"more than it holds", 100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSubdirectoryReader reader(top);
        // Starts at 1 to count the call that finally returns true.
        int reads = 1;
        while (!reader.Read(c.batch))
            ++reads;
        EXPECT_EQ(reads, c.reads) << "done only once the last entry is read";
        // Take gives the same paths in the same order as the one-shot listing.
        EXPECT_EQ(reader.Take(), atOnce);
    }
    // For a folder that cannot be opened, the first Read already returns true and Take is empty.
    CSubdirectoryReader missing(Path(QStringLiteral("missing")));
    EXPECT_TRUE(missing.Read(1)) << "a folder that cannot be opened is read at once";
    EXPECT_TRUE(missing.Take().isEmpty());
}

// The listing's order is Qt's comparison without regard to case, ties by case, whatever the names
// hold: ASCII, accented letters, letters outside the basic plane (a pair of surrogates each).
TEST_F(FileBrowsingTest, SubDirectoriesFollowQtsOrderWithoutRegardToCaseBeyondAscii)
{
    // Pairs such as "E", "e" and "É", "é" fold together, and U+10428 is the lower-case form of
    // U+10400, each stored as two UTF-16 units.
    const QStringList names = {QStringLiteral("b"), QStringLiteral("\u00c9"), QStringLiteral("e"),
                               QStringLiteral("\u00e9"), QStringLiteral("E"), QStringLiteral("Z"),
                               QStringLiteral("_"), QStringLiteral("\u00e4"), QStringLiteral("A\u00e4b"),
                               QStringLiteral("a\u00c4a"), QString::fromUcs4(U"\U00010428x"),
                               QString::fromUcs4(U"\U00010400y"), QString::fromUcs4(U"\U00010400")};
    for (const QString& name : names)
        MakeDir(QStringLiteral("top/") + name);
    const QString top = Path(QStringLiteral("top"));
    QStringList expected;
    for (const QString& name : names)
        expected.append(top + u'/' + name);
    // The sort looks only at the part after "top/": a case-insensitive comparison first, with a
    // case-sensitive one breaking ties, so "E" comes before "e".
    std::sort(expected.begin(), expected.end(), [&top](const QString& a, const QString& b) {
        const QStringView x = QStringView(a).mid(top.size() + 1);
        const QStringView y = QStringView(b).mid(top.size() + 1);
        const int folded = x.compare(y, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : x.compare(y, Qt::CaseSensitive) < 0;
    });
    EXPECT_EQ(CDirectoryListing::ListSubdirectories(top), expected);
}

// Only an existing directory qualifies; a file, a missing path and an empty string do not.
TEST_F(FileBrowsingTest, AListableDirectoryIsOneThatExists)
{
    EXPECT_TRUE(CDirectoryListing::IsListableDirectory(MakeDir(QStringLiteral("d"))));
    EXPECT_FALSE(CDirectoryListing::IsListableDirectory(WriteFile(QStringLiteral("f"))));
    EXPECT_FALSE(CDirectoryListing::IsListableDirectory(Path(QStringLiteral("missing"))));
    EXPECT_FALSE(CDirectoryListing::IsListableDirectory(QString()));
}

// Only the text after the last dot counts, compared without regard to case. A bare "avi" and a
// trailing dot have no extension. "*" admits every name, even one without a dot, and an empty list
// admits none.
TEST(FileInfoListTest, AFileMatchesByItsExtensionWithoutRegardToCase)
{
    const QStringList avi{"avi", "wav"};
    const struct
    {
        const char* name;
        QStringList extensions;
        bool matches;
    } cases[] = {
        {"CLIP.AVI", avi, true}, {"a.wav", avi, true},         {"a.txt", avi, false},
        {"avi", avi, false},     {"a.avi.txt", avi, false},    {"a.txt.avi", avi, true},
        {"noext", {"*"}, true},  {"a.txt", {"*"}, true},       {"a.avi", {}, false},
        {"ends.", avi, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileInfoList::MatchesFilter(QString::fromLatin1(c.name), c.extensions), c.matches) << c.name;
}

// The order is case-insensitive, and equal names stay in arrival order: "A" came before "a" and
// "b" before "B".
TEST(FileInfoListTest, EqualNamesKeepTheirOrderOfArrival)
{
    CFileInfoList list;
    for (const char* name : {"b", "A", "a", "C", "B"})
        list.InsertSorted(std::make_unique<CFileInfo>(0, QString::fromLatin1(name), QStringLiteral("/x/") + name));
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names.append(list.At(i)->m_strName);
    EXPECT_EQ(names, (QStringList{"A", "a", "b", "B", "C"}));
    // Count is 5 here, so index 5 is past the end and yields nullptr rather than failing.
    EXPECT_EQ(list.At(5), nullptr);
}

// Hidden files are included, but the folder named "sub.avi" is not, despite its extension.
TEST_F(FileBrowsingTest, ADirectoryListsTheFilesTheFilterAdmitsInNameOrder)
{
    for (const char* name : {"b.avi", "A.wav", "c.txt", "CLIP.AVI", ".hidden.wav"})
        WriteFile(QStringLiteral("media/") + QString::fromLatin1(name));
    MakeDir(QStringLiteral("media/sub.avi"));
    const QString media = Path(QStringLiteral("media"));
    CFileInfoList list;
    list.ReadDirectory(media, {"avi", "wav"});
    EXPECT_EQ(Names(list), (QStringList{".hidden.wav", "A.wav", "b.avi", "CLIP.AVI"})) << "never a sub-directory";
    // Index 1 is "A.wav"; its size is the one byte WriteFile wrote.
    EXPECT_EQ(list.At(1)->m_strPath, media + "/A.wav");
    EXPECT_EQ(list.At(1)->m_nSize, 1);
    EXPECT_EQ(list.At(1)->GetSizeText(), QStringLiteral("1 Bytes"));

    // Each ReadDirectory replaces the earlier content: the count is five here, not nine.
    list.ReadDirectory(media, {"*"});
    EXPECT_EQ(Names(list), (QStringList{".hidden.wav", "A.wav", "b.avi", "c.txt", "CLIP.AVI"}));
    list.ReadDirectory(media, {});
    EXPECT_EQ(list.Count(), 0) << "no extensions show no file";
    // A folder that does not exist leaves the list empty, dropping what the previous read had
    // filled in.
    list.ReadDirectory(Path(QStringLiteral("missing")), {"*"});
    EXPECT_EQ(list.Count(), 0);
}
