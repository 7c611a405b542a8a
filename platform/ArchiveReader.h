#pragma once
// Reads the little-endian binary encoding that CArchiveWriter writes. Every read is bounded by the
// bytes that remain: reading past the end throws CArchiveException, and a count or length never makes
// the reader allocate more than the remaining bytes could hold.
#include "platform/ArchiveException.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class CArchiveReader
{
public:
    // Reads a (shared) copy of the bytes.
    explicit CArchiveReader(const QByteArray& data);
    // Reads the bytes in place; they must outlive the reader.
    explicit CArchiveReader(QByteArrayView data);
    CArchiveReader(const CArchiveReader&) = delete;
    CArchiveReader& operator=(const CArchiveReader&) = delete;

    qint32 ReadInt32();
    quint32 ReadUInt32();
    quint16 ReadUInt16();
    quint8 ReadByte();
    double ReadDouble();
    // A 32-bit BOOL: anything but 0 is true.
    bool ReadBool();
    // A counted string. Also reads the form 0xFF, 0xFFFE, then a length in the same scheme counting
    // 16-bit characters, then UTF-16LE text. Bytes that are not valid UTF-8 are taken as Windows-1252
    // (files made on Windows), its five undefined bytes as the code points of the same number.
    QString ReadString();
    // Passes over a counted string, either form, with the checks of ReadString; builds no text.
    void SkipString();
    // A count of string and number lists: uint16, or 0xFFFF and a uint32.
    quint32 ReadCount();
    QByteArray ReadBytes(qint64 count);
    void Skip(qint64 count);

    qint64 Position() const { return m_pos; }
    qint64 Size() const { return m_data.size(); }
    qint64 Remaining() const { return m_data.size() - m_pos; }
    bool AtEnd() const { return m_pos >= m_data.size(); }

    // For callers that read arrays: throws BadCount unless count items of at least minBytesPerItem
    // bytes each can still follow. Call it before reserving room for count items.
    void CheckCount(quint64 count, quint64 minBytesPerItem) const;

private:
    const char* Take(qint64 count);
    // The length form of a counted string; wide for the 16-bit form. Throws unless that many
    // characters can follow.
    quint64 ReadStringLength(bool& wide);

    QByteArray m_owned;
    QByteArrayView m_data;
    qint64 m_pos = 0;
};
