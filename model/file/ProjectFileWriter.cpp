/*
 * Builds a project file's bytes in one growing buffer. Each field method asks Room for space at
 * the write position, stores its value little-endian there, and only then advances m_used, so the
 * bytes past m_used are spare room that TakeBytes cuts off. Texts go as UTF-8 behind a length of
 * one, three or seven bytes, or as UTF-16 behind a marker when they have no UTF-8 form. Each
 * record method lays out one record in file order; WriteHead also writes the track count, and the
 * other counts come from the caller through WriteCount.
 */
#include "model/file/ProjectFileWriter.h"

#include "platform/ArchiveException.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// The longest length form: 0xFF, 0xFFFF and a 32-bit length.
constexpr int kLongestLengthForm = 7;

// String calls this for a text that a 32-bit length cannot hold, whether it is caught before or
// after encoding.
[[noreturn]] void TooLongText()
{
    throw CArchiveException(CArchiveException::Cause::BadCount, "string longer than 4 GiB");
}

} // namespace

// Without an estimate the buffer starts empty, and the first field grows it.
CProjectFileWriter::CProjectFileWriter(qsizetype expectedBytes)
{
    if (expectedBytes > 0)
        Grow(expectedBytes);
}

// Cuts off the spare room past m_used and hands the bytes over; m_data is cleared because the
// buffer it pointed into leaves with them.
QByteArray CProjectFileWriter::TakeBytes()
{
    m_bytes.resize(m_used);
    m_data = nullptr;
    m_used = 0;
    return std::move(m_bytes);
}

// The returned pointer stays valid only until the next Room, which may reallocate.
char* CProjectFileWriter::Room(qsizetype bytes)
{
    if (m_bytes.size() - m_used < bytes)
        Grow(bytes);
    return m_data + m_used;
}

// With 1,000 bytes allocated, 990 used and 20 asked, the buffer becomes max(1,010, 1,500) = 1,500
// bytes.
void CProjectFileWriter::Grow(qsizetype bytes)
{
    // Half as much again each time: a file far beyond the estimate costs few copies.
    const qsizetype room = std::max(m_used + bytes, m_bytes.size() + m_bytes.size() / 2);
    m_bytes.resize(room);
    // resize may move the data, so m_data is taken afresh.
    m_data = m_bytes.data();
}

// ---- fields

void CProjectFileWriter::Int32(qint32 value)
{
    // The cast keeps the two's-complement bits, so -1 is stored as FF FF FF FF.
    UInt32(static_cast<quint32>(value));
}

void CProjectFileWriter::UInt32(quint32 value)
{
    qToLittleEndian(value, Room(4));
    m_used += 4;
}

void CProjectFileWriter::UInt16(quint16 value)
{
    qToLittleEndian(value, Room(2));
    m_used += 2;
}

void CProjectFileWriter::Byte(quint8 value)
{
    *Room(1) = static_cast<char>(value);
    m_used += 1;
}

void CProjectFileWriter::Double(double value)
{
    qToLittleEndian(std::bit_cast<quint64>(value), Room(8));
    m_used += 8;
}

void CProjectFileWriter::Bool(bool value)
{
    // A flag takes four bytes, 1 or 0.
    Int32(value ? 1 : 0);
}

// Writes the length at out and returns how many bytes it took: 200 takes one byte, 300 is FF 2C
// 01, and 70,000 is FF FF FF followed by 70,000 in four bytes.
int CProjectFileWriter::PutLength(char* out, quint32 length)
{
    if (length < 0xFF) {
        out[0] = static_cast<char>(length);
        return 1;
    }
    out[0] = static_cast<char>(0xFF);
    // Lengths stop below 0xFFFE, so after the 0xFF the value 0xFFFE stays free to mark a UTF-16
    // text and 0xFFFF to announce a 32-bit length.
    if (length < 0xFFFE) {
        qToLittleEndian(quint16(length), out + 1);
        return 3;
    }
    qToLittleEndian(quint16(0xFFFF), out + 1);
    qToLittleEndian(length, out + 3);
    return kLongestLengthForm;
}

void CProjectFileWriter::String(QStringView text)
{
    // Every UTF-16 unit takes at least one byte.
    if (quint64(text.size()) > std::numeric_limits<quint32>::max())
        TooLongText();
    // Room is taken for the longest encoding plus the longest length form, so the encoder never
    // writes past the buffer.
    const qsizetype bound = m_utf8.requiredSpace(text.size());
    char* const out = Room(kLongestLengthForm + bound);
    // A text whose longest encoding still takes the one-byte length goes straight to its place;
    // a longer one is encoded after the longest form and moved up to its own.
    const int slot = bound < 0xFF ? 1 : kLongestLengthForm;
    char* const begin = out + slot;
    char* end = m_utf8.appendToBuffer(begin, text);
    // None of the failed encoding counts, because m_used has not moved; WideString writes over it.
    if (m_utf8.hasError()) {
        // A lone surrogate (a file's 16-bit text can hold one) has no UTF-8 form.
        m_utf8.resetState();
        WideString(text);
        return;
    }
    const qsizetype length = end - begin;
    if (quint64(length) > std::numeric_limits<quint32>::max())
        TooLongText();
    // With a bound of 600 but only 200 bytes written, the form is 1, so the text moves 6 bytes
    // down to follow its one-byte length.
    const int form = PutLength(out, quint32(length));
    if (form != slot)
        std::memmove(out + form, begin, std::size_t(length));
    // m_used moves only now, past both the length and the text.
    m_used += form + length;
}

