/*
 * Writes little-endian values either into the writer's own buffer or straight to a device. Every
 * write goes through WriteBytes, which counts the bytes and throws WriteFailed when the device
 * takes fewer than it was given. Counted strings share one length scheme with ReadString.
 */
#include "platform/ArchiveWriter.h"

#include <QIODevice>
#include <QtEndian>

#include <bit>
#include <limits>

void CArchiveWriter::WriteBytes(QByteArrayView bytes)
{
    // An empty write never reaches the device and is not counted.
    if (bytes.isEmpty())
        return;
    if (m_device) {
        if (m_device->write(bytes.data(), bytes.size()) != bytes.size())
            throw CArchiveException(CArchiveException::Cause::WriteFailed,
                                    "write failed: " + m_device->errorString().toStdString());
    } else {
        m_buffer.append(bytes);
    }
    // Counted only after the bytes were taken, in either mode.
    m_written += bytes.size();
}

void CArchiveWriter::WriteInt32(qint32 value)
{
    WriteUInt32(static_cast<quint32>(value));
}

void CArchiveWriter::WriteUInt32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    WriteBytes(QByteArrayView(bytes, 4));
}

void CArchiveWriter::WriteUInt16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    WriteBytes(QByteArrayView(bytes, 2));
}

void CArchiveWriter::WriteByte(quint8 value)
{
    const char byte = static_cast<char>(value);
    WriteBytes(QByteArrayView(&byte, 1));
}

void CArchiveWriter::WriteDouble(double value)
{
    char bytes[8];
    qToLittleEndian(std::bit_cast<quint64>(value), bytes);
    WriteBytes(QByteArrayView(bytes, 8));
}

void CArchiveWriter::WriteBool(bool value)
{
    WriteInt32(value ? 1 : 0);
}

void CArchiveWriter::WriteLength(quint64 length)
{
    // 0xFF marks a longer length. 0xFFFE and 0xFFFF are marks too, so the 16-bit form stops at
    // 0xFFFD.
    if (length < 0xFF) {
        WriteByte(quint8(length));
    } else if (length < 0xFFFE) {
        WriteByte(0xFF);
        // For example, 300 is written as FF 2C 01.
        WriteUInt16(quint16(length));
    } else {
        if (length > std::numeric_limits<quint32>::max())
            throw CArchiveException(CArchiveException::Cause::BadCount, "string longer than 4 GiB");
        WriteByte(0xFF);
        WriteUInt16(0xFFFF);
        WriteUInt32(quint32(length));
    }
}

void CArchiveWriter::WriteCountedBytes(QByteArrayView bytes)
{
    WriteLength(quint64(bytes.size()));
    WriteBytes(bytes);
}

void CArchiveWriter::WriteString(const QString& text)
{
    if (text.isValidUtf16()) {
        // The length written is the count of UTF-8 bytes, not of characters.
        WriteCountedBytes(text.toUtf8());
        return;
    }
    // A lone surrogate has no UTF-8 form: the 16-bit form keeps every unit as it was read.
    WriteByte(0xFF);
    WriteUInt16(0xFFFE);
    // Here the length counts 16-bit units, and each unit takes two bytes.
    WriteLength(quint64(text.size()));
    QByteArray units(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), units.data());
    WriteBytes(units);
}

void CArchiveWriter::WriteCount(quint32 count)
{
    if (count < 0xFFFF) {
        WriteUInt16(quint16(count));
    } else {
        WriteUInt16(0xFFFF);
        WriteUInt32(count);
    }
}
