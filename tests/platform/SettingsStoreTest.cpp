/*
 * Tests the file-backed settings tree, whose keys hold typed values under names compared without
 * case but kept as first spelled. CSettingsKey handles on a shared CSettingsStore keep changes
 * pending until the last handle of a batch closes, a CSettingsBatch ends or Flush is called. The
 * store then takes a lock file, reads the file again if another writer changed it, and puts a new
 * file in place of the old one, leaving the old one whole when the write fails. A file that cannot
 * be parsed is moved aside as settings.damaged-*. Each failure is told once through TakeNotices,
 * or kept in a notice file for the next start.
 */
#include "platform/SettingsBatch.h"
#include "platform/SettingsKey.h"
#include "platform/SettingsStore.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/WithoutFileModeOverride.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtDebug>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Names and texts that a careless file format would break.
QStringList AwkwardTexts()
{
    // Each text aims at one thing a text format could mistake: quotes and backslashes, line breaks
    // and controls, NUL, lone surrogate halves, a byte-order mark, and text shaped like a key
    // line, a typed value, a comment or a closing bracket.
    return {
        QStringLiteral("plain"),
        QStringLiteral("with \"quotes\" and \\backslashes\\"),
        QStringLiteral("line\nbreak\r\ttab"),
        QString(QChar(0)) + QStringLiteral("nul inside"),
        QStringLiteral("\x01\x1f\x7f controls"),
        QString::fromUtf8("ünïcödé €"),
        QString::fromUtf8("😀 pair"),
        QString(QChar(0xD800)) + QStringLiteral(" lone high"),
        QStringLiteral("lone low ") + QChar(0xDC00),
        QString(QChar(0xFEFF)) + QStringLiteral("byte-order mark"),
        QString(QChar(0xFFFF)) + QString(QChar(0x85)),
        QStringLiteral("%u0041 is not an escape %"),
        QStringLiteral("[looks like a key]"),
        QStringLiteral("\"=dword:00000001"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("; comment"),
        QStringLiteral("#hash"),
        QStringLiteral("]"),
    };
}

// All 256 byte values in order, so a binary value must round-trip every byte.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Collects Qt log messages while it lives, so tests can count the store's warnings. The list is
// static because the handler is a plain function.
class WarningCapture
{
public:
    // The list is cleared at construction, so each capture starts empty. The previous handler is
    // restored at destruction, so captures nest only in stack order.
    WarningCapture() { s_messages.clear(); m_previous = qInstallMessageHandler(&Handler); }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    const QStringList& Messages() const { return s_messages; }

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& message) { s_messages.append(message); }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

// Each test gets a new temporary folder, removed with the fixture, so no test sees another's
// files.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // The file sits in a subfolder that does not exist at first, so the first write must create
    // it.
    QString FilePath() const { return m_dir.filePath(QStringLiteral("conf/settings")); }
    // Each call makes a separate store on the same file, as another program or a later start
    // would.
    std::shared_ptr<CSettingsStore> NewStore() const { return std::make_shared<CSettingsStore>(FilePath()); }
    QByteArray FileBytes() const
    {
        QFile file(FilePath());
        // A missing file reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteFile(const QByteArray& bytes) const
    {
        // The folder is made first, since these tests may write the file before any store has.
        QDir().mkpath(QFileInfo(FilePath()).absolutePath());
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void ResetFile() const
    {
        QFile::remove(FilePath());
    }
    QStringList AsideFiles() const
    {
        // Only files moved aside as damaged match this pattern, and the tests count them to check
        // one is made for each damage.
        return QDir(QFileInfo(FilePath()).absolutePath()).entryList({QStringLiteral("settings.damaged-*")}, QDir::Files);
    }

    // Sets one value in its own batch, so that the store writes it when the key closes.
    static void Put(const std::shared_ptr<CSettingsStore>& store, const QString& path, const QString& name,
                    const CSettingsValue& value)
    {
        CSettingsKey key;
        ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), path), SettingsResult::Ok);
        ASSERT_EQ(key.SetValue(name, value), SettingsResult::Ok);
        ASSERT_EQ(key.Close(), SettingsResult::Ok);
    }
    static SettingsResult Get(const std::shared_ptr<CSettingsStore>& store, const QString& path, const QString& name,
                              CSettingsValue& value)
    {
        CSettingsKey key;
        const SettingsResult opened = key.Open(CSettingsKey::CurrentUser(store), path);
        // A failure to open, such as NotFound, is returned as it is, so a missing key can be told
        // from a missing value.
        return opened == SettingsResult::Ok ? key.QueryValue(name, value) : opened;
    }

    QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, EveryValueTypeAndAwkwardNameSurvivesTheFile)
{
    // The first name is empty, for the key's default value. The numbers cover 0, the highest
    // 32-bit unsigned value and the sign bit alone.
    std::vector<std::pair<QString, CSettingsValue>> values = {
        {QString(), CSettingsValue::String(QStringLiteral("default value"))},
        {QStringLiteral("zero"), CSettingsValue::Number(0)},
        {QStringLiteral("max"), CSettingsValue::Number(0xFFFFFFFFu)},
        {QStringLiteral("sign bit"), CSettingsValue::Number(0x80000000u)},
        {QStringLiteral("no bytes"), CSettingsValue::Binary(QByteArray())},
        {QStringLiteral("every byte"), CSettingsValue::Binary(AllBytes())},
        {QStringLiteral("empty text"), CSettingsValue::String(QString())},
    };
    for (const QString& text : AwkwardTexts())
        values.emplace_back(QStringLiteral("name ") + text, CSettingsValue::String(text));

    QStringList keyPaths;
    for (const QString& text : AwkwardTexts())
        keyPaths.append(QStringLiteral("Software\\") + QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // This part has 255 characters, one under the 256 that BadPathsAndClosedHandlesAreRefused
    // expects to be refused.
    keyPaths.append(QStringLiteral("Software\\") + QString(255, QLatin1Char('k')));

    {
        // The store and every key go out of scope at the closing brace with no explicit Close.
        // That must write the file, since the reread below is a new store.
        auto store = NewStore();
        CSettingsKey root = CSettingsKey::CurrentUser(store);
        for (const QString& path : keyPaths) {
            CSettingsKey key;
            ASSERT_EQ(key.Create(root, path), SettingsResult::Ok) << path.toStdString();
            for (const auto& [name, value] : values)
                ASSERT_EQ(key.SetValue(name, value), SettingsResult::Ok);
        }
    }

    auto reread = NewStore();
    CSettingsKey root = CSettingsKey::CurrentUser(reread);
    for (const QString& path : keyPaths) {
        CSettingsKey key;
        ASSERT_EQ(key.Open(root, path), SettingsResult::Ok) << path.toStdString();
        EXPECT_EQ(key.Path(), path);
        for (int i = 0; i < int(values.size()); ++i) {
            QString name;
            CSettingsValue value;
            // EnumValue gives values in the order they were first set, so index i matches
            // values[i].
            ASSERT_EQ(key.EnumValue(i, name, &value), SettingsResult::Ok);
            EXPECT_EQ(name, values[i].first) << i;
            EXPECT_EQ(value, values[i].second) << values[i].first.toStdString();
        }
    }
}

TEST_F(SettingsStoreTest, KeysExistWithoutValuesAndAcrossRuns)
{
    {
        auto store = NewStore();
        CSettingsKey key;
        // created tells whether Create made the key or found it. A key made along the way to a
        // longer path counts as found.
        bool created = false;
        ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("Software\\Orvenal-Pyx\\Strovander\\Settings"), &created),
                  SettingsResult::Ok);
        EXPECT_TRUE(created);
        CSettingsKey again;
        ASSERT_EQ(again.Create(CSettingsKey::CurrentUser(store), QStringLiteral("Software\\Orvenal-Pyx"), &created),
                  SettingsResult::Ok);
        EXPECT_FALSE(created);
    }
    auto store = NewStore();
    // Every level of the path is kept in the file, though only the deepest was asked for and none
    // holds a value.
    for (const char* path : {"Software", "Software\\Orvenal-Pyx", "Software\\Orvenal-Pyx\\Strovander\\Settings"}) {
        CSettingsKey key;
        ASSERT_EQ(key.Open(CSettingsKey::CurrentUser(store), QString::fromLatin1(path)), SettingsResult::Ok) << path;
    }
    CSettingsKey settings;
    ASSERT_EQ(settings.Open(CSettingsKey::CurrentUser(store), QStringLiteral("Software\\Orvenal-Pyx\\Strovander\\Settings")),
              SettingsResult::Ok);
    int subKeys = -1, valueCount = -1;
    // Both counts are zero, so an empty key survives the round trip.
    ASSERT_EQ(settings.QueryInfo(&subKeys, &valueCount), SettingsResult::Ok);
    EXPECT_EQ(subKeys, 0);
    EXPECT_EQ(valueCount, 0);
}

