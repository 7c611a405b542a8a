// Zorbel time-line files (.tml) written byte by byte by the tests (tests/support/TmlFixtures) and
// read back: a rich file to its clip records, every truncation and a table of damaged chunks
// refused within the bytes that are there, damaged chunks that are read as far as they go, the
// path rules, and the whole read from a file with its media paths found on this system.
#include "model/file/TmlProjectReader.h"
#include "platform/ArchiveReader.h"
#include "tests/support/TmlFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// Readable failures of record comparisons.
void PrintTo(const CTmlClipNode& node, std::ostream* os)
{
    *os << "{path " << node.m_strPath.toStdString() << ", title " << node.m_strTitle.toStdString() << ", "
        << node.m_nStart << ".." << node.m_nEnd << ", in " << node.m_nInPoint << ", out " << node.m_nOutPoint
        << ", video " << node.m_nVideoTrack << ", audio " << node.m_nAudioTrack << ", level " << node.m_nLevel
        << ", flags " << node.m_nFlags << ", fades " << node.m_nFadeIn << "/" << node.m_nFadeOut << ", time "
        << node.m_dTimeSeconds << ", envelope " << node.m_envelope.size() << "}";
}

namespace {

using namespace TmlFixtures;

// The folder handed to the reader: relative media paths come back with it in front, their
// backslashes unchanged, while paths with a drive, network paths and absolute paths of this system
// come back as stored.
const QString kPrefix = QStringLiteral("/proj/");

// The result of one in-memory read.
struct ChunkRead
{
    // accepted is what ReadTmlChunks returns, and cause is the text it gives for a refusal, which
    // the damage cases match by substring; scale and levels are the master scale and the track
    // level table taken from the file.
    bool accepted = false;
    std::vector<CTmlClipNode> clips;
    qint32 scale = 0;
    CTmlClipNode::LevelTable levels{};
    QString cause;
};

// Reads bytes held in a buffer of exactly their size, so that the sanitizer sees any read past them.
ChunkRead ReadChunks(const QByteArray& bytes)
{
    // A QByteArray keeps a terminating zero after its data, so a read one byte too far in it would
    // go unseen; the vector holds the bytes alone.
    const std::vector<char> exact(bytes.begin(), bytes.end());
    CArchiveReader file{QByteArrayView(exact.data(), qsizetype(exact.size()))};
    ChunkRead read;
    read.accepted = ReadTmlChunks(file, kPrefix, read.clips, read.scale, read.levels, &read.cause);
    return read;
}

// The out-point is the in-point plus the length, the value Complete derives, so the expected
// records need not state it.
CTmlClipNode Node(const QString& path, qint32 start, qint32 end, qint32 inPoint, qint32 videoTrack, qint32 audioTrack)
{
    CTmlClipNode node;
    node.m_strPath = path;
    node.m_nStart = start;
    node.m_nEnd = end;
    node.m_nInPoint = inPoint;
    node.m_nOutPoint = inPoint + (end - start);
    node.m_nVideoTrack = videoTrack;
    node.m_nAudioTrack = audioTrack;
    return node;
}

// A file of every kind of chunk and field: chunks before the project, track and master levels,
// fields the reader passes over, clips of both kinds and of one kind, a clip dropped for its
// length, an empty clip, equal starts, and a chunk after the project.
Project RichProject()
{
    // Chunks 7 and 0 come ahead of the project, and chunk 999 sits among its sub-chunks. None
    // holds anything the reader takes, so each must be passed over by its size for the clips after
    // it to read back.
    Project project;
    project.before = Chunk(7, "before the project") + Chunk(0, "");
    project.trackLevels = std::vector<qint32>{512, 256, 1024};
    project.masterScale = 384;
    project.beforeClips = Chunk(999, "not a clip");

    // The title holds a zero byte, and only the part before it, Opening, is kept. The stored
    // out-point 2400 is replaced by 500 + 2000 = 2500, the time of 1500 ms becomes 1.5 seconds,
    // and of the two flags only the non-zero one shows in m_nFlags.
    Clip intro = AvClip("media\\intro.avi", 1000, 3000, 500, 2, 1);
    intro.title = QByteArray("Opening\0rest", 12);
    intro.outPoint = 2400; // checked, then replaced
    intro.level = 400;
    intro.timeMs = 1500;
    intro.flagA = 1;
    intro.flagB = 0;

    // Audio only, on track 0 with the default level: its envelope peaks at 400 500 ms in and falls
    // to 0 at 5000, so it reads back with level 400, fade-in 500 and fade-out 5000 - 500 = 4500.
    Clip music = AvClip("music.wav", 0, 5000, 0, -1, 0);
    music.envelope = {{0, 0}, {500, 400}, {5000, 0}};

    // Only a video path, given with a drive, and flag B at 7: it reads back on video track 0 with
    // no audio track, its path without the prefix, and with kTmlFlagB.
    Clip windows;
    windows.videoPath = "C:\\clips\\b.avi";
    windows.start = 3000;
    windows.end = 4000;
    windows.flagB = 7;

    // The audio path names another file and comes first in the record: the clip keeps the video
    // file y.avi on track 4 and loses audio track 3.
    Clip mixed = AvClip("y.avi", 6000, 7000, 0, 4, -1);
    mixed.audioPath = "x.wav";
    mixed.audioTrack = 3;
    mixed.audioPathFirst = true;

    // 19 ms long, so it loses its tracks and is absent from RichNodes.
    Clip tooShort = AvClip("short.avi", 8000, 8019, 0, 0, -1);

    // A path of this system stays as stored, and a 128-byte title is kept whole; at 20 ms the clip
    // is kept, and its start of 3000 ties with windows.
    Clip twenty = AvClip("/abs/twenty.avi", 3000, 3020, 0, 7, -1);
    twenty.title = QByteArray(128, 'A');

    // The 129-byte title is over the limit and reads back empty; the three extra sub-chunks inside
    // the clip, one of them empty, change nothing of the record.
    Clip last = AvClip("last.wav", 9000, 9500, 100, -1, 31);
    last.title = QByteArray(129, 'T'); // too long: passed over
    last.extra = Chunk(350, "inside the interpreted range") + Chunk(999, "beyond it") + Chunk(300, "");

    // Clip{} has no path and no times, and it is absent from the result.
    project.clips = {intro, music, windows, mixed, tooShort, twenty, Clip{}, last};
    project.afterClips = Chunk(998, "");
    // A chunk after the project, into which the truncation test's last cuts fall.
    project.after = Chunk(5, "after the project");
    return project;
}

std::vector<CTmlClipNode> RichNodes()
{
    CTmlClipNode music = Node(kPrefix + "music.wav", 0, 5000, 0, -1, 0);
    music.m_nLevel = 400;
    music.m_nFadeIn = 500;
    music.m_nFadeOut = 4500;

    CTmlClipNode intro = Node(kPrefix + "media\\intro.avi", 1000, 3000, 500, 2, 1);
    intro.m_strTitle = QStringLiteral("Opening");
    intro.m_nLevel = 400;
    intro.m_dTimeSeconds = 1.5;
    intro.m_nFlags = kTmlFlagA;

    CTmlClipNode twenty = Node(QStringLiteral("/abs/twenty.avi"), 3000, 3020, 0, 7, -1);
    twenty.m_strTitle = QString(128, u'A');

    CTmlClipNode windows = Node(QStringLiteral("C:\\clips\\b.avi"), 3000, 4000, 0, 0, -1);
    windows.m_nFlags = kTmlFlagB;

    CTmlClipNode mixed = Node(kPrefix + "y.avi", 6000, 7000, 0, 4, -1);
    CTmlClipNode last = Node(kPrefix + "last.wav", 9000, 9500, 100, -1, 31);
    // Sorted by start; of the two at 3,000 the later one in the file comes first.
    return {music, intro, twenty, windows, mixed, last};
}

TEST(TmlProjectReaderTest, TheHeaderIsTheStandIn)
{
    // The header is a count byte and the characters it counts, 1 + 33 = 34 bytes, which is why
    // cases below take mid(34) of a file to get the chunks after the header.
    EXPECT_EQ(kTmlHeader, Header());
    EXPECT_EQ(kTmlHeader.size(), kTmlHeaderSize);
    EXPECT_EQ(kTmlHeader.at(0), 0x21) << "a counted string of the 33 characters that follow";
}

TEST(TmlProjectReaderTest, ARichFileReadsBackToItsClipRecords)
{
    const ChunkRead read = ReadChunks(ProjectFile(RichProject()));
    ASSERT_TRUE(read.accepted) << read.cause.toStdString();
    EXPECT_EQ(read.clips, RichNodes());
    EXPECT_EQ(read.scale, 384);
    // Entries the file does not give stay at 512; entries 1 and 2 come from the file's {512, 256,
    // 1024}, whose entry 0 is 512 as well.
    CTmlClipNode::LevelTable levels;
    levels.fill(512);
    levels[1] = 256;
    levels[2] = 1024;
    EXPECT_EQ(read.levels, levels);
}

TEST(TmlProjectReaderTest, EveryTruncationOfTheProjectIsRefusedWithinItsBytes)
{
    const Project project = RichProject();
    const QByteArray whole = ProjectFile(project);
    // The project chunk ends where the trailing chunk begins. Cuts before that point fall inside
    // the header or the project and must be refused; cuts after it only shorten the trailing
    // chunk. The loop stops one byte short of the whole file.
    const qsizetype projectEnd = whole.size() - project.after.size();
    for (qsizetype size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE("cut after " + std::to_string(size) + " bytes");
        const ChunkRead read = ReadChunks(whole.left(size));
        if (size < projectEnd) {
            EXPECT_FALSE(read.accepted);
            EXPECT_FALSE(read.cause.isEmpty());
            EXPECT_TRUE(read.clips.empty()) << "a refused file hands on nothing";
        } else {
            // What follows the project chunk is never read.
            ASSERT_TRUE(read.accepted) << read.cause.toStdString();
            EXPECT_EQ(read.clips, RichNodes());
        }
    }
}

// A valid project of one clip, for the damage to be put into.
Project OneClip(const QByteArray& extra = {})
{
    // a.avi from 0 to 1000 ms on video and audio track 0; extra is appended to the clip's own
    // fields, which is where each damage case puts its bad chunk.
    Project project;
    Clip clip = AvClip("a.avi", 0, 1000, 0, 0, 0);
    clip.extra = extra;
    project.clips = {clip};
    return project;
}

QByteArray WithHeaderByte(int index, char byte)
{
    // Changes one byte of a valid file; indices 0 and 1 lie in the header, so the header check
    // alone must refuse the file.
    QByteArray file = ProjectFile(OneClip());
    file[index] = byte;
    return file;
}

QByteArray ProjectChunkSized(qint32 size)
{
    // The header followed by chunk 100, which carries a one-clip project's data under a declared
    // size that need not match it.
    const QByteArray data = ProjectData(OneClip());
    return Header() + ChunkWithSize(100, size, data);
}

QByteArray Field(qint32 id, const QByteArray& data)
{
    // Chunk under another name, for a chunk that sits among a clip's fields.
    return Chunk(id, data);
}

TEST(TmlProjectReaderTest, DamagedChunksAreRefused)
{
    // Four bytes of one number; cut or extended, it gives fields of the wrong size for the
    // instead-of-4 cases.
    const QByteArray four = Int32(5);
    Project subOverrun = OneClip();
    // The sub-chunk declares 100 bytes but holds 2, and 200 zero bytes follow the project, so the
    // bytes it claims exist in the file: the refusal must come from the project's own end, not the
    // file's.
    subOverrun.afterClips = ChunkWithSize(999, 100, "ab");
    subOverrun.after = QByteArray(200, '\0');
    Project clipOverrun;
    // A clip chunk of id 400 declares 64 bytes, more than its one field, and is padded as above so
    // that only the project's bound can catch it.
    clipOverrun.afterClips = ChunkWithSize(400, 64, NumberChunk(402, 0));
    clipOverrun.after = QByteArray(200, '\0');
    // The field's size would take it over exactly the sub-chunk after its clip.
    Project fieldOverrun = OneClip(ChunkWithSize(350, 40, ""));
    fieldOverrun.afterClips = Chunk(999, QByteArray(32, '\0'));
    Project negativeSub;
    // Chunk 124, the track levels, declared with size -4.
    negativeSub.beforeClips = ChunkWithSize(124, -4, "");
    Project cutSubHeader = OneClip();
    // Three bytes, fewer than a chunk header, at the end of the project's sub-chunks.
    cutSubHeader.afterClips = QByteArray("\x01\x02\x03", 3);

    // The limits the cases step past by one: times in 0..86,400,000 ms, that is 24 hours; levels
    // in 0..2048; paths of at most 260 bytes; and every numeric field exactly 4 bytes long.
    const struct
    {
        const char* name;
        QByteArray file;
        const char* cause;
    } cases[] = {
        {"an empty file", QByteArray(), "not a Zorbel project"},
        {"a header cut short", Header().left(20), "not a Zorbel project"},
        {"a header that differs in one character", WithHeaderByte(1, 'z'), "not a Zorbel project"},
        {"a header whose count differs", WithHeaderByte(0, 0x22), "not a Zorbel project"},
        {"the header alone", Header(), "holds no project"},
        {"no project chunk", Header() + Chunk(7, "x") + Chunk(101, ""), "holds no project"},
        {"a chunk header cut before the project", Header() + Chunk(7, "x") + QByteArray(5, '\0'),
         "ends inside a chunk header"},
        {"a negative size before the project", Header() + ChunkWithSize(7, -1, "") + ProjectFile(OneClip()).mid(34),
         "negative size"},
        {"a chunk before the project that runs past the end", Header() + ChunkWithSize(7, 1000, "abc"), "runs past"},
        {"a project chunk of negative size", ProjectChunkSized(-8), "negative size"},
        {"a project chunk that runs past the end", ProjectChunkSized(qint32(ProjectData(OneClip()).size()) + 1),
         "runs past"},
        {"a sub-chunk header cut inside the project", ProjectFile(cutSubHeader), "ends inside a chunk header"},
        {"a sub-chunk of negative size", ProjectFile(negativeSub), "negative size"},
        {"a sub-chunk that runs past the project", ProjectFile(subOverrun), "runs past"},
        {"a clip that runs past the project", ProjectFile(clipOverrun), "runs past"},
        {"a field that runs past its clip", ProjectFile(fieldOverrun), "runs past"},
        {"a field of negative size", ProjectFile(OneClip(ChunkWithSize(402, -4, ""))), "negative size"},
        {"a field header cut inside the clip", ProjectFile(OneClip(QByteArray("\x01\x02", 2))),
         "ends inside a chunk header"},
        {"an envelope that runs past its clip", ProjectFile(OneClip(ChunkWithSize(301, 24, QByteArray(16, '\0')))),
         "runs past"},
        {"a start of 3 bytes", ProjectFile(OneClip(Field(402, four.left(3)))), "instead of 4"},
        {"a start of 5 bytes", ProjectFile(OneClip(Field(402, four + "x"))), "instead of 4"},
        {"an end of 0 bytes", ProjectFile(OneClip(Field(403, ""))), "instead of 4"},
        {"an in-point of 8 bytes", ProjectFile(OneClip(Field(405, four + four))), "instead of 4"},
        {"an out-point of 2 bytes", ProjectFile(OneClip(Field(406, four.left(2)))), "instead of 4"},
        {"a video track of 2 bytes", ProjectFile(OneClip(Field(455, four.left(2)))), "instead of 4"},
        {"a time of 0 bytes", ProjectFile(OneClip(Field(457, ""))), "instead of 4"},
        {"an audio track of 5 bytes", ProjectFile(OneClip(Field(462, four + "x"))), "instead of 4"},
        {"a level of 3 bytes", ProjectFile(OneClip(Field(465, four.left(3)))), "instead of 4"},
        {"a flag of 1 byte", ProjectFile(OneClip(Field(466, four.left(1)))), "instead of 4"},
        {"a flag of 8 bytes", ProjectFile(OneClip(Field(467, four + four))), "instead of 4"},
        {"a negative start", ProjectFile(OneClip(NumberChunk(402, -1))), "outside 0 to 86400000"},
        {"a start past 24 hours", ProjectFile(OneClip(NumberChunk(402, 86'400'001))), "outside 0 to 86400000"},
        {"a negative end", ProjectFile(OneClip(NumberChunk(403, -5))), "outside"},
        {"an in-point past 24 hours", ProjectFile(OneClip(NumberChunk(405, 86'400'001))), "outside"},
        {"a negative out-point", ProjectFile(OneClip(NumberChunk(406, -1))), "outside"},
        {"a level of 2049", ProjectFile(OneClip(NumberChunk(465, 2049))), "outside 0 to 2048"},
        {"a negative level", ProjectFile(OneClip(NumberChunk(465, -1))), "outside 0 to 2048"},
        {"a video path of 261 bytes", ProjectFile(OneClip(Field(456, QByteArray(261, 'v')))), "more than 260"},
        {"an audio path of 261 bytes", ProjectFile(OneClip(Field(461, QByteArray(261, 'a')))), "more than 260"},
    };
    // Each damaged file is refused with a cause naming its damage and hands on no clip, not even
    // one read before the damage.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChunkRead read = ReadChunks(c.file);
        EXPECT_FALSE(read.accepted);
        EXPECT_TRUE(read.cause.contains(QLatin1String(c.cause))) << read.cause.toStdString();
        EXPECT_TRUE(read.clips.empty());
    }
}

