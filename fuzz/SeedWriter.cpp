// Writes the seed corpus of every fuzz target into <folder>/<target>/, from the same builders the
// tests use for valid files: project files from the layout builder, a settings file of every
// value type, archive records, drag blocks, movies written by libavformat and pictures by QImage.
// scripts/fuzz runs it before the targets, so no binary media sits in the repository.
#include "model/commands/ShortCutManager.h"
#include "model/file/ProjectFile.h"
#include "model/file/ShortCutImpex.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/sources/DragBlock.h"
#include "platform/ArchiveWriter.h"
#include "platform/SettingsTree.h"
#include "tests/model/ProjectFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TmlFixtures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace {

using namespace ProjectFixtures;

// Makes the folder first, so a failure there shows up as a failed open, and replaces any earlier
// file of that name. It returns true only when every byte was written, though the callers here
// ignore the result.
bool Write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, so that seed then holds only its leading
// selector byte.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This project reaches more of the reader than the minimal one: video, audio and moving-title
// tracks, a favourite, a tree directory, one source and two clips cut from that source.
ProjectFileContents RichProject()
{
    ProjectFileContents c;
    c.head = ValidHead();
    c.tracks.push_back(Track(CTrack::kVideo, 48, QStringLiteral("Video 1"), 0));
    c.tracks.push_back(Track(CTrack::kAudio, 24, QStringLiteral("Audio 1"), 1));
    ProjectFileTrack title = Track(CTrack::kMovingTitle, 96, QStringLiteral("Moving"), 2);
    // The moving title carries its own direction, precision, speed and region size, which the
    // other two tracks leave unset.
    title.direction = 2;
    title.precision = 1;
    title.speed = 1.0;
    title.regionWidth = 720;
    title.regionHeight = 100;
    c.tracks.push_back(title);
    c.favourites.push_back({QStringLiteral("media"), QStringLiteral("/media"), 1});
    c.treeDirs.push_back({QStringLiteral("/media/a"), true});
    ProjectFileSource source;
    source.number = 0;
    source.fullPath = QStringLiteral("C:\\media\\a.avi");
    source.relativePath = QStringLiteral("media\\a.avi");
    source.name = QStringLiteral("a.avi");
    source.modified = QStringLiteral("02/03/2021 04:05:06");
    source.kind = CSrc::kVideo | CSrc::kAudio | CSrc::kMovie;
    source.duration = 10000.0;
    source.width = 64;
    source.height = 48;
    c.sources.push_back(source);
    // Clip 1 sits on the video track (index 0) with the video flags, and clip 2 on the audio track
    // (index 1) with the audio flags. Both take 4000 of the source's 10000, starting at 1000.
    for (int i = 0; i < 2; ++i) {
        ProjectFileClip clip;
        clip.number = i + 1;
        clip.sourceNumber = 0;
        clip.trackNumber = i;
        clip.name = QStringLiteral("a.avi");
        clip.sourceLength = 10000.0;
        clip.start = 1000.0;
        clip.duration = 4000.0;
        clip.fadeIn = 200.0;
        clip.level = 1.0;
        clip.flags = i == 0 ? (CSrc::kVideo | CSrc::kMovie) : (CSrc::kAudio | CSrc::kMovie);
        // Each clip links to the other's number: clip 1 to 2, and clip 2 to 1.
        clip.links = {i == 0 ? 2 : 1};
        c.clips.push_back(clip);
    }
    return c;
}

void ProjectSeeds(const QString& folder)
{
    // There are two seeds: the smallest project, a head with one video track, and the rich one.
    ProjectFileContents minimal;
    minimal.head = ValidHead();
    minimal.tracks.push_back(Track(CTrack::kVideo, 24, QStringLiteral("V"), 0));
    Write(folder, QStringLiteral("minimal.svl"), BuildProjectBytes(minimal));
    Write(folder, QStringLiteral("rich.svl"), BuildProjectBytes(RichProject()));
}