TEST_F(SettingsStoreTest, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    auto store = NewStore();
    Put(store, QStringLiteral("Software\\Orvenal-Pyx\\Strovander"), QStringLiteral("Frame Width"), CSettingsValue::Number(720));

    CSettingsKey key;
    // The lookup ignores case, but Path gives the spelling first stored.
    ASSERT_EQ(key.Open(CSettingsKey::CurrentUser(store), QStringLiteral("SOFTWARE\\orvenal-pyx\\STROVANDER")), SettingsResult::Ok);
    EXPECT_EQ(key.Path(), QStringLiteral("Software\\Orvenal-Pyx\\Strovander"));
    CSettingsValue value;
    ASSERT_EQ(key.QueryValue(QStringLiteral("FRAME WIDTH"), value), SettingsResult::Ok);
    EXPECT_EQ(value.ToNumber(), 720u);

    // Setting a name in another case replaces the value and keeps the first spelling, as EnumValue
    // shows. Creating SETTINGS after settings opens the same subkey.
    ASSERT_EQ(key.SetValue(QStringLiteral("frame width"), CSettingsValue::Number(768)), SettingsResult::Ok);
    CSettingsKey sub;
    ASSERT_EQ(sub.Create(key, QStringLiteral("settings")), SettingsResult::Ok);
    ASSERT_EQ(sub.Create(key, QStringLiteral("SETTINGS")), SettingsResult::Ok);
    QString name;
    ASSERT_EQ(key.EnumValue(0, name, &value), SettingsResult::Ok);
    EXPECT_EQ(name, QStringLiteral("Frame Width"));
    EXPECT_EQ(value.ToNumber(), 768u);
    // Only one value and one subkey exist, so index 1 gives NoMoreItems for each.
    EXPECT_EQ(key.EnumValue(1, name), SettingsResult::NoMoreItems);
    ASSERT_EQ(key.EnumKey(0, name), SettingsResult::Ok);
    EXPECT_EQ(name, QStringLiteral("settings"));
    EXPECT_EQ(key.EnumKey(1, name), SettingsResult::NoMoreItems);
}

TEST_F(SettingsStoreTest, EnumeratesSubkeysInNameOrderAndValuesInSetOrder)
{
    auto store = NewStore();
    CSettingsKey key;
    ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("Enum")), SettingsResult::Ok);
    // The subkeys are created out of order and in mixed case. Only a sort that ignores case gives
    // Alpha, Bravo, charlie, delta.
    for (const char* sub : {"delta", "Alpha", "charlie", "Bravo"}) {
        CSettingsKey child;
        ASSERT_EQ(child.Create(key, QString::fromLatin1(sub)), SettingsResult::Ok);
    }
    for (const char* value : {"z", "a", "M"})
        ASSERT_EQ(key.SetValue(QString::fromLatin1(value), CSettingsValue::Number(1)), SettingsResult::Ok);

    QStringList keys, values;
    QString name;
    for (int i = 0; key.EnumKey(i, name) == SettingsResult::Ok; ++i)
        keys.append(name);
    for (int i = 0; key.EnumValue(i, name) == SettingsResult::Ok; ++i)
        values.append(name);
    EXPECT_EQ(keys, (QStringList{"Alpha", "Bravo", "charlie", "delta"}));
    EXPECT_EQ(values, (QStringList{"z", "a", "M"}));
    EXPECT_EQ(key.EnumKey(4, name), SettingsResult::NoMoreItems);
    // A negative index is an error, not the end of the list.
    EXPECT_EQ(key.EnumKey(-1, name), SettingsResult::InvalidArgument);

    // All the values in one pass: the same names in the same order, each with its value.
    ASSERT_EQ(key.SetValue(QStringLiteral("a"), CSettingsValue::Number(7)), SettingsResult::Ok);
    QStringList visited;
    QList<quint32> numbers;
    // ForEachValue visits values in EnumValue's order. The value a, set again to 7, keeps its
    // place and shows the new number.
    ASSERT_EQ(key.ForEachValue([&](const QString& valueName, const CSettingsValue& value) {
        visited.append(valueName);
        numbers.append(value.ToNumber());
    }),
              SettingsResult::Ok);
    EXPECT_EQ(visited, values) << "the order of first setting, as EnumValue gives it";
    EXPECT_EQ(numbers, (QList<quint32>{1, 7, 1})) << "each name with the value it holds now";
    CSettingsKey parent;
    // An empty path opens the root itself, from which Enum is deleted.
    ASSERT_EQ(parent.Create(CSettingsKey::CurrentUser(store), QString()), SettingsResult::Ok);
    ASSERT_EQ(parent.DeleteTree(QStringLiteral("Enum")), SettingsResult::Ok);
    // The key handle still open sees its deletion: ForEachValue returns KeyDeleted without calling
    // the visitor.
    EXPECT_EQ(key.ForEachValue([](const QString&, const CSettingsValue&) { FAIL() << "a deleted key has no values"; }),
              SettingsResult::KeyDeleted);
}

