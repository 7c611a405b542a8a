// The project file's bytes: the layout written by hand against the writer, the reader's checks,
// damaged and cut files, and the binding of clips and links.
#include "tests/model/ProjectFixtures.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectFile.h"
#include "model/file/ProjectIo.h"
#include "model/project/ClipDurations.h"
#include "model/project/Film.h"
#include "model/project/FvrDirObject.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "platform/RecordingUiServices.h"
#include "platform/ReusedBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

using namespace ProjectFixtures;

namespace {

// Not-a-number and infinity are written into time fields to make them unreadable.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The fixture restores the video standard and the clip durations before and after each test, since
// opening a project may change them. The directory must be usable before any test writes into it.
class ProjectFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultVideoStandard();
        SetDefaultClipDurations();
        ASSERT_TRUE(dir.IsValid());
    }
    void TearDown() override
    {
        SetDefaultVideoStandard();
        SetDefaultClipDurations();
    }

    CProjectDir dir;
    CRecordingUiServices ui;
};

// Builds a clip record named "clip N", with a source length of 10000 and the audio and movie
// flags. The links are the numbers of the other clips it names.
ProjectFileClip Clip(qint32 number, qint32 source, qint32 track, double start, double duration,
                     std::vector<qint32> links = {})
{
    ProjectFileClip clip;
    clip.number = number;
    clip.sourceNumber = source;
    clip.trackNumber = track;
    clip.name = QStringLiteral("clip %1").arg(number);
    clip.sourceLength = 10000.0;
    clip.start = start;
    clip.duration = duration;
    clip.flags = CSrc::kAudio | CSrc::kMovie;
    clip.links = std::move(links);
    return clip;
}

// One track named "V" and nothing else.
ProjectFileContents MinimalContents()
{
    ProjectFileContents c;
    c.head = ValidHead();
    c.tracks.push_back(Track(CTrack::kVideo, 24, QStringLiteral("V"), 0));
    return c;
}

// Tracks of every kind, a source and linked clips: a file with something in every block.
ProjectFileContents RichContents()
{
    ProjectFileContents c = MinimalContents();
    c.tracks.push_back(Track(CTrack::kAudio, 48, QStringLiteral("A"), 1));
    c.tracks.push_back(Track(CTrack::kSlideTitle, 96, QStringLiteral("S"), 2));
    c.favourites.push_back({QStringLiteral("fav"), QStringLiteral("/nowhere"), 0});
    c.treeDirs.push_back({QStringLiteral("/nowhere/else"), true});
    ProjectFileSource source;
    source.fullPath = QStringLiteral("/media/a.wav");
    source.relativePath = QStringLiteral("a.wav");
    source.name = QStringLiteral("a.wav");
    source.modified = CProjectDir::kModifiedText();
    source.kind = CSrc::kAudio | CSrc::kMovie;
    source.duration = 10000.0;
    c.sources.push_back(source);
    c.clips = {Clip(1, 0, 0, 0.0, 500.0, {2, 3}), Clip(2, 0, 1, 0.0, 500.0, {1}), Clip(3, 0, 1, 800.0, 100.0, {1})};
    return c;
}

} // namespace

// ---- the layout

