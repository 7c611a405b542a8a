/*
 * Checks CRegistryKey and the envelope types against the settings store: each form of value is
 * written with its exact bytes, read back after the store is reopened, refused when the stored
 * type or bytes do not fit the form, and the key follows its own open and close rules. Writes go
 * through a key from Section() that is released in an inner scope before ReopenSettingsStore, and
 * raw values are then fetched with GetSetting, or planted with PutSetting to give the readers
 * forms no writer makes. The fixture resets the store before and after each test, so each one
 * starts with no section. The envelopes' Serialize is also driven directly with a CArchiveReader
 * holding too few bytes.
 */
#include "tests/support/SettingsFixture.h"

#include "model/project/Track.h"
#include "model/settings/ColorEnvelope.h"
#include "model/settings/DockPlateState.h"
#include "model/settings/DoubleEnvelope.h"
#include "model/settings/RectEnvelope.h"
#include "model/settings/RegistryKey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The one section every test here writes; the fixture clears it between tests.
const QString kKeyPath = QStringLiteral("Software\\Orvenal-Pyx\\Strovander\\Settings\\Envelopes");

// Truncates each int to a char, so 0xFF becomes the byte 0xFF and expected values can be written
// as plain lists.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

class RegistryKeyTest : public ::testing::Test
{
protected:
    // Resetting on both sides keeps a test from seeing values another left and from leaving any
    // behind.
    void SetUp() override { ResetSettingsStore(); }
    void TearDown() override { ResetSettingsStore(); }

    // A held key on the test section.
    static std::unique_ptr<CRegistryKey> Section()
    {
        // EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
        // returns a value; on failure the key is still returned and the writes made through it
        // fail too.
        auto key = std::make_unique<CRegistryKey>();
        EXPECT_TRUE(key->Create(kKeyPath));
        return key;
    }
    // A value that is not found fails the test with its name and returns a default CSettingsValue,
    // which no expected value matches.
    static CSettingsValue Stored(const QString& name)
    {
        CSettingsValue value;
        EXPECT_TRUE(GetSetting(kKeyPath, name, value)) << name.toStdString();
        return value;
    }
};