TEST_F(SettingsStoreTest, DeletesValuesKeysAndTrees)
{
    auto store = NewStore();
    CSettingsKey root = CSettingsKey::CurrentUser(store);
    CSettingsKey branch;
    ASSERT_EQ(branch.Create(root, QStringLiteral("Branch")), SettingsResult::Ok);
    CSettingsKey leaf;
    // A path of two levels also creates Middle between Branch and Leaf.
    ASSERT_EQ(leaf.Create(branch, QStringLiteral("Middle\\Leaf")), SettingsResult::Ok);
    ASSERT_EQ(leaf.SetValue(QStringLiteral("v"), CSettingsValue::Number(1)), SettingsResult::Ok);

    // Deleting a value ignores case too, so the second call finds nothing.
    EXPECT_EQ(leaf.DeleteValue(QStringLiteral("V")), SettingsResult::Ok);
    EXPECT_EQ(leaf.DeleteValue(QStringLiteral("v")), SettingsResult::NotFound);
    // DeleteKey removes only a key without subkeys, and Middle still holds Leaf. An empty name is
    // refused rather than taken as the key itself.
    EXPECT_EQ(branch.DeleteKey(QStringLiteral("Middle")), SettingsResult::HasSubKeys);
    EXPECT_EQ(branch.DeleteKey(QStringLiteral("Missing")), SettingsResult::NotFound);
    EXPECT_EQ(branch.DeleteKey(QString()), SettingsResult::InvalidName);

    // A key several levels down may be deleted by its path. The leaf handle then reports
    // KeyDeleted for reads and writes alike.
    EXPECT_EQ(branch.DeleteKey(QStringLiteral("Middle\\Leaf")), SettingsResult::Ok);
    CSettingsValue value;
    EXPECT_EQ(leaf.QueryValue(QStringLiteral("v"), value), SettingsResult::KeyDeleted);
    EXPECT_EQ(leaf.SetValue(QStringLiteral("v"), CSettingsValue::Number(2)), SettingsResult::KeyDeleted);

    CSettingsKey deep;
    ASSERT_EQ(deep.Create(branch, QStringLiteral("Middle\\A\\B\\C")), SettingsResult::Ok);
    // DeleteTree removes a key with every level below it, comparing names without case. The branch
    // handle is then dead, so Create through it fails.
    EXPECT_EQ(root.DeleteTree(QStringLiteral("branch")), SettingsResult::Ok);
    CSettingsKey gone;
    EXPECT_EQ(gone.Open(root, QStringLiteral("Branch")), SettingsResult::NotFound);
    EXPECT_EQ(gone.Create(branch, QStringLiteral("Again")), SettingsResult::KeyDeleted);
}

TEST_F(SettingsStoreTest, BadPathsAndClosedHandlesAreRefused)
{
    auto store = NewStore();
    CSettingsKey root = CSettingsKey::CurrentUser(store);
    QStringList tooDeep;
    // This builds MaxDepth + 1 parts. Removing one below gives the deepest path allowed.
    for (int i = 0; i <= CSettingsTree::MaxDepth; ++i)
        tooDeep.append(QStringLiteral("k"));
    // These are refused: an empty part between two backslashes, a leading or trailing backslash, a
    // part of 256 characters and one level too many.
    const QString bad[] = {QStringLiteral("a\\\\b"), QStringLiteral("\\a"), QStringLiteral("a\\"),
                           QString(256, QLatin1Char('x')), tooDeep.join(QLatin1Char('\\'))};
    for (const QString& path : bad) {
        CSettingsKey key;
        EXPECT_EQ(key.Create(root, path), SettingsResult::InvalidName) << path.left(20).toStdString();
        // A failed Create leaves the handle closed.
        EXPECT_FALSE(key.IsOpen());
    }
    tooDeep.removeLast();
    CSettingsKey deepest;
    EXPECT_EQ(deepest.Create(root, tooDeep.join(QLatin1Char('\\'))), SettingsResult::Ok);

    // A default-made key is closed. Using it as a parent or directly gives InvalidHandle.
    CSettingsKey closed;
    CSettingsValue value;
    CSettingsKey key;
    EXPECT_EQ(key.Open(closed, QStringLiteral("x")), SettingsResult::InvalidHandle);
    EXPECT_EQ(closed.QueryValue(QStringLiteral("x"), value), SettingsResult::InvalidHandle);
    EXPECT_EQ(closed.SetValue(QStringLiteral("x"), value), SettingsResult::InvalidHandle);
    EXPECT_EQ(closed.DeleteTree(QStringLiteral("x")), SettingsResult::InvalidHandle);
}

TEST_F(SettingsStoreTest, ChangesReachTheFileWhenTheLastHandleCloses)
{
    auto store = NewStore();
    CSettingsKey outer;
    ASSERT_EQ(outer.Create(CSettingsKey::CurrentUser(store), QStringLiteral("A")), SettingsResult::Ok);
    {
        CSettingsKey inner;
        ASSERT_EQ(inner.Create(outer, QStringLiteral("B")), SettingsResult::Ok);
        ASSERT_EQ(inner.SetValue(QStringLiteral("n"), CSettingsValue::Number(7)), SettingsResult::Ok);
    }
    // Closing inner leaves outer open, so nothing is written yet.
    EXPECT_FALSE(QFile::exists(FilePath()));
    EXPECT_TRUE(store->HasPendingChanges());
    // Closing the last open handle writes the file and clears the pending flag.
    ASSERT_EQ(outer.Close(), SettingsResult::Ok);
    EXPECT_FALSE(store->HasPendingChanges());

    CSettingsValue value;
    // A new store reads the value back through a lower-case path, so lookup without case holds
    // after the file too.
    ASSERT_EQ(Get(NewStore(), QStringLiteral("a\\b"), QStringLiteral("n"), value), SettingsResult::Ok);
    EXPECT_EQ(value.ToNumber(), 7u);
}

TEST_F(SettingsStoreTest, TwoWritersKeepEachOthersChanges)
{
    // The file starts with Shared\Old, so the other store has something to delete.
    Put(NewStore(), QStringLiteral("Shared\\Old"), QStringLiteral("x"), CSettingsValue::Number(1));
    auto editor = NewStore();
    auto other = NewStore();

    // The editor holds a key open while the other program writes and deletes.
    CSettingsKey editorKey;
    ASSERT_EQ(editorKey.Create(CSettingsKey::CurrentUser(editor), QStringLiteral("Shared\\Editor")), SettingsResult::Ok);
    ASSERT_EQ(editorKey.SetValue(QStringLiteral("e"), CSettingsValue::Number(2)), SettingsResult::Ok);

    Put(other, QStringLiteral("Shared\\Other"), QStringLiteral("o"), CSettingsValue::Number(3));
    {
        CSettingsKey shared;
        ASSERT_EQ(shared.Open(CSettingsKey::CurrentUser(other), QStringLiteral("Shared")), SettingsResult::Ok);
        ASSERT_EQ(shared.DeleteTree(QStringLiteral("Old")), SettingsResult::Ok);
    }
    // The editor's batch ends only here, after the other store's write and delete reached the
    // file. Its write must start from the file as it is now.
    ASSERT_EQ(editorKey.Close(), SettingsResult::Ok);

    auto reread = NewStore();
    CSettingsValue value;
    EXPECT_EQ(Get(reread, QStringLiteral("Shared\\Editor"), QStringLiteral("e"), value), SettingsResult::Ok);
    EXPECT_EQ(Get(reread, QStringLiteral("Shared\\Other"), QStringLiteral("o"), value), SettingsResult::Ok);
    // The other store's deletion survives the editor's later write.
    EXPECT_EQ(Get(reread, QStringLiteral("Shared\\Old"), QStringLiteral("x"), value), SettingsResult::NotFound);
    // The editor's own view follows the file after writing.
    EXPECT_EQ(Get(editor, QStringLiteral("Shared\\Other"), QStringLiteral("o"), value), SettingsResult::Ok);
}

TEST_F(SettingsStoreTest, ABatchStartsFromWhatOthersWrote)
{
    auto first = NewStore();
    // first was made before this write and still reads the new value. A batch reads the file when
    // it begins, not when the store was made.
    Put(NewStore(), QStringLiteral("K"), QStringLiteral("later"), CSettingsValue::Number(5));
    CSettingsValue value;
    ASSERT_EQ(Get(first, QStringLiteral("K"), QStringLiteral("later"), value), SettingsResult::Ok);
    EXPECT_EQ(value.ToNumber(), 5u);
}