TEST_F(ProjectFileTest, WritesTheLayoutByteForByteAndReadsItBack)
{
    // The same project is built twice, once as ProjectFileContents for the byte builder and once
    // as a document for the writer. The test then checks that the writer's bytes equal the
    // builder's, and that opening them gives back the contents.
    const QString mediaDir = dir.MakeDir(QStringLiteral("media"));
    const QString sourcePath = dir.WriteFile(QStringLiteral("media/a.wav"));
    const QString projectPath = dir.Path(QStringLiteral("small.svl"));
    const QString longName(300, u'T');

    // The expected file, from the layout tables.
    ProjectFileContents spec;
    ProjectFileHead& h = spec.head;
    // Head fields not set here keep their ValidHead() values, and the document below is given the
    // same values, such as the visible range 11000..14000 and the project size 20000.
    h = ValidHead();
    h.timeMark = 1234.5;
    h.exclusiveSolo = true;
    h.timeDisplayMode = 1;
    h.rangeStart = 100.0;
    h.rangeStop = 2100.0;
    h.playbackStartType = 0;
    h.loadClipFilterIndex = 2;
    h.undoDepth = 50;
    h.repeatClipValue = 3;
    h.firstVisibleTrack = 1;
    spec.tracks.push_back(Track(CTrack::kVideo, 48, QStringLiteral("Video"), 0));
    ProjectFileTrack audio = Track(CTrack::kAudio, 24, QStringLiteral("Audio"), 1);
    audio.state = CTrack::kStateMute;
    audio.shown = false;
    audio.fadeIn = 10.0;
    audio.fadeOut = 20.0;
    audio.volume = 0.5;
    spec.tracks.push_back(audio);
    ProjectFileTrack title = Track(CTrack::kMovingTitle, 96, longName, 2);
    title.state = CTrack::kStateSolo;
    title.direction = 2;
    title.precision = 1;
    title.regionLeft = 10;
    title.regionTop = 20;
    title.regionHeight = 30;
    title.regionWidth = 40;
    title.speed = 1.5;
    spec.tracks.push_back(title);
    spec.favourites.push_back({QStringLiteral("Media"), mediaDir, 0});
    spec.treeDirs.push_back({mediaDir, true});
    // The empty slot matches the nullptr tree entry pushed into the document below.
    spec.treeDirs.push_back({QString(), false}); // an empty slot
    ProjectFileSource source;
    source.number = 0;
    source.fullPath = sourcePath;
    source.relativePath = QStringLiteral("media/a.wav");
    source.name = QStringLiteral("a.wav");
    source.modified = CProjectDir::kModifiedText();
    source.kind = CSrc::kAudio | CSrc::kMovie;
    source.duration = 500.0;
    source.size = 4;
    spec.sources.push_back(source);
    ProjectFileClip a = Clip(1, 0, 0, 0.0, 500.0, {2});
    a.selected = true;
    a.flags = CSrc::kVideo | CSrc::kMovie;
    ProjectFileClip b = Clip(2, 0, 1, 0.0, 500.0, {1});
    b.fadeIn = 5.0;
    b.fadeOut = 6.0;
    b.level = 0.75;
    b.fadeInFromTrack = true;
    ProjectFileClip c = Clip(3, 0, 1, 600.0, 400.0);
    c.inPoint = 100.0;
    c.fadeOutFromTrack = true;
    spec.clips = {a, b, c};
    // Every clip takes 500, the source duration, so the records match the clips built from src
    // below.
    for (ProjectFileClip& clip : spec.clips)
        clip.sourceLength = 500.0;

    // The same project in a document.
    CStrovanderDoc doc;
    doc.m_state.SetVisibleRange(11000.0, 14000.0);
    doc.m_dProjectSize = 20000.0;
    doc.m_nSnapshotsType = 0x204;
    doc.m_dTimeMark = 1234.5;
    doc.m_bExclusiveSolo = true;
    doc.m_bPickRedLine = false;
    doc.m_nTimeDisplayMode = 1;
    doc.SetRange(100.0, 2100.0);
    doc.m_nPlaybackStartType = 0;
    doc.m_nLoadClipFilterIndex = 2;
    doc.m_nLoadSourceFilterIndex = 1;
    doc.SetUndoDepthSetting(50);
    doc.m_nRepeatClipValue = 3;
    doc.m_nFirstVisibleTrack = 1;
    doc.m_nDirViewFilterIndex = 0;
    // The document's own tracks are removed so that it holds only the three spec tracks, numbered
    // 0..2 in spec order.
    doc.m_state.DeleteAllTracks();
    for (const ProjectFileTrack& in : spec.tracks) {
        auto track = std::make_unique<CTrack>(in.kind, in.height);
        track->m_strName = in.name;
        track->m_nState = in.state;
        track->m_bShown = in.shown;
        track->m_nDirection = in.direction;
        track->m_nPrecision = in.precision;
        track->m_nTitleX = in.regionLeft;
        track->m_nTitleY = in.regionTop;
        track->m_nTitleHeight = in.regionHeight;
        track->m_nTitleWidth = in.regionWidth;
        track->m_dSpeed = in.speed;
        track->m_dFadeIn = in.fadeIn;
        track->m_dFadeOut = in.fadeOut;
        track->m_dVolume = in.volume;
        doc.m_state.AppendTrack(std::move(track));
    }
    doc.m_favourites.push_back(std::make_unique<CFvrDirObject>(mediaDir, QStringLiteral("Media"), 0));
    doc.m_treeDirs.push_back(std::make_unique<CTreeNodeInfo>(mediaDir, CTreeNodeInfo::kPlainImage, 1));
    doc.m_treeDirs.push_back(nullptr);
    doc.m_sources.push_back(std::make_unique<CSrc>(sourcePath, QStringLiteral("a.wav")));
    CSrc* src = doc.m_sources.back().get();
    src->m_strModified = CProjectDir::kModifiedText();
    src->m_nKind = source.kind;
    src->m_dDuration = 500.0;
    src->m_nSize = 4;
    CFilm* clips[3] = {};
    for (int i = 0; i < 3; ++i) {
        const ProjectFileClip& in = spec.clips[std::size_t(i)];
        auto clip = std::make_unique<CFilm>(src);
        clip->m_bSelected = in.selected;
        clip->m_strName = in.name;
        clip->m_dSourceLength = in.sourceLength;
        clip->m_dStart = in.start;
        clip->m_dDuration = in.duration;
        clip->m_dInPoint = in.inPoint;
        clip->m_dFadeIn = in.fadeIn;
        clip->m_dFadeOut = in.fadeOut;
        clip->m_dLevel = in.level;
        clip->m_nFlags = in.flags;
        clip->m_bFadeInFromTrack = in.fadeInFromTrack;
        clip->m_bFadeOutFromTrack = in.fadeOutFromTrack;
        // InsertClipSorted returns the placed clip, or nullptr when it refuses it. Clip c starts
        // at 600, after b ends at 500, so all three are placed.
        clips[i] = doc.m_state.GetTrack(in.trackNumber)->InsertClipSorted(std::move(clip));
        ASSERT_NE(clips[i], nullptr);
    }
    // A single LinkWith call must be enough for the file to list the link in both a's and b's
    // records, as the spec does.
    clips[0]->LinkWith(clips[1]);

    CProjectIo io(doc);
    ASSERT_TRUE(io.SaveProject(projectPath));
    QFile file(projectPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_EQ(written, BuildProjectBytes(spec));

    // A few fields at their fixed offsets, as literal bytes.
    EXPECT_EQ(written.left(6), QByteArray::fromHex("010000000402"));                  // version 1, snapshots 0x204
    EXPECT_EQ(written.mid(6, 8), QByteArray::fromHex("000000000088c340"));            // 10000.0
    EXPECT_EQ(written.mid(102, 4), QByteArray::fromHex("32000000"));                  // undo depth 50
    EXPECT_EQ(written.mid(118, 4), QByteArray::fromHex("03000000"));                  // three tracks
    EXPECT_EQ(written.mid(122, 4), QByteArray::fromHex("01000100"));                  // kind 0x10001
    // Tracks named "Video" and "Audio" take 82 bytes each, 4 more than a one-character name's 78,
    // and the name's length prefix sits 12 bytes into a track record. The third track's prefix is
    // therefore at 122 + 82 + 82 + 12.
    EXPECT_EQ(written.mid(122 + 82 + 82 + 12, 3), QByteArray::fromHex("ff2c01"));     // a name of 300
    // Numbering stays in the objects.
    EXPECT_EQ(doc.m_state.GetTrack(2)->m_nNumber, 2);
    EXPECT_EQ(src->m_nSaveNumber, 0);
    EXPECT_EQ(clips[2]->m_nSaveNumber, 3);

    CStrovanderDoc opened;
    CProjectIo openIo(opened);
    ASSERT_EQ(openIo.OpenProject(projectPath), CProjectIo::OpenResult::Opened);
    // No message was shown while opening, and CollectContents returns exactly the spec, so nothing
    // written is lost or changed on reading.
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(openIo.CollectContents(), spec);
    EXPECT_EQ(opened.GetProjectPath(), projectPath);
    EXPECT_FALSE(opened.IsModified());
    EXPECT_TRUE(opened.m_bRangeSet);
    ASSERT_EQ(opened.m_sources.size(), 1u);
    // The one source is used by all three clips.
    EXPECT_EQ(opened.m_sources[0]->m_nUseCount, 3);
    const CTrack* openedAudio = opened.m_state.GetTrack(1);
    ASSERT_EQ(openedAudio->GetClipCount(), 2);
    EXPECT_EQ(openedAudio->GetClip(0)->GetTrack(), openedAudio);
    EXPECT_EQ(openedAudio->GetClip(0)->GetLinks(), (std::vector<CFilm*>{opened.m_state.GetTrack(0)->GetClip(0)}));
    EXPECT_EQ(opened.m_zoomSteps.size(), 21u); // rebuilt for the frames display
}

TEST_F(ProjectFileTest, AProjectOfTracksOnlyEndsWithFourZeroCounts)
{
    const QByteArray bytes = CProjectFile::Write(MinimalContents());
    EXPECT_EQ(bytes, BuildProjectBytes(MinimalContents()));
    // The sizes are 122 for the head, 78 for the one track, 36 for the window block, 60 for the
    // bar, and 16 for the favourite, tree directory, source and clip counts, in that order.
    ASSERT_EQ(bytes.size(), 122 + 78 + 36 + 60 + 16);
    EXPECT_EQ(bytes.right(16), QByteArray(16, '\0'));
    ProjectFileContents read;
    ASSERT_TRUE(CProjectFile::Read(bytes, read).Ok());
    EXPECT_EQ(read, MinimalContents());
}

// The track name's length prefix is at byte 134, 12 bytes into the first track. The lengths chosen
// sit on each side of the points where the prefix changes form: 254 and 255, then 65533 and 65534,
// with 70000 well beyond.
TEST_F(ProjectFileTest, LongStringsTakeTheLongLengthForms)
{
    const struct
    {
        int length;
        QByteArray prefix;
    } cases[] = {{254, QByteArray::fromHex("fe")},
                 {255, QByteArray::fromHex("ffff00")},
                 {65533, QByteArray::fromHex("fffdff")},
                 {65534, QByteArray::fromHex("ffffff" "feff0000")},
                 {70000, QByteArray::fromHex("ffffff" "70110100")}};
    for (const auto& c : cases) {
        ProjectFileContents contents = MinimalContents();
        contents.tracks[0].name = QString(c.length, u'n');
        const QByteArray bytes = CProjectFile::Write(contents);
        // Every case must also read back to the same name, so the reader understands each form the
        // writer chooses.
        EXPECT_EQ(bytes.mid(134, c.prefix.size()), c.prefix) << c.length;
        ProjectFileContents read;
        ASSERT_TRUE(CProjectFile::Read(bytes, read).Ok()) << c.length;
        EXPECT_EQ(read.tracks[0].name, contents.tracks[0].name);
    }
}

// ---- checks

// Byte offsets of RichContents() as the layout tables place them: a head of 122 bytes, tracks of
// 78 bytes (one-character names), then the window block, the bar, one favourite, one tree
// directory, one source (at 499) and three clips (at 576, 679 and 778).
TEST_F(ProjectFileTest, RefusesOnlyWhatMakesAFileUnreadableAndSaysWhatAndWhere)
{
    using Edit = std::function<void(ProjectFileContents&)>;
    const struct
    {
        const char* what;
        Edit edit;
        ProjectFileError error;
        const char* reason;
    } cases[] = {
        {"slide show duration not a number", [](auto& c) { c.head.slideShowDuration = kNaN; }, ProjectFileError::Damaged,
         "slide show duration is not a finite time (byte 6)"},
        {"visible stop not a number", [](auto& c) { c.head.workAreaStop = kNaN; }, ProjectFileError::Damaged,
         "visible range end is not a finite time (byte 30)"},
        {"project size infinite", [](auto& c) { c.head.projectSize = kInf; }, ProjectFileError::Damaged,
         "project size is not a finite time (byte 46)"},
        {"time mark not a number", [](auto& c) { c.head.timeMark = kNaN; }, ProjectFileError::Damaged,
         "current time is not a finite time (byte 54)"},
        {"range stop infinite", [](auto& c) { c.head.rangeStop = kInf; }, ProjectFileError::Damaged,
         "range stop is not a finite time (byte 82)"},
        {"no tracks", [](auto& c) { c.tracks.clear(); }, ProjectFileError::NoTracks, "the file holds no track (byte 118)"},
        {"track kind 0x10003", [](auto& c) { c.tracks[0].kind = 0x10003; }, ProjectFileError::Damaged,
         "track 1: kind 0x10003 is no kind of track this editor knows (byte 122)"},
        {"track kind 0", [](auto& c) { c.tracks[1].kind = 0; }, ProjectFileError::Damaged,
         "track 2: kind 0x0 is no kind of track this editor knows (byte 200)"},
        {"track fade not a number", [](auto& c) { c.tracks[1].fadeOut = kNaN; }, ProjectFileError::Damaged,
         "track 2: fade-out is not a finite time (byte 262)"},
        {"source duration not a number", [](auto& c) { c.sources[0].duration = kNaN; }, ProjectFileError::Damaged,
         "source 1: duration is not a finite time (byte 552)"},
        {"clip start infinite", [](auto& c) { c.clips[1].start = -kInf; }, ProjectFileError::DamagedClips,
         "clip 2: start is not a finite time (byte 710)"},
        {"clip end beyond any time", [](auto& c) { c.clips[1].start = c.clips[1].duration = 1e308; },
         ProjectFileError::DamagedClips, "clip 2: its end (start 1e+308, duration 1e+308) is beyond any time (byte 710)"},
        {"clip duration not a number", [](auto& c) { c.clips[0].duration = kNaN; }, ProjectFileError::DamagedClips,
         "clip 1: duration is not a finite time (byte 615)"},
        {"clip in-point not a number", [](auto& c) { c.clips[2].inPoint = kNaN; }, ProjectFileError::DamagedClips,
         "clip 3: in-point is not a finite time (byte 825)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectFileContents contents = RichContents();
        c.edit(contents);
        ProjectFileContents read;
        const ProjectFileReadResult result = CProjectFile::Read(BuildProjectBytes(contents), read);
        EXPECT_EQ(result.error, c.error) << "only an unreadable value refuses the file";
        EXPECT_EQ(result.reason, QString::fromUtf8(c.reason)) << "the second line of the message names field and byte";
        // The read must stay equal to default contents, so a refused file leaves nothing half
        // filled in the caller's object.
        EXPECT_EQ(read, ProjectFileContents()) << "nothing is handed out from a refused file";
    }
}

TEST_F(ProjectFileTest, RepairsWhatAStoredFileMayHoldAndSaysWhatAndWhere)
{
    // RichContents() with a moving-title track at the end (at 356): the window block then starts at
    // 434, the bar at 470, the source at 577 and the clips at 654, 757 and 856.
    const auto withTitle = [] {
        ProjectFileContents c = RichContents();
        c.tracks.push_back(Track(CTrack::kMovingTitle, 48, QStringLiteral("M"), 3));
        c.tracks[3].direction = 2;
        c.tracks[3].precision = 1;
        c.tracks[3].speed = 1.5;
        return c;
    };
    using Edit = std::function<void(ProjectFileContents&)>;
    const struct
    {
        const char* what;
        // Both edits apply to a fresh withTitle(), so an empty repaired edit means the reader
        // returns the file exactly as withTitle() built it.
        Edit stored;   // what the file holds
        Edit repaired; // what the reader makes of it
        const char* repair;
    } cases[] = {
        // Direction and precision mean nothing on other tracks: kept as they are.
        {"direction 7 on a video track", [](auto& c) { c.tracks[0].direction = 7; }, [](auto& c) { c.tracks[0].direction = 7; },
         nullptr},
        {"precision -4 on an audio track", [](auto& c) { c.tracks[1].precision = -4; },
         [](auto& c) { c.tracks[1].precision = -4; }, nullptr},
        {"direction 4 on a slide-show track", [](auto& c) { c.tracks[2].direction = 4; },
         [](auto& c) { c.tracks[2].direction = 4; }, nullptr},
        {"direction -1 on a slide-show track", [](auto& c) { c.tracks[2].direction = -1; },
         [](auto& c) { c.tracks[2].direction = -1; }, nullptr},
        {"precision 4 on a slide-show track", [](auto& c) { c.tracks[2].precision = 4; },
         [](auto& c) { c.tracks[2].precision = 4; }, nullptr},
        {"title speed infinite on a slide-show track", [](auto& c) { c.tracks[2].speed = kInf; },
         [](auto& c) { c.tracks[2].speed = 0.0; }, "track 3: title speed inf is not a speed of 0 or more (byte 320)"},
        {"direction 7 on a moving title", [](auto& c) { c.tracks[3].direction = 7; }, [](auto& c) { c.tracks[3].direction = 0; },
         "track 4: title direction 7 is outside 0..3 (byte 374)"},
        {"precision 9 on a moving title", [](auto& c) { c.tracks[3].precision = 9; }, [](auto& c) { c.tracks[3].precision = 3; },
         "track 4: title precision 9 is outside 0..3 (byte 378)"},
        {"title speed infinite", [](auto& c) { c.tracks[3].speed = kInf; }, [](auto& c) { c.tracks[3].speed = 0.0; },
         "track 4: title speed inf is not a speed of 0 or more (byte 398)"},
        {"undo depth 0", [](auto& c) { c.head.undoDepth = 0; }, [](auto& c) { c.head.undoDepth = 1; },
         "undo depth 0 is outside 1..100 (byte 102)"},
        {"undo depth 101", [](auto& c) { c.head.undoDepth = 101; }, [](auto& c) { c.head.undoDepth = 100; },
         "undo depth 101 is outside 1..100 (byte 102)"},
        {"undo depth -5", [](auto& c) { c.head.undoDepth = -5; }, [](auto& c) { c.head.undoDepth = 1; },
         "undo depth -5 is outside 1..100 (byte 102)"},
        {"time display mode 3", [](auto& c) { c.head.timeDisplayMode = 3; }, [](auto& c) { c.head.timeDisplayMode = 0; },
         "time display mode 3 is outside 0..2 (byte 70)"},
        {"playback start type 2", [](auto& c) { c.head.playbackStartType = 2; },
         [](auto& c) { c.head.playbackStartType = 1; }, "playback start type 2 is outside 0..1 (byte 90)"},
        {"visible start at its stop", [](auto& c) { c.head.workAreaStart = 14000.0; },
         [](auto& c) { c.head.workAreaStart = 11000.0; }, "visible range 14000..14000 is empty (byte 30)"},
        {"visible start after its stop", [](auto& c) { c.head.workAreaStart = 20000.0; },
         [](auto& c) { c.head.workAreaStart = 11000.0; }, "visible range 20000..14000 is empty (byte 30)"},
        {"project size 0", [](auto& c) { c.head.projectSize = 0.0; }, [](auto& c) { c.head.projectSize = 20000.0; },
         "project size 0 is not above 0 (byte 46)"},
        {"slide show duration -1", [](auto& c) { c.head.slideShowDuration = -1.0; },
         [](auto& c) { c.head.slideShowDuration = 10000.0; }, "slide show duration -1 is not above 0 (byte 6)"},
        {"live duration 0", [](auto& c) { c.head.liveDuration = 0.0; }, [](auto& c) { c.head.liveDuration = 15000.0; },
         "live duration 0 is not above 0 (byte 22)"},
        {"track height 30", [](auto& c) { c.tracks[0].height = 30; }, [](auto& c) { c.tracks[0].height = 24; },
         "track 1: lane height 30 is not 24, 48 or 96 (byte 126)"},
        {"track state 4", [](auto& c) { c.tracks[0].state = 4; }, [](auto& c) { c.tracks[0].state = 1; },
         "track 1: state 4 is outside 1..3 (byte 130)"},
        {"title region -1", [](auto& c) { c.tracks[2].regionTop = -1; }, [](auto& c) { c.tracks[2].regionTop = 0; },
         "track 3: title region top -1 is outside 0..65,535 (byte 308)"},
        {"title region 70000", [](auto& c) { c.tracks[3].regionWidth = 70000; },
         [](auto& c) { c.tracks[3].regionWidth = 65535; }, "track 4: title region width 70,000 is outside 0..65,535 (byte 394)"},
        {"track fade -3", [](auto& c) { c.tracks[1].fadeIn = -3.0; }, [](auto& c) { c.tracks[1].fadeIn = 0.0; },
         "track 2: fade-in -3 is below 0 (byte 254)"},
        {"track volume 1.5", [](auto& c) { c.tracks[1].volume = 1.5; }, [](auto& c) { c.tracks[1].volume = 1.0; },
         "track 2: volume 1.5 is outside 0..1 (byte 270)"},
        {"track volume not a number", [](auto& c) { c.tracks[1].volume = kNaN; }, [](auto& c) { c.tracks[1].volume = 1.0; },
         "track 2: volume nan is outside 0..1 (byte 270)"},
        {"window far off", [](auto& c) { c.window.frameRect = {0, 0, 2000000, 500}; },
         [](auto& c) { c.window.frameRect = FrameWindowLayout().frameRect; },
         "main window rectangle 0, 0, 2,000,000, 500 is not a usable rectangle (byte 434)"},
        {"window of no width", [](auto& c) { c.window.frameRect = {10, 10, 10, 500}; },
         [](auto& c) { c.window.frameRect = FrameWindowLayout().frameRect; },
         "main window rectangle 10, 10, 10, 500 is not a usable rectangle (byte 434)"},
        {"viewer upside down", [](auto& c) { c.window.viewerRect = {0, 50, 100, 10}; },
         [](auto& c) { c.window.viewerRect = ScreenRect(); },
         "Project Viewer rectangle 0, 50, 100, 10 is not a usable rectangle (byte 450)"},
        {"viewer state 3", [](auto& c) { c.window.viewerState = 3; }, [](auto& c) { c.window.viewerState = kBarDocked; },
         "Project Viewer state 3 is outside 0..2 (byte 466)"},
        {"bar state -1", [](auto& c) { c.clipCollectionBar.dockState = -1; },
         [](auto& c) { c.clipCollectionBar.dockState = kBarDocked; }, "clip collection bar state -1 is outside 0..2 (byte 470)"},
        {"bar position off every screen", [](auto& c) { c.clipCollectionBar.position = QPoint(2000000, 5); },
         [](auto& c) { c.clipCollectionBar.position = QPoint(); },
         "clip collection bar position 2,000,000, 5 is off every screen (byte 474)"},
        {"bar size negative", [](auto& c) { c.clipCollectionBar.floatingSize = QSize(-5, 10); },
         [](auto& c) { c.clipCollectionBar.floatingSize = ClipCollectionBarLayout().floatingSize; },
         "clip collection bar size -5 by 10 is not a usable size (byte 498)"},
        {"pane width -2", [](auto& c) { c.clipCollectionBar.paneWidth[1] = -2; },
         [](auto& c) { c.clipCollectionBar.paneWidth[1] = -1; }, "pane width -2 is outside -1..1,000,000 (byte 522)"},
        {"source kind 0x80", [](auto& c) { c.sources[0].kind = 0x80; }, [](auto& c) { c.sources[0].kind = 0; },
         "source 1: kind 0x80 has bits this editor does not know (byte 626)"},
        {"source kind with an unknown bit", [](auto& c) { c.sources[0].kind |= 0x80; }, [](auto&) {},
         "source 1: kind 0x10084 has bits this editor does not know (byte 626)"},
        {"source duration -1", [](auto& c) { c.sources[0].duration = -1.0; }, [](auto& c) { c.sources[0].duration = 0.0; },
         "source 1: duration -1 is below 0 (byte 630)"},
        {"source width 9000", [](auto& c) { c.sources[0].width = 9000; }, [](auto& c) { c.sources[0].width = 8192; },
         "source 1: frame width 9,000 is outside 0..8,192 (byte 646)"},
        {"clip duration -1", [](auto& c) { c.clips[0].duration = -1.0; }, [](auto& c) { c.clips[0].duration = 0.0; },
         "clip 1: duration -1 is below 0 (byte 693)"},
        {"clip fade -1", [](auto& c) { c.clips[2].fadeIn = -1.0; }, [](auto& c) { c.clips[2].fadeIn = 0.0; },
         "clip 3: fade-in -1 is below 0 (byte 911)"},
        {"clip level 2", [](auto& c) { c.clips[2].level = 2.0; }, [](auto& c) { c.clips[2].level = 1.0; },
         "clip 3: level 2 is outside 0..1 (byte 927)"},
        {"clip flags 0x100", [](auto& c) { c.clips[0].flags = 0x100; }, [](auto& c) { c.clips[0].flags = 0; },
         "clip 1: flags 0x100 has bits this editor does not know (byte 733)"},
        {"clip flags with an unknown bit", [](auto& c) { c.clips[0].flags |= 0x100; }, [](auto&) {},
         "clip 1: flags 0x10104 has bits this editor does not know (byte 733)"},
        // What only remembers a dialog's choice, and numbers that bind, are the caller's to judge.
        {"filter index -3", [](auto& c) { c.head.loadClipFilterIndex = -3; }, [](auto& c) { c.head.loadClipFilterIndex = -3; },
         nullptr},
        {"first visible track 99", [](auto& c) { c.head.firstVisibleTrack = 99; },
         [](auto& c) { c.head.firstVisibleTrack = 99; }, nullptr},
        {"clip of no track", [](auto& c) { c.clips[0].trackNumber = 77; }, [](auto& c) { c.clips[0].trackNumber = 77; }, nullptr},
        // Any time that a conversion can represent stays as it is.
        {"clip start -5", [](auto& c) { c.clips[1].start = -5.0; }, [](auto& c) { c.clips[1].start = -5.0; }, nullptr},
        {"clip start -1e308", [](auto& c) { c.clips[1].start = -1e308; }, [](auto& c) { c.clips[1].start = -1e308; }, nullptr},
        {"clip duration 1e300", [](auto& c) { c.clips[2].duration = 1e300; }, [](auto& c) { c.clips[2].duration = 1e300; },
         nullptr},
        {"clip duration 4e18", [](auto& c) { c.clips[0].duration = 4e18; }, [](auto& c) { c.clips[0].duration = 4e18; }, nullptr},
    };
    // A repair must never refuse the file. The read must equal the expected contents in every
    // field, and the repairs list must hold this case's one text, or none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectFileContents stored = withTitle();
        c.stored(stored);
        ProjectFileContents expected = withTitle();
        c.repaired(expected);
        ProjectFileContents read;
        const ProjectFileReadResult result = CProjectFile::Read(BuildProjectBytes(stored), read);
        ASSERT_TRUE(result.Ok()) << "a value the program can put right never refuses the file: "
                                 << result.reason.toStdString();
        EXPECT_EQ(read, expected) << "the value is put right and nothing else changes";
        EXPECT_EQ(result.repairs, c.repair ? QStringList{QString::fromUtf8(c.repair)} : QStringList())
            << "each repair is told with its field and byte";
    }
}

TEST_F(ProjectFileTest, RefusesCountsThatTheBytesCannotHold)
{
    const QByteArray valid = BuildProjectBytes(MinimalContents());
    // Writes a little-endian 32-bit value over a copy of the valid bytes at the given offset.
    const auto patched = [&](qsizetype offset, qint32 value) {
        QByteArray bytes = valid;
        qToLittleEndian(value, bytes.data() + offset);
        return bytes;
    };
    // The four counts close the file at size - 16 (favourites), size - 12 (tree directories), size
    // - 8 (sources) and size - 4 (clips).
    const qsizetype size = valid.size();
    const struct
    {
        const char* what;
        QByteArray bytes;
        ProjectFileError error;
    } cases[] = {
        {"negative track count", patched(118, -1), ProjectFileError::Damaged},
        {"huge track count", patched(118, 0x7FFFFFFF), ProjectFileError::Damaged},
        {"two tracks, one there", patched(118, 2), ProjectFileError::Damaged},
        {"negative favourite count", patched(size - 16, -1), ProjectFileError::Damaged},
        {"huge tree directory count", patched(size - 12, 0x40000000), ProjectFileError::Damaged},
        {"one source, none there", patched(size - 8, 1), ProjectFileError::Damaged},
        {"huge clip count", patched(size - 4, 0x7FFFFFFF), ProjectFileError::DamagedClips},
        {"string of 4 GiB", valid.left(134) + QByteArray::fromHex("ffffffffffffff") + valid.mid(136),
         ProjectFileError::Damaged},
        {"bytes after the clips", valid + QByteArray("trailing"), ProjectFileError::None},
    };
    for (const auto& c : cases) {
        ProjectFileContents read;
        EXPECT_EQ(CProjectFile::Read(c.bytes, read).error, c.error) << c.what;
    }

    ProjectFileContents withLinks = RichContents();
    QByteArray bytes = BuildProjectBytes(withLinks);
    // The last clip's link count (one link follows it) claims a million links.
    qToLittleEndian<qint32>(1000000, bytes.data() + bytes.size() - 8);
    ProjectFileContents read;
    EXPECT_EQ(CProjectFile::Read(bytes, read).error, ProjectFileError::DamagedClips);
}

TEST_F(ProjectFileTest, AFileCutAnywhereIsRefused)
{
    const QByteArray bytes = BuildProjectBytes(RichContents());
    // Where the clip block starts: the whole file less the three clip records and the clip count.
    ProjectFileContents noClips = RichContents();
    noClips.clips.clear();
    // The clip count is the first 4 bytes of the clip block, so the block starts 4 bytes before
    // the end of the file written without clips.
    const qsizetype clipBlock = BuildProjectBytes(noClips).size() - 4;
    // Every proper prefix of the file is refused, including the empty one. A cut inside the clip
    // block must report DamagedClips, and a cut anywhere earlier Damaged.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        ProjectFileContents read;
        const ProjectFileReadResult result = CProjectFile::Read(QByteArrayView(bytes).first(length), read);
        const ProjectFileError expected = length >= clipBlock ? ProjectFileError::DamagedClips : ProjectFileError::Damaged;
        ASSERT_EQ(result.error, expected) << "cut at " << length;
    }
}

