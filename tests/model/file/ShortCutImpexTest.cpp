// Shortcut-table files (.svs): the byte layout, the default table's round trip, truncated and
// damaged files, read-only tables, and saves that fail or are cut off.
#include "model/commands/ShortCutManager.h"
#include "model/file/ShortCutImpex.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"
#include "tests/support/WithoutFileModeOverride.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <csignal>
#include <thread>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Result = CShortCutImpex::Result;

// Four little-endian bytes, the width of every number after the header; 57600, for instance,
// becomes 00 e1 00 00.
QByteArray Le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The file as it must look, built by hand: length byte, header, count, then per record id, ctrl,
// shift, key, scope.
QByteArray FileBytes(const QByteArray& header, qint32 count, std::initializer_list<std::array<quint32, 5>> records)
{
    QByteArray bytes;
    // The length is a single byte, so the 31-letter header used here gives a length byte of 31 and
    // 36 bytes before the first record: 1 + 31 + 4 for the count.
    bytes.append(char(header.size()));
    bytes.append(header);
    // The count goes through quint32, so a negative count lands in the file as its two's
    // complement, -1 as ff ff ff ff, which is how the tests below write counts below zero.
    bytes.append(Le32(quint32(count)));
    for (const auto& record : records)
        for (quint32 value : record)
            bytes.append(Le32(value));
    return bytes;
}

QByteArray FileBytes(qint32 count, std::initializer_list<std::array<quint32, 5>> records)
{
    // Every test but the header one uses this header, so each record starts at byte 36 and takes
    // 20 bytes.
    return FileBytes(QByteArrayLiteral("Strovander shortcut table abcde"), count, records);
}

// Serializes into an archive in memory, so the bytes can be compared without a file.
QByteArray Written(const ShortCutArray& table)
{
    const CShortCutImpex impex(table);
    CArchiveWriter writer;
    impex.Serialize(writer);
    return writer.TakeBuffer();
}

// Each shortcut is copied into its own unique_ptr, the way a ShortCutArray holds them.
ShortCutArray TableOf(std::initializer_list<CShortCut> shortCuts)
{
    ShortCutArray table;
    for (const CShortCut& s : shortCuts)
        table.push_back(std::make_unique<CShortCut>(s));
    return table;
}

// Copies out the values so that two tables compare by content, not by pointer.
std::vector<CShortCut> Values(const ShortCutArray& table)
{
    std::vector<CShortCut> values;
    for (const auto& s : table)
        values.push_back(*s);
    return values;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // An empty array when the file cannot be opened, so a missing file compares equal to an empty
    // one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the whole buffer went out, so a short write fails the ASSERTs that use it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ShortCutImpexTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Made afresh for each test and removed with it, so the fixed file names below never meet
    // files left by another test.
    QTemporaryDir dir;
    // Supplies the default table that most tests write and compare against.
    CShortCutManager manager;
};

TEST_F(ShortCutImpexTest, WritesTheHeaderCountAndRecordsInTheFileOrder)
{
    // Every field different, so that a swapped pair shows.
    const ShortCutArray table = TableOf({{57600, ScopeGlobal, 0, 1, 'N'}, {32789, ScopeClipList, 1, 0, 46}});
    // CShortCut takes id, scope, shift, ctrl, key, while the file holds id, ctrl, shift, key,
    // scope: ScopeGlobal comes out as 1 and ScopeClipList as 4.
    const QByteArray expected = FileBytes(2, {{57600, 1, 0, 'N', 1}, {32789, 0, 1, 46, 4}});
    // Compared as spaced hex text, so a failure prints which byte differs.
    EXPECT_EQ(Written(table).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    // 36 bytes of header and count plus two 20-byte records: 76.
    EXPECT_EQ(expected.size(), 36 + 2 * 20);

    // An empty table is the header and a count of 0.
    EXPECT_EQ(Written({}), FileBytes(0, {}));
}

TEST_F(ShortCutImpexTest, TheDefaultTableIs596BytesAndReadsBackIdentical)
{
    const QString path = Path(QStringLiteral("default.svs"));
    ASSERT_EQ(CShortCutImpex::SaveTable(manager.DefaultTable(), path), Result::Done);
    const QByteArray bytes = ReadAll(path);
    // 596 = 36 + 28 * 20, so the default table holds 28 shortcuts.
    ASSERT_EQ(bytes.size(), 596);
    // The first 36 bytes match a hand-built file with count 28, and the next four are the first
    // record's id.
    EXPECT_EQ(bytes.left(40), FileBytes(28, {}).left(36) + Le32(57600));
    // Bytes 36 to 55 are the whole first record; 78 is the letter N.
    EXPECT_EQ(bytes.mid(36, 20), FileBytes(1, {{57600, 1, 0, 78, 1}}).mid(36)) << "Ctrl + N, New project, first";

    ShortCutArray read;
    ASSERT_EQ(CShortCutImpex::LoadTable(path, read), Result::Done);
    EXPECT_EQ(Values(read), Values(manager.DefaultTable()));

    // Written again, the same bytes.
    ASSERT_EQ(CShortCutImpex::SaveTable(read, Path(QStringLiteral("again.svs"))), Result::Done);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("again.svs"))), bytes);
}

