// The play map: one opened player per source path, the right kind of player for each source, and a
// refusal the user is told about.
#include "tests/playback/PlaybackFixture.h"

#include "components/QelPlayMovie.h"

namespace {

using namespace PlaybackTest;

// Uses the fixture's map, media files and recorded messages as they are; the tests add no state of
// their own.
class PlayMapTest : public PlaybackFixture
{
};

TEST_F(PlayMapTest, EachSourceGetsThePlayerOfItsKind)
{
    CSrc wav(Media().sound, QStringLiteral("sound.wav"));
    // A WAV marked as a movie of sound gets a movie player whose stream 0 reports audio only, and
    // no still image.
    wav.m_nKind = CSrc::kAudio | CSrc::kMovie;
    CSrc picture(Media().slide, QStringLiteral("slide.png"));
    // A video kind without kMovie gets a still-image entry and no movie player.
    picture.m_nKind = CSrc::kVideo;
    ASSERT_TRUE(map.AddSourceToPlayMap(wav));
    ASSERT_TRUE(map.AddSourceToPlayMap(picture));
    const CPlayMapEntry* sound = map.Find(Media().sound);
    const CPlayMapEntry* still = map.Find(Media().slide);
    ASSERT_TRUE(sound && still);
    EXPECT_TRUE(sound->GetMovie());
    EXPECT_FALSE(sound->GetStillImage());
    int flags = 0;
    EXPECT_EQ(sound->GetMovie()->GetMovieInfo(0, &flags, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(flags, kMovieStreamAudio);
    EXPECT_FALSE(still->GetMovie());
    EXPECT_TRUE(still->GetStillImage());
    EXPECT_EQ(still->GetPath(), Media().slide);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(PlayMapTest, PathsAreKeysWithCase)
{
    // Replaces the last three characters ("avi") with "AVI", so the copy's path differs from the
    // movie's only in case.
    const QString upper = Media().movie.left(Media().movie.size() - 3) + QStringLiteral("AVI");
    ASSERT_TRUE(QFile::copy(Media().movie, upper));
    CSrc lower(Media().movie, QStringLiteral("movie.avi"));
    lower.m_nKind = CSrc::kVideo | CSrc::kMovie;
    CSrc other(upper, QStringLiteral("movie.AVI"));
    other.m_nKind = CSrc::kVideo | CSrc::kMovie;
    ASSERT_TRUE(map.AddSourceToPlayMap(lower));
    ASSERT_TRUE(map.AddSourceToPlayMap(other));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_NE(map.Find(Media().movie), map.Find(upper));
    // The copy is removed once both entries exist, so the re-add below goes through the lower-case
    // path alone.
    QFile::remove(upper);

    // The same path again replaces its entry.
    ASSERT_TRUE(map.AddSourceToPlayMap(lower));
    EXPECT_EQ(map.GetCount(), 2);
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.Find(Media().movie), nullptr);
}

TEST_F(PlayMapTest, ASourceThatCannotOpenIsRefusedWithAMessage)
{
    const struct
    {
        const char* name;
        QString path;
        quint32 kind;
    } cases[] = {
        {"missing movie", Media().movie + QStringLiteral(".gone"), CSrc::kVideo | CSrc::kMovie},
        {"picture taken for a movie", Media().slide, CSrc::kVideo | CSrc::kMovie},
        {"movie taken for a picture", Media().movie, CSrc::kVideo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded messages for each case, so the count of one checks only this case's
        // box.
        ui.Clear();
        CSrc source(c.path, QStringLiteral("x"));
        source.m_nKind = c.kind;
        EXPECT_FALSE(map.AddSourceToPlayMap(source));
        EXPECT_EQ(map.Find(c.path), nullptr);
        // ASSERT rather than EXPECT, so front() below is never read from an empty list.
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages().front().text, QStringLiteral("Can't fill QelPlayMovie Maps"));
        EXPECT_EQ(ui.Messages().front().icon, MsgIcon::Exclamation);
    }
}

TEST_F(PlayMapTest, ALiveSourceNeedsNoPlayer)
{
    // A live device is taken without opening anything: the add succeeds, yet the map stays empty
    // and no message appears.
    CSrc live(QStringLiteral("/dev/video0"), QStringLiteral("live"));
    live.m_nKind = CSrc::kVideo | CSrc::kLive;
    EXPECT_TRUE(map.AddSourceToPlayMap(live));
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_TRUE(ui.Messages().empty());
}

} // namespace
