/*
 * Writes and reads the drag block laid out in the header. The builders append little-endian words
 * and NUL-terminated counted paths, and refuse any path a reader would reject. Parse walks the
 * same layout and checks bounds before every read. The MIME helpers wrap a block under the
 * editor's type and unwrap it through HasBlock and Parse, so GetDraggedPath only sees a block that
 * passed every check.
 */
#include "model/sources/DragBlock.h"

#include <QFile>
#include <QMimeData>
#include <QtEndian>

namespace {

// Four bytes, low byte first, whatever the host order; 5 gives 05 00 00 00.
void AppendWord(QByteArray& block, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    block.append(bytes, 4);
}

// Checks nothing itself: every caller first makes sure four bytes exist at offset.
quint32 WordAt(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The path as it goes into a block; empty when no reader would take it back.
QByteArray EncodedPath(const QString& path)
{
    // Local file-system encoding, which QFile::decodeName in ReadCountedPath turns back into the
    // same path.
    const QByteArray bytes = QFile::encodeName(path);
    // These are the same limits ReadCountedPath applies, so a builder never writes a path that
    // Parse would refuse.
    if (bytes.isEmpty() || bytes.size() > CDragBlock::kMaxPathBytes || bytes.contains('\0'))
        return QByteArray();
    return bytes;
}

void AppendCountedPath(QByteArray& block, const QByteArray& path)
{
    // The count includes the terminator: a 3-byte path writes n = 4, then the 3 bytes and a NUL.
    AppendWord(block, quint32(path.size() + 1));
    block.append(path);
    block.append('\0');
}

// One counted path at offset: its length word and that many bytes, all inside the data, ending in
// the only NUL of the text. Advances offset past it.
bool ReadCountedPath(const QByteArray& bytes, qsizetype& offset, QString& path)
{
    if (bytes.size() - offset < 4)
        return false;
    const quint32 n = WordAt(bytes, offset);
    offset += 4;
    // n = 1 would be a bare NUL, an empty path. Comparing n with the bytes left, rather than
    // offset + n with the size, cannot overflow.
    if (n < 2 || n > quint32(CDragBlock::kMaxPathBytes + 1) || qsizetype(n) > bytes.size() - offset)
        return false;
    const QByteArray text = bytes.mid(offset, qsizetype(n));
    offset += qsizetype(n);
    // indexOf finds the first NUL, and it must be the last byte, so an inner NUL or a missing
    // terminator both fail.
    if (text.indexOf('\0') != text.size() - 1)
        return false;
    path = QFile::decodeName(text.left(text.size() - 1));
    return true;
}

} // namespace

const QString& CDragBlock::MimeType()
{
    static const QString type = QStringLiteral("application/x-strovander-sources");
    return type;
}

QByteArray CDragBlock::BuildClipListBlock(const QStringList& paths)
{
    // More than kMaxEntries paths would be refused by Parse, so such a block is never built.
    if (paths.isEmpty() || paths.size() > qsizetype(kMaxEntries))
        return QByteArray();
    QByteArray block;
    AppendWord(block, kClipListBlock);
    AppendWord(block, quint32(paths.size()));
    for (const QString& path : paths) {
        const QByteArray bytes = EncodedPath(path);
        // One bad path discards the whole block instead of skipping the entry, so the count word
        // stays true.
        if (bytes.isEmpty())
            return QByteArray();
        AppendCountedPath(block, bytes);
    }
    return block;
}

QByteArray CDragBlock::BuildFileViewerBlock(const QString& path)
{
    const QByteArray bytes = EncodedPath(path);
    if (bytes.isEmpty())
        return QByteArray();
    QByteArray block;
    AppendWord(block, kFileViewerBlock);
    AppendCountedPath(block, bytes);
    return block;
}

QMimeData* CDragBlock::MakeMimeData(const QByteArray& block)
{
    auto* data = new QMimeData;
    data->setData(MimeType(), block);
    return data;
}

bool CDragBlock::HasBlock(const QMimeData* data)
{
    // A null pointer counts as no block.
    return data && data->hasFormat(MimeType());
}

bool CDragBlock::Parse(const QByteArray& bytes, CDragBlock& out)
{
    // Reset first, so every false return below leaves out empty.
    out = CDragBlock();
    // Eight bytes is the least that lets the count word at offset 4 be read for a clip list.
    if (bytes.size() < 8 || bytes.size() > kMaxBlockBytes)
        return false;
    CDragBlock block;
    block.m_nKind = WordAt(bytes, 0);
    qsizetype offset = 4;
    if (block.m_nKind == kFileViewerBlock) {
        QString path;
        if (!ReadCountedPath(bytes, offset, path))
            return false;
        block.m_paths.append(path);
    } else if (block.m_nKind == kClipListBlock) {
        // Safe to read here because the size test above guarantees at least eight bytes.
        const quint32 count = WordAt(bytes, 4);
        offset = 8;
        if (count < 1 || count > kMaxEntries)
            return false;
        for (quint32 i = 0; i < count; ++i) {
            QString path;
            if (!ReadCountedPath(bytes, offset, path))
                return false;
            block.m_paths.append(path);
        }
    } else {
        return false;
    }
    // Bytes the layout does not account for: not a block we wrote.
    if (offset != bytes.size())
        return false;
    // Committed only after the whole block checks out, so a failure part way through never leaves
    // some of the paths in out.
    out = std::move(block);
    return true;
}

bool CDragBlock::FromMimeData(const QMimeData* data, CDragBlock& out)
{
    if (!HasBlock(data)) {
        out = CDragBlock();
        return false;
    }
    return Parse(data->data(MimeType()), out);
}

QString CDragBlock::GetDraggedPath(const QMimeData* data)
{
    CDragBlock block;
    if (!FromMimeData(data, block) || block.m_paths.isEmpty())
        return QString();
    return block.m_paths.first();
}