// Each form's bytes, spelled out as the other programs that share these values expect them.
TEST_F(RegistryKeyTest, WritesEachFormWithItsExactBytes)
{
    // The expected bytes trace from each case: a colour is three bytes, lowest first (0x9B6AB9
    // gives B9 6A 9B); a rectangle is four signed 32-bit values, lowest byte first (-2 is FE FF FF
    // FF, 640 = 0x280 is 80 02 00 00); a double is its eight IEEE bytes, lowest first; a list is a
    // 16-bit count, then each string as a length byte and its bytes, or each number as 32 bits; a
    // point or size is a list of two numbers; a dock plate state is five 32-bit values with no
    // count.
    const struct
    {
        const char* what;
        std::function<bool(CRegistryKey&, const QString&)> write;
        QByteArray expected;
    } cases[] = {
        {"colour 0x00D2D2", [](CRegistryKey& k, const QString& n) { return k.WriteObject(n, CColorEnvelope(0x00D2D2)); },
         Bytes({0xD2, 0xD2, 0x00})},
        {"colour 0x9B6AB9", [](CRegistryKey& k, const QString& n) { return k.WriteObject(n, CColorEnvelope(0x9B6AB9)); },
         Bytes({0xB9, 0x6A, 0x9B})},
        {"rectangle", [](CRegistryKey& k, const QString& n) { return k.WriteObject(n, CRectEnvelope(1, -2, 640, 480)); },
         Bytes({0x01, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x80, 0x02, 0, 0, 0xE0, 0x01, 0, 0})},
        {"double 40", [](CRegistryKey& k, const QString& n) { return k.WriteDouble(n, 40.0); },
         Bytes({0, 0, 0, 0, 0, 0, 0x44, 0x40})},
        {"double -1.5", [](CRegistryKey& k, const QString& n) { return k.WriteDouble(n, -1.5); },
         Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0xBF})},
        {"empty string list", [](CRegistryKey& k, const QString& n) { return k.WriteStringArray(n, {}); },
         Bytes({0x00, 0x00})},
        {"string list", [](CRegistryKey& k, const QString& n) { return k.WriteStringArray(n, {"ab", ""}); },
         Bytes({0x02, 0x00, 0x02, 'a', 'b', 0x00})},
        {"number list", [](CRegistryKey& k, const QString& n) { return k.WriteDWordArray(n, {1, 0xFFFFFFFF}); },
         Bytes({0x02, 0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"point 0, 0", [](CRegistryKey& k, const QString& n) { return k.WritePoint(n, 0, 0); },
         Bytes({0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"point -8, 5", [](CRegistryKey& k, const QString& n) { return k.WritePoint(n, -8, 5); },
         Bytes({0x02, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0x05, 0, 0, 0})},
        {"size 300 x 100", [](CRegistryKey& k, const QString& n) { return k.WriteSize(n, 300, 100); },
         Bytes({0x02, 0x00, 0x2C, 0x01, 0, 0, 0x64, 0, 0, 0})},
        {"dock plate state",
         [](CRegistryKey& k, const QString& n) { return k.WriteObject(n, CDockPlateState(1, 10, 20, 30, 40)); },
         Bytes({0x01, 0, 0, 0, 0x0A, 0, 0, 0, 0x14, 0, 0, 0, 0x1E, 0, 0, 0, 0x28, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The key lives only in this scope, so it is released before the store is reopened and
            // what is read back is what reached the store.
            auto key = Section();
            ASSERT_TRUE(c.write(*key, QString::fromLatin1(c.what)));
        }
        ReopenSettingsStore();
        // Each case writes under its own name, so earlier cases' values stay beside it and do not
        // disturb the check.
        EXPECT_EQ(Stored(QString::fromLatin1(c.what)), CSettingsValue::Binary(c.expected));
    }
    {
        auto key = Section();
        // A single number is stored as the store's number type, not as bytes.
        ASSERT_TRUE(key->WriteDWORD(QStringLiteral("number"), 0x204));
    }
    EXPECT_EQ(Stored(QStringLiteral("number")), CSettingsValue::Number(0x204));
}

TEST_F(RegistryKeyTest, ReadsEachFormBackAfterTheStoreIsReopened)
{
    {
        auto key = Section();
        key->WriteDWORD(QStringLiteral("n"), 0xFFFFFFFF);
        // -0.0 compares equal to 0.0, so the read-back is checked with signbit to show the sign
        // bit came through.
        key->WriteDouble(QStringLiteral("d"), -0.0);
        // Covers a non-Latin character, a string longer than a length byte's 255 can state, and an
        // empty string.
        key->WriteStringArray(QStringLiteral("s"), {QString::fromUtf8("Vidéo"), QString(300, QChar(u'x')), QString()});
        key->WriteDWordArray(QStringLiteral("l"), {0, 7, 0x80000000});
        key->WritePoint(QStringLiteral("p"), -8, 5);
        key->WriteSize(QStringLiteral("z"), 300, 100);
        key->WriteObject(QStringLiteral("c"), CColorEnvelope(0xFADCB4));
        key->WriteObject(QStringLiteral("r"), CDockPlateState(2, -5, 0, 100, 80));
    }
    ReopenSettingsStore();
    // A key made with no argument holds the current user's root, so OpenSubKey takes the section's
    // full path from there.
    CRegistryKey key;
    ASSERT_TRUE(key.OpenSubKey(kKeyPath));
    quint32 number = 0;
    EXPECT_TRUE(key.ReadDWORD(QStringLiteral("n"), number));
    EXPECT_EQ(number, 0xFFFFFFFFu);
    // Starts at 1.0 so a read that changed nothing would fail the check.
    double value = 1.0;
    EXPECT_TRUE(key.ReadDouble(QStringLiteral("d"), value));
    EXPECT_TRUE(value == 0.0 && std::signbit(value));
    QStringList strings;
    EXPECT_TRUE(key.ReadStringArray(QStringLiteral("s"), strings));
    EXPECT_EQ(strings, QStringList({QString::fromUtf8("Vidéo"), QString(300, QChar(u'x')), QString()}));
    std::vector<quint32> numbers;
    EXPECT_TRUE(key.ReadDWordArray(QStringLiteral("l"), numbers));
    EXPECT_EQ(numbers, (std::vector<quint32>{0, 7, 0x80000000}));
    QPoint point;
    EXPECT_TRUE(key.ReadPoint(QStringLiteral("p"), point));
    EXPECT_EQ(point, QPoint(-8, 5));
    QSize size;
    EXPECT_TRUE(key.ReadSize(QStringLiteral("z"), size));
    EXPECT_EQ(size, QSize(300, 100));
    CColorEnvelope colour;
    EXPECT_TRUE(key.ReadObject(QStringLiteral("c"), colour));
    EXPECT_EQ(colour.GetColor(), 0xFADCB4u);
    CDockPlateState state;
    EXPECT_TRUE(key.ReadObject(QStringLiteral("r"), state));
    EXPECT_EQ(state, CDockPlateState(2, -5, 0, 100, 80));
}

// Lists far beyond the few kilobytes a fixed read buffer would take, and past the 16-bit count.
TEST_F(RegistryKeyTest, ReadsLargeListsWhole)
{
    QStringList strings;
    // 70000 entries, past the 65,535 a 16-bit count can hold.
    for (int i = 0; i < 70000; ++i)
        strings.append(QStringLiteral("dir %1").arg(i));
    std::vector<quint32> numbers(70000);
    for (quint32 i = 0; i < numbers.size(); ++i)
        numbers[i] = i * 3;
    {
        auto key = Section();
        key->WriteStringArray(QStringLiteral("s"), strings);
        key->WriteDWordArray(QStringLiteral("l"), numbers);
    }
    ReopenSettingsStore();
    // A count of 65,535 or more: 0xFFFF, then the count as 32 bits.
    EXPECT_TRUE(Stored(QStringLiteral("s")).ToBinary().startsWith(Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})));
    CRegistryKey key;
    ASSERT_TRUE(key.OpenSubKey(kKeyPath));
    QStringList readStrings;
    std::vector<quint32> readNumbers;
    EXPECT_TRUE(key.ReadStringArray(QStringLiteral("s"), readStrings));
    EXPECT_TRUE(key.ReadDWordArray(QStringLiteral("l"), readNumbers));
    EXPECT_EQ(readStrings, strings);
    EXPECT_EQ(readNumbers, numbers);
}

// Values no writer of these forms makes read as not stored and leave the out value alone.
TEST_F(RegistryKeyTest, RefusesValuesNotInTheirForm)
{
    // Built with the archive writer so the form is exactly eight bytes; the reader still has to
    // refuse it for its value.
    const QByteArray nan = [] {
        CArchiveWriter w;
        w.WriteDouble(std::numeric_limits<double>::quiet_NaN());
        return w.Buffer();
    }();
    const QByteArray infinity = [] {
        CArchiveWriter w;
        w.WriteDouble(-std::numeric_limits<double>::infinity());
        return w.Buffer();
    }();
    // Names which read method each case is given.
    enum Reader { Double, Number, Strings, Numbers, Point, Size };
    // Each case plants a value in the wrong store type, of the wrong length, with a count larger
    // than the bytes after it (up to 2^32-1), with a string longer than what is left, with bytes
    // after the last entry, or, for points, with a count other than two.
    const struct
    {
        const char* what;
        CSettingsValue stored;
        Reader reader;
    } cases[] = {
        {"double stored as a number", CSettingsValue::Number(40), Double},
        {"double stored as text", CSettingsValue::String("40"), Double},
        {"double of 7 bytes", CSettingsValue::Binary(Bytes({0, 0, 0, 0, 0, 0, 0x44})), Double},
        {"double of 9 bytes", CSettingsValue::Binary(Bytes({0, 0, 0, 0, 0, 0, 0x44, 0x40, 0})), Double},
        {"NaN", CSettingsValue::Binary(nan), Double},
        {"infinity", CSettingsValue::Binary(infinity), Double},
        {"number stored as 4 bytes", CSettingsValue::Binary(Bytes({5, 0, 0, 0})), Number},
        {"number stored as text", CSettingsValue::String("5"), Number},
        {"string list stored as a number", CSettingsValue::Number(0), Strings},
        {"string list of one byte", CSettingsValue::Binary(Bytes({0x01})), Strings},
        {"string list short of its count", CSettingsValue::Binary(Bytes({0x03, 0x00, 0x01, 'a'})), Strings},
        {"string list of 2^32-1 strings", CSettingsValue::Binary(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), Strings},
        {"string longer than the value", CSettingsValue::Binary(Bytes({0x01, 0x00, 0x09, 'a', 'b'})), Strings},
        {"string list with a byte after it", CSettingsValue::Binary(Bytes({0x01, 0x00, 0x01, 'a', 'z'})), Strings},
        {"number list short of its count", CSettingsValue::Binary(Bytes({0x02, 0x00, 1, 0, 0, 0, 2, 0})), Numbers},
        {"number list of 2^32-1 numbers", CSettingsValue::Binary(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1})), Numbers},
        {"point of three numbers", CSettingsValue::Binary(Bytes({3, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0})), Point},
        {"point of one number", CSettingsValue::Binary(Bytes({1, 0, 1, 0, 0, 0})), Point},
        {"point of 9 bytes", CSettingsValue::Binary(Bytes({2, 0, 1, 0, 0, 0, 2, 0, 0})), Point},
        {"size stored as a number", CSettingsValue::Number(300), Size},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutSetting(kKeyPath, QStringLiteral("v"), c.stored);
        CRegistryKey key;
        ASSERT_TRUE(key.OpenSubKey(kKeyPath));
        // Every out value starts at a marker (7, "kept"), so a reader that wrote to it before
        // failing would show.
        double d = 7.0;
        quint32 n = 7;
        QStringList strings{"kept"};
        std::vector<quint32> numbers{7};
        QPoint point(7, 7);
        QSize size(7, 7);
        switch (c.reader) {
        case Double:
            EXPECT_FALSE(key.ReadDouble(QStringLiteral("v"), d));
            // The Default form of the read gives the default for the same damaged value.
            key.ReadDoubleDefault(QStringLiteral("v"), d, 3.0);
            EXPECT_EQ(d, 3.0);
            break;
        case Number:
            EXPECT_FALSE(key.ReadDWORD(QStringLiteral("v"), n));
            EXPECT_EQ(n, 7u);
            // After a failed read, the Default form gives 3 in place of the marker 7.
            key.ReadDWORDDefault(QStringLiteral("v"), n, 3);
            EXPECT_EQ(n, 3u);
            break;
        case Strings:
            EXPECT_FALSE(key.ReadStringArray(QStringLiteral("v"), strings));
            EXPECT_EQ(strings, QStringList{"kept"});
            break;
        case Numbers:
            EXPECT_FALSE(key.ReadDWordArray(QStringLiteral("v"), numbers));
            EXPECT_EQ(numbers, std::vector<quint32>{7});
            break;
        case Point:
            EXPECT_FALSE(key.ReadPoint(QStringLiteral("v"), point));
            EXPECT_EQ(point, QPoint(7, 7));
            break;
        case Size:
            EXPECT_FALSE(key.ReadSize(QStringLiteral("v"), size));
            EXPECT_EQ(size, QSize(7, 7));
            break;
        }
    }
}