// ---- the save's check

// The check keeps nothing and builds no text, yet must judge every file as the reader does: the
// same verdict, the same byte, the same reason and the same repairs.
TEST_F(ProjectFileTest, TheSavesCheckJudgesEveryFileAsTheReaderDoes)
{
    ProjectFileContents rich = RichContents();
    // Three hundred characters take the 16-bit length form, and the non-ASCII characters here and
    // in the modified text make the text lengths differ from the byte lengths.
    rich.tracks[1].name = QString(300, QChar(0xE9)); // the 16-bit length form
    rich.sources[0].modified = QStringLiteral("geändert");
    const QByteArray valid = BuildProjectBytes(rich);
    const auto judge = [](const QByteArray& bytes, const std::string& what) {
        ProjectFileContents read;
        const ProjectFileReadResult byReader = CProjectFile::Read(bytes, read);
        // Check reads only the bytes. Every field of its result must equal the reader's, and an
        // ASSERT inside the lambda ends the lambda at the first difference.
        const ProjectFileReadResult byCheck = CProjectFile::Check(bytes);
        ASSERT_EQ(byCheck.error, byReader.error) << what;
        ASSERT_EQ(byCheck.position, byReader.position) << what;
        ASSERT_EQ(byCheck.reason, byReader.reason) << what;
        ASSERT_EQ(byCheck.repairs, byReader.repairs) << what;
    };
    judge(valid, "the valid file");
    const std::pair<const char*, std::function<void(QByteArray&, qsizetype)>> damages[] = {
        {"cut at", [](QByteArray& b, qsizetype at) { b.truncate(at); }},
        {"0xFF at", [](QByteArray& b, qsizetype at) { b[at] = char(0xFF); }},
        {"0xFE at", [](QByteArray& b, qsizetype at) { b[at] = char(0xFE); }},
        {"-1 at", [](QByteArray& b, qsizetype at) { qToLittleEndian(qint32(-1), b.data() + std::min(at, b.size() - 4)); }},
        {"0x7FFFFFFF at", [](QByteArray& b, qsizetype at) { qToLittleEndian(qint32(0x7FFFFFFF), b.data() + std::min(at, b.size() - 4)); }},
        {"a 16-bit text mark at", [](QByteArray& b, qsizetype at) { b.insert(at, QByteArray::fromHex("fffeff")); }},
    };
    for (const auto& [what, damage] : damages) {
        // Each damage is tried at every offset of the valid file, so every field and boundary gets
        // each kind of damage.
        for (qsizetype at = 0; at < valid.size(); ++at) {
            QByteArray bytes = valid;
            damage(bytes, at);
            judge(bytes, what + (" " + std::to_string(at)));
        }
    }
}

