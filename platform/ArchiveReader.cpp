/*
 * Reads little-endian values from a byte view through one advancing position, and each read goes
 * through Take, which throws EndOfData rather than step past the last byte. A counted string first
 * has its length form decoded and checked against the bytes left; only then is any text built.
 * Narrow text is read as ASCII, as UTF-8, or as Windows-1252 when it is not valid UTF-8.
 */
#include "platform/ArchiveReader.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <string>

namespace {

// Windows-1252, the code page files made on Windows hold their 8-bit text in: Latin-1 except for
// 0x80 to 0x9F. The five bytes it leaves undefined keep their own code point, so no byte is lost.
// (Qt's own converters know only the Unicode forms and Latin-1; any other code page depends on
// how Qt was built.)
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = QChar(code >= 0x80 && code < 0xA0 ? kWindows1252High[code - 0x80] : char16_t(code));
    }
    return text;
}

} // namespace

// m_owned is declared before m_data, so it is filled first and m_data then views the bytes of this
// copy.
CArchiveReader::CArchiveReader(const QByteArray& data) : m_owned(data), m_data(m_owned) {}

// m_owned stays empty, so m_data points into the caller's bytes.
CArchiveReader::CArchiveReader(QByteArrayView data) : m_data(data) {}

const char* CArchiveReader::Take(qint64 count)
{
    // On a throw m_pos is left unchanged, so Position still tells where the failed read began.
    if (count < 0 || count > Remaining())
        throw CArchiveException(CArchiveException::Cause::EndOfData,
                                "unexpected end of data at byte " + std::to_string(m_pos));
    const char* bytes = m_data.data() + m_pos;
    m_pos += count;
    return bytes;
}

void CArchiveReader::CheckCount(quint64 count, quint64 minBytesPerItem) const
{
    const quint64 remaining = quint64(Remaining());
    // Dividing the remaining bytes, rather than multiplying count, cannot overflow. A size of zero
    // counts as one byte. For example, 10 bytes left with 2 per item allow at most 5 items, so a
    // count of 6 throws.
    const quint64 perItem = minBytesPerItem == 0 ? 1 : minBytesPerItem;
    if (count > remaining / perItem)
        throw CArchiveException(CArchiveException::Cause::BadCount,
                                "count " + std::to_string(count) + " exceeds the data at byte " + std::to_string(m_pos));
}

qint32 CArchiveReader::ReadInt32()
{
    return static_cast<qint32>(ReadUInt32());
}

quint32 CArchiveReader::ReadUInt32()
{
    return qFromLittleEndian<quint32>(Take(4));
}

quint16 CArchiveReader::ReadUInt16()
{
    return qFromLittleEndian<quint16>(Take(2));
}

quint8 CArchiveReader::ReadByte()
{
    return static_cast<quint8>(*Take(1));
}

double CArchiveReader::ReadDouble()
{
    return std::bit_cast<double>(qFromLittleEndian<quint64>(Take(8)));
}

bool CArchiveReader::ReadBool()
{
    return ReadInt32() != 0;
}

quint32 CArchiveReader::ReadCount()
{
    const quint16 count = ReadUInt16();
    // The bytes FF FF are a mark and not a count: the real count is the uint32 that follows.
    return count < 0xFFFF ? count : ReadUInt32();
}

QByteArray CArchiveReader::ReadBytes(qint64 count)
{
    const char* bytes = Take(count);
    return QByteArray(bytes, count);
}

void CArchiveReader::Skip(qint64 count)
{
    Take(count);
}

quint64 CArchiveReader::ReadStringLength(bool& wide)
{
    wide = false;
    quint64 length = ReadByte();
    // For example, FF 00 01 gives a length of 256.
    if (length == 0xFF) {
        quint16 length16 = ReadUInt16();
        // The 0xFFFE mark switches to the wide form, and a second length in the same scheme
        // follows it.
        if (length16 == 0xFFFE) {
            wide = true;
            length = ReadByte();
            if (length == 0xFF) {
                length16 = ReadUInt16();
                // Only one wide mark may come before a length.
                if (length16 == 0xFFFE)
                    throw CArchiveException(CArchiveException::Cause::BadFormat,
                                            "repeated 16-bit string mark at byte " + std::to_string(m_pos));
            }
        }
        // length16 here is the value read last: below 0xFFFF it is the length itself, and 0xFFFF
        // means a uint32 length follows.
        if (length == 0xFF)
            length = length16 < 0xFFFF ? length16 : ReadUInt32();
    }
    // Wide characters take 2 bytes each. This check keeps the products in ReadString and
    // SkipString within the bytes left.
    CheckCount(length, wide ? 2 : 1);
    return length;
}

QString CArchiveReader::ReadString()
{
    bool wide = false;
    const quint64 length = ReadStringLength(wide);

    if (wide) {
        const char* bytes = Take(qint64(length) * 2);
        QString text(qsizetype(length), Qt::Uninitialized);
        qFromLittleEndian<quint16>(bytes, qsizetype(length), text.data());
        return text;
    }

    const QByteArrayView bytes(Take(qint64(length)), qsizetype(length));
    // Most stored text is ASCII, which every reading below gives as it is.
    if (std::all_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return QString::fromLatin1(bytes);
    // Every non-ASCII byte is kept as some character, so text that is not valid UTF-8 never fails
    // to read.
    if (!bytes.isValidUtf8())
        return FromWindows1252(bytes);
    // Keep a leading byte-order mark: the text is exactly what was stored.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

void CArchiveReader::SkipString()
{
    bool wide = false;
    const quint64 length = ReadStringLength(wide);
    // Consumes exactly the bytes ReadString would take.
    Take(qint64(length) * (wide ? 2 : 1));
}