TEST_F(ShortCutImpexTest, EveryTruncationIsAnArchiveErrorAndReadsNothing)
{
    const QByteArray whole = Written(manager.DefaultTable());
    // Every prefix from 0 to 595 bytes, so the cut falls inside the length byte, the header, the
    // count and each record field in turn.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        // Starts from a table of one shortcut, so that a read which cleared or half-filled it
        // would show.
        CShortCutImpex impex(TableOf({{1, 1, 0, 0, 'A'}}));
        CArchiveReader reader(whole.left(length));
        EXPECT_THROW(impex.Deserialize(reader), CArchiveException);
        EXPECT_EQ(impex.Table().size(), 1u) << "a failed read leaves the table as it was";
    }

    // The same through the file: the archive's text, and no table handed out.
    const QString path = Path(QStringLiteral("cut.svs"));
    // Only the last byte is missing, the smallest cut there is.
    ASSERT_TRUE(WriteAll(path, whole.left(whole.size() - 1)));
    ShortCutArray read = TableOf({{1, 1, 0, 0, 'A'}});
    EXPECT_EQ(CShortCutImpex::LoadTable(path, read), Result::ArchiveError);
    // Unlike Deserialize above, LoadTable empties the table it was given when the read fails.
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(CShortCutImpex::ErrorText(Result::ArchiveError), QStringLiteral("Archive error for save shortcut table"));
}

TEST_F(ShortCutImpexTest, ACountTheBytesCannotHoldIsRefusedBeforeAnyAllocation)
{
    // Each count asks for more records than follow it, from one too many up to INT_MAX, whose
    // records at 20 bytes each would come to about 43 GB against the 76 bytes in the file.
    const struct
    {
        const char* name;
        qint32 count;
        int records;
    } cases[] = {
        {"one record short", 3, 2},
        {"the largest count", INT_MAX, 2},
        {"a count of a billion with no records", 1000000000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = FileBytes(c.count, {});
        for (int i = 0; i < c.records; ++i)
            bytes += FileBytes(1, {{57600, 1, 0, 'N', 1}}).mid(36);
        const QString path = Path(QStringLiteral("count.svs"));
        ASSERT_TRUE(WriteAll(path, bytes));
        ShortCutArray read;
        EXPECT_EQ(CShortCutImpex::LoadTable(path, read), Result::ArchiveError);
        EXPECT_TRUE(read.empty());
    }
}

TEST_F(ShortCutImpexTest, ACountBelowOneIsAnEmptyTableAndTrailingBytesAreIgnored)
{
    // Zero, minus one and the smallest int all give an empty table, so no count below one is read
    // as a large unsigned number.
    for (qint32 count : {0, -1, INT_MIN}) {
        SCOPED_TRACE(count);
        CShortCutImpex impex(TableOf({{1, 1, 0, 0, 'A'}}));
        // A whole valid record follows each count, and none of it may be read.
        CArchiveReader reader(FileBytes(count, {{57600, 1, 0, 'N', 1}}));
        // No EXPECT_THROW here: these counts are not errors.
        impex.Deserialize(reader);
        EXPECT_FALSE(impex.IsBadFormat());
        EXPECT_TRUE(impex.Table().empty());
    }

    CShortCutImpex impex;
    // Count 1 with two records after it and four stray bytes: only the first record is read, and
    // neither the second record nor the junk makes the read fail.
    CArchiveReader reader(FileBytes(1, {{57600, 1, 0, 'N', 1}, {32912, 1, 0, 'C', 1}}) + QByteArrayLiteral("junk"));
    impex.Deserialize(reader);
    EXPECT_EQ(Values(impex.Table()), std::vector<CShortCut>({{57600, 1, 0, 1, 'N'}}));
}

TEST_F(ShortCutImpexTest, RecordsThatCanNeverFireAreDroppedUnknownCommandsKept)
{
    const struct
    {
        const char* name;
        std::array<quint32, 5> record; // id, ctrl, shift, key, scope
        bool kept;
    } cases[] = {
        {"a global key", {57600, 1, 0, 'N', 1}, true},
        {"scope 0", {57601, 1, 0, 'O', 0}, false},
        {"the favourites' scope 6", {1161, 0, 0, 46, 6}, true},
        {"scope 7", {57603, 1, 0, 'S', 7}, false},
        {"a scope read as negative", {57603, 1, 0, 'S', 0xFFFFFFFFu}, false},
        {"ctrl 2", {32912, 2, 0, 'C', 1}, false},
        {"shift 0x10000", {32914, 0, 0x10000, 45, 1}, false},
        {"a command the catalogue does not know (the ruler's marks)", {33000, 0, 1, 'M', 5}, true},
        {"key 0", {32920, 0, 0, 0, 1}, true},
    };
    // The count is 9, the number of cases, so every record is read and judged on its own.
    QByteArray bytes = FileBytes(int(std::size(cases)), {});
    std::vector<CShortCut> expected;
    for (const auto& c : cases) {
        bytes += FileBytes(1, {c.record}).mid(36);
        // Kept records keep their order from the file; dropped ones leave no gap.
        if (c.kept)
            expected.push_back({c.record[0], int(c.record[4]), c.record[2], c.record[1], c.record[3]});
    }
    const QString path = Path(QStringLiteral("damaged.svs"));
    ASSERT_TRUE(WriteAll(path, bytes));
    ShortCutArray read;
    // Dropping records is no failure: the load still reports Done.
    ASSERT_EQ(CShortCutImpex::LoadTable(path, read), Result::Done);
    const std::vector<CShortCut> values = Values(read);
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(values[i], expected[i]);
    }
}