// ---- damaged files in bulk

TEST_F(ProjectFileTest, SurvivesThousandsOfDamagedFiles)
{
    const QByteArray valid = BuildProjectBytes(RichContents());
    // A fixed seed makes every round the same on each run, so a failing round can be repeated.
    std::mt19937 random(20240611u);
    // Returns a value in 0..n-1. An n of 0 or less is taken as 1, so the modulo is never by zero.
    const auto pick = [&](qsizetype n) { return qsizetype(random() % quint32(std::max<qsizetype>(n, 1))); };
    const qint32 interesting[] = {0, -1, 1, 2, 24, 0xFF, 0xFFFF, 0xFFFE, 0x7FFFFFFF, qint32(0x80000000), 3, 100};

    // The source is there, so that accepted files bind their clips.
    dir.WriteFile(QStringLiteral("a.wav"));
    CStrovanderDoc doc;
    CProjectIo io(doc);
    int accepted = 0;
    int withClips = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = valid;
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            switch (random() % 5) {
            case 0: // a flipped bit
                bytes[pick(bytes.size())] = char(bytes[pick(bytes.size())] ^ (1 << (random() % 8)));
                break;
            case 1: // a telling 32-bit value
                if (bytes.size() >= 4)
                    qToLittleEndian(interesting[random() % std::size(interesting)], bytes.data() + pick(bytes.size() - 3));
                break;
            case 2: // bytes taken out
                // Removes 1 to 16 bytes; a length that runs past the end removes up to the end.
                bytes.remove(pick(bytes.size()), 1 + pick(16));
                break;
            case 3: // bytes put in
                bytes.insert(pick(bytes.size()), QByteArray(1 + int(pick(8)), char(random())));
                break;
            default: // cut short
                bytes.truncate(pick(bytes.size()));
                break;
            }
        }
        ProjectFileContents read;
        const ProjectFileReadResult result = CProjectFile::Read(bytes, read);
        // Refused files are only counted out. The checks below apply to every file the reader
        // accepts.
        if (!result.Ok())
            continue;
        ++accepted;
        // What the reader accepts must bind without harm, and write a file that reads again.
        doc.SetProjectPath(dir.Path(QStringLiteral("fuzz.svl")));
        ASSERT_TRUE(io.LoadProject(read));
        withClips += doc.m_state.GetClipCount() > 0;
        // After binding, each clip must point back to its own track, the starts on a track must
        // never go down, and every link must be present from both ends.
        for (const auto& track : doc.m_state.GetTracks()) {
            const CFilm* previous = nullptr;
            for (const auto& clip : track->GetClips()) {
                ASSERT_EQ(clip->GetTrack(), track.get());
                if (previous) {
                    ASSERT_LE(previous->m_dStart, clip->m_dStart);
                }
                for (const CFilm* partner : clip->GetLinks())
                    ASSERT_TRUE(partner->IsLinkedWith(clip.get()));
                previous = clip.get();
            }
        }
        ProjectFileContents again;
        // The bound document's contents must write a file that the reader accepts again.
        ASSERT_TRUE(CProjectFile::Read(CProjectFile::Write(io.CollectContents()), again).Ok());
    }
    // The damage did not only hit the head.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(withClips, 50);
}