TEST_F(RegistryKeyTest, ObjectsShorterThanTheirFormAreNotStored)
{
    // The full form of a track from its own writer; every prefix shorter than it has to be
    // refused.
    CTrack written(CTrack::kMovingTitle, CTrack::kHeightLarge);
    written.m_strName = QStringLiteral("Titles");
    const QByteArray track = written.ToRegistryForm();
    const QByteArray colour = Bytes({1, 2, 3});
    const QByteArray rect = Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0});
    // Each length from 0 up to one short of the track's form is stored as the prefix of all three
    // values.
    for (int length = 0; length < track.size(); ++length) {
        PutSetting(kKeyPath, QStringLiteral("track"), CSettingsValue::Binary(track.left(length)));
        PutSetting(kKeyPath, QStringLiteral("colour"), CSettingsValue::Binary(colour.left(length)));
        PutSetting(kKeyPath, QStringLiteral("rect"), CSettingsValue::Binary(rect.left(length)));
        CRegistryKey key;
        ASSERT_TRUE(key.OpenSubKey(kKeyPath));
        CTrack readTrack;
        EXPECT_FALSE(key.ReadObject(QStringLiteral("track"), readTrack)) << length;
        // A refused read leaves the track at the kind a default-built track has.
        EXPECT_EQ(readTrack.GetKind(), 0u);
        CColorEnvelope readColour(0x123456);
        // A colour needs its three bytes; once length reaches 3, left() returns the whole
        // three-byte colour, which is read, and shorter prefixes are refused.
        EXPECT_EQ(key.ReadObject(QStringLiteral("colour"), readColour), length >= 3) << length;
        // The bytes 1, 2, 3 read lowest first give 0x030201.
        EXPECT_EQ(readColour.GetColor(), length >= 3 ? 0x030201u : 0x123456u);
        CRectEnvelope readRect(9, 9, 9, 9);
        // A rectangle needs all 16 bytes; shorter prefixes keep the 9s it was built with.
        EXPECT_EQ(key.ReadObject(QStringLiteral("rect"), readRect), length >= 16) << length;
        EXPECT_EQ(readRect.m_left, length >= 16 ? 1 : 9);
        EXPECT_EQ(readRect.m_bottom, length >= 16 ? 4 : 9);
    }
    // An object stored as a number is refused.
    PutSetting(kKeyPath, QStringLiteral("track"), CSettingsValue::Number(1));
    CRegistryKey key;
    ASSERT_TRUE(key.OpenSubKey(kKeyPath));
    CTrack readTrack;
    EXPECT_FALSE(key.ReadObject(QStringLiteral("track"), readTrack));
    // The key opened before this PutSetting still sees the new value, so reads go to the store
    // when they are made.
    PutSetting(kKeyPath, QStringLiteral("track"), CSettingsValue::Binary(track));
    EXPECT_TRUE(key.ReadObject(QStringLiteral("track"), readTrack));
    EXPECT_EQ(readTrack.m_strName, QStringLiteral("Titles"));
}