// The header must match byte for byte, letter case and length included, so even the empty header
// and another file type's header are refused.
TEST_F(ShortCutImpexTest, AnyOtherHeaderIsABadFormat)
{
    const struct
    {
        const char* name;
        QByteArray header;
    } cases[] = {
        {"other letter case", QByteArrayLiteral("strovander shortcut table abcde")},
        {"one letter off", QByteArrayLiteral("Strovander shortcut table abcdf")},
        {"one letter more", QByteArrayLiteral("Strovander shortcut table abcdef")},
        {"one letter less", QByteArrayLiteral("Strovander shortcut table abcd")},
        {"empty", QByteArray()},
        {"a project file's", QByteArrayLiteral("Strovander project")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("header.svs"));
        // The rest is a valid file, count 1 and one record, so only the header can be at fault.
        ASSERT_TRUE(WriteAll(path, FileBytes(c.header, 1, {{57600, 1, 0, 'N', 1}})));
        CShortCutImpex impex;
        // Through the member call, which also leaves IsBadFormat set and the table empty.
        EXPECT_EQ(impex.LoadFromFile(path), Result::BadFormat);
        EXPECT_TRUE(impex.IsBadFormat());
        EXPECT_TRUE(impex.Table().empty());
    }
    EXPECT_EQ(CShortCutImpex::ErrorText(Result::BadFormat), QStringLiteral("Invalide shortcut table file format"));
}

TEST_F(ShortCutImpexTest, WhatIsNoReadableRegularFileCannotBeOpened)
{
    // A FIFO opened for reading blocks until some process opens it for writing, so CannotOpen for
    // it means the load never waits there.
    const QString fifo = Path(QStringLiteral("fifo.svs"));
    // 0600 gives the owner read and write, and no one else anything.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        const char* name;
        QString path;
    } cases[] = {
        {"no such file", Path(QStringLiteral("missing.svs"))},
        {"a directory", dir.path()},
        {"a FIFO (would wait for a writer)", fifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShortCutArray read;
        EXPECT_EQ(CShortCutImpex::LoadTable(c.path, read), Result::CannotOpen);
    }
    EXPECT_EQ(CShortCutImpex::ErrorText(Result::CannotOpen), QStringLiteral("Can't open file for save shortcut table"));
}