TEST_F(SettingsStoreTest, ARootKeyOperationWithoutOpenHandlesIsABatchOfItsOwn)
{
    auto store = NewStore();
    Put(NewStore(), QStringLiteral("Written\\Elsewhere"), QStringLiteral("v"), CSettingsValue::Number(1));
    CSettingsKey root = CSettingsKey::CurrentUser(store);
    // No handle is open, so the delete on the root is written at once. Nothing stays pending, and
    // a new store no longer finds the key.
    EXPECT_EQ(root.DeleteTree(QStringLiteral("Written")), SettingsResult::Ok);
    EXPECT_FALSE(store->HasPendingChanges());
    CSettingsKey key;
    EXPECT_EQ(key.Open(CSettingsKey::CurrentUser(NewStore()), QStringLiteral("Written")), SettingsResult::NotFound);
}

TEST_F(SettingsStoreTest, ConcurrentWritersLoseNothing)
{
    Put(NewStore(), QStringLiteral("Start"), QStringLiteral("s"), CSettingsValue::Number(0));
    constexpr int kWrites = 15;
    // Each thread uses its own store, as separate programs would, and writes 15 values under its
    // own key, each in a batch of its own.
    auto writer = [this](const QString& who) {
        auto store = NewStore();
        for (int i = 0; i < kWrites; ++i)
            Put(store, QStringLiteral("Threads\\") + who, QString::number(i), CSettingsValue::Number(quint32(i)));
    };
    std::thread a(writer, QStringLiteral("A"));
    std::thread b(writer, QStringLiteral("B"));
    a.join();
    b.join();

    auto reread = NewStore();
    for (const char* who : {"A", "B"}) {
        CSettingsKey key;
        ASSERT_EQ(key.Open(CSettingsKey::CurrentUser(reread), QStringLiteral("Threads\\") + QLatin1String(who)), SettingsResult::Ok);
        int valueCount = 0;
        ASSERT_EQ(key.QueryInfo(nullptr, &valueCount), SettingsResult::Ok);
        // All 15 values of each thread are there, so neither thread's writes wiped out the
        // other's.
        EXPECT_EQ(valueCount, kWrites) << who;
    }
}

TEST_F(SettingsStoreTest, DamagedFileGivesAnEmptyStoreAndIsKeptAside)
{
    // Each text breaks the format in one way: bytes that are not text, a value before any key, an
    // unknown escape, an unclosed quote or bracket, a bad hex digit, a dword of nine digits, text
    // after a value, an empty key part, a line of words, and a qword value.
    const QByteArray damaged[] = {
        QByteArray("[Good]\n\"v\"=dword:00000001\n\xff\xfe not text\n"),
        QByteArray("\"value\"=dword:00000001 before any key\n"),
        QByteArray("[Key]\n\"bad escape \\q\"=dword:00000001\n"),
        QByteArray("[Key]\n\"unterminated=dword:00000001\n"),
        QByteArray("[Key]\n\"v\"=hex:0g\n"),
        QByteArray("[Key]\n\"v\"=dword:123456789\n"),
        QByteArray("[Key]\n\"v\"=\"text\" trailing\n"),
        QByteArray("[Key\n"),
        QByteArray("[Key\\\\Empty part]\n"),
        QByteArray("just some words\n"),
        QByteArray("[Key]\n\"v\"=qword:1\n"),
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        // Files moved aside by earlier cases are removed first, so the count below is of this
        // case's alone.
        for (const QString& aside : AsideFiles())
            QFile::remove(QFileInfo(FilePath()).absolutePath() + QLatin1Char('/') + aside);
        WriteFile(bytes);

        WarningCapture warnings;
        auto store = NewStore();
        CSettingsKey probe;
        EXPECT_EQ(probe.Open(CSettingsKey::CurrentUser(store), QStringLiteral("Key")), SettingsResult::NotFound);
        // Even Good, which comes before the damaged line in the first text, is gone: the whole
        // file is refused.
        EXPECT_EQ(probe.Open(CSettingsKey::CurrentUser(store), QStringLiteral("Good")), SettingsResult::NotFound);
        // Exactly one warning is given, and it names the file.
        ASSERT_EQ(warnings.Messages().size(), 1);
        EXPECT_TRUE(warnings.Messages().front().contains(FilePath()));

        const QStringList aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(FilePath()).absolutePath() + QLatin1Char('/') + aside.front());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The damaged file is moved aside byte for byte.
        EXPECT_EQ(kept.readAll(), bytes);

        // The store works on, and a new file takes the damaged one's place.
        Put(store, QStringLiteral("Fresh"), QStringLiteral("v"), CSettingsValue::Number(1));
        CSettingsValue value;
        EXPECT_EQ(Get(NewStore(), QStringLiteral("Fresh"), QStringLiteral("v"), value), SettingsResult::Ok);
        // Writing the fresh file moves nothing aside again.
        EXPECT_EQ(AsideFiles().size(), 1);
    }
}

TEST_F(SettingsStoreTest, FileDamagedWhileRunningIsKeptAsideAndNotOverwritten)
{
    auto store = NewStore();
    Put(store, QStringLiteral("Mine"), QStringLiteral("v"), CSettingsValue::Number(1));
    CSettingsKey key;
    ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("Mine")), SettingsResult::Ok);
    ASSERT_EQ(key.SetValue(QStringLiteral("w"), CSettingsValue::Number(2)), SettingsResult::Ok);
    // The file is damaged between the store's last read and the write at Close.
    WriteFile(QByteArray("garbage\n"));

    WarningCapture warnings;
    // Close still succeeds: the damaged file is moved aside, and the store writes everything it
    // holds, v from the earlier batch included.
    ASSERT_EQ(key.Close(), SettingsResult::Ok);
    EXPECT_EQ(AsideFiles().size(), 1);
    CSettingsValue value;
    auto reread = NewStore();
    EXPECT_EQ(Get(reread, QStringLiteral("Mine"), QStringLiteral("v"), value), SettingsResult::Ok);
    EXPECT_EQ(Get(reread, QStringLiteral("Mine"), QStringLiteral("w"), value), SettingsResult::Ok);
}

TEST_F(SettingsStoreTest, FailedWriteLeavesThePreviousFile)
{
    Put(NewStore(), QStringLiteral("Old"), QStringLiteral("v"), CSettingsValue::Number(1));
    const QByteArray before = FileBytes();
    ASSERT_FALSE(before.isEmpty());

    // A file size limit makes the new file's write fail part-way, as a full disk would.
    rlimit saved{};
    // The old limit is saved so it can be restored. SIGXFSZ is ignored so that passing the limit
    // makes the write fail instead of ending the process.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // A limit of 2048 bytes is below the 8192-byte value, so the new file cannot be written whole.
    limited.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    auto store = NewStore();
    SettingsResult result;
    {
        WarningCapture warnings;
        CSettingsKey key;
        ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("New")), SettingsResult::Ok);
        ASSERT_EQ(key.SetValue(QStringLiteral("big"), CSettingsValue::Binary(QByteArray(8192, 'x'))), SettingsResult::Ok);
        result = key.Close();
        EXPECT_FALSE(warnings.Messages().isEmpty());
    }
    // The limit and the signal handler are put back before the results are checked.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, SettingsResult::WriteFailed);
    EXPECT_EQ(FileBytes(), before);
    // The failed write leaves the changes pending, and a Flush once there is room writes them all.
    EXPECT_TRUE(store->HasPendingChanges());
    // Nothing is lost: the next attempt writes it.
    EXPECT_EQ(store->Flush(), SettingsResult::Ok);
    CSettingsValue value;
    EXPECT_EQ(Get(NewStore(), QStringLiteral("New"), QStringLiteral("big"), value), SettingsResult::Ok);
    EXPECT_EQ(value.ToBinary().size(), 8192);
}

