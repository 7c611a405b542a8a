#pragma once
// The block of source paths that travels with a drag out of the clip collection.
//
// It goes only under the editor's own MIME type, never as text, so a text dragged in from another
// program is never taken for it. All integers are 32-bit little endian; paths are the file system's
// bytes. Two layouts, told apart by the first word:
//   kind 1 (file viewer): 1, n = path bytes + 1, the path and a NUL;
//   kind 0 (clip list):   0, count, then count entries of n = path bytes + 1, the path and a NUL.
// Parse reads nothing beyond the data it is given and refuses any block whose words do not add up
// to its exact size.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QMimeData;

class CDragBlock
{
public:
    static constexpr quint32 kClipListBlock = 0;
    static constexpr quint32 kFileViewerBlock = 1;
    // Limits of what a reader takes: a path of more bytes than a Linux path can have, or a block
    // larger than a full selection of such paths could need, is not ours.
    static constexpr qsizetype kMaxPathBytes = 4096;
    static constexpr quint32 kMaxEntries = 256;
    static constexpr qsizetype kMaxBlockBytes = 8 + kMaxEntries * (4 + kMaxPathBytes + 1);

    static const QString& MimeType(); // "application/x-strovander-sources"

    // The blocks; empty when a path is empty, too long for a reader, or holds a NUL byte, or when
    // there is no path at all.
    static QByteArray BuildClipListBlock(const QStringList& paths);
    static QByteArray BuildFileViewerBlock(const QString& path);
    // A new MIME data object holding the block under MimeType() alone (the caller owns it).
    static QMimeData* MakeMimeData(const QByteArray& block);

    // Whether the data carries a block of ours (it may still be damaged).
    static bool HasBlock(const QMimeData* data);
    // The block read from bytes or from MIME data; false, with out emptied, for anything malformed.
    static bool Parse(const QByteArray& bytes, CDragBlock& out);
    static bool FromMimeData(const QMimeData* data, CDragBlock& out);
    // The path a drop uses: the first entry of a clip-list block, the path of a file-viewer block;
    // "" for anything else (no data, not ours, damaged).
    static QString GetDraggedPath(const QMimeData* data);

    quint32 m_nKind = kClipListBlock;
    QStringList m_paths; // in block order; one for a file-viewer block
};