void CProjectFileWriter::WideString(QStringView text)
{
    // 0xFF, 0xFFFE, the length in units in the same scheme, then UTF-16LE: every unit kept.
    const qsizetype bytes = text.size() * 2;
    // Room is taken for the marker, the longest length form and two bytes per unit.
    char* const out = Room(3 + kLongestLengthForm + bytes);
    out[0] = static_cast<char>(0xFF);
    qToLittleEndian(quint16(0xFFFE), out + 1);
    // The length counts units, not bytes: 10 units give FF FE FF 0A, then 20 bytes.
    const int form = PutLength(out + 3, quint32(text.size()));
    qToLittleEndian<quint16>(text.utf16(), text.size(), out + 3 + form);
    m_used += 3 + form + bytes;
}

void CProjectFileWriter::WriteCount(std::size_t count)
{
    // Counts are stored as signed 32-bit values, so anything above 2,147,483,647 is refused rather
    // than stored as a negative number.
    if (count > std::size_t(std::numeric_limits<qint32>::max()))
        throw CArchiveException(CArchiveException::Cause::BadCount, "too many records for a project file");
    Int32(qint32(count));
}

// ---- records

void CProjectFileWriter::WriteHead(const ProjectFileHead& head, std::size_t trackCount)
{
    // The reader takes these fields back in this same order, so any change must be made on both
    // sides.
    Int32(head.minorVersion);
    UInt16(head.snapshotsType);
    Double(head.slideShowDuration);
    Double(head.stillImageDuration);
    Double(head.liveDuration);
    Double(head.workAreaStop);
    Double(head.workAreaStart);
    Double(head.projectSize);
    Double(head.timeMark);
    Bool(head.exclusiveSolo);
    Bool(head.pickRedLine);
    Int32(head.timeDisplayMode);
    Double(head.rangeStart);
    Double(head.rangeStop);
    Int32(head.playbackStartType);
    Int32(head.loadClipFilterIndex);
    Int32(head.loadSourceFilterIndex);
    Int32(head.undoDepth);
    Int32(head.repeatClipValue);
    Int32(head.firstVisibleTrack);
    Int32(head.dirViewFilterIndex);
    // The track count closes the head, in bytes 118 to 121 of its 122.
    WriteCount(trackCount);
}

void CProjectFileWriter::WriteTrack(const ProjectFileTrack& track)
{
    UInt32(track.kind);
    Int32(track.height);
    Int32(track.state);
    String(track.name);
    Bool(track.shown);
    Int32(track.direction);
    Int32(track.precision);
    Int32(track.regionLeft);
    Int32(track.regionTop);
    Int32(track.regionHeight);
    Int32(track.regionWidth);
    Double(track.speed);
    Int32(track.number);
    Double(track.fadeIn);
    Double(track.fadeOut);
    Double(track.volume);
}

void CProjectFileWriter::WriteWindow(const FrameWindowLayout& window)
{
    // Each rectangle goes as left, top, right, bottom, with the frame first and then the viewer.
    for (const ScreenRect& rect : {window.frameRect, window.viewerRect}) {
        Int32(rect.left);
        Int32(rect.top);
        Int32(rect.right);
        Int32(rect.bottom);
    }
    Int32(window.viewerState);
}

void CProjectFileWriter::WriteClipCollectionBar(const ClipCollectionBarLayout& bar)
{
    Int32(bar.dockState);
    Int32(bar.position.x());
    Int32(bar.position.y());
    for (const QSize& size : {bar.verticalSize, bar.horizontalSize, bar.floatingSize}) {
        Int32(size.width());
        Int32(size.height());
    }
    // All the shown flags come before all the widths; they are not paired pane by pane.
    for (bool shown : bar.paneShown)
        Bool(shown);
    for (int width : bar.paneWidth)
        Int32(width);
}

void CProjectFileWriter::WriteFavourite(const ProjectFileFavourite& favourite)
{
    String(favourite.name);
    String(favourite.path);
    Int32(favourite.filterIndex);
}

void CProjectFileWriter::WriteTreeDir(const ProjectFileTreeDir& dir)
{
    String(dir.path);
    Bool(dir.expanded);
}

void CProjectFileWriter::WriteSource(const ProjectFileSource& source)
{
    Int32(source.number);
    String(source.fullPath);
    String(source.relativePath);
    String(source.name);
    String(source.modified);
    UInt32(source.kind);
    Double(source.duration);
    UInt32(source.size);
    Int32(source.height);
    Int32(source.width);
}

void CProjectFileWriter::WriteClip(const ProjectFileClip& clip)
{
    Int32(clip.number);
    Int32(clip.sourceNumber);
    Int32(clip.trackNumber);
    Bool(clip.selected);
    String(clip.name);
    Double(clip.sourceLength);
    Double(clip.start);
    Double(clip.duration);
    Double(clip.inPoint);
    Double(clip.fadeIn);
    Double(clip.fadeOut);
    Double(clip.level);
    UInt32(clip.flags);
    Bool(clip.fadeInFromTrack);
    Bool(clip.fadeOutFromTrack);
    // The link count comes right before the links, so a clip record takes 89 bytes plus four per
    // link.
    WriteCount(clip.links.size());
    // The links in one store: they are the one part of a record without a bound.
    char* out = Room(qsizetype(clip.links.size()) * 4);
    for (qint32 link : clip.links) {
        qToLittleEndian(link, out);
        out += 4;
    }
    // m_used moves once for all the links, after the loop has stored them through out.
    m_used += qsizetype(clip.links.size()) * 4;
}
