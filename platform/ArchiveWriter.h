#pragma once
// Writes the little-endian binary encoding shared by settings values, project files and shortcut
// tables: 32-bit integers, IEEE doubles and counted strings.
#include "platform/ArchiveException.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <utility>

class QIODevice;

class CArchiveWriter
{
public:
    // Into a byte buffer of its own.
    CArchiveWriter() = default;
    // Straight to a device opened for writing (not owned); a refused write throws WriteFailed.
    explicit CArchiveWriter(QIODevice* device) : m_device(device) {}

    void WriteInt32(qint32 value);
    void WriteUInt32(quint32 value);
    void WriteUInt16(quint16 value);
    void WriteByte(quint8 value);
    void WriteDouble(double value);
    // A 32-bit BOOL: 1 for true, 0 for false.
    void WriteBool(bool value);
    // The counted string, as UTF-8: a length byte below 255; 0xFF and a 16-bit length for 255 to
    // 65,533 bytes; 0xFF, 0xFFFF and a 32-bit length from 65,534 bytes on. A text with a lone
    // surrogate, which UTF-8 cannot hold, takes the 16-bit form instead: 0xFF, 0xFFFE, its length
    // in units in the same scheme, then UTF-16LE.
    void WriteString(const QString& text);
    // The same length form in front of bytes taken as they are.
    void WriteCountedBytes(QByteArrayView bytes);
    // The element count of string and number lists: a 16-bit count below 65,535, else 0xFFFF and a 32-bit count.
    void WriteCount(quint32 count);
    void WriteBytes(QByteArrayView bytes);

    // The buffer written so far (empty when writing to a device).
    const QByteArray& Buffer() const { return m_buffer; }
    QByteArray TakeBuffer() { return std::exchange(m_buffer, QByteArray()); }
    qint64 BytesWritten() const { return m_written; }

private:
    // The length form in front of a counted string's bytes or units.
    void WriteLength(quint64 length);

    QIODevice* m_device = nullptr;
    QByteArray m_buffer;
    qint64 m_written = 0;
};
