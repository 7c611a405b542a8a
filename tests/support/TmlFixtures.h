#pragma once
// Zorbel time-line files (.tml) written by the tests, byte by byte, without the editor's reader:
// the header, then chunks of a little-endian id, size and data. A clip or project described here
// writes only the fields it sets, in the order of the fields below; raw bytes can be added for
// chunks that no description holds (damaged ones too).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace TmlFixtures {

// The header the reader expects: the byte 0x21, then "Zorbel project time line file 1.0".
QByteArray Header();

QByteArray Int32(qint32 value);
// id, size and data.
QByteArray Chunk(qint32 id, const QByteArray& data);
// id, a size of its own choosing and data: for chunks whose size lies.
QByteArray ChunkWithSize(qint32 id, qint32 size, const QByteArray& data);
QByteArray NumberChunk(qint32 id, qint32 value);

struct Clip
{
    std::optional<QByteArray> title;     // 401
    std::optional<qint32> start;         // 402
    std::optional<qint32> end;           // 403
    std::optional<qint32> inPoint;       // 405
    std::optional<qint32> outPoint;      // 406
    std::optional<qint32> videoTrack;    // 455
    std::optional<QByteArray> videoPath; // 456
    std::optional<qint32> timeMs;        // 457
    std::optional<QByteArray> audioPath; // 461
    std::optional<qint32> audioTrack;    // 462
    std::optional<qint32> level;         // 465
    std::optional<qint32> flagA;         // 466
    std::optional<qint32> flagB;         // 467
    std::vector<std::pair<qint32, qint32>> envelope; // 301: (time, level) pairs, when any
    bool audioPathFirst = false;         // 461 before 456
    QByteArray extra;                    // raw sub-chunks after the fields
};

// The clip chunk (400) with its fields.
QByteArray ClipChunk(const Clip& clip);

struct Project
{
    QByteArray before;                     // top-level chunks before the project chunk
    std::optional<std::vector<qint32>> trackLevels; // 124
    std::optional<qint32> masterScale;     // 128
    QByteArray beforeClips;                // raw sub-chunks before the clips
    std::vector<Clip> clips;
    QByteArray afterClips;                 // raw sub-chunks after the clips
    QByteArray after;                      // top-level chunks after the project chunk
};

// Header, the chunks before, the project chunk (100), the chunks after.
QByteArray ProjectFile(const Project& project);
// The project chunk's data alone.
QByteArray ProjectData(const Project& project);

// A video and audio clip of one file: start, end and in-point in ms, foreign tracks (-1 leaves
// that part out).
Clip AvClip(const QByteArray& path, qint32 start, qint32 end, qint32 inPoint, qint32 videoTrack, qint32 audioTrack);

bool WriteFile(const QString& path, const QByteArray& bytes);

} // namespace TmlFixtures