// Below the write buffer the write itself reports success and only its flush fails; above it the
// write is short. Either way nothing may replace the file.
TEST_F(SettingsStoreTest, AFullDiskLeavesThePreviousFileAndKeepsTheChanges)
{
    // The first case has a 100-byte value under a 150-byte limit, the second a 60,000-byte value
    // under a 50,000-byte limit.
    const struct
    {
        const char* what;
        int valueBytes;
        rlim_t limit;
    } cases[] = {
        {"a small file, within the write buffer", 100, 150},
        {"a large file, beyond the write buffer", 60'000, 50'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(FilePath());
        // Each case starts again from a file holding only Old.
        Put(NewStore(), QStringLiteral("Old"), QStringLiteral("v"), CSettingsValue::Number(1));
        const QByteArray before = FileBytes();
        // The old file must fit under the limit, so only the new file's write can fail.
        ASSERT_LT(rlim_t(before.size()), c.limit);
        const QDir directory(QFileInfo(FilePath()).absolutePath());
        // The folder's entries, hidden ones included, are taken before the write, so a leftover
        // temporary or lock file shows as a difference.
        const QStringList entries = directory.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        auto store = NewStore();
        SettingsResult result = SettingsResult::Ok;
        {
            WarningCapture warnings;
            // CFileSizeLimit sets the limit for its lifetime, and Active tells whether it took.
            CFileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.Active());
            CSettingsKey key;
            ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("New")), SettingsResult::Ok);
            ASSERT_EQ(key.SetValue(QStringLiteral("big"), CSettingsValue::Binary(QByteArray(c.valueBytes, 'x'))),
                      SettingsResult::Ok);
            result = key.Close();
        }
        EXPECT_EQ(result, SettingsResult::WriteFailed) << "a write that did not reach the disk is no success";
        EXPECT_EQ(FileBytes(), before) << "the previous file stays exactly as it was";
        EXPECT_EQ(directory.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries)
            << "no temporary file is left behind";
        EXPECT_TRUE(store->HasPendingChanges()) << "the changes wait for the next write";
        EXPECT_EQ(store->Flush(), SettingsResult::Ok);
        CSettingsValue value;
        EXPECT_EQ(Get(NewStore(), QStringLiteral("New"), QStringLiteral("big"), value), SettingsResult::Ok);
        EXPECT_EQ(value.ToBinary().size(), c.valueBytes);
    }
}

TEST_F(SettingsStoreTest, ADamagedFileIsToldToTheUserOnceNamingTheFileKeptAside)
{
    WriteFile(QByteArray("[Key\n"));
    WarningCapture warnings;
    auto store = NewStore();
    const QStringList aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1);
    // The path the damaged file was moved to, which the notice names.
    const QString keptAs = QFileInfo(FilePath()).absolutePath() + QLatin1Char('/') + aside.front();
    // TakeNotices hands over the notices and empties the list, so a second call gets nothing.
    const QStringList notices = store->TakeNotices();
    ASSERT_EQ(notices.size(), 1) << "one notice for one file";
    EXPECT_EQ(notices.front(), QStringLiteral("The settings file %1 could not be read (line 1: key line without closing "
                                              "bracket).\nIt has been kept as %2. The editor starts with its default "
                                              "settings.")
                                   .arg(FilePath(), keptAs));
    EXPECT_TRUE(store->TakeNotices().isEmpty()) << "the user is told once";

    // Damaged while the editor runs: the notice says what took its place.
    Put(store, QStringLiteral("Mine"), QStringLiteral("v"), CSettingsValue::Number(1));
    CSettingsKey key;
    ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("Mine")), SettingsResult::Ok);
    ASSERT_EQ(key.SetValue(QStringLiteral("w"), CSettingsValue::Number(2)), SettingsResult::Ok);
    // The file is damaged between the store's read and the write at Close. The notice then says
    // the store's settings were written in its place.
    WriteFile(QByteArray("garbage\n"));
    ASSERT_EQ(key.Close(), SettingsResult::Ok);
    const QStringList later = store->TakeNotices();
    ASSERT_EQ(later.size(), 1);
    EXPECT_TRUE(later.front().endsWith(QStringLiteral("The settings the editor holds were written in its place.")))
        << later.front().toStdString();
    // Two files are aside now: one from the start, one from this write.
    EXPECT_EQ(AsideFiles().size(), 2);
}

// Notices kept for the next start come back introduced as of the last session, once: a notice that
// a run took but could not show (its box was open when a signal ended the run) and kept again is
// not introduced a second time.
TEST_F(SettingsStoreTest, KeptNoticesAreIntroducedOnceAsOfTheLastSession)
{
    const QString intro = QStringLiteral("At the end of the last session:\n");
    const QString text = QStringLiteral("The settings file could not be written.");
    QDir().mkpath(QFileInfo(FilePath()).absolutePath());
    {
        auto first = NewStore();
        // KeepNoticesForNextStart writes the notices to a file the next store reads. The folder is
        // made beforehand, since nothing else here writes.
        ASSERT_TRUE(first->KeepNoticesForNextStart({text}));
    }
    QStringList shown;
    {
        auto second = NewStore();
        shown = second->TakeNotices();
        // The next start gives each kept notice with the intro before it.
        ASSERT_EQ(shown, QStringList{intro + text}) << "the next start tells what the last one could not";
        // Taken, but a signal answered its box before anyone read it: kept again as it was shown.
        ASSERT_TRUE(second->KeepNoticesForNextStart(shown));
    }
    auto third = NewStore();
    // A kept text that already starts with the intro gets no second one, and taking the notices
    // removes the notice file.
    EXPECT_EQ(third->TakeNotices(), QStringList{intro + text}) << "introduced once, however often it was kept";
    EXPECT_FALSE(QFileInfo::exists(third->NoticeFilePath())) << "told once";
}

