// Real files probed and added to the clip collection: their facts, the frame-size rule, the
// refusals (silent and with their messages), duplicates, the add-file dialog and imported clips.
#include "tests/collection/CollectionFixture.h"

#include "components/ComponentFactory.h"
#include "components/QelPlayMovie.h"
#include "model/file/ProjectIo.h"
#include "model/file/SourceProbe.h"
#include "model/panes/MovieFrameSize.h"
#include "model/sources/ImportedClipStaging.h"
#include "model/sources/PlacingMode.h"
#include "model/sources/SourceAdding.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <tuple>

#include <sys/stat.h>

namespace {

using namespace CollectionTest;

class SourceProbingTest : public CollectionFixture
{
};

TEST_F(SourceProbingTest, RealFilesGiveTheirKindsSizesAndDurations)
{
    const struct
    {
        QString path;
        quint32 kind;
        int width;
        int height;
        double durationMs;
    } cases[] = {
        {Media().movie, CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 64, 48, 1000.0},
        {Media().raw, CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 64, 48, 1000.0}, // "AVI" in capitals
        {Media().other, CSrc::kMovie | CSrc::kVideo, 70, 46, 1000.0},
        {Media().sound, CSrc::kMovie | CSrc::kAudio, 0, 0, 500.0}, // sound only: the audio's length
        {Media().png, CSrc::kVideo, 80, 60, 0.0},
        {Media().bmp, CSrc::kVideo, 40, 30, 0.0}, // "BMP" found in the import list without case
        {Media().jpg, CSrc::kVideo, 32, 24, 0.0},
    };
    const QRegularExpression modified(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        std::unique_ptr<CSrc> source = CreateSourceFromFile(c.path, doc->m_importExtensions);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->m_nKind, c.kind);
        EXPECT_EQ(source->m_nWidth, c.width);
        EXPECT_EQ(source->m_nHeight, c.height);
        EXPECT_NEAR(source->m_dDuration, c.durationMs, 1.0);
        EXPECT_EQ(source->m_strPath, c.path);
        EXPECT_EQ(source->m_strName, QFileInfo(c.path).fileName());
        EXPECT_EQ(qint64(source->m_nSize), QFileInfo(c.path).size());
        EXPECT_TRUE(modified.match(source->m_strModified).hasMatch()) << source->m_strModified.toStdString();
        EXPECT_EQ(source->m_nUseCount, 0);
        EXPECT_EQ(source->m_nSaveNumber, -1);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(SourceProbingTest, FilesThatAreNoSourcesAreRefusedWithOrWithoutTheirMessage)
{
    const QString dir = Media().directory;
    ASSERT_TRUE(MediaFixtures::WriteBytes(dir + QStringLiteral("/noext"), "data", nullptr));
    ASSERT_TRUE(MediaFixtures::WriteBytes(dir + QStringLiteral("/endsindot."), "data", nullptr));
    ASSERT_TRUE(MediaFixtures::WriteBytes(dir + QStringLiteral("/notes.txt"), "data", nullptr));
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/folder.avi")));
    ASSERT_TRUE(MediaFixtures::WriteGarbage(dir + QStringLiteral("/broken.png"), 500, 3, nullptr));
    const struct
    {
        QString path;
        QString caption; // of the one message, "" for none
    } cases[] = {
        {dir + QStringLiteral("/noext"), {}},
        {dir + QStringLiteral("/endsindot."), {}},
        {dir + QStringLiteral("/notes.txt"), {}},
        {dir + QStringLiteral("/folder.avi"), QStringLiteral("Error -- OpenFile failed")},
        {dir + QStringLiteral("/missing.avi"), {}},
        {Media().garbage, QStringLiteral("Error -- OpenFile failed")},
        {Media().truncated, QStringLiteral("Error -- OpenFile failed")},
        {dir + QStringLiteral("/broken.png"), QStringLiteral("Error -- Load file failed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ui.Clear();
        pane.refills = 0;
        EXPECT_FALSE(CreateSourceFromFile(c.path, doc->m_importExtensions));
        EXPECT_EQ(AddSourceFile(*doc, c.path), nullptr);
        EXPECT_TRUE(doc->m_sources.empty());
        EXPECT_TRUE(frame.playMapCalls.empty());
        EXPECT_EQ(pane.refills, 0);
        const auto messages = ui.Messages();
        if (c.caption.isEmpty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 2u); // once for each probe
            EXPECT_EQ(messages[0].caption, c.caption);
            EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
        }
    }
}

// Files that are there but cannot be opened: WAV headers that state no channels or a sample size
// no decoder takes, a FIFO and a directory under media names. Each road that brings a file in (the
// clip list's add and drop, the placing command, a drag from the file viewer) shows the failed open
// once, adds nothing and never waits on the FIFO.
TEST_F(SourceProbingTest, FilesThatCannotBeOpenedAreRefusedWithTheFailedOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kAccessDenied = QStringLiteral("Access is denied.");
    const QString kBadFormat = QStringLiteral("An attempt was made to load a file with an incorrect format.");
    const QString kOpenFailed = QStringLiteral("Error -- OpenFile failed");
    struct Case
    {
        const char* name;
        QString file;
        QString caption;
        QString text;
    } cases[] = {
        {"WAV without channels", QStringLiteral("no-channels.wav"), kOpenFailed, kBadFormat},
        {"WAV of 0-bit samples", QStringLiteral("bits-0.wav"), kOpenFailed, kBadFormat},
        {"WAV of 33-bit samples", QStringLiteral("bits-33.wav"), kOpenFailed, kBadFormat},
        {"WAV of 100-bit samples", QStringLiteral("bits-100.wav"), kOpenFailed, kBadFormat},
        {"FIFO named as a movie", QStringLiteral("x.avi"), kOpenFailed, kAccessDenied},
        {"directory named as a sound", QStringLiteral("x.wav"), kOpenFailed, kAccessDenied},
        {"directory named as a picture", QStringLiteral("x.png"), QStringLiteral("Error -- Load file failed"),
         kAccessDenied},
    };
    const auto path = [&](const Case& c) { return dir.filePath(c.file); };
    QString error;
    ASSERT_TRUE(MediaFixtures::WritePcmWav(path(cases[0]), 0, 16, 8000, 800, &error)) << error.toStdString();
    ASSERT_TRUE(MediaFixtures::WritePcmWav(path(cases[1]), 1, 0, 8000, 800, &error)) << error.toStdString();
    ASSERT_TRUE(MediaFixtures::WritePcmWav(path(cases[2]), 1, 33, 8000, 800, &error)) << error.toStdString();
    ASSERT_TRUE(MediaFixtures::WritePcmWav(path(cases[3]), 1, 100, 8000, 800, &error)) << error.toStdString();
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(cases[4])).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path(cases[5])));
    ASSERT_TRUE(QDir().mkpath(path(cases[6])));

