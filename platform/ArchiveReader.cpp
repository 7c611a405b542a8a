#include "platform/ArchiveReader.h"

#include <QStringDecoder>
#include <QtEndian>

#include <bit>
#include <string>

CArchiveReader::CArchiveReader(const QByteArray& data) : m_owned(data), m_data(m_owned) {}

CArchiveReader::CArchiveReader(QByteArrayView data) : m_data(data) {}

const char* CArchiveReader::Take(qint64 count)
{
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

QString CArchiveReader::ReadString()
{
    bool wide = false;
    quint64 length = ReadByte();
    if (length == 0xFF) {
        quint16 length16 = ReadUInt16();
        if (length16 == 0xFFFE) {
            wide = true;
            length = ReadByte();
            if (length == 0xFF) {
                length16 = ReadUInt16();
                if (length16 == 0xFFFE)
                    throw CArchiveException(CArchiveException::Cause::BadFormat,
                                            "repeated 16-bit string mark at byte " + std::to_string(m_pos));
            }
        }
        if (length == 0xFF)
            length = length16 < 0xFFFF ? length16 : ReadUInt32();
    }

    if (wide) {
        CheckCount(length, 2);
        const char* bytes = Take(qint64(length) * 2);
        QString text(qsizetype(length), Qt::Uninitialized);
        for (quint64 i = 0; i < length; ++i)
            text[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(bytes + 2 * i));
        return text;
    }

    CheckCount(length, 1);
    const QByteArrayView bytes(Take(qint64(length)), qsizetype(length));
    if (!bytes.isValidUtf8())
        return QString::fromLatin1(bytes);
    // Keep a leading byte-order mark: the text is exactly what was stored.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}