// A write that fails leaves the previous file whole and is told to the user once, however often
// it is tried again; once a write succeeds, a later failure is a new one to tell.
TEST_F(SettingsStoreTest, AWriteThatFailsIsToldOnceAndLeavesThePreviousFile)
{
    // A write is made to fail three ways: a file size limit, a folder without write permission,
    // and a directory where the file should be.
    enum class Cause { FullDisk, ReadOnlyFolder, DirectoryInThePlace };
    const struct
    {
        const char* what;
        Cause cause;
        const char* reason; // in the notice's first line
    } cases[] = {
        {"the disk is full", Cause::FullDisk, "File too large"},
        {"the folder is read-only", Cause::ReadOnlyFolder, "Permission denied"},
        {"a directory stands in the file's place", Cause::DirectoryInThePlace, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh folder, holding only the file that Put writes.
        QDir(QFileInfo(FilePath()).absolutePath()).removeRecursively();
        Put(NewStore(), QStringLiteral("Old"), QStringLiteral("v"), CSettingsValue::Number(1));
        const QByteArray before = FileBytes();
        ASSERT_FALSE(before.isEmpty());
        auto store = NewStore();
        // The store reads the file before it is replaced, so the failure comes at the write, not
        // at the read.
        if (c.cause == Cause::DirectoryInThePlace) {
            // Read first, then the file is replaced by a directory under the running editor.
            CSettingsValue value;
            ASSERT_EQ(Get(store, QStringLiteral("Old"), QStringLiteral("v"), value), SettingsResult::Ok);
            ASSERT_TRUE(QFile::remove(FilePath()));
            ASSERT_TRUE(QDir().mkpath(FilePath() + QStringLiteral("/inside")));
        }
        CSettingsKey key;
        ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("New")), SettingsResult::Ok);
        // 4000 bytes is well over the size limit set below, the old file's size plus 100.
        ASSERT_EQ(key.SetValue(QStringLiteral("big"), CSettingsValue::Binary(QByteArray(4000, 'x'))), SettingsResult::Ok);

        // Tries attempts writes under the case's cause and returns false when the cause could not
        // be set up here. For example, the size limit may not take, or the folder may not be made
        // read-only.
        const auto tryWriting = [&](int attempts) {
            WarningCapture warnings;
            SettingsResult result = SettingsResult::Ok;
            const auto attempt = [&] {
                for (int i = 0; i < attempts; ++i)
                    result = store->Flush();
            };
            switch (c.cause) {
            case Cause::FullDisk: {
                // The old file fits under this limit, but a new one with 4000 more bytes cannot.
                CFileSizeLimit limit(rlim_t(before.size()) + 100);
                if (!limit.Active())
                    return false;
                attempt();
                break;
            }
            case Cause::ReadOnlyFolder:
                if (!RunWhereFolderIsReadOnly(QFileInfo(FilePath()).absolutePath(), attempt))
                    return false;
                break;
            case Cause::DirectoryInThePlace:
                attempt();
                break;
            }
            // The last of the attempts must report WriteFailed.
            EXPECT_EQ(result, SettingsResult::WriteFailed);
            return true;
        };
        // Three failures in a row must make one notice.
        if (!tryWriting(3)) {
            ADD_FAILURE() << "the failure could not be brought about here";
            continue;
        }
        if (c.cause == Cause::DirectoryInThePlace)
            EXPECT_TRUE(QFileInfo(FilePath() + QStringLiteral("/inside")).isDir()) << "the directory is left as it is";
        else
            EXPECT_EQ(FileBytes(), before) << "the previous file stays whole";
        // The settings file's name has no dot, and a directory in its place is not among Files.
        // Any file here whose name contains "settings.", such as a lock or temporary file, would
        // be left behind.
        EXPECT_EQ(QDir(QFileInfo(FilePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("settings.")),
                  QStringList()) << "no temporary file is left beside it";
        const QStringList notices = store->TakeNotices();
        ASSERT_EQ(notices.size(), 1) << "three failed writes are one thing to tell";
        EXPECT_TRUE(notices.front().startsWith(QStringLiteral("The settings file %1 could not be written (").arg(FilePath())))
            << notices.front().toStdString();
        EXPECT_TRUE(notices.front().contains(QLatin1String(c.reason))) << notices.front().toStdString();
        // One more failure after the notice was taken is not told again.
        ASSERT_TRUE(tryWriting(1));
        EXPECT_TRUE(store->TakeNotices().isEmpty()) << "the user is told once";
        EXPECT_TRUE(store->HasPendingChanges()) << "the changes wait for a write that can succeed";

        if (c.cause == Cause::DirectoryInThePlace)
            ASSERT_TRUE(QDir(FilePath()).removeRecursively());
        // With the cause removed, Flush writes the pending values.
        EXPECT_EQ(store->Flush(), SettingsResult::Ok);
        CSettingsValue value;
        EXPECT_EQ(Get(NewStore(), QStringLiteral("New"), QStringLiteral("big"), value), SettingsResult::Ok);
        // The directory is put back, so the last write fails the same way.
        if (c.cause == Cause::DirectoryInThePlace)
            ASSERT_TRUE(QFile::remove(FilePath()) && QDir().mkpath(FilePath() + QStringLiteral("/inside")));
        // A failure after a write that succeeded counts as new, so it is told again.
        ASSERT_EQ(key.SetValue(QStringLiteral("later"), CSettingsValue::Number(2)), SettingsResult::Ok);
        ASSERT_TRUE(tryWriting(1));
        EXPECT_EQ(store->TakeNotices().size(), 1) << "a failure after a write that succeeded is told again";
    }
}

// A failure that a later write mends before the user was told loses nothing: it is not told.
// What a run keeps for the next start stays within what the next start reads: the newest notices,
// each cut to a length, with a word of how many older ones gave way. Unbounded, a run that could
// tell nothing would write a file the reader refuses, and every notice in it would be lost.
TEST_F(SettingsStoreTest, TheNoticesKeptForTheNextStartAreBoundedAndTheNewestStay)
{
    const QString ellipsis = QStringLiteral("\u2026");
    const QString intro = QStringLiteral("At the end of the last session:\n");
    // Numbers from from up to from + count - 1 with the pattern's %1.
    const auto numbered = [](int from, int count, const QString& pattern) {
        QStringList notices;
        for (int i = from; i < from + count; ++i)
            notices.append(pattern.arg(i));
        return notices;
    };
    // In both bounded cases 63 notices stay, the newest, and a first line counts those that gave
    // way. So 20,000 less 63 is 19,937, and 80 less 63 is 17. A notice over 2048 characters is cut
    // to 2048 with the ellipsis. With 2047 characters, the first pair would cross 2048 and is
    // dropped whole.
    const QString padding = QString(100, QLatin1Char('.'));
    const struct
    {
        const char* what;
        std::vector<QStringList> runs; // what each run keeps, none of them telling
        QStringList told;              // what the next start tells, each after its intro
    } cases[] = {
        {"a few notices are kept as they are", {{QStringLiteral("a"), QStringLiteral("b")}},
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"twenty thousand notices: the newest stay",
         {numbered(1, 20000, QStringLiteral("notice %1 ") + padding)},
         QStringList{QStringLiteral("19,937 earlier notices could not be kept.")}
             + numbered(19938, 63, QStringLiteral("notice %1 ") + padding)},
        {"runs that add up keep the newest",
         {numbered(1, 40, QStringLiteral("first %1")), numbered(1, 40, QStringLiteral("second %1"))},
         QStringList{QStringLiteral("17 earlier notices could not be kept.")} + numbered(18, 23, QStringLiteral("first %1"))
             + numbered(1, 40, QStringLiteral("second %1"))},
        {"a notice of 100,000 characters is cut", {{QString(100000, QLatin1Char('x'))}},
         {QString(2048, QLatin1Char('x')) + ellipsis}},
        {"a cut never splits a surrogate pair", {{QString(2047, QLatin1Char('x')) + QString::fromUtf8("😀").repeated(10)}},
         {QString(2047, QLatin1Char('x')) + ellipsis}},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(FilePath()).absolutePath()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QStringList& run : c.runs)
            ASSERT_TRUE(NewStore()->KeepNoticesForNextStart(run));
        auto next = NewStore();
        const QString noticeFile = next->NoticeFilePath();
        // The notice file must stay within one megabyte.
        EXPECT_LE(QFileInfo(noticeFile).size(), 1024 * 1024) << "within what the next start reads";
        QStringList expected;
        for (const QString& text : c.told)
            expected.append(intro + text);
        const QStringList told = next->TakeNotices();
        EXPECT_EQ(told.size(), expected.size());
        // Compared with == so that a failure prints only the start of the first notice told.
        EXPECT_TRUE(told == expected) << "first told: " << (told.isEmpty() ? std::string() : told.front().left(80).toStdString());
        // Taking the notices removes the file, ready for the next case.
        EXPECT_FALSE(QFileInfo::exists(noticeFile));
    }
}

TEST_F(SettingsStoreTest, AFailureMendedBeforeItWasToldIsNotTold)
{
    Put(NewStore(), QStringLiteral("Old"), QStringLiteral("v"), CSettingsValue::Number(1));
    auto store = NewStore();
    CSettingsKey key;
    ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("New")), SettingsResult::Ok);
    ASSERT_EQ(key.SetValue(QStringLiteral("big"), CSettingsValue::Binary(QByteArray(4000, 'x'))), SettingsResult::Ok);
    {
        WarningCapture warnings;
        // A 100-byte limit is below what the file needs, so this Flush fails. The next Flush,
        // without the limit, succeeds before any notice was taken, so none is left.
        CFileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        ASSERT_EQ(store->Flush(), SettingsResult::WriteFailed);
    }
    ASSERT_EQ(store->Flush(), SettingsResult::Ok);
    EXPECT_TRUE(store->TakeNotices().isEmpty());
}

