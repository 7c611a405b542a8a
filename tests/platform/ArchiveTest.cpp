/*
 * Checks the archive format byte for byte: values go through CArchiveWriter, their bytes are
 * compared with hex literals, and CArchiveReader reads them back. Numbers are little-endian and
 * bools take four bytes. A string's length prefix grows from one byte to ff plus 16 bits to ff
 * ffff plus 32 bits. The marker ff fe ff introduces UTF-16 text, and bytes that are not UTF-8 fall
 * back to Windows-1252. Reader failures surface as CArchiveException with a cause, and the writer
 * can also target a QIODevice.
 */
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace {

// Expected encodings are written as hex, so they read in the order the bytes are stored.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST(ArchiveTest, NumbersAreLittleEndian)
{
    CArchiveWriter writer;
    writer.WriteInt32(-2);
    writer.WriteUInt32(0x01020304);
    writer.WriteUInt16(0xABCD);
    writer.WriteByte(0x7F);
    writer.WriteDouble(1.0);
    writer.WriteBool(true);
    writer.WriteBool(false);
    // -2 is two's complement feffffff, 0x01020304 is stored lowest byte first, and 1.0 is the IEEE
    // double 0x3FF0000000000000 reversed. Each bool fills four bytes holding 1 or 0.
    EXPECT_EQ(writer.Buffer(), Hex("feffffff" "04030201" "cdab" "7f" "000000000000f03f" "01000000" "00000000"));

    CArchiveReader reader(writer.Buffer());
    EXPECT_EQ(reader.ReadInt32(), -2);
    EXPECT_EQ(reader.ReadUInt32(), 0x01020304u);
    EXPECT_EQ(reader.ReadUInt16(), 0xABCD);
    EXPECT_EQ(reader.ReadByte(), 0x7F);
    EXPECT_EQ(reader.ReadDouble(), 1.0);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_FALSE(reader.ReadBool());
    // The reader must have consumed exactly the 27 bytes written: 4+4+2+1+8+4+4.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ArchiveTest, AnyNonZeroBoolIsTrue)
{
    // Only the top byte of the 32-bit value is set, so ReadBool has to test all four bytes and not
    // just the first.
    CArchiveReader reader(Hex("00000080"));
    EXPECT_TRUE(reader.ReadBool());
}

TEST(ArchiveTest, CountedStringLengthFormsSwitchAtTheirBoundaries)
{
    // Lengths below 255 take one byte, and from 255 on the prefix is ff plus a 16-bit length.
    // 65534 and 65535 as 16-bit values would read as fffe (the UTF-16 marker) and ffff (the 32-bit
    // escape), so they move to ff ffff plus 32 bits. For example, 70000 = 0x11170 is stored as
    // 70110100.
    const struct
    {
        qsizetype length;
        const char* head;
    } cases[] = {
        {0, "00"},
        {254, "fe"},
        {255, "ffff00"},
        {65533, "fffdff"},
        {65534, "ffffff" "feff0000"},
        {65535, "ffffff" "ffff0000"},
        {70000, "ffffff" "70110100"},
    };
    for (const auto& c : cases) {
        // 's' is one UTF-8 byte, so the byte length equals c.length, which the size check relies
        // on.
        const QString text(c.length, QLatin1Char('s'));
        CArchiveWriter writer;
        writer.WriteString(text);
        const QByteArray head = Hex(c.head);
        // ASSERT ends the whole test on a wrong size, so left() never compares a misplaced head.
        ASSERT_EQ(writer.Buffer().size(), head.size() + c.length) << c.length;
        EXPECT_EQ(writer.Buffer().left(head.size()), head) << c.length;

        CArchiveReader reader(writer.Buffer());
        EXPECT_EQ(reader.ReadString(), text) << c.length;
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(ArchiveTest, StringsAreWrittenAsUtf8AndLengthsCountBytes)
{
    CArchiveWriter writer;
    writer.WriteString(QString::fromUtf8("é€"));
    // é is two UTF-8 bytes and € is three, so the prefix 05 counts bytes, not the two characters.
    EXPECT_EQ(writer.Buffer(), Hex("05" "c3a9" "e282ac"));
}

TEST(ArchiveTest, ReadsSixteenBitStrings)
{
    // 0xFF 0xFFFE, then the length in characters, then UTF-16LE.
    CArchiveReader shortForm(Hex("fffeff" "03" "4100e9000000"));
    // The length 03 counts 16-bit units (41 00, e9 00, 00 00), and the trailing zero unit stays in
    // the string.
    EXPECT_EQ(shortForm.ReadString(), QString::fromUtf8("Aé") + QChar(0));
    EXPECT_TRUE(shortForm.AtEnd());

    // 300 units exceed the one-byte form, so ff comes first and then 2c01, which is 300
    // little-endian. Each 3d04 is U+043D.
    QByteArray longForm = Hex("fffeff" "ff" "2c01");
    for (int i = 0; i < 300; ++i)
        longForm += Hex("3d04");
    CArchiveReader reader(longForm);
    EXPECT_EQ(reader.ReadString(), QString(300, QChar(0x043D)));

    // ffff escapes to a 32-bit unit count of 2, followed by the units 42 00 63 00.
    QByteArray hugeForm = Hex("fffeff" "ff" "ffff" "02000000" "42006300");
    CArchiveReader huge(hugeForm);
    EXPECT_EQ(huge.ReadString(), QStringLiteral("Bc"));

    // A second marker right after the first is refused instead of being read as another prefix.
    CArchiveReader twice(Hex("fffeff" "fffeff" "00"));
    EXPECT_THROW(twice.ReadString(), CArchiveException);
}

TEST(ArchiveTest, TextsWithLoneSurrogatesKeepEveryUnitThroughTheSixteenBitForm)
{
    const auto units = [](std::initializer_list<char16_t> list) {
        // Building the string from raw units lets unpaired surrogates exist; no valid UTF-8
        // literal can produce them.
        return QString(reinterpret_cast<const QChar*>(list.begin()), qsizetype(list.size()));
    };
    const struct
    {
        const char* what;
        QString text;
        QByteArray head; // the length form before the units
    } cases[] = {
        {"a high surrogate alone", units({0xD800}), Hex("fffeff" "01")},
        {"a low surrogate before a high one", units({u'x', 0xDFFF, 0xD800}), Hex("fffeff" "03")},
        {"254 units, the last one-byte length", QString(253, u'q') + units({0xDBDB}), Hex("fffeff" "fe")},
        {"255 units, the first 16-bit length", QString(254, u'q') + units({0xDBDB}), Hex("fffeff" "ff" "ff00")},
        {"65,534 units, which the 16-bit length cannot mark", QString(65533, u'r') + units({0xDC00}),
         Hex("fffeff" "ff" "ffff" "feff0000")},
    };
    // A lone surrogate has no UTF-8 form, so the writer switches to the marker and UTF-16. Its
    // length uses the same boundaries, counted in units: 254 fits in one byte, 255 takes ff ff00,
    // and 65534 takes ff ffff plus 32 bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CArchiveWriter writer;
        writer.WriteString(c.text);
        // Reading the 7 back after the string proves the string consumed exactly its own bytes.
        writer.WriteInt32(7);
        EXPECT_EQ(writer.Buffer().left(c.head.size()), c.head);
        // The total is the head, plus two bytes per unit, plus four for the int.
        EXPECT_EQ(writer.Buffer().size(), c.head.size() + 2 * c.text.size() + 4);
        CArchiveReader reader(writer.Buffer());
        EXPECT_EQ(reader.ReadString(), c.text);
        EXPECT_EQ(reader.ReadInt32(), 7);
        EXPECT_TRUE(reader.AtEnd());
    }
    // A valid pair is UTF-8 as before.
    CArchiveWriter pair;
    pair.WriteString(QString::fromUtf8("🎬"));
    // A valid pair is one code point, which is four UTF-8 bytes behind the one-byte length.
    EXPECT_EQ(pair.Buffer(), Hex("04" "f09f8eac"));
}

TEST(ArchiveTest, BytesThatAreNotUtf8AreTakenAsWindows1252)
{
    const struct
    {
        const char* hex;
        QString text;
    } cases[] = {
        {"03" "e974e9", QString::fromUtf8("été")},
        {"02" "c3a9", QString::fromUtf8("é")},
        {"03" "efbbbf", QString(QChar(0xFEFF))},
        {"02" "c0af", QString::fromLatin1("\xc0\xaf")}, // an overlong form is not UTF-8
        {"03" "eda080", QString::fromLatin1("\xed\xa0") + QChar(0x20AC)}, // nor is an encoded surrogate
        {"0a" "80204361666520939c94", QString::fromUtf8("€ Cafe “œ”")},
    };
    // Each byte is mapped through the code page unless the whole run is valid UTF-8. e9 74 e9 is
    // not UTF-8, so it reads "été". efbbbf is valid and is kept as U+FEFF rather than dropped. In
    // the last case 0x80 maps to €, 0x93 and 0x94 to curly quotes, and 0x9c to œ.
    for (const auto& c : cases) {
        CArchiveReader reader(Hex(c.hex));
        EXPECT_EQ(reader.ReadString(), c.text) << c.hex;
    }
}

TEST(ArchiveTest, EveryByteOfTheWindowsRangeKeepsItsCharacter)
{
    // The code page's chart for 0x80 to 0x9F; the five bytes it leaves undefined read as the code
    // point of the same number, so that writing the text back loses no byte.
    const char16_t chart[32] = {u'€', 0x81, u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰', u'Š', u'‹', u'Œ', 0x8D, u'Ž', 0x8F,
                                0x90, u'‘', u'’', u'“', u'”', u'•', u'–', u'—', u'˜', u'™', u'š', u'›', u'œ', 0x9D, u'ž', u'Ÿ'};
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        // A lone byte of this range is never UTF-8, so the string takes the code page.
        QByteArray bytes = QByteArray::fromHex("01");
        bytes.append(char(byte));
        CArchiveReader reader(bytes);
        const QString text = reader.ReadString();
        ASSERT_EQ(text.size(), 1);
        // From 0xA0 up, each byte reads as the code point of the same number, so only 0x80 to 0x9F
        // need the chart.
        const char16_t expected = byte < 0xA0 ? chart[byte - 0x80] : char16_t(byte);
        EXPECT_EQ(text.at(0).unicode(), expected) << "each byte is one character of the chart";
    }
}

TEST(ArchiveTest, ReadingPastTheEndThrowsAndLeavesThePositionBounded)
{
    // Each read wants at least four bytes while three are present. After the throw, Position must
    // still not exceed Size.
    const std::function<void(CArchiveReader&)> reads[] = {
        [](CArchiveReader& r) { r.ReadInt32(); },
        [](CArchiveReader& r) { r.ReadUInt32(); },
        [](CArchiveReader& r) { r.ReadDouble(); },
        [](CArchiveReader& r) { r.ReadBool(); },
        [](CArchiveReader& r) { r.ReadBytes(4); },
        [](CArchiveReader& r) { r.Skip(4); },
    };
    for (const auto& read : reads) {
        CArchiveReader reader(Hex("010203"));
        EXPECT_THROW(read(reader), CArchiveException);
        EXPECT_LE(reader.Position(), reader.Size());
    }
    CArchiveReader empty(QByteArray{});
    EXPECT_THROW(empty.ReadByte(), CArchiveException);
    CArchiveReader oneByte(Hex("01"));
    EXPECT_THROW(oneByte.ReadUInt16(), CArchiveException);
    CArchiveReader negative(Hex("01"));
    // A negative length is refused, not taken as zero or as a huge count.
    EXPECT_THROW(negative.ReadBytes(-1), CArchiveException);

    // Each of these prefixes promises more than follows. For example, ff0001 promises 256 bytes
    // and supplies one, and the last promises two units and holds one.
    const char* truncatedStrings[] = {"05" "41424344", "ff", "ffff", "ff0001" "41", "ffffff" "0100", "fffeff",
                                      "fffeff" "02" "4100"};
    for (const char* hex : truncatedStrings) {
        CArchiveReader reader(Hex(hex));
        EXPECT_THROW(reader.ReadString(), CArchiveException) << hex;
    }
}

// Passing over a text must end where reading it ends, and fail where reading it fails.
TEST(ArchiveTest, SkippingAStringEndsAndFailsWhereReadingIt)
{
    const char* encoded[] = {
        "00", "05" "4142434445", "fe" "", "ff" "ff00" "41", "ff" "fffe", "ff" "ffff" "03000000" "414243",
        "fffe" "03" "410042004300", "fffe" "ff" "0200" "41004200", "fffe" "ff" "ffff" "01000000" "4100",
        "fffe" "ff" "fffe", "ff" "ffff" "ffffffff" "41", "fffe" "ff" "ffff" "ffffff7f" "4100", "05" "4142", "ff",
        "fffe", "fffe" "02" "41",
    };
    for (const char* hex : encoded) {
        SCOPED_TRACE(hex);
        // The view stops one byte short of the buffer, so the marker lies just past what either
        // reader may use.
        const QByteArray bytes = Hex(hex) + Hex("99");
        const QByteArrayView text(bytes.constData(), bytes.size() - 1); // the marker byte outside it
        CArchiveReader reading(text);
        CArchiveReader skipping(text);
        // An empty optional means the call succeeded. Positions are compared only in that case,
        // because the position after a failure need not match.
        std::optional<CArchiveException::Cause> readFailure;
        std::optional<CArchiveException::Cause> skipFailure;
        try {
            reading.ReadString();
        } catch (const CArchiveException& e) {
            readFailure = e.GetCause();
        }
        try {
            skipping.SkipString();
        } catch (const CArchiveException& e) {
            skipFailure = e.GetCause();
        }
        EXPECT_EQ(skipFailure, readFailure);
        if (!readFailure) {
            EXPECT_EQ(skipping.Position(), reading.Position());
        }
    }
}

TEST(ArchiveTest, HugeLengthsAndCountsAreRefusedBeforeAllocating)
{
    // Lengths near 4 GiB with a few bytes behind them: allocating first would abort under the sanitizer.
    CArchiveReader narrow(Hex("ffffff" "ffffffff" "414243"));
    EXPECT_THROW(narrow.ReadString(), CArchiveException);
    CArchiveReader wide(Hex("fffeff" "ffffff" "ffffff7f" "4100"));
    EXPECT_THROW(wide.ReadString(), CArchiveException);

    // Sixteen bytes remain. 4×4 and 16×1 fit, and 0×1000 needs nothing. 5×4 = 20 is refused. 17
    // with element size 0 is refused too, so the count alone is bounded. quint64 max times 8
    // overflows and must still fail.
    CArchiveReader reader(QByteArray(16, '\0'));
    EXPECT_NO_THROW(reader.CheckCount(4, 4));
    EXPECT_NO_THROW(reader.CheckCount(16, 1));
    EXPECT_NO_THROW(reader.CheckCount(0, 1000));
    EXPECT_THROW(reader.CheckCount(5, 4), CArchiveException);
    EXPECT_THROW(reader.CheckCount(17, 0), CArchiveException);
    EXPECT_THROW(reader.CheckCount(std::numeric_limits<quint64>::max(), 8), CArchiveException);
    try {
        // 2^31 × 4 is 8 GiB, and it must report BadCount specifically.
        reader.CheckCount(1u << 31, 4);
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::Cause::BadCount);
    }
}

TEST(ArchiveTest, ListCountsUseSixteenBitsBelow65535)
{
    for (quint32 count : {0u, 65534u, 65535u, 100000u}) {
        CArchiveWriter writer;
        writer.WriteCount(count);
        // 65534 still fits in two bytes, while 65535 and above take six.
        EXPECT_EQ(writer.Buffer().size(), count < 65535 ? 2 : 6) << count;
        CArchiveReader reader(writer.Buffer());
        EXPECT_EQ(reader.ReadCount(), count);
    }
    CArchiveWriter empty;
    empty.WriteCount(0);
    EXPECT_EQ(empty.Buffer(), Hex("0000"));
}

TEST(ArchiveTest, ReaderTracksPositionOverBorrowedBytes)
{
    const QByteArray bytes = Hex("0102030405060708");
    // Braces keep this from parsing as a function declaration. The reader only views bytes, which
    // is declared first and so outlives it.
    CArchiveReader reader{QByteArrayView(bytes)};
    EXPECT_EQ(reader.Remaining(), 8);
    reader.Skip(3);
    // Skip passes 01 02 03, and 04 05 read low byte first give 0x0504.
    EXPECT_EQ(reader.ReadUInt16(), 0x0504);
    EXPECT_EQ(reader.Position(), 5);
    EXPECT_EQ(reader.Remaining(), 3);
    EXPECT_EQ(reader.ReadBytes(3), Hex("060708"));
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ArchiveTest, WriterToADeviceWritesTheSameBytesAndReportsRefusal)
{
    CArchiveWriter inMemory;
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    CArchiveWriter toDevice(&buffer);
    // Identical calls on both writers, so the device must receive exactly the in-memory bytes.
    for (CArchiveWriter* writer : {&inMemory, &toDevice}) {
        writer->WriteInt32(7);
        writer->WriteString(QStringLiteral("name"));
        writer->WriteDouble(-0.5);
    }
    EXPECT_EQ(buffer.data(), inMemory.Buffer());
    EXPECT_EQ(toDevice.BytesWritten(), inMemory.Buffer().size());

    QBuffer readOnly;
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    // A buffer opened read-only refuses writes, so the first write throws with WriteFailed.
    CArchiveWriter refused(&readOnly);
    try {
        refused.WriteInt32(1);
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::Cause::WriteFailed);
    }
}

} // namespace