void SettingsSeeds(const QString& folder)
{
    CSettingsTree tree;
    // The two keys share their first three levels, so the text holds nested branches as well as
    // binary, number and string values.
    CSettingsTree::Node* document = tree.Create({QStringLiteral("Software"), QStringLiteral("Orvenal-Pyx"),
                                                 QStringLiteral("Strovander"), QStringLiteral("Settings"),
                                                 QStringLiteral("Document")});
    document->SetValue(QStringLiteral("Work Area Start"), CSettingsValue::Binary(QByteArray(8, '\0')));
    document->SetValue(QStringLiteral("UndoRedo Depth"), CSettingsValue::Number(100));
    // Quotes and a backslash go through the text form both in a value name and in a string value.
    document->SetValue(QStringLiteral("Name with \"quotes\" and \\"), CSettingsValue::String(QStringLiteral("text \"x\"")));
    tree.Create({QStringLiteral("Software"), QStringLiteral("Orvenal-Pyx"), QStringLiteral("Strovander"),
                 QStringLiteral("Recent File List")})
        ->SetValue(QStringLiteral("File1"), CSettingsValue::String(QStringLiteral("/home/u/p.svl")));
    Write(folder, QStringLiteral("settings"), tree.ToText());
}

void ArchiveSeeds(const QString& folder)
{
    // Operation bytes (see the archive target), then the records they read.
    CArchiveWriter writer;
    // The records come in the order int32, uint16, double, short string, then 300-character
    // string; the operation bytes before them decide how they are read.
    writer.WriteInt32(-5);
    writer.WriteUInt16(7);
    writer.WriteDouble(1.5);
    writer.WriteString(QStringLiteral("a string"));
    writer.WriteString(QString(300, u'x'));
    QByteArray seed;
    // The count byte says five operations, one for each of the five operation bytes that follow.
    // Changing that list means changing this byte with it.
    seed.append(char(5));
    for (char op : {0, 2, 4, 6, 6})
        seed.append(op);
    seed.append(writer.Buffer());
    Write(folder, QStringLiteral("records"), seed);
}

void DragBlockSeeds(const QString& folder)
{
    // One seed comes from each builder: a clip-list block of two paths and a file-viewer block of
    // one.
    Write(folder, QStringLiteral("clip-list"),
          CDragBlock::BuildClipListBlock({QStringLiteral("/media/a.avi"), QStringLiteral("/media/b.wav")}));
    Write(folder, QStringLiteral("file-viewer"), CDragBlock::BuildFileViewerBlock(QStringLiteral("/media/c.png")));
}

void ShortCutTableSeeds(const QString& folder)
{
    CShortCutManager manager;
    CArchiveWriter writer;
    // The default shortcut table, serialized as an archive, is the form the shortcut-table target
    // reads.
    CShortCutImpex(manager.DefaultTable()).Serialize(writer);
    Write(folder, QStringLiteral("default.svs"), writer.Buffer());
}

void TmlSeeds(const QString& folder)
{
    TmlFixtures::Project project;
    // All 32 track levels and the master scale are set to 512, then two clips are added, the
    // second with a two-point envelope.
    project.trackLevels = std::vector<qint32>(32, 512);
    project.masterScale = 512;
    project.clips.push_back(TmlFixtures::AvClip("media\\a.avi", 0, 4000, 0, 0, 0));
    TmlFixtures::Clip sound = TmlFixtures::AvClip("C:\\media\\b.wav", 1000, 3000, 500, -1, 5);
    sound.envelope = {{0, 512}, {1000, 256}};
    project.clips.push_back(sound);
    Write(folder, QStringLiteral("project.tml"), TmlFixtures::ProjectFile(project));
}