// ---- binding clips

class ClipBindingTest : public ProjectFileTest
{
protected:
    void SetUp() override
    {
        ProjectFileTest::SetUp();
        doc.m_state.DeleteAllTracks();
        // Track numbers 5, 7 and 5 stand at indexes 0, 1 and 2. Sources have save numbers 3 and 4.
        for (int number : {5, 7, 5}) { // two tracks with one number: the first one counts
            auto track = std::make_unique<CTrack>(CTrack::kAudio, 48);
            track->m_nNumber = number;
            doc.m_state.AppendTrack(std::move(track));
        }
        for (int number : {3, 4}) {
            doc.m_sources.push_back(std::make_unique<CSrc>(QStringLiteral("/m/%1.wav").arg(number), QString()));
            doc.m_sources.back()->m_nSaveNumber = number;
        }
    }
    const CTrack& TrackAt(int index) const { return *doc.m_state.GetTrack(index); }

    CStrovanderDoc doc;
    CProjectIo io{doc};
};

TEST_F(ClipBindingTest, ClipsFindTheirTrackAndSourceByNumberOrAreLeftOut)
{
    const std::vector<ProjectFileClip> clips = {
        Clip(1, 3, 5, 0.0, 100.0, {2, 4, 9}), // 4 is dropped below, 9 is nobody
        Clip(2, 4, 7, 0.0, 100.0, {1}),
        Clip(3, 8, 5, 500.0, 100.0, {1}),     // no source 8
        Clip(4, 3, 6, 500.0, 100.0, {1}),     // no track 6
    };
    // Clip 1 goes to track index 0 with source 3, and clip 2 to index 1 with source 4. Clips 3 and
    // 4 have no source or no track and are left out, so the links clip 1 names to 4 and to 9 bind
    // nothing, and index 2 stays empty. No message is shown for any of this.
    ASSERT_TRUE(io.LoadClips(clips));
    ASSERT_EQ(TrackAt(0).GetClipCount(), 1);
    ASSERT_EQ(TrackAt(1).GetClipCount(), 1);
    EXPECT_EQ(TrackAt(2).GetClipCount(), 0);
    const CFilm* first = TrackAt(0).GetClip(0);
    const CFilm* second = TrackAt(1).GetClip(0);
    EXPECT_EQ(first->m_pSrc, doc.m_sources[0].get());
    EXPECT_EQ(second->m_pSrc, doc.m_sources[1].get());
    EXPECT_EQ(first->GetLinks(), (std::vector<CFilm*>{const_cast<CFilm*>(second)}));
    EXPECT_EQ(second->GetLinks(), (std::vector<CFilm*>{const_cast<CFilm*>(first)}));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ClipBindingTest, ClipsOfEqualStartKeepTheirFileOrderAndOverlapsAreLeftOut)
{
    std::vector<ProjectFileClip> clips;
    // Out of order in the file; three clips of no length share 300, one clip overlaps another.
    const struct { double start, duration; } spans[] = {{1000, 100}, {300, 0}, {0, 300}, {300, 0}, {300, 0},
                                                        {300, 200}, {1050, 100}};
    for (int i = 0; i < int(std::size(spans)); ++i)
        clips.push_back(Clip(i + 1, 3, 5, spans[i].start, spans[i].duration));
    ASSERT_TRUE(io.LoadClips(clips));
    std::vector<int> order;
    for (const auto& clip : TrackAt(0).GetClips())
        order.push_back(clip->m_nSaveNumber);
    // 2, 4, 5 in file order at 300 before 6 (300..500); 7 overlaps 1 and stays out.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 4, 5, 6, 1}));
}