TEST_F(RegistryKeyTest, HoldsOneKeyAtATime)
{
    CRegistryKey key;
    // With nothing opened yet, the key holds the current user's root.
    EXPECT_TRUE(key.IsOpen()); // the current user's root
    // The store was reset, so the section path does not exist yet.
    EXPECT_FALSE(key.OpenSubKey(kKeyPath));
    EXPECT_TRUE(key.IsOpen()); // a failed open keeps what was held
    // Open fails for the same reason; only Create makes the path.
    EXPECT_FALSE(key.Open(kKeyPath));
    EXPECT_TRUE(key.Create(kKeyPath));
    EXPECT_TRUE(key.WriteDWORD(QStringLiteral("a"), 1));
    EXPECT_TRUE(key.ValueExists(QStringLiteral("A"))); // names compare without case
    EXPECT_FALSE(key.ValueExists(QStringLiteral("b")));
    // Create on a parent of the section replaces the held key with that parent.
    EXPECT_TRUE(key.Create(QStringLiteral("Software\\Orvenal-Pyx")));
    // OpenSubKey is relative to the held key, so the rest of the path reaches the same section and
    // value.
    EXPECT_TRUE(key.OpenSubKey(QStringLiteral("Strovander\\Settings\\Envelopes")));
    EXPECT_TRUE(key.ValueExists(QStringLiteral("a")));
    EXPECT_EQ(key.Close(), SettingsResult::Ok);
    EXPECT_FALSE(key.IsOpen());
    quint32 n = 0;
    // With nothing held, reads, writes and sub-key opens each fail.
    EXPECT_FALSE(key.ReadDWORD(QStringLiteral("a"), n));
    EXPECT_FALSE(key.WriteDWORD(QStringLiteral("a"), 2));
    EXPECT_FALSE(key.OpenSubKey(QStringLiteral("Envelopes")));
    EXPECT_EQ(key.Close(), SettingsResult::Ok); // nothing held
    // Open takes the full path from the root, so it works again after Close.
    EXPECT_TRUE(key.Open(kKeyPath));
    EXPECT_TRUE(key.ReadDWORD(QStringLiteral("a"), n));
    EXPECT_EQ(n, 1u);
}