// A start or an exit runs dozens of batches. A file that nobody changed is read and parsed once,
// however large it is: this many batches over this file took minutes when each one parsed it.
TEST_F(SettingsStoreTest, BatchesOverAFileThatNobodyChangedReadItOnce)
{
    QByteArray text = "[Big]\n\"v\"=hex:";
    constexpr int kBytes = 350'000; // a file of about a megabyte
    // Hex bytes joined by commas; the first has no comma before it.
    for (int i = 0; i < kBytes; ++i)
        text += i ? ",ab" : "ab";
    text += "\n\"n\"=dword:00000001\n";
    WriteFile(text);
    {
        // Written long ago, as a settings file usually is when the editor starts.
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The modification time is set back one day.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    auto store = NewStore();
    // Each Get is a batch of its own, since its handle closes when it returns.
    for (int batch = 0; batch < 500; ++batch) {
        CSettingsValue value;
        ASSERT_EQ(Get(store, QStringLiteral("Big"), QStringLiteral("n"), value), SettingsResult::Ok);
        ASSERT_EQ(value.ToNumber(), 1u);
    }
    CSettingsValue big;
    ASSERT_EQ(Get(store, QStringLiteral("Big"), QStringLiteral("v"), big), SettingsResult::Ok);
    // The large value comes back whole: 350,000 bytes.
    EXPECT_EQ(big.ToBinary().size(), kBytes);
}

// What another program writes is seen by the next batch, whether it replaces the file or writes
// into it where it is, with a file written just now or long ago.
TEST_F(SettingsStoreTest, ABatchSeesWhatAnotherProgramWroteSinceTheLastOne)
{
    for (bool longAgo : {false, true}) {
        SCOPED_TRACE(longAgo ? "written long ago" : "written just now");
        // Each pass writes the file again, so the store below starts from n = 1.
        WriteFile(QByteArray("[K]\n\"n\"=dword:00000001\n"));
        if (longAgo) {
            QFile file(FilePath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        auto store = NewStore();
        CSettingsValue value;
        ASSERT_EQ(Get(store, QStringLiteral("K"), QStringLiteral("n"), value), SettingsResult::Ok);
        EXPECT_EQ(value.ToNumber(), 1u);

        // Another store writes n = 2 after this store last read the file.
        Put(NewStore(), QStringLiteral("K"), QStringLiteral("n"), CSettingsValue::Number(2)); // a new file
        ASSERT_EQ(Get(store, QStringLiteral("K"), QStringLiteral("n"), value), SettingsResult::Ok);
        EXPECT_EQ(value.ToNumber(), 2u) << "a file put in place by another program is read again";

        QByteArray inPlace = FileBytes();
        ASSERT_TRUE(inPlace.contains("dword:00000002"));
        // Replacing 2 with 3 keeps the size, and WriteFile truncates and writes into the same file
        // rather than putting a new one in its place.
        inPlace.replace("dword:00000002", "dword:00000003"); // the same size, the same file
        WriteFile(inPlace);
        ASSERT_EQ(Get(store, QStringLiteral("K"), QStringLiteral("n"), value), SettingsResult::Ok);
        EXPECT_EQ(value.ToNumber(), 3u) << "a file written where it is is read again";
    }
}

// An exit saves a dozen sections one after the other: inside a batch they make one write.
TEST_F(SettingsStoreTest, ABatchWritesEverythingOnceWhenItGoes)
{
    auto store = NewStore();
    Put(store, QStringLiteral("Before"), QStringLiteral("v"), CSettingsValue::Number(1));
    // The file as written before the batch, to compare with while the batch lives.
    const QByteArray before = FileBytes();
    {
        // While the batch lives, no Put's Close writes. The batch's end writes all 12 sections at
        // once.
        CSettingsBatch batch(store);
        for (int i = 0; i < 12; ++i)
            Put(store, QStringLiteral("Section %1").arg(i), QStringLiteral("v"), CSettingsValue::Number(quint32(i)));
        EXPECT_EQ(FileBytes(), before) << "nothing is written while the batch lives";
        EXPECT_TRUE(store->HasPendingChanges());
    }
    // The batch's end wrote everything, so nothing stays pending.
    EXPECT_FALSE(store->HasPendingChanges());
    auto reread = NewStore();
    for (int i = 0; i < 12; ++i) {
        CSettingsValue value;
        ASSERT_EQ(Get(reread, QStringLiteral("Section %1").arg(i), QStringLiteral("v"), value), SettingsResult::Ok);
        EXPECT_EQ(value.ToNumber(), quint32(i));
    }
}

TEST_F(SettingsStoreTest, UnwritableDirectoryFailsCleanly)
{
    // The superuser can write whatever the folder's permissions, so the failure could not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    Put(NewStore(), QStringLiteral("Old"), QStringLiteral("v"), CSettingsValue::Number(1));
    const QByteArray before = FileBytes();
    const QString directory = QFileInfo(FilePath()).absolutePath();
    // With read and execute only, the store can read the file but cannot write a new one beside
    // it.
    QFile::setPermissions(directory, QFile::ReadOwner | QFile::ExeOwner);

    auto store = NewStore();
    WarningCapture warnings;
    CSettingsKey key;
    ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("New")), SettingsResult::Ok);
    // Only a failure is asserted, not which result it gives.
    EXPECT_NE(key.Close(), SettingsResult::Ok);
    EXPECT_EQ(FileBytes(), before);

    // Write permission is given back, and the pending change is written.
    QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(store->Flush(), SettingsResult::Ok);
}

TEST_F(SettingsStoreTest, AHeldLockMakesAWriterGiveUpWithoutWriting)
{
    Put(NewStore(), QStringLiteral("Old"), QStringLiteral("v"), CSettingsValue::Number(1));
    const QByteArray before = FileBytes();

    // The lock file is the settings path with .lock added. Holding it, as another program would,
    // blocks every writer.
    QLockFile otherProgram(FilePath() + QStringLiteral(".lock"));
    ASSERT_TRUE(otherProgram.tryLock(0));
    auto store = NewStore();
    // SetLockTimeout(50) bounds the wait for the lock. After it, Close gives up with LockFailed
    // and writes nothing.
    store->SetLockTimeout(50);
    {
        WarningCapture warnings;
        CSettingsKey key;
        ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("New")), SettingsResult::Ok);
        EXPECT_EQ(key.Close(), SettingsResult::LockFailed);
    }
    EXPECT_EQ(FileBytes(), before);
    // The change waits, and once the lock is freed Flush writes it.
    EXPECT_TRUE(store->HasPendingChanges());

    otherProgram.unlock();
    EXPECT_EQ(store->Flush(), SettingsResult::Ok);
    CSettingsKey key;
    EXPECT_EQ(key.Open(CSettingsKey::CurrentUser(NewStore()), QStringLiteral("New")), SettingsResult::Ok);
}

