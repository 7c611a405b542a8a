// Open files in long use and at scale: the play map keeps an entry for every movie source of the
// session but only a bounded set of their files open; a project of thousands of movie sources adds,
// saves, opens and plays under the usual limit of 1,024 descriptors; and the idle preview leaves no
// file of a closed project open through the board.
#include "tests/playback/PlaybackFixture.h"

#include "components/DescriptorBudget.h"
#include "components/QelPlayMovie.h"
#include "components/QelPlayYCrCbImage.h"
#include "components/SoftwareTimeLine.h"
#include "model/file/ProjectIo.h"
#include "model/sources/SourceAdding.h"
#include "tests/support/OpenDescriptors.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

using namespace PlaybackTest;

// The frame's part in adding, clearing and opening, over the fixture's play map and commands.
class CFrameOfTheTest : public IFrameServices
{
public:
    CFrameOfTheTest(CPlayMap& map, CPlaybackCommands*& commands)
        : m_map(map), m_commands(commands), m_registration(CViewRegistry::Instance().frame, this)
    {
    }
    void ClearPlayMap() override { m_commands ? m_commands->ClearPlayMap() : m_map.Clear(); }
    bool AddSourceToPlayMap(const CSrc& source) override { return m_map.AddSourceToPlayMap(source); }
    void SetVideoSizeFromClip(const CFilm& clip) override
    {
        if (m_commands)
            m_commands->SetVideoSizeFromClip(clip);
    }

private:
    CPlayMap& m_map;
    CPlaybackCommands*& m_commands;
    CScopedRegistration<IFrameServices> m_registration;
};

class OpenFilesTest : public PlaybackFixture
{
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        commandsSeen = commands.get();
        ASSERT_TRUE(dir.isValid());
        // A small movie: two frames of 8 x 8, no sound, quick to open.
        tiny = dir.filePath(QStringLiteral("tiny.avi"));
        MediaFixtures::MovieSpec spec = MediaFixtures::RawVideoAvi();
        spec.width = 8;
        spec.height = 8;
        spec.frames = 2;
        spec.audioRate = 0;
        QString error;
        ASSERT_TRUE(MediaFixtures::WriteMovie(tiny, spec, &error)) << error.toStdString();
    }

    void TearDown() override
    {
        frame.reset();
        PlaybackFixture::TearDown();
    }

    // count paths of movie files of their own (links to the small movie).
    QStringList MovieLinks(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = dir.filePath(QStringLiteral("m%1.avi").arg(i, 4, 10, QLatin1Char('0')));
            if (!QFile::exists(path) && !QFile::link(tiny, path))
                ADD_FAILURE() << "cannot link " << path.toStdString();
            paths << path;
        }
        return paths;
    }

    QTemporaryDir dir;
    QString tiny;
    CPlaybackCommands* commandsSeen = nullptr;
    std::unique_ptr<CFrameOfTheTest> frame = std::make_unique<CFrameOfTheTest>(map, commandsSeen);
};