TEST(EnvelopeTest, LoadingFromTooFewBytesThrowsAndKeepsTheValue)
{
    // Starts at -1.0 so a failed load that changed the value would show.
    CDoubleEnvelope value(-1.0);
    // Seven bytes, one short of a double, make Serialize throw.
    CArchiveReader shortDouble(Bytes({0, 0, 0, 0, 0, 0, 0xF0}));
    EXPECT_THROW(value.Serialize(shortDouble), CArchiveException);
    EXPECT_EQ(value.GetValue(), -1.0);
    // Eight bytes 00 .. F0 3F are 0x3FF0000000000000, the double 1.0.
    CArchiveReader one(Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    value.Serialize(one);
    EXPECT_EQ(value.GetValue(), 1.0);

    CColorEnvelope colour(0x00D2D2);
    CArchiveReader shortColour(Bytes({0xFF, 0xFF}));
    EXPECT_THROW(colour.Serialize(shortColour), CArchiveException);
    EXPECT_EQ(colour.GetColor(), 0x00D2D2u);
    // The constructor keeps only the low 24 bits: 0xFF00D2D2 becomes 0x00D2D2.
    EXPECT_EQ(CColorEnvelope(0xFF00D2D2).GetColor(), 0x00D2D2u); // only the three colour bytes

    CDockPlateState state(0, 1, 2, 3, 4);
    // A dock plate state with a bad field makes Serialize return false rather than throw.
    CArchiveReader badState(Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(state.Serialize(badState)); // no bar state 3
    // Read in order state, left, top, right, bottom, this gives left 9 and right 1.
    CArchiveReader inverted(Bytes({1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(state.Serialize(inverted)); // right before left
    // Neither refused load changed the state.
    EXPECT_EQ(state, CDockPlateState(0, 1, 2, 3, 4));
}

} // namespace
