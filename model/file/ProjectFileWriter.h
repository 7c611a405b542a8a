#pragma once
// Writes the bytes of a project file (.svl) record by record into one buffer of its own: the head,
// tracks, window and bar blocks, favourites, tree directories, sources and clips, each written by
// the caller in file order (CProjectFile::Write for gathered contents, the project's save straight
// from its tracks).
//
// The buffer is reserved once from the caller's estimate and grows only when a record does not fit;
// every field is a plain little-endian store into it and every text is encoded as UTF-8 straight
// into its place after its length form, so a record costs no allocation of its own. The bytes are
// exactly those of the counted-string archive encoding (platform/ArchiveWriter), a text with a lone
// surrogate included (the 16-bit form, which keeps it).
//
// Throws CArchiveException (BadCount) for a count beyond a 32-bit int or a text longer than 4 GiB,
// std::bad_alloc when the buffer cannot grow. The writer never checks values: the reader does.
#include "model/file/ProjectFileContents.h"

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>
#include <QtGlobal>

#include <cstddef>

class CProjectFileWriter
{
public:
    // expectedBytes: room taken at once (the caller's estimate of the whole file).
    explicit CProjectFileWriter(qsizetype expectedBytes = 0);
    CProjectFileWriter(const CProjectFileWriter&) = delete;
    CProjectFileWriter& operator=(const CProjectFileWriter&) = delete;

    // The fixed head, ending with the track count.
    void WriteHead(const ProjectFileHead& head, std::size_t trackCount);
    void WriteTrack(const ProjectFileTrack& track);
    void WriteWindow(const FrameWindowLayout& window);
    void WriteClipCollectionBar(const ClipCollectionBarLayout& bar);
    // The int32 count in front of the favourites, tree directories, sources and clips.
    void WriteCount(std::size_t count);
    void WriteFavourite(const ProjectFileFavourite& favourite);
    void WriteTreeDir(const ProjectFileTreeDir& dir);
    void WriteSource(const ProjectFileSource& source);
    void WriteClip(const ProjectFileClip& clip);

    qsizetype Size() const { return m_used; }
    // The bytes written; the writer is empty afterwards.
    QByteArray TakeBytes();

private:
    // Room for bytes more at the end of what is written; returns where they go.
    char* Room(qsizetype bytes);
    void Grow(qsizetype bytes);
    void Int32(qint32 value);
    void UInt32(quint32 value);
    void UInt16(quint16 value);
    void Byte(quint8 value);
    void Double(double value);
    void Bool(bool value);
    void String(QStringView text);
    // The 16-bit form of a counted string, for a text that UTF-8 cannot hold.
    void WideString(QStringView text);
    // The length form of a counted string: 1, 3 or 7 bytes at out; returns its size.
    static int PutLength(char* out, quint32 length);

    QByteArray m_bytes; // its size is the room; the first m_used bytes are written
    char* m_data = nullptr;
    qsizetype m_used = 0;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};