// Forty movies in a map whose share of the budget is eight files: all forty keep their entry and
// their facts, at most eight files are open, and a movie whose file was closed decodes its frame
// again when asked (opening it, and closing the one used least recently).
TEST_F(OpenFilesTest, ThePlayMapKeepsEveryEntryButOnlyABoundedSetOfFilesOpen)
{
    CDescriptorBudget budget(8);
    CPlayMap bounded(&budget);
    EXPECT_EQ(bounded.GetOpenFiles().Capacity(), 8);
    const int before = OpenDescriptors::Count();
    const QStringList paths = MovieLinks(40);
    for (const QString& path : paths) {
        CSrc source(path, QStringLiteral("m.avi"));
        source.m_nKind = CSrc::kMovie | CSrc::kVideo;
        ASSERT_TRUE(bounded.AddSourceToPlayMap(source)) << path.toStdString();
        ASSERT_LE(OpenDescriptors::Count() - before, 8) << "after " << path.toStdString();
    }
    EXPECT_EQ(bounded.GetCount(), 40);
    EXPECT_EQ(bounded.GetOpenFiles().OpenCount(), 8);

    // The first movie's file was closed long ago; its facts stay and its frames come back.
    const std::shared_ptr<IQelPlayMovie>& first = bounded.Find(paths.front())->GetMovie();
    int flags = 0;
    int width = 0;
    ASSERT_EQ(first->GetMovieInfo(0, &flags, &width, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(flags, kMovieStreamVideo);
    EXPECT_EQ(width, 8);
    std::shared_ptr<IQelPlayYCrCbImage> image;
    ASSERT_EQ(CoCreateInstance(ClassId::QelPlayYCrCbImage, image), S_OK);
    for (const QString& path : paths)
        ASSERT_EQ(bounded.Find(path)->GetMovie()->CopyToYCrCbImage(image.get(), 0.04), S_OK) << path.toStdString();
    EXPECT_LE(OpenDescriptors::Count() - before, 8);
    EXPECT_EQ(ui.Messages().size(), 0u);

    bounded.Clear();
    EXPECT_EQ(OpenDescriptors::Count(), before);
}

// A user adds 5,000 movie sources, places a clip of each, plays, saves, opens the project again and
// plays it, all with the soft limit on open files at 1,024: nothing is refused, no box comes up, and
// the open descriptors stay within the play map's share at every step.
TEST_F(OpenFilesTest, FiveThousandMovieSourcesAddSaveOpenAndPlayUnderTheUsualLimit)
{
    constexpr int kSources = 5000;
    const QStringList paths = MovieLinks(kSources);
    const OpenDescriptors::CScopedLimit limit(1024);
    ASSERT_TRUE(limit.IsSet());
    const int before = OpenDescriptors::Count();
    const int allowed = CPlayMap::kOpenMovies + 8; // a few more for a save or a probe
    int highest = 0;
    const auto look = [&](const char* step) {
        const int open = OpenDescriptors::Count() - before;
        highest = std::max(highest, open);
        EXPECT_LE(open, allowed) << step;
    };

    for (const QString& path : paths) {
        ASSERT_TRUE(AddSourceFile(*doc, path)) << path.toStdString();
        if (doc->m_sources.size() % 500 == 0)
            look("adding");
    }
    ASSERT_EQ(int(doc->m_sources.size()), kSources);
    EXPECT_EQ(map.GetCount(), kSources);
    double at = 0.0;
    for (const auto& source : doc->m_sources) {
        AddClip(kVideo1, source.get(), at, 80.0);
        at += 80.0;
    }
    doc->m_dProjectSize = at;

    const auto play = [&](const char* step) {
        doc->m_dTimeMark = 0.0;
        commands->OnPlay();
        EXPECT_TRUE(commands->IsPlaying()) << step;
        EXPECT_EQ(board->VideoTimeLines().front()->Items().size(), size_t(kSources)) << step;
        look(step);
        commands->OnStop();
        EXPECT_FALSE(commands->IsPlaying()) << step;
    };
    play("playing");

    const QString project = dir.filePath(QStringLiteral("five-thousand.svl"));
    ASSERT_TRUE(CProjectIo(*doc).SaveProject(project));
    look("saving");
    ASSERT_EQ(CProjectIo(*doc).OpenProject(project), CProjectIo::OpenResult::Opened);
    look("opening");
    ASSERT_EQ(int(doc->m_sources.size()), kSources);
    EXPECT_EQ(map.GetCount(), kSources);
    EXPECT_EQ(Track(kVideo1)->GetClipCount(), kSources);
    play("playing the opened project");

    EXPECT_TRUE(ui.Messages().empty()) << Boxes().join(QStringLiteral("\n")).toStdString();
    EXPECT_GT(highest, 0);
}

// Thirty projects opened and closed, each previewed on the board while idle: the idle line holds the
// frame shown last, not one per frame, and a closed project leaves none of its files open.
TEST_F(OpenFilesTest, ClosedProjectsLeaveNoFileOpenThroughTheIdlePreview)
{
    const QStringList paths = MovieLinks(30);
    const int before = OpenDescriptors::Count();
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(AddSourceFile(*doc, path));
        for (int frame = 0; frame < 50; ++frame) {
            clock->Advance(0.04);
            ASSERT_TRUE(commands->CheckPreviewRestTime());
            ASSERT_TRUE(commands->PreviewSourceFragment(path, frame * 40.0, frame % 2));
        }
        ASSERT_LE(board->VideoTimeLines().front()->Items().size(), 1u) << "one clip per frame shown";
        ASSERT_TRUE(doc->ClearProject(CStrovanderDoc::kClearForNew));
        EXPECT_EQ(OpenDescriptors::Count(), before) << "a file of the closed project is still open";
        EXPECT_TRUE(board->VideoTimeLines().front()->Items().empty());
    }
    EXPECT_GE(preview.forgets, 30) << "the preview shows the next project's frame anew";
}

} // namespace