TEST_F(ShortCutImpexTest, AReadOnlyTableLoads)
{
    const QString path = Path(QStringLiteral("read-only.svs"));
    ASSERT_EQ(CShortCutImpex::SaveTable(manager.DefaultTable(), path), Result::Done);
    // Read for owner, group and others, write for no one.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // In a thread of its own, which alone gives up the right to write any file.
    bool readOnly = false;
    Result result = Result::Done;
    ShortCutArray read;
    // The thread is joined before any check, so readOnly, result and read are written by it alone
    // and read only afterwards.
    std::thread([&] {
        // When the right cannot be given up, readOnly stays false and the test skips below.
        if (!DropFileModeOverride())
            return;
        QFile probe(path);
        // Checks that this thread truly cannot open the file for writing; with file modes
        // overridden the open would succeed and prove nothing.
        readOnly = !probe.open(QIODevice::ReadWrite);
        // Can succeed here only if LoadTable asks for nothing beyond reading.
        result = CShortCutImpex::LoadTable(path, read);
    }).join();
    if (!readOnly)
        GTEST_SKIP() << "the file stays writable here, so the test would show nothing";
    EXPECT_EQ(result, Result::Done);
    EXPECT_EQ(Values(read), Values(manager.DefaultTable()));
}

TEST_F(ShortCutImpexTest, AFailedSaveKeepsTheOldFileWhole)
{
    const QString path = Path(QStringLiteral("table.svs"));
    ASSERT_EQ(CShortCutImpex::SaveTable(manager.DefaultTable(), path), Result::Done);
    const QByteArray old = ReadAll(path);

    ShortCutArray bigger;
    // Two copies of the default table: at least 596 bytes to write, far past the 100-byte limit.
    CopyShortCutArray(manager.DefaultTable(), bigger);
    CopyShortCutArray(manager.DefaultTable(), bigger);

    // Writing stops at 100 bytes, as on a full disk: the write fails part way.
    rlimit previous{};
    // The old limit is kept so that it can be put back.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Past the size limit the kernel sends SIGXFSZ, whose default action ends the process;
    // ignored, the write just fails with EFBIG.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 100;
    // Nothing between here and the restore can return early, so the limit cannot outlive this one
    // save; an ASSERT in between would leave it in place for the rest of the run.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result result = CShortCutImpex::SaveTable(bigger, path);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, Result::FileError);
    // The old bytes surviving means the save wrote somewhere else first and would only then have
    // replaced the target.
    EXPECT_EQ(ReadAll(path), old) << "the cut-off save must not touch the file it replaces";
    // Lists the plain files in the test folder: the failed save's temporary file must be gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("table.svs")})
        << "no temporary file stays behind";
    EXPECT_EQ(CShortCutImpex::ErrorText(Result::FileError), QStringLiteral("File error for save shortcut table"));
}

// A folder that takes no new file: the save cannot make its temporary file, says so and leaves the
// table there as it was.
TEST_F(ShortCutImpexTest, ASaveIntoAReadOnlyFolderKeepsTheOldFileWhole)
{
    const QString folder = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/table.svs");
    ASSERT_EQ(CShortCutImpex::SaveTable(manager.DefaultTable(), path), Result::Done);
    const QByteArray old = ReadAll(path);
    // One shortcut unlike the saved table, so any write would show in the file.
    const ShortCutArray other = TableOf({{57600, ScopeGlobal, 1, 0, 'N'}});

    Result result = Result::Done;
    // The helper runs the save while the folder refuses new files, and returns false when it could
    // not make the folder so.
    if (!RunWhereFolderIsReadOnly(folder, [&] { result = CShortCutImpex::SaveTable(other, path); }))
        GTEST_SKIP() << "the folder stays writable here, so the test would show nothing";
    // Making the temporary file is the first step, so this failure is CannotOpen, not FileError.
    EXPECT_EQ(result, Result::CannotOpen);
    EXPECT_EQ(ReadAll(path), old) << "the table already there stays whole";
    // Hidden is included so that a temporary file whose name starts with a dot would also be
    // listed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("table.svs")});
}

TEST_F(ShortCutImpexTest, ASaveThatCannotCreateItsFileChangesNothing)
{
    // sub holds a folder of its own, so putting a file in its place would mean removing a
    // non-empty directory.
    const QString sub = Path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub + QStringLiteral("/inside")));
    const struct
    {
        const char* name;
        QString path;
    } cases[] = {
        {"a directory in the target's place", sub},
        {"a folder that does not exist", Path(QStringLiteral("none/table.svs"))},
        {"no name", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each target fails at creating the file, before anything is written.
        EXPECT_EQ(CShortCutImpex::SaveTable(manager.DefaultTable(), c.path), Result::CannotOpen);
    }
    // The directory standing where the file should go is still there with its content.
    EXPECT_TRUE(QFileInfo(sub + QStringLiteral("/inside")).isDir());
    // The save creates no missing folder.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("none"))));
}

} // namespace