    CPlacingMode placing;
    placing.SetDocument(doc.get());
    const struct
    {
        const char* name;
        std::function<bool(const QString&)> add; // true when something was added or is pending
    } roads[] = {
        {"AddSourceFile", [&](const QString& file) { return AddSourceFile(*doc, file) != nullptr; }},
        {"placing", [&](const QString& file) {
             ui.QueueOpenFileNames({file});
             return placing.AddSourceFileAt(At(kVideo1, 500.0), Client());
         }},
        {"file viewer drag", [&](const QString& file) {
             const bool started = CDraggedItems::Instance().PrepareFileViewerDrag(*doc, file);
             return started || CDraggedItems::Instance().PendingDragSourceFor(file);
         }},
    };
    for (const Case& c : cases) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(c.name) + " through " + road.name);
            ui.Clear();
            EXPECT_FALSE(road.add(path(c))) << "a file that cannot be opened is no source";
            const auto messages = ui.Messages();
            ASSERT_EQ(messages.size(), 1u) << "the user is told once why nothing happened";
            EXPECT_EQ(messages[0].caption, c.caption);
            EXPECT_EQ(messages[0].text, c.text);
            EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
            EXPECT_TRUE(doc->m_sources.empty());
            EXPECT_TRUE(frame.playMapCalls.empty());
        }
    }
    // What is not there at all still goes without a word.
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        ui.Clear();
        EXPECT_FALSE(road.add(dir.filePath(QStringLiteral("gone.avi"))));
        EXPECT_TRUE(ui.Messages().empty());
    }
}