// What stat tells of the file: a write replaces it by another file.
struct FileIdentity
{
    ino_t inode = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Gives the zero identity when stat fails. The time is the seconds times 1,000,000,000 plus the
// nanosecond part.
FileIdentity IdentityOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// An exit writes every section again, most of them as they were: a batch that leaves the file's
// text as it is does not write it, and one that changes a value writes it as before.
TEST_F(SettingsStoreTest, ABatchThatChangesNothingLeavesTheFileAsItIs)
{
    auto store = NewStore();
    // Writes the same sections in one batch each time; only Rect takes the argument.
    const auto putAll = [&](quint32 last) {
        CSettingsBatch batch(store);
        Put(store, QStringLiteral("Table"), QStringLiteral("Counter"), CSettingsValue::Number(3));
        for (int i = 0; i < 3; ++i)
            Put(store, QStringLiteral("Table"), QStringLiteral("Record_%1").arg(i), CSettingsValue::Binary(QByteArray(20, char(i))));
        Put(store, QStringLiteral("Window"), QStringLiteral("Rect"), CSettingsValue::Number(last));
    };
    putAll(1);
    const QByteArray written = FileBytes();
    // The file's identity after the first write.
    const FileIdentity before = IdentityOf(FilePath());
    ASSERT_NE(before.inode, ino_t(0));

    // The same values again: the text would not change, so the file is not written, and its inode
    // and modification time stay.
    putAll(1);
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_EQ(IdentityOf(FilePath()), before) << "the same values again: the file is not written";
    EXPECT_EQ(FileBytes(), written);

    putAll(2);
    EXPECT_FALSE(store->HasPendingChanges());
    // A changed value puts a new file in place of the old one, hence a new inode.
    EXPECT_NE(IdentityOf(FilePath()).inode, before.inode) << "a changed value is written";
    QByteArray expected = written;
    expected.replace("\"Rect\"=dword:00000001", "\"Rect\"=dword:00000002");
    // The rest of the text stays byte for byte as it was.
    EXPECT_EQ(FileBytes(), expected) << "only the changed value's line differs";
}

// Values written again as they were still win over what another program wrote since, as any
// write does: a section deleted meanwhile (the cleaner) comes back whole, a value changed
// meanwhile gets this program's again.
TEST_F(SettingsStoreTest, ValuesWrittenAgainAsTheyWereStillWinOverAnotherProgram)
{
    const struct
    {
        const char* what;
        bool deleteSection; // else the other program changes one value
    } cases[] = {{"the section deleted meanwhile", true}, {"a value changed meanwhile", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFile();
        auto store = NewStore();
        Put(store, QStringLiteral("Section"), QStringLiteral("a"), CSettingsValue::Number(1));
        Put(store, QStringLiteral("Section"), QStringLiteral("b"), CSettingsValue::Number(2));
        {
            CSettingsBatch batch(store); // the exit's batch: the file is read as it begins
            {
                auto other = NewStore();
                CSettingsKey root = CSettingsKey::CurrentUser(other);
                // After this batch has read the file, the other store deletes the section or sets
                // a to 9.
                if (c.deleteSection)
                    ASSERT_EQ(root.DeleteTree(QStringLiteral("Section")), SettingsResult::Ok);
                else
                    Put(other, QStringLiteral("Section"), QStringLiteral("a"), CSettingsValue::Number(9));
            }
            // These are the values this store already held. They must still be written, since the
            // file no longer matches them.
            Put(store, QStringLiteral("Section"), QStringLiteral("a"), CSettingsValue::Number(1));
            Put(store, QStringLiteral("Section"), QStringLiteral("b"), CSettingsValue::Number(2));
        }
        // A new store must read both values as this store wrote them.
        auto reread = NewStore();
        for (const auto& [name, number] : {std::pair{"a", 1u}, std::pair{"b", 2u}}) {
            CSettingsValue value;
            ASSERT_EQ(Get(reread, QStringLiteral("Section"), QString::fromLatin1(name), value), SettingsResult::Ok) << name;
            EXPECT_EQ(value.ToNumber(), number) << name;
        }
    }
}

// A settings path that cannot be moved aside (a folder) is said on stderr once in a run, however
// many writes find it so; the user is told once, as before.
TEST_F(SettingsStoreTest, ASettingsFileThatCannotBeMovedAsideIsSaidOnce)
{
    // A folder stands in the file's place before the store starts.
    ASSERT_TRUE(QDir().mkpath(FilePath()));
    WarningCapture warnings;
    auto store = NewStore();
    for (int write = 0; write < 5; ++write) {
        CSettingsKey key;
        ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(store), QStringLiteral("Mine")), SettingsResult::Ok);
        ASSERT_EQ(key.SetValue(QStringLiteral("v"), CSettingsValue::Number(quint32(write))), SettingsResult::Ok);
        // Each of the five writes fails.
        EXPECT_EQ(key.Close(), SettingsResult::WriteFailed) << "a folder is never replaced";
    }
    // Counts the warnings about moving aside; only the first write's warning is given.
    const qsizetype said = std::count_if(warnings.Messages().begin(), warnings.Messages().end(), [](const QString& text) {
        return text.contains(QStringLiteral("could not be moved aside"));
    });
    EXPECT_EQ(said, 1) << warnings.Messages().join(u'\n').toStdString();
    EXPECT_EQ(store->TakeNotices().size(), 1) << "the user is told once";
    // The folder is left where it is.
    EXPECT_TRUE(QFileInfo(FilePath()).isDir());
}

TEST_F(SettingsStoreTest, ProcessStoreFollowsTheChosenFile)
{
    // SetInstanceFile points the process-wide store at this file, and Instance reports its
    // absolute path.
    CSettingsStore::SetInstanceFile(FilePath());
    EXPECT_EQ(CSettingsStore::Instance()->FilePath(), QFileInfo(FilePath()).absoluteFilePath());
    {
        CSettingsKey key;
        // CurrentUser without a store uses the process-wide one. The key closes at the brace,
        // which writes the file.
        ASSERT_EQ(key.Create(CSettingsKey::CurrentUser(), QStringLiteral("Process")), SettingsResult::Ok);
        ASSERT_EQ(key.SetValue(QStringLiteral("v"), CSettingsValue::String(QStringLiteral("x"))), SettingsResult::Ok);
    }
    // An empty path goes back to the default, which is expected to be the absolute form of the
    // path in the environment variable the test reads.
    CSettingsStore::SetInstanceFile(QString());
    EXPECT_EQ(CSettingsStore::Instance()->FilePath(), QFileInfo(qEnvironmentVariable("STROVANDER_SETTINGS")).absoluteFilePath());
    CSettingsValue value;
    EXPECT_EQ(Get(NewStore(), QStringLiteral("Process"), QStringLiteral("v"), value), SettingsResult::Ok);
}

TEST(SettingsStorePathTest, DefaultFileFollowsTheEnvironment)
{
    // Both variables are saved here and put back at the end.
    const QByteArray savedSettings = qgetenv("STROVANDER_SETTINGS");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("STROVANDER_SETTINGS");
    qputenv("XDG_CONFIG_HOME", "/some/config");
    // An absolute XDG_CONFIG_HOME is used. A relative one is passed over for .config under the
    // home folder, as is an unset one.
    EXPECT_EQ(CSettingsStore::DefaultFilePath(), QStringLiteral("/some/config/strovander/settings"));
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(CSettingsStore::DefaultFilePath(), QDir::homePath() + QStringLiteral("/.config/strovander/settings"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(CSettingsStore::DefaultFilePath(), QDir::homePath() + QStringLiteral("/.config/strovander/settings"));
    // The test's own variable, when set, wins over the config home and is taken as the file path
    // itself.
    qputenv("STROVANDER_SETTINGS", "/tests/own");
    EXPECT_EQ(CSettingsStore::DefaultFilePath(), QStringLiteral("/tests/own"));
    qputenv("STROVANDER_SETTINGS", savedSettings);
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

} // namespace