TEST_F(ClipBindingTest, LinksAreBoundTwoWayInTheFilesOrderEvenForAClipWithThousands)
{
    constexpr int kPartners = 5000;
    std::vector<ProjectFileClip> clips;
    std::vector<qint32> hubLinks;
    for (int i = 0; i < kPartners; ++i)
        hubLinks.push_back(kPartners + 1 - i); // the hub lists its partners last to first
    hubLinks.push_back(1);                     // itself
    hubLinks.push_back(kPartners + 1);         // twice
    clips.push_back(Clip(1, 3, 5, 0.0, 1.0, hubLinks));
    for (int i = 2; i <= kPartners + 1; ++i)
        // Every other partner names the hub itself; the rest rely on the hub's record.
        clips.push_back(Clip(i, 4, 7, double(i) * 2.0, 1.0, i % 2 ? std::vector<qint32>{1} : std::vector<qint32>{}));
    ASSERT_TRUE(io.LoadClips(clips));

    const CFilm* hub = TrackAt(0).GetClip(0);
    ASSERT_EQ(hub->GetLinks().size(), std::size_t(kPartners));
    for (int i = 0; i < kPartners; ++i)
        ASSERT_EQ(hub->GetLinks()[std::size_t(i)]->m_nSaveNumber, kPartners + 1 - i);
    for (const auto& partner : TrackAt(1).GetClips())
        ASSERT_EQ(partner->GetLinks(), (std::vector<CFilm*>{const_cast<CFilm*>(hub)}));
}