// A movie without a frame and a sound without a sample would make clips of no length (the first
// would set the project's frame size to its own): each is refused as a failed movie-info request,
// and the project still takes a real movie afterwards.
TEST_F(SourceProbingTest, MoviesWithoutFramesOrDurationAreRefusedAsFailedMovieInfo)
{
    QTemporaryDir dir;
    MediaFixtures::MovieSpec noFrames = MediaFixtures::RawVideoAvi();
    noFrames.width = 4;
    noFrames.height = 4;
    noFrames.frames = 0;
    noFrames.audioRate = 0;
    MediaFixtures::MovieSpec noSamples = MediaFixtures::PcmWav();
    noSamples.audioSeconds = 0.0;
    const QString movie = dir.filePath(QStringLiteral("no-frames.avi"));
    const QString sound = dir.filePath(QStringLiteral("no-samples.wav"));
    QString error;
    ASSERT_TRUE(MediaFixtures::WriteMovie(movie, noFrames, &error)) << error.toStdString();
    ASSERT_TRUE(MediaFixtures::WriteMovie(sound, noSamples, &error)) << error.toStdString();
    for (const QString& path : {movie, sound}) {
        SCOPED_TRACE(path.toStdString());
        ui.Clear();
        EXPECT_EQ(AddSourceFile(*doc, path), nullptr);
        const auto messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, QStringLiteral("Error -- GetMovieInfo failed"));
        EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(doc->m_sources.empty());
        EXPECT_TRUE(frame.playMapCalls.empty());
    }
    EXPECT_EQ(g_nMovieFrameWidth, 0);
    ui.Clear();
    EXPECT_TRUE(AddSourceFile(*doc, Media().movie));
    EXPECT_TRUE(ui.Messages().empty());
}

// A picture beyond the size limit says so, with its size and the limit, not "incorrect format".
TEST_F(SourceProbingTest, APictureTooLargeIsRefusedWithItsSizeAndTheLimit)
{
    QTemporaryDir dir;
    QFile in(Media().bmp);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // Width 9000 and height 6000 in the bitmap's header.
    bytes.replace(18, 8, QByteArray::fromHex("28230000" "70170000"));
    const QString huge = dir.filePath(QStringLiteral("huge.bmp"));
    ASSERT_TRUE(MediaFixtures::WriteBytes(huge, bytes, nullptr));
    EXPECT_EQ(AddSourceFile(*doc, huge), nullptr);
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Error -- Load file failed"));
    EXPECT_EQ(messages[0].text,
              QStringLiteral("The picture is too large (9000 x 6000 pixels). Pictures of at most 8192 x 8192 pixels can "
                             "be added."));
    EXPECT_TRUE(doc->m_sources.empty());
}

// Probing reads what it needs and no more: a picture from its header and its data, a TGA through
// its name, each file under the wait cursor, the wait ended before any message.
TEST_F(SourceProbingTest, ProbingTakesPicturesFromTheirHeadersUnderTheWaitCursor)
{
    QTemporaryDir dir;
    const QString tga = dir.filePath(QStringLiteral("title.tga"));
    const QString runLengthTga = dir.filePath(QStringLiteral("painted.tga"));
    ASSERT_TRUE(MediaFixtures::WritePicture(tga, "tga", 48, 36, nullptr));
    // As encoders and paint programs write TGA: run-length encoded, bottom row first.
    ASSERT_TRUE(MediaFixtures::WriteEncodedTga(runLengthTga, "bgr24", true, {.bottomUp = true}, 50, 20, nullptr));
    ASSERT_TRUE(doc->m_importExtensions.contains(QStringLiteral("tga"))) << "TGA is offered by the Open Clip filter";
    using Kind = CRecordingUiServices::Call::Kind;
    for (const auto& [path, width, height] :
         {std::tuple{tga, 48, 36}, std::tuple{runLengthTga, 50, 20}, std::tuple{Media().png, 80, 60}}) {
        SCOPED_TRACE(path.toStdString());
        ui.Clear();
        CSrc* source = AddSourceFile(*doc, path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->m_nKind, CSrc::kVideo);
        EXPECT_EQ(source->m_nWidth, width);
        EXPECT_EQ(source->m_nHeight, height);
        EXPECT_TRUE(frame.playMap.Find(path)) << "its still-image player opens";
        EXPECT_EQ(ui.CountOf(Kind::BeginWaitCursor), 1);
        EXPECT_EQ(ui.CountOf(Kind::EndWaitCursor), 1);
        EXPECT_TRUE(ui.Messages().empty());
    }
    // A failed probe ends the wait before its message.
    ui.Clear();
    EXPECT_EQ(AddSourceFile(*doc, Media().garbage), nullptr);
    ASSERT_EQ(ui.Calls().size(), 3u);
    EXPECT_EQ(ui.Calls()[0].kind, Kind::BeginWaitCursor);
    EXPECT_EQ(ui.Calls()[1].kind, Kind::EndWaitCursor);
    EXPECT_EQ(ui.Calls()[2].kind, Kind::MessageBox);
}

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's bytes and gives it back its modification time, as a disk that damaged it
// would: the project's stored modified text still matches.
bool DamageKeepingTime(const QString& path, const QByteArray& bytes)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    QFile file(path);
    // Flushed first: a write at the close would stamp the file anew.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush()
        && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