void MovieSeeds(const QString& folder, const QString& scratch)
{
    // The kind byte follows the movie target's rule: low bit 0 for .avi, 1 for .wav.
    struct Seed { const char* name; MediaFixtures::MovieSpec spec; char kind; };
    const Seed seeds[] = {{"mjpeg.avi", MediaFixtures::MjpegPcmAvi(), 0}, {"raw.avi", MediaFixtures::RawVideoAvi(), 0},
                          {"pcm.wav", MediaFixtures::PcmWav(), 1}};
    for (const Seed& seed : seeds) {
        MediaFixtures::MovieSpec spec = seed.spec;
        spec.frames = std::min(spec.frames, 5); // a few frames keep the seed small
        spec.audioSeconds = std::min(spec.audioSeconds, 0.2);
        const QString path = scratch + u'/' + QString::fromLatin1(seed.name);
        QString error;
        // A movie that cannot be written is reported on stderr and skipped, and the remaining
        // seeds are still made.
        if (!MediaFixtures::WriteMovie(path, spec, &error)) {
            std::fprintf(stderr, "seed %s: %s\n", seed.name, qPrintable(error));
            continue;
        }
        // The file was written to the scratch folder first, and is now read back and stored behind
        // its kind byte.
        Write(folder, QString::fromLatin1(seed.name), QByteArray(1, seed.kind) + ReadAll(path));
    }
}

void PictureSeeds(const QString& folder, const QString& scratch)
{
    // The extension index of the picture target, then the file.
    struct Seed { const char* format; char index; };
    // The index bytes 0 to 4 must follow the order of the picture target's extension list.
    for (const Seed& seed : {Seed{"BMP", 0}, Seed{"JPG", 1}, Seed{"PNG", 2}, Seed{"TGA", 3}, Seed{"TIFF", 4}}) {
        const QString path = scratch + u'/' + QString::fromLatin1(seed.format);
        QString error;
        if (!MediaFixtures::WritePicture(path, seed.format, 8, 6, &error))
            continue; // a format this machine's Qt cannot write has no seed
        Write(folder, QString::fromLatin1(seed.format).toLower(), QByteArray(1, seed.index) + ReadAll(path));
    }
    // TGA as encoders write it: run-length, colour-mapped, grey, both row orders.
    struct TgaSeed { const char* name; const char* pixelFormat; bool runLength; bool bottomUp; };
    // Each TGA encoding becomes a seed of its own, named for its pixel format, its run-length use
    // and its row order.
    for (const TgaSeed& seed : {TgaSeed{"tga-rle", "bgr24", true, false}, TgaSeed{"tga-pal8-rle-bottom-up", "pal8", true, true},
                                TgaSeed{"tga-grey", "gray", false, false}, TgaSeed{"tga-bgra-bottom-up", "bgra", false, true}}) {
        const QString path = scratch + u'/' + QString::fromLatin1(seed.name);
        QString error;
        if (!MediaFixtures::WriteEncodedTga(path, seed.pixelFormat, seed.runLength, {.bottomUp = seed.bottomUp}, 8, 6,
                                            &error))
            continue;
        // These files are all TGA, so each takes index 3, the same byte as the TGA seed in the
        // first list.
        Write(folder, QString::fromLatin1(seed.name), QByteArray(1, 3) + ReadAll(path));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // This is set before the application object is made, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Exactly one argument, the corpus folder, is expected; anything else prints the usage and
    // exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString scratch = root + QStringLiteral("/.scratch");
    QDir().mkpath(scratch);
    // Each folder is named after the fuzz program that reads it.
    ProjectSeeds(root + QStringLiteral("/ProjectFileFuzzer"));
    SettingsSeeds(root + QStringLiteral("/SettingsTreeFuzzer"));
    ArchiveSeeds(root + QStringLiteral("/ArchiveFuzzer"));
    DragBlockSeeds(root + QStringLiteral("/DragBlockFuzzer"));
    ShortCutTableSeeds(root + QStringLiteral("/ShortCutTableFuzzer"));
    TmlSeeds(root + QStringLiteral("/TmlProjectFuzzer"));
    MovieSeeds(root + QStringLiteral("/MovieProbeFuzzer"), scratch);
    PictureSeeds(root + QStringLiteral("/PictureProbeFuzzer"), scratch);
    // The scratch files were only staging for the movie and picture seeds, so the folder is
    // removed once they have been copied.
    QDir(scratch).removeRecursively();
    return 0;
}