// Made the plain way the binding is defined: every clip of a known track and source, in the order
// of the tracks and by start (equal starts last to first in the file), enters through
// InsertClipSorted; each placed clip is linked with the first placed clip of each number it names
// and with every placed clip that names it. Lookups are searches, tables none.
struct PlainBinding
{
    // One clip as the reference sees it: its number, source, name, start and the numbers of its
    // partners. The defaulted == compares all of them.
    struct Placed
    {
        qint32 number = 0;
        const CSrc* source = nullptr;
        QString name;
        double start = 0.0;
        std::set<qint32> partners;
        bool operator==(const Placed&) const = default;
    };
    // unplaced counts only clips that InsertClipSorted refused. Clips whose track or source is
    // unknown are left out without being counted.
    std::vector<std::vector<Placed>> tracks; // in track order, clips in track order
    int unplaced = 0;
};

// This is the reference binding that LoadClips must match. Track and source lookups take the first
// match, so a repeated track or source number binds only to the first one.
PlainBinding BindPlainly(const CStrovanderDoc& doc, const std::vector<ProjectFileClip>& clips)
{
    const auto& docTracks = doc.m_state.GetTracks();
    const auto trackOf = [&](qint32 number) -> int {
        for (std::size_t t = 0; t < docTracks.size(); ++t) {
            if (docTracks[t]->m_nNumber == number)
                return int(t);
        }
        return -1;
    };
    const auto sourceOf = [&](qint32 number) -> const CSrc* {
        for (const auto& source : doc.m_sources) {
            if (source->m_nSaveNumber == number)
                return source.get();
        }
        return nullptr;
    };
    std::vector<std::pair<std::pair<int, double>, const ProjectFileClip*>> entering; // by track and start
    // Walking the records backwards and then stable-sorting by (track index, start) makes clips of
    // equal start enter last to first in file order.
    for (auto in = clips.rbegin(); in != clips.rend(); ++in) {
        const int t = trackOf(in->trackNumber);
        if (t >= 0 && sourceOf(in->sourceNumber))
            entering.push_back({{t, in->start}, &*in});
    }
    std::stable_sort(entering.begin(), entering.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Settings-only tracks to enter into, so that InsertClipSorted judges the overlaps.
    std::vector<std::unique_ptr<CTrack>> lanes;
    // There is one plain lane per document track, so a track whose number repeats an earlier one
    // gets a lane that stays empty.
    for (std::size_t t = 0; t < docTracks.size(); ++t)
        lanes.push_back(std::make_unique<CTrack>(CTrack::kAudio, 48));
    PlainBinding plain;
    std::map<const CFilm*, const ProjectFileClip*> records;
    for (const auto& [key, in] : entering) {
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = in->start;
        clip->m_dDuration = in->duration;
        clip->m_nSaveNumber = in->number;
        if (CFilm* placed = lanes[std::size_t(key.first)]->InsertClipSorted(std::move(clip)))
            records.emplace(placed, in);
        else
            ++plain.unplaced;
    }
    // Scans the lanes in track order and each lane's clips in order, so a number given to several
    // placed clips resolves to the first of them in that order.
    const auto firstNumbered = [&](qint32 number) -> const CFilm* {
        for (const auto& lane : lanes) {
            for (const auto& clip : lane->GetClips()) {
                if (clip->m_nSaveNumber == number)
                    return clip.get();
            }
        }
        return nullptr;
    };
    std::map<const CFilm*, std::set<qint32>> partners;
    for (const auto& [clip, in] : records) {
        for (qint32 number : in->links) {
            const CFilm* partner = firstNumbered(number);
            // Skipping the clip itself drops self-links. The sets drop repeats, and inserting on
            // both sides makes every link two-way, whether one record or both name it.
            if (partner && partner != clip) {
                partners[clip].insert(partner->m_nSaveNumber);
                partners[partner].insert(clip->m_nSaveNumber);
            }
        }
    }
    for (const auto& lane : lanes) {
        auto& track = plain.tracks.emplace_back();
        for (const auto& clip : lane->GetClips()) {
            const ProjectFileClip& in = *records.at(clip.get());
            // operator[] gives an empty partner set to a clip that has no links.
            track.push_back({in.number, sourceOf(in.sourceNumber), in.name, in.start, partners[clip.get()]});
        }
    }
    return plain;
}

// Puts the loaded document into the same shape as the reference, with unplaced taken from the
// loader. It also checks every clip's back pointer to its track.
PlainBinding BindingOf(const CStrovanderDoc& doc, int unplaced)
{
    PlainBinding bound;
    bound.unplaced = unplaced;
    for (const auto& track : doc.m_state.GetTracks()) {
        auto& clips = bound.tracks.emplace_back();
        for (const auto& clip : track->GetClips()) {
            std::set<qint32> partners;
            for (const CFilm* partner : clip->GetLinks())
                partners.insert(partner->m_nSaveNumber);
            EXPECT_EQ(clip->GetTrack(), track.get());
            clips.push_back({clip->m_nSaveNumber, clip->m_pSrc, clip->m_strName, clip->m_dStart, partners});
        }
    }
    return bound;
}

TEST_F(ClipBindingTest, AnyFileBindsItsClipsAsEnteringThemOneByOneWould)
{
    // Track and source numbers close together and far apart, given twice, and missing; clips in
    // file order and shuffled, numbered densely and sparsely, with equal starts, overlaps, links
    // to themselves, to nobody and to clips left out. The lists that place and bind the clips take
    // their room as an open gives it (a spent block, too small for some of them or for none) or
    // from the heap.
    std::mt19937 random(20240917u);
    for (int round = 0; round < 72; ++round) {
        const qsizetype roomBytes[] = {-1, 200, 1 << 20};
        // The room changes every 6 rounds. Round % 6 fixes both round % 2 (sorted or not) and
        // round % 3 (sparse or dense), so each block of six rounds covers every mix with one room.
        const qsizetype room = roomBytes[(round / 6) % 3]; // every kind of file with every room
        SCOPED_TRACE("round " + std::to_string(round) + ", room of " + std::to_string(room) + " bytes");
        const bool sparse = round % 3 == 1;
        // Sparse numbers are far apart and negative: i = 0 gives -400000000 and i = 1 gives
        // -398999997. Dense numbers run 1, 2, 3 and so on.
        const auto numberOf = [&](int i) { return sparse ? qint32(i) * 1000003 - 400000000 : qint32(i) + 1; };
        doc.m_state.DeleteAllTracks();
        doc.m_sources.clear();
        const int trackCount = 1 + int(random() % 5);
        for (int t = 0; t < trackCount; ++t) {
            auto track = std::make_unique<CTrack>(CTrack::kAudio, 48);
            // One time in four, a track after the first repeats the previous track's number.
            track->m_nNumber = random() % 4 == 0 && t > 0 ? numberOf(t - 1) : numberOf(t);
            doc.m_state.AppendTrack(std::move(track));
        }
        const int sourceCount = 1 + int(random() % 4);
        for (int s = 0; s < sourceCount; ++s) {
            doc.m_sources.push_back(std::make_unique<CSrc>(QStringLiteral("/m/%1.wav").arg(s), QString()));
            doc.m_sources.back()->m_nSaveNumber = random() % 4 == 0 && s > 0 ? numberOf(s - 1) : numberOf(s);
        }
        std::vector<ProjectFileClip> clips;
        const int clipCount = int(random() % 200);
        for (int c = 0; c < clipCount; ++c) {
            // One clip in ten takes a random number, which may repeat another clip's. Starts fall
            // on a 50 grid up to 1950 and durations are 0..150, so equal starts, zero-length clips
            // and overlaps all occur.
            const qint32 number = random() % 10 == 0 ? numberOf(int(random() % (clipCount + 1))) : numberOf(c);
            const double start = double(random() % 40) * 50.0;
            const double duration = double(random() % 4) * 50.0;
            std::vector<qint32> links;
            for (int l = int(random() % 4); l > 0; --l)
                links.push_back(numberOf(int(random() % (clipCount + 2))));
            clips.push_back(Clip(number, numberOf(int(random() % (sourceCount + 1))),
                                 numberOf(int(random() % (trackCount + 1))), start, duration, links));
        }
        if (round % 2 == 0) {
            // As a file lists them: track by track in time order.
            std::stable_sort(clips.begin(), clips.end(), [](const auto& a, const auto& b) {
                return std::make_pair(a.trackNumber, a.start) < std::make_pair(b.trackNumber, b.start);
            });
        }
        const PlainBinding expected = BindPlainly(doc, clips);
        if (room < 0) {
            ASSERT_TRUE(io.LoadClips(clips));
        } else {
            // The block is filled with 0xA5, so reading room the loader never wrote would show up
            // as wrong results.
            CReusedBlock block(QByteArray(room, char(0xA5)));
            ASSERT_TRUE(io.LoadClips(clips, nullptr, &block));
        }
        const PlainBinding bound = BindingOf(doc, io.UnplacedClipCount());
        ASSERT_EQ(bound.tracks.size(), expected.tracks.size());
        for (std::size_t t = 0; t < expected.tracks.size(); ++t) {
            ASSERT_EQ(bound.tracks[t].size(), expected.tracks[t].size()) << "track " << t;
            for (std::size_t i = 0; i < expected.tracks[t].size(); ++i)
                ASSERT_TRUE(bound.tracks[t][i] == expected.tracks[t][i]) << "track " << t << ", clip " << i;
        }
        EXPECT_EQ(bound.unplaced, expected.unplaced);
        // The recorded messages are cleared so that one round's messages do not carry into the
        // next.
        ui.Clear();
    }
}