// Pictures whose header is sound and whose pixels cannot be decoded were added, placed and played
// as blank frames. Adding one is refused with the failed load; a project that holds one opens
// without it, told that its player cannot be filled, and its clip goes with it.
TEST_F(SourceProbingTest, APictureWhosePixelsCannotBeReadIsRefusedWhenAddedAndWhenItsProjectOpens)
{
    QTemporaryDir dir;
    QImage noise(120, 90, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width() * 3; ++x)
            noise.scanLine(y)[x] = std::uint8_t((x * 7919 + y * 104729) >> 3);
    }
    const auto written = [&](const char* name, const char* format) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(noise.save(path, format, 90)) << name;
        return path;
    };
    const QString tgaPath = dir.filePath(QStringLiteral("painted.tga"));
    ASSERT_TRUE(MediaFixtures::WriteEncodedTga(tgaPath, "bgr24", true, {}, 120, 90, nullptr));
    const auto scrambled = [](QByteArray bytes, qsizetype from) {
        for (qsizetype i = from; i < bytes.size() - 2; ++i)
            bytes[i] = char((i * 131) ^ 0x5a);
        return bytes;
    };
    const auto cut = [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); };
    const struct
    {
        const char* name;
        QString path;
        std::function<QByteArray(const QByteArray&)> damage; // keeps the header
    } cases[] = {
        {"png cut in its pixels", written("cut.png", "png"), cut},
        {"png whose pixels are scrambled", written("scrambled.png", "png"),
         [&](const QByteArray& b) { return scrambled(b, b.indexOf("IDAT") + 40); }},
        {"jpeg whose coded pixels are scrambled", written("scrambled.jpg", "jpg"),
         [&](const QByteArray& b) { return scrambled(b, b.indexOf(QByteArray::fromHex("ffda")) + 60); }},
        {"run-length tga cut in its pixels", tgaPath, cut},
    };
    const QString project = dir.filePath(QStringLiteral("pictures.svl"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray good = FileBytes(c.path);
        ASSERT_FALSE(good.isEmpty());

        // A project that holds the picture while it is sound.
        ui.Clear();
        CProjectIo io(*doc);
        ASSERT_EQ(io.OpenProject(Media().movie), CProjectIo::OpenResult::Failed) << "a fresh default project";
        CSrc* source = AddSourceFile(*doc, c.path);
        ASSERT_TRUE(source);
        auto clip = std::make_unique<CFilm>(source);
        clip->m_nFlags = CSrc::kVideo;
        clip->m_dDuration = 1000.0;
        ASSERT_TRUE(Track(kSlide)->InsertClipSorted(std::move(clip)));
        doc->RecountSourceUsage();
        ASSERT_TRUE(io.SaveProject(project));
        ASSERT_TRUE(DamageKeepingTime(c.path, c.damage(good)));

        ui.Clear();
        frame.playMap.Clear();
        ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
        auto messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u) << "only the source that cannot be used is told: "
                                       << (messages.empty() ? std::string() : messages[0].text.toStdString());
        EXPECT_EQ(messages[0].text, QStringLiteral("Can't fill QelPlayMovie Maps"));
        EXPECT_TRUE(doc->m_sources.empty()) << "the source that cannot be used is left out";
        EXPECT_EQ(doc->m_state.GetClipCount(), 0) << "and its clip with it";
        EXPECT_FALSE(frame.playMap.Find(c.path));

        ui.Clear();
        EXPECT_EQ(AddSourceFile(*doc, c.path), nullptr);
        messages = ui.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, QStringLiteral("Error -- Load file failed"));
        EXPECT_TRUE(doc->m_sources.empty()) << "nothing is left behind";
        EXPECT_FALSE(frame.playMap.Find(c.path));
    }
}