TEST(TmlProjectReaderTest, DamagedButReadableChunksAreReadAsFarAsTheyGo)
{
    // Puts a chunk among the project's sub-chunks ahead of its one clip, so each case can also
    // check that the clip after it is still read.
    const auto withLevels = [](const QByteArray& chunk) {
        Project project = OneClip();
        project.beforeClips = chunk;
        return ProjectFile(project);
    };
    // 50 values, 1000 to 1049, more than the level table holds; the check below shows which ones
    // are taken.
    QByteArray fiftyLevels;
    for (qint32 i = 0; i < 50; ++i)
        fiftyLevels += Int32(1000 + i);
    // An envelope chunk 301 of 8-byte points, each with time i * 10 and a value of 300 at the
    // second point and 0 elsewhere, followed by extraBytes bytes that make no whole point.
    const auto envelopeOf = [](int points, int extraBytes) {
        QByteArray data;
        for (int i = 0; i < points; ++i)
            data += Int32(i * 10) + Int32(i == 1 ? 300 : 0);
        return Chunk(301, data + QByteArray(extraBytes, '\x7f'));
    };
    // A second project chunk after the first, then two stray bytes; the read ends with the first
    // project, so one clip comes back.
    Project twoProjects = OneClip();
    twoProjects.after = ProjectFile(OneClip()).mid(34) + "\xff\xff";

    using Check = std::function<void(const ChunkRead&)>;
    const Check oneClip = [](const ChunkRead& read) { EXPECT_EQ(read.clips.size(), 1u); };
    // Any master level whose size is not 4 bytes leaves the scale at 512 and must not shift the
    // clip after it, whose end of 1000 shows that it was read in place.
    const auto scaleIs = [](qint32 scale) {
        return Check([scale](const ChunkRead& read) {
            EXPECT_EQ(read.scale, scale);
            ASSERT_EQ(read.clips.size(), 1u) << "the clip after the level is read";
            EXPECT_EQ(read.clips[0].m_nEnd, 1000);
        });
    };
    // The envelope's second point, 300 at 10 ms, is where the fall begins.
    const auto envelopeUsed = [](bool used) {
        // Envelopes of 2 to 999 points are applied, while 1 or 1000 points are not. Applied here,
        // the clip takes level 300 and a fade-out from 10 ms to its out-point at 1000, that is 990
        // ms; not applied, it keeps 512 and no fade-out.
        return Check([used](const ChunkRead& read) {
            ASSERT_EQ(read.clips.size(), 1u);
            EXPECT_EQ(read.clips[0].m_nLevel, used ? 300 : 512);
            EXPECT_EQ(read.clips[0].m_nFadeOut, used ? 990 : 0);
        });
    };
    const auto titleIs = [](const QString& title) {
        return Check([title](const ChunkRead& read) {
            ASSERT_EQ(read.clips.size(), 1u);
            EXPECT_EQ(read.clips[0].m_strTitle, title);
        });
    };

    const struct
    {
        const char* name;
        QByteArray file;
        Check check;
    } cases[] = {
        // A master level of 0 to 3 bytes holds no whole value: passed over by its size, so the
        // chunks after it are read where they are.
        {"a master level of 2 bytes", withLevels(Chunk(128, QByteArray("\x00\x04", 2))), scaleIs(512)},
        {"a master level of 0 bytes", withLevels(Chunk(128, "")), scaleIs(512)},
        {"a master level of 3 bytes", withLevels(Chunk(128, QByteArray("\x00\x01\x00", 3))), scaleIs(512)},
        {"a master level of 5 bytes", withLevels(Chunk(128, Int32(9) + "x")), scaleIs(512)},
        {"a master level of 4 bytes", withLevels(NumberChunk(128, 9)), scaleIs(9)},
        {"track levels of 6 bytes", withLevels(Chunk(124, Int32(100) + "xy")),
         [](const ChunkRead& read) {
             // The 4 bytes of one whole value fill entry 0; the 2 left over make no value, and
             // entry 1 keeps 512.
             EXPECT_EQ(read.levels[0], 100);
             EXPECT_EQ(read.levels[1], 512);
             EXPECT_EQ(read.clips.size(), 1u);
         }},
        {"track levels of 200 bytes", withLevels(Chunk(124, fiftyLevels)),
         [](const ChunkRead& read) {
             // The table takes the first kForeignTrackCount of the 50 values, 1000 + i at index i,
             // and passes over the rest.
             for (int i = 0; i < CTmlClipNode::kForeignTrackCount; ++i)
                 EXPECT_EQ(read.levels[std::size_t(i)], 1000 + i);
             EXPECT_EQ(read.clips.size(), 1u);
         }},
        {"an envelope of one point", ProjectFile(OneClip(envelopeOf(1, 0))), envelopeUsed(false)},
        {"an envelope of 1000 points", ProjectFile(OneClip(envelopeOf(1000, 0))), envelopeUsed(false)},
        {"an envelope of 999 points", ProjectFile(OneClip(envelopeOf(999, 0))), envelopeUsed(true)},
        {"an envelope of two points and 7 bytes", ProjectFile(OneClip(envelopeOf(2, 7))), envelopeUsed(true)},
        {"an envelope of no bytes", ProjectFile(OneClip(Chunk(301, ""))), envelopeUsed(false)},
        {"a title of 0 bytes", ProjectFile(OneClip(Chunk(401, ""))), titleIs(QString())},
        {"a title of 129 bytes", ProjectFile(OneClip(Chunk(401, QByteArray(129, 't')))), titleIs(QString())},
        {"a title of 1 byte", ProjectFile(OneClip(Chunk(401, "t"))), titleIs(QStringLiteral("t"))},
        {"a title of Latin-1 bytes", ProjectFile(OneClip(Chunk(401, "caf\xe9"))), titleIs(QStringLiteral("café"))},
        {"a title of UTF-8 bytes", ProjectFile(OneClip(Chunk(401, "caf\xc3\xa9"))), titleIs(QStringLiteral("café"))},
        {"a path of 260 bytes", ProjectFile(OneClip(Chunk(461, QByteArray(260, 'p')))), oneClip},
        {"times of 24 hours", ProjectFile(OneClip(NumberChunk(405, 86'400'000) + NumberChunk(406, 86'400'000))),
         oneClip},
        {"a level of 2048", ProjectFile(OneClip(NumberChunk(465, 2048))), oneClip},
        {"unknown fields and sub-chunks", ProjectFile(OneClip(Chunk(302, "x") + Chunk(470, "") + Chunk(-5, "y"))),
         oneClip},
        {"what follows the project", ProjectFile(twoProjects), oneClip},
    };
    // Every case is accepted; its check says how far the damaged chunk was read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChunkRead read = ReadChunks(c.file);
        ASSERT_TRUE(read.accepted) << read.cause.toStdString();
        c.check(read);
    }
}

