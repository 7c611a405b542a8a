/*
 * Builds .tml bytes by hand. Every integer is four little-endian bytes, and a chunk is id, size
 * and data. A project file is the header, the raw chunks before, chunk 100 holding the project's
 * sub-chunks, and the raw chunks after. Clip and project fields are written only when set, in a
 * fixed order.
 */
#include "tests/support/TmlFixtures.h"

#include <QFile>

namespace TmlFixtures {

QByteArray Header()
{
    QByteArray header;
    header.append(char(0x21));
    header.append("Zorbel project time line file 1.0");
    return header;
}

QByteArray Int32(qint32 value)
{
    // The value is cast to unsigned so that shifting a negative value is defined: -1 gives FF FF
    // FF FF, and 0x12345678 gives 78 56 34 12.
    const quint32 bits = quint32(value);
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((bits >> shift) & 0xFF));
    return bytes;
}

QByteArray ChunkWithSize(qint32 id, qint32 size, const QByteArray& data)
{
    return Int32(id) + Int32(size) + data;
}

QByteArray Chunk(qint32 id, const QByteArray& data)
{
    // The size is the data's byte count, so Chunk(5, "ab") is id 5, size 2, then the two bytes.
    return ChunkWithSize(id, qint32(data.size()), data);
}

QByteArray NumberChunk(qint32 id, qint32 value)
{
    return Chunk(id, Int32(value));
}

QByteArray ClipChunk(const Clip& clip)
{
    QByteArray data;
    const auto number = [&data](qint32 id, const std::optional<qint32>& value) {
        if (value)
            data += NumberChunk(id, *value);
    };
    const auto text = [&data](qint32 id, const std::optional<QByteArray>& value) {
        if (value)
            data += Chunk(id, *value);
    };
    // The envelope becomes chunk 301 only when it has points, each written as time then level, 8
    // bytes per point.
    if (!clip.envelope.empty()) {
        QByteArray points;
        for (const auto& [time, level] : clip.envelope)
            points += Int32(time) + Int32(level);
        data += Chunk(301, points);
    }
    text(401, clip.title);
    number(402, clip.start);
    number(403, clip.end);
    number(405, clip.inPoint);
    number(406, clip.outPoint);
    number(455, clip.videoTrack);
    // With audioPathFirst, 461 comes before 456 and 457; without it, 461 comes after 457. Both
    // branches test the same flag, so 461 is written once at most.
    if (clip.audioPathFirst)
        text(461, clip.audioPath);
    text(456, clip.videoPath);
    number(457, clip.timeMs);
    if (!clip.audioPathFirst)
        text(461, clip.audioPath);
    number(462, clip.audioTrack);
    number(465, clip.level);
    number(466, clip.flagA);
    number(467, clip.flagB);
    // The extra bytes go in raw after every field, still inside chunk 400.
    data += clip.extra;
    return Chunk(400, data);
}

QByteArray ProjectData(const Project& project)
{
    QByteArray data;
    // A set but empty trackLevels still writes chunk 124 with size 0, unlike an empty envelope,
    // which writes nothing.
    if (project.trackLevels) {
        QByteArray levels;
        for (qint32 level : *project.trackLevels)
            levels += Int32(level);
        data += Chunk(124, levels);
    }
    if (project.masterScale)
        data += NumberChunk(128, *project.masterScale);
    data += project.beforeClips;
    for (const Clip& clip : project.clips)
        data += ClipChunk(clip);
    data += project.afterClips;
    return data;
}

QByteArray ProjectFile(const Project& project)
{
    return Header() + project.before + Chunk(100, ProjectData(project)) + project.after;
}

Clip AvClip(const QByteArray& path, qint32 start, qint32 end, qint32 inPoint, qint32 videoTrack, qint32 audioTrack)
{
    Clip clip;
    clip.start = start;
    clip.end = end;
    clip.inPoint = inPoint;
    // A negative track leaves that part's path and track unset, so audioTrack -1 gives a
    // video-only clip. The outPoint is never set here.
    if (videoTrack >= 0) {
        clip.videoPath = path;
        clip.videoTrack = videoTrack;
    }
    if (audioTrack >= 0) {
        clip.audioPath = path;
        clip.audioTrack = audioTrack;
    }
    return clip;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Returns true only when the file opens, its old content is truncated and every byte is
    // written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace TmlFixtures