// A source stored with a kind its file cannot have (kind 0 for a movie) opened, and then its player
// could not be filled, which stopped the editor's start. The file's own probe puts the kind right:
// the source fills the play map, its clip stays, and the user is told its facts differ.
TEST_F(SourceProbingTest, AStoredKindTheFileCannotHaveIsProbedAgainAndFillsThePlayMap)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("kinds.svl"));
    const struct
    {
        const char* name;
        QString path;
        quint32 stored;
        quint32 probed;
        bool repaired;
    } cases[] = {
        {"a movie stored as kind 0", Media().movie, 0, CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, true},
        {"a movie stored as a still", Media().movie, CSrc::kVideo, CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, true},
        {"a movie stored without streams", Media().sound, CSrc::kMovie, CSrc::kMovie | CSrc::kAudio, true},
        {"a still stored as a movie", Media().png, CSrc::kMovie | CSrc::kVideo, CSrc::kVideo, true},
        {"a still stored as kind 0", Media().jpg, 0, CSrc::kVideo, true},
        // Kinds a probe gives are kept as they are, and so is a live source's.
        {"a movie with video only", Media().movie, CSrc::kMovie | CSrc::kVideo, CSrc::kMovie | CSrc::kVideo, false},
        {"a still with alpha", Media().png, CSrc::kVideo | CSrc::kAlphaVideo, CSrc::kVideo | CSrc::kAlphaVideo, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Clear();
        CProjectIo io(*doc);
        ASSERT_EQ(io.OpenProject(Media().movie), CProjectIo::OpenResult::Failed) << "a fresh default project";
        CSrc* source = AddSourceFile(*doc, c.path);
        ASSERT_TRUE(source);
        const quint32 probedKind = source->m_nKind;
        source->m_nKind = c.stored;
        auto clip = std::make_unique<CFilm>(source);
        clip->m_nFlags = c.probed & CSrc::kMovie ? CSrc::kMovie | CSrc::kAudio : CSrc::kVideo;
        clip->m_dDuration = 200.0;
        clip->m_dSourceLength = source->m_dDuration;
        ASSERT_TRUE(Track(c.probed & CSrc::kMovie ? kAudio1 : kSlide)->InsertClipSorted(std::move(clip)));
        doc->RecountSourceUsage();
        ASSERT_TRUE(io.SaveProject(project));

        ui.Clear();
        frame.playMap.Clear();
        ASSERT_EQ(io.OpenProject(project), CProjectIo::OpenResult::Opened);
        const auto messages = ui.Messages();
        ASSERT_EQ(doc->m_sources.size(), 1u) << "the source is used";
        EXPECT_EQ(doc->m_sources[0]->m_nKind, c.repaired ? probedKind : c.stored);
        EXPECT_EQ(doc->m_sources[0]->m_nKind, c.probed);
        EXPECT_TRUE(frame.playMap.Find(c.path)) << "its player is filled";
        EXPECT_EQ(doc->m_state.GetClipCount(), 1) << "its clip stays";
        if (c.repaired) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, QStringLiteral("Source file ") + c.path + QStringLiteral(" \n has different parameters."));
            EXPECT_EQ(messages[0].caption, QStringLiteral("Load Clip Collection"));
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(SourceProbingTest, MovieFrameSizeMustMatchOnceTheProjectHoldsAMovieClip)
{
    // No movie clip yet: any size goes, and the first movie clip sets the project's size.
    std::unique_ptr<CSrc> early = CreateSourceFromFile(Media().other, doc->m_importExtensions);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->m_nWidth, 70);

    CSrc* movie = AddSourceFile(*doc, Media().movie);
    ASSERT_TRUE(movie);
    auto clip = std::make_unique<CFilm>(movie);
    clip->m_nFlags = CSrc::kMovie | CSrc::kVideo;
    clip->m_dDuration = 1000.0;
    frame.SetVideoSizeFromClip(*clip);
    ASSERT_TRUE(Track(kVideo1)->InsertClipSorted(std::move(clip)));
    ASSERT_EQ(g_nMovieFrameWidth, 64);
    ui.Clear();

    EXPECT_EQ(AddSourceFile(*doc, Media().other), nullptr);
    const auto refusal = ui.Messages();
    ASSERT_EQ(refusal.size(), 1u);
    EXPECT_EQ(refusal[0].text, QStringLiteral("Can't add clip. Incorrect video frame size!"));
    EXPECT_EQ(refusal[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(doc->FindSource(Media().other), nullptr);

    ui.Clear();
    // Pictures and sound are never measured against it; a movie of the same size passes.
    EXPECT_TRUE(AddSourceFile(*doc, Media().png));
    EXPECT_TRUE(AddSourceFile(*doc, Media().sound));
    EXPECT_TRUE(AddSourceFile(*doc, Media().raw));
    EXPECT_TRUE(ui.Messages().empty());

    // A source already in the collection is measured when it is to be placed again.
    CSrc* stale = AddSource(QStringLiteral("/x/stale.avi"), CSrc::kMovie | CSrc::kVideo, 1000.0, 70, 46);
    EXPECT_FALSE(IsSourceFrameSizeCompatible(*stale));
    stale->m_nKind = CSrc::kMovie | CSrc::kAudio;
    EXPECT_TRUE(IsSourceFrameSizeCompatible(*stale));
}

TEST_F(SourceProbingTest, AddingJoinsPlayMapFrameCacheAndListOnceAndKeepsCase)
{
    CSrc* movie = AddSourceFile(*doc, Media().movie);
    ASSERT_TRUE(movie);
    EXPECT_EQ(AddSourceFile(*doc, Media().movie), nullptr); // the same path again: nothing, no message
    CSrc* sound = AddSourceFile(*doc, Media().sound);
    ASSERT_TRUE(sound);

    // Another file whose path differs only in case is another source.
    const QString upper = Media().directory + QStringLiteral("/MOVIE.avi");
    QFile::remove(upper);
    ASSERT_TRUE(QFile::copy(Media().movie, upper));
    CSrc* second = AddSourceFile(*doc, upper);
    ASSERT_TRUE(second);

    ASSERT_EQ(doc->m_sources.size(), 3u);
    EXPECT_EQ(doc->m_sources[0].get(), movie);
    EXPECT_EQ(doc->m_sources[1].get(), sound);
    EXPECT_EQ(doc->m_sources[2].get(), second);
    EXPECT_TRUE(frame.playMap.Find(Media().movie) && frame.playMap.Find(Media().sound) && frame.playMap.Find(upper));
    // Only sources with a video stream get thumbnails.
    EXPECT_EQ(frame.frameImages, (std::set<const CSrc*>{movie, second}));
    EXPECT_EQ(pane.refills, 3);
    EXPECT_TRUE(ui.Messages().empty());
    QFile::remove(upper);
}

TEST_F(SourceProbingTest, APlayMapRefusalLeavesNothingBehind)
{
    frame.refusedPaths.insert(Media().png);
    EXPECT_EQ(AddSourceFile(*doc, Media().png), nullptr);
    EXPECT_TRUE(doc->m_sources.empty());
    EXPECT_TRUE(frame.frameImages.empty());
    EXPECT_EQ(pane.refills, 0);

    // A live source needs no player.
    auto live = std::make_unique<CSrc>(QStringLiteral("/live/in"), QStringLiteral("in"));
    live->m_nKind = CSrc::kLive | CSrc::kVideo;
    EXPECT_TRUE(AddSourceToPlayMap(live));
    EXPECT_TRUE(live);
    EXPECT_EQ(frame.playMapCalls, std::vector<QString>{Media().png});
}

TEST_F(SourceProbingTest, TheAddFileDialogKeepsItsFilterAndRefusesDuplicatesAloud)
{
    doc->m_nLoadSourceFilterIndex = 2;
    ui.QueueOpenFileNames({Media().movie}, 1);
    CSrc* added = ChooseAndAddSourceFile(*doc);
    ASSERT_TRUE(added);
    EXPECT_EQ(doc->m_nLoadSourceFilterIndex, 1);
    const auto& dialog = ui.Calls().front();
    ASSERT_EQ(dialog.kind, CRecordingUiServices::Call::Kind::GetOpenFileNames);
    EXPECT_EQ(dialog.request.caption, QStringLiteral("Open Clip"));
    EXPECT_EQ(dialog.request.filter, doc->GetOpenFileDialogFilter());
    EXPECT_EQ(dialog.request.filterIndex, 2);

    ui.Clear();
    ui.QueueOpenFileNames({Media().movie});
    EXPECT_EQ(ChooseAndAddSourceFile(*doc), nullptr);
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("File %1 \nwas already opened in Clip Collection").arg(Media().movie));
    EXPECT_EQ(messages[0].caption, QStringLiteral("Open Clip"));

    ui.Clear();
    EXPECT_EQ(ChooseAndAddSourceFile(*doc), nullptr); // cancelled
    EXPECT_EQ(doc->m_sources.size(), 1u);
    EXPECT_TRUE(ui.Messages().empty());
}

// A movie player that reports chosen stream flags, to reach kinds no generated file carries.
class CFlagsMovie : public IQelPlayMovie
{
public:
    explicit CFlagsMovie(int flags) : m_flags(flags) {}
    HRESULT OpenFile(const QString&) override { return S_OK; }
    HRESULT GetMovieInfo(int, int* streamFlags, int* width, int* height, double* videoDurationS, double* fps,
                         double* audioDurationS, double* audioSampleRateHz) override
    {
        *streamFlags = m_flags;
        *width = 64;
        *height = 48;
        *videoDurationS = 2.0;
        *fps = 25.0;
        *audioDurationS = 3.0;
        *audioSampleRateHz = 8000.0;
        return S_OK;
    }
    HRESULT CopyToJPEGImage(IQelPlayJPEGImage*, double) override { return E_NOTIMPL; }
    HRESULT CopyToYCrCbImage(IQelPlayYCrCbImage*, double) override { return E_NOTIMPL; }

private:
    int m_flags;
};

TEST_F(SourceProbingTest, StreamFlagsMakeTheKind)
{
    const struct
    {
        int flags;
        bool accepted;
        quint32 kind;
        double durationMs;
    } cases[] = {
        {0x1000, true, CSrc::kMovie | CSrc::kAudio, 3000.0},
        {0x1 | 0x1000, true, CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 2000.0},
        {0x2, true, CSrc::kMovie | CSrc::kVideo, 2000.0},
        {0x20 | 0x1, true, CSrc::kMovie | CSrc::kAlphaVideo | CSrc::kVideo, 2000.0},
        {0x10, true, CSrc::kMovie | CSrc::kAlphaVideo, 2000.0},
        {0x4, false, 0, 0.0}, // counts as video below, yet no usable stream
        {0, false, 0, 0.0},
    };
    CComponentFactory& factory = CComponentFactory::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const int flags = c.flags;
        const CComponentFactory::Creator previous =
            factory.Register(ClassId::QelPlayMovie, [flags](std::shared_ptr<IComponent>& out) {
                out = std::make_shared<CFlagsMovie>(flags);
                return S_OK;
            });
        ui.Clear();
        std::unique_ptr<CSrc> source = CreateSourceFromFile(Media().movie, doc->m_importExtensions);
        factory.Register(ClassId::QelPlayMovie, previous);
        EXPECT_EQ(bool(source), c.accepted);
        EXPECT_TRUE(ui.Messages().empty());
        if (source) {
            EXPECT_EQ(source->m_nKind, c.kind);
            EXPECT_DOUBLE_EQ(source->m_dDuration, c.durationMs);
        }
    }
}