TEST(TmlProjectReaderTest, AClipHasOneFile)
{
    // A clip from 0 to 1000 ms with video track 3, audio track 4 and no paths, changed by the
    // case's fields and put alone into a project.
    const auto clipWith = [](std::function<void(Clip&)> fields) {
        Clip clip;
        clip.start = 0;
        clip.end = 1000;
        clip.videoTrack = 3;
        clip.audioTrack = 4;
        fields(clip);
        Project project;
        project.clips = {clip};
        return ProjectFile(project);
    };
    // A clip keeps one path: the video file's when there is one, else the audio file's. Audio is
    // kept only when its path is that same file, and a later video path replaces the earlier one
    // and drops the audio with it. Relative paths get the prefix, and a stored path ends at its
    // first zero byte.
    const struct
    {
        const char* name;
        QByteArray file;
        QString path;
        qint32 videoTrack;
        qint32 audioTrack;
    } cases[] = {
        {"video and audio of one file", clipWith([](Clip& c) { c.videoPath = c.audioPath = "a.avi"; }), kPrefix + "a.avi",
         3, 4},
        {"audio first, then video of the same file", clipWith([](Clip& c) {
             c.videoPath = c.audioPath = "a.avi";
             c.audioPathFirst = true;
         }),
         kPrefix + "a.avi", 3, 4},
        {"an audio file other than the video is left out", clipWith([](Clip& c) {
             c.videoPath = "v.avi";
             c.audioPath = "a.wav";
         }),
         kPrefix + "v.avi", 3, -1},
        {"the video file wins over an earlier audio file", clipWith([](Clip& c) {
             c.videoPath = "v.avi";
             c.audioPath = "a.wav";
             c.audioPathFirst = true;
         }),
         kPrefix + "v.avi", 3, -1},
        {"audio alone", clipWith([](Clip& c) { c.audioPath = "a.wav"; }), kPrefix + "a.wav", -1, 4},
        {"a second video file drops the audio of the first", clipWith([](Clip& c) {
             c.videoPath = c.audioPath = "a.avi";
             c.extra = Chunk(456, "b.avi");
         }),
         kPrefix + "b.avi", 3, -1},
        {"a video path without a track is on track 0", clipWith([](Clip& c) {
             c.videoPath = "v.avi";
             c.videoTrack.reset();
         }),
         kPrefix + "v.avi", 0, -1},
        {"a stored path up to its zero byte", clipWith([](Clip& c) { c.videoPath = QByteArray("v.avi\0junk", 10); }),
         kPrefix + "v.avi", 3, -1},
        {"a Windows path with a drive", clipWith([](Clip& c) { c.videoPath = "D:\\media\\v.avi"; }),
         QStringLiteral("D:\\media\\v.avi"), 3, -1},
        {"a network path", clipWith([](Clip& c) { c.videoPath = "\\\\server\\share\\v.avi"; }),
         QStringLiteral("\\\\server\\share\\v.avi"), 3, -1},
        {"a path of this system", clipWith([](Clip& c) { c.videoPath = "/media/v.avi"; }),
         QStringLiteral("/media/v.avi"), 3, -1},
        {"a relative Windows path", clipWith([](Clip& c) { c.videoPath = "clips\\v.avi"; }),
         kPrefix + "clips\\v.avi", 3, -1},
        {"a video track above 31", clipWith([](Clip& c) {
             c.videoPath = c.audioPath = "a.avi";
             c.videoTrack = 32;
         }),
         kPrefix + "a.avi", -1, 4},
        {"an audio track above 31", clipWith([](Clip& c) {
             c.videoPath = c.audioPath = "a.avi";
             c.audioTrack = 40;
         }),
         kPrefix + "a.avi", 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChunkRead read = ReadChunks(c.file);
        ASSERT_TRUE(read.accepted) << read.cause.toStdString();
        ASSERT_EQ(read.clips.size(), 1u);
        EXPECT_EQ(read.clips[0].m_strPath, c.path);
        EXPECT_EQ(read.clips[0].m_nVideoTrack, c.videoTrack);
        EXPECT_EQ(read.clips[0].m_nAudioTrack, c.audioTrack);
    }

    // Both tracks above 31: nothing of the clip is left.
    EXPECT_TRUE(ReadChunks(clipWith([](Clip& c) {
                    c.videoPath = c.audioPath = "a.avi";
                    c.videoTrack = 77;
                    c.audioTrack = 32;
                })).clips.empty());
}

// ---- the whole read from a file

class TmlProjectFileTest : public ::testing::Test
{
protected:
    // Every test writes into the temporary folder, so a folder that could not be made stops the
    // test here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path(const QString& relative) const { return dir.filePath(relative); }
    // Makes the folders on the way and a small file in them, so that the reader finds the media at
    // that path.
    void Touch(const QString& relative)
    {
        QDir(dir.path()).mkpath(QFileInfo(Path(relative)).path());
        ASSERT_TRUE(WriteFile(Path(relative), "media"));
    }
    // Clears the hand-off first, so each read is checked alone; ReadTmlProject calls the lambda
    // once for each clip it hands on.
    HRESULT Read(const QString& path, QString* cause = nullptr)
    {
        handed.clear();
        return ReadTmlProject(path, [this](const TmlHandedClip& clip) { handed.push_back(clip); }, cause);
    }

    QTemporaryDir dir;
    std::vector<TmlHandedClip> handed;
};

// The handed level is the scaled level over 512: intro's 256 * 512 * 1024 / 262144 = 512 gives
// 1.0, and a clip without an audio track gives 0.
TEST_F(TmlProjectFileTest, ClipsAreHandedOnWithTheirMediaFoundOnThisSystem)
{
    Touch(QStringLiteral("media/intro.avi"));
    Touch(QStringLiteral("music.wav"));
    Touch(QStringLiteral("media/other.avi"));

    Project project;
    project.trackLevels = std::vector<qint32>{512, 256};
    project.masterScale = 1024;
    Clip intro = AvClip("media\\intro.avi", 0, 2000, 40, 0, 0);
    intro.title = "Intro";
    intro.level = 256;
    // A flat envelope at 512 across the clip leaves the level at 256 and gives no fades.
    intro.envelope = {{40, 512}, {2040, 512}};
    Clip music = AvClip("C:\\Old Project\\music.wav", 1000, 4000, 0, -1, 1);
    music.level = 400;
    Clip other = AvClip("D:\\elsewhere\\other.avi", 2000, 2500, 0, 1, -1);
    Clip gone = AvClip("E:\\gone\\missing.avi", 3000, 3500, 0, 2, -1);
    Clip goneRelative = AvClip("sub\\missing.wav", 4000, 4500, 0, -1, 2);
    Clip goneHere = AvClip("/nowhere/at/all.avi", 5000, 5500, 0, 3, -1);
    Clip dropped = AvClip("media\\intro.avi", 6000, 6010, 0, 0, 0);
    // Listed out of order: the hand-off follows the starts, 0 to 5000, and leaves out the 10 ms
    // clip.
    project.clips = {goneHere, music, intro, other, gone, goneRelative, dropped};
    const QString tml = Path(QStringLiteral("project.tml"));
    ASSERT_TRUE(WriteFile(tml, ProjectFile(project)));

    QString cause;
    ASSERT_EQ(Read(tml, &cause), S_OK) << cause.toStdString();
    // The temporary folder as an absolute path with a trailing slash, in front of every media file
    // found in it.
    const QString folder = QDir(dir.path()).absolutePath() + u'/';
    const struct
    {
        QString path;
        QString title;
        int audioTrack;
        int videoTrack;
        double start;
        double duration;
        double inPoint;
        double level;
    } expected[] = {
        // "\" read as the separator.
        {folder + "media/intro.avi", QStringLiteral("Intro"), 0, 0, 0.0, 2000.0, 40.0, 512 * 256 * 1024 / 262144 / 512.0},
        // A drive of another machine: by its name in the .tml file's folder.
        {folder + "music.wav", QString(), 1, -1, 1000.0, 3000.0, 0.0, 256 * 400 * 1024 / 262144 / 512.0},
        // By its name in a folder where another media file of the project was found.
        {folder + "media/other.avi", QString(), -1, 1, 2000.0, 500.0, 0.0, 0.0},
        // Found nowhere: named as it was looked for.
        {QStringLiteral("E:\\gone\\missing.avi"), QString(), -1, 2, 3000.0, 500.0, 0.0, 0.0},
        {folder + "sub/missing.wav", QString(), 2, -1, 4000.0, 500.0, 0.0, 512 * 512 * 1024 / 262144 / 512.0},
        {QStringLiteral("/nowhere/at/all.avi"), QString(), -1, 3, 5000.0, 500.0, 0.0, 0.0},
    };
    ASSERT_EQ(handed.size(), std::size(expected)) << "the 10 ms clip is not handed on";
    for (std::size_t i = 0; i < handed.size(); ++i) {
        SCOPED_TRACE("clip " + std::to_string(i));
        const TmlHandedClip& clip = handed[i];
        EXPECT_EQ(clip.path, expected[i].path);
        EXPECT_EQ(clip.title, expected[i].title);
        EXPECT_EQ(clip.audioTrack, expected[i].audioTrack);
        EXPECT_EQ(clip.videoTrack, expected[i].videoTrack);
        // Start, duration and in-point are handed as milliseconds in doubles; music, from 1000 to
        // 4000, gives a duration of 3000.
        EXPECT_EQ(clip.start, expected[i].start);
        EXPECT_EQ(clip.duration, expected[i].duration);
        EXPECT_EQ(clip.inPoint, expected[i].inPoint);
        EXPECT_DOUBLE_EQ(clip.level, expected[i].level);
        // No clip here has a fade: intro's envelope is flat, and the others have none.
        EXPECT_EQ(clip.fadeIn, 0.0);
        EXPECT_EQ(clip.fadeOut, 0.0);
    }
}

TEST_F(TmlProjectFileTest, FilesThatCannotBeReadOrAreRefusedHandOnNothing)
{
    const QString refused = Path(QStringLiteral("refused.tml"));
    // A level of 5000 is past 0..2048, so this file is opened and then refused.
    ASSERT_TRUE(WriteFile(refused, ProjectFile(OneClip(NumberChunk(465, 5000)))));
    const QString large = Path(QStringLiteral("large.tml"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write(ProjectFile(OneClip())) > 0);
        // Resizing pads the valid project with zero bytes to one byte past kMaxTmlFileBytes, so
        // that only its size can refuse it.
        ASSERT_TRUE(file.resize(kMaxTmlFileBytes + 1));
    }
    const QString empty = Path(QStringLiteral("empty.tml"));
    // A valid project with no clips, which reads with S_OK.
    ASSERT_TRUE(WriteFile(empty, ProjectFile(Project{})));

    const struct
    {
        const char* name;
        QString path;
        HRESULT result;
        const char* cause;
    } cases[] = {
        {"no file", Path(QStringLiteral("none.tml")), kTmlCannotOpen, "cannot be opened"},
        {"a folder", dir.path(), kTmlCannotOpen, "cannot be opened"},
        {"a file too large", large, kTmlCannotOpen, "larger than 16 MB"},
        {"a damaged file", refused, kTmlRejected, "outside 0 to 2048"},
        {"a project without clips", empty, S_OK, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString cause;
        EXPECT_EQ(Read(c.path, &cause), c.result);
        // An empty cause text is found in any string, so for the clipless project only the result
        // and the empty hand-off are checked.
        EXPECT_TRUE(cause.contains(QLatin1String(c.cause))) << cause.toStdString();
        EXPECT_TRUE(handed.empty());
    }
}

// The media search learns folders as media are found: the first other.avi comes before any folder
// is known and keeps its stored path; once intro.avi has been found in media/, the second
// other.avi is found there too.
TEST_F(TmlProjectFileTest, APathFoundNowhereIsLookedForAgainOnceMediaWereFoundInAnotherFolder)
{
    Touch(QStringLiteral("media/intro.avi"));
    Touch(QStringLiteral("media/other.avi"));
    Project project;
    project.clips = {
        AvClip("D:\\elsewhere\\other.avi", 0, 500, 0, 0, -1),
        AvClip("media\\intro.avi", 1000, 1500, 0, 0, -1),
        AvClip("D:\\elsewhere\\other.avi", 2000, 2500, 0, 0, -1),
        AvClip("media\\intro.avi", 3000, 3500, 0, 0, -1),
    };
    const QString tml = Path(QStringLiteral("project.tml"));
    ASSERT_TRUE(WriteFile(tml, ProjectFile(project)));
    ASSERT_EQ(Read(tml), S_OK);
    const QString folder = QDir(dir.path()).absolutePath() + u'/';
    std::vector<QString> paths;
    for (const TmlHandedClip& clip : handed)
        paths.push_back(clip.path);
    EXPECT_EQ(paths, (std::vector<QString>{QStringLiteral("D:\\elsewhere\\other.avi"), folder + "media/intro.avi",
                                           folder + "media/other.avi", folder + "media/intro.avi"}))
        << "before intro.avi showed the media folder, other.avi was found nowhere; after, it is found there";
}

// The progress callback gets the clips done and the total, before each clip and once after the
// last. Returning false stops the read with kTmlStopped, even after the last clip: stopAt 2 gives
// steps (0,3), (1,3), (2,3) with two clips handed on.
TEST_F(TmlProjectFileTest, TheProgressSeesEveryClipHandedOnAndCanStopTheReading)
{
    Touch(QStringLiteral("a.avi"));
    Project project;
    for (int i = 0; i < 3; ++i)
        project.clips.push_back(AvClip("a.avi", i * 1000, i * 1000 + 500, 0, 0, 0));
    const QString tml = Path(QStringLiteral("project.tml"));
    ASSERT_TRUE(WriteFile(tml, ProjectFile(project)));
    const struct
    {
        const char* name;
        int stopAt; // -1: never
        HRESULT result;
        std::size_t handed;
    } cases[] = {
        {"never stopped", -1, S_OK, 3},
        {"stopped before the first clip", 0, kTmlStopped, 0},
        {"stopped after two clips", 2, kTmlStopped, 2},
        {"stopped after the last clip", 3, kTmlStopped, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared here because ReadTmlProject is called directly, not through Read.
        handed.clear();
        std::vector<std::pair<int, int>> steps;
        const HRESULT result = ReadTmlProject(
            tml, [this](const TmlHandedClip& clip) { handed.push_back(clip); }, nullptr,
            [&](int done, int total) {
                steps.emplace_back(done, total);
                return done != c.stopAt;
            });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(handed.size(), c.handed);
        std::vector<std::pair<int, int>> expected;
        // done runs from 0 up to the number of clips handed on, at most 3; the last step is the
        // one that stopped the read or the one after the last clip.
        for (int done = 0; done <= int(c.handed) && done <= 3; ++done)
            expected.emplace_back(done, 3);
        EXPECT_EQ(steps, expected) << "asked before each clip and once after the last";
    }
}

} // namespace