class CRecordingStaging : public IImportedClipStaging
{
public:
    CSrc* AddImportedSource(std::unique_ptr<CSrc> source) override
    {
        sources.push_back(std::move(source));
        return sources.back().get();
    }
    void StageAudioClip(int track, std::unique_ptr<CFilm> clip) override { audio.emplace_back(track, std::move(clip)); }
    void StageVideoClip(int track, std::unique_ptr<CFilm> clip) override { video.emplace_back(track, std::move(clip)); }

    std::vector<std::unique_ptr<CSrc>> sources;
    std::vector<std::pair<int, std::unique_ptr<CFilm>>> audio;
    std::vector<std::pair<int, std::unique_ptr<CFilm>>> video;
};

// An imported level is at least 0.01, so that no clip is silenced for good, and at most unity,
// where every other place that holds a level ends (the lane's line, a level drag, the property
// dialog's volume): a louder level would be shown as unity and cut to it by the dialog's OK.
TEST_F(SourceProbingTest, ImportedLevelsAreKeptWithinWhatTheEditorHolds)
{
    const struct
    {
        const char* name;
        double given;
        double kept;
    } cases[] = {
        {"silence", 0.0, 0.01},
        {"below the least", 0.005, 0.01},
        {"half", 0.5, 0.5},
        {"unity", 1.0, 1.0},
        {"above unity", 2.5, 1.0},
        {"not a number", std::nan(""), 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingStaging staging;
        ASSERT_TRUE(AddImportedClip(Media().sound, QString(), 0, -1, 0.0, 400.0, 0.0, 0.0, 0.0, c.given,
                                    doc->m_importExtensions, staging));
        ASSERT_EQ(staging.audio.size(), 1u);
        EXPECT_DOUBLE_EQ(staging.audio[0].second->m_dLevel, c.kept);
    }
}

TEST_F(SourceProbingTest, ImportedClipsAreStagedLinkedAndRounded)
{
    CRecordingStaging staging;
    ASSERT_TRUE(AddImportedClip(Media().movie, QStringLiteral("take"), 1, 3, 1019.0, 521.0, 61.0, 5.0, 7.0, 0.0,
                                doc->m_importExtensions, staging));
    ASSERT_EQ(staging.sources.size(), 1u);
    ASSERT_EQ(staging.audio.size(), 1u);
    ASSERT_EQ(staging.video.size(), 1u);
    const CFilm& audio = *staging.audio[0].second;
    const CFilm& video = *staging.video[0].second;
    EXPECT_EQ(staging.audio[0].first, 1);
    EXPECT_EQ(staging.video[0].first, 3);
    EXPECT_EQ(audio.m_nFlags, 0x10004u);
    EXPECT_EQ(video.m_nFlags, 0x10002u);
    EXPECT_EQ(audio.m_pSrc, staging.sources[0].get());
    EXPECT_EQ(audio.m_strName, QStringLiteral("take"));
    EXPECT_DOUBLE_EQ(audio.m_dStart, 1000.0);
    EXPECT_DOUBLE_EQ(audio.m_dDuration, 520.0);
    EXPECT_DOUBLE_EQ(audio.m_dInPoint, 80.0);
    EXPECT_DOUBLE_EQ(audio.m_dFadeIn, 5.0);
    EXPECT_DOUBLE_EQ(audio.m_dFadeOut, 7.0);
    EXPECT_DOUBLE_EQ(audio.m_dLevel, 0.01); // a level of 0 would silence the clip for good
    EXPECT_DOUBLE_EQ(video.m_dFadeIn, 0.0);
    EXPECT_DOUBLE_EQ(video.m_dLevel, 1.0);
    EXPECT_TRUE(audio.IsLinkedWith(&video) && video.IsLinkedWith(&audio));
    EXPECT_FALSE(audio.m_bSelected);
    // The import registers its sources later: no play map, no collection yet.
    EXPECT_TRUE(frame.playMapCalls.empty());
    EXPECT_TRUE(doc->m_sources.empty());

    // One part only, a damaged time, a missing file.
    CRecordingStaging single;
    ASSERT_TRUE(AddImportedClip(Media().sound, QStringLiteral("s"), 0, -1, 0.0, 400.0, 0.0, 0.0, 0.0, 0.5,
                                doc->m_importExtensions, single));
    EXPECT_EQ(single.audio.size(), 1u);
    EXPECT_TRUE(single.video.empty());
    EXPECT_TRUE(single.audio[0].second->GetLinks().empty());
    CRecordingStaging damaged;
    ASSERT_TRUE(AddImportedClip(Media().movie, QStringLiteral("d"), 0, 0, std::nan(""), 400.0, 0.0, 0.0, 0.0, 1.0,
                                doc->m_importExtensions, damaged));
    EXPECT_EQ(damaged.sources.size(), 1u);
    EXPECT_TRUE(damaged.audio.empty() && damaged.video.empty());
    EXPECT_TRUE(ui.Messages().empty());

    CRecordingStaging missing;
    const QString gone = Media().directory + QStringLiteral("/gone.avi");
    EXPECT_FALSE(AddImportedClip(gone, QStringLiteral("g"), 0, 0, 0.0, 400.0, 0.0, 0.0, 0.0, 1.0,
                                 doc->m_importExtensions, missing));
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Can't find file: '") + gone + QStringLiteral("'"));
    EXPECT_EQ(messages[0].icon, MsgIcon::None);
    EXPECT_TRUE(missing.sources.empty());
}

} // namespace
