// Which frame the tracks view asks for next, and what it does with a decoded one, on small
// projects, without a thread: each request found is answered by storing a frame at once.
#include "playback/ThumbnailScheduler.h"

#include "model/project/TimeBase.h"
#include "playback/FrameImageCache.h"
#include "tests/thumbnails/ThumbnailTestSupport.h"

#include <gtest/gtest.h>

#include "model/project/ThumbnailSteps.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using namespace ThumbnailTest;

namespace {

using Wanted = std::pair<QString, double>; // source path and time

// The requests as a plain walk over every clip of every track finds them, frame by frame: the order
// that the scheduler must keep however it finds its way to the clips.
class CReferenceScan
{
public:
    CReferenceScan(const CFrameImageCache& cache, const CProjectState& state) : m_cache(cache), m_state(state) {}

    bool Next(Wanted& wanted) const { return m_cache.GetInterval() != 0.0 && (Pass(true, wanted) || Pass(false, wanted)); }

private:
    bool Pass(bool visible, Wanted& wanted) const
    {
        const double start = m_state.GetVisibleStart();
        const double stop = m_state.GetVisibleStop();
        const double step = m_cache.GetInterval();
        const bool full = m_cache.IsNearlyFull();
        const auto takesPart = [&](const CFilm& clip) {
            const CSrc* source = clip.m_pSrc;
            return source && !source->IsLive() && CFrameImageCache::AcceptsKind(source->m_nKind)
                && m_cache.FindSource(source) >= 0 && (clip.m_dStart < stop && clip.GetEnd() > start) == visible;
        };
        // Near the budget, only frames whose thumbnail, over [from, to] of the time line, comes
        // within a pixel of the screen.
        const double pixel = step / kThumbnailIntervalPixels;
        const auto shows = [&](double from, double to) { return !full || (from <= stop + pixel && to >= start - pixel); };
        const auto isWanted = [&](const CFilm& clip, double t, double from, double to) {
            if (m_cache.HasFrame(clip.m_pSrc, t) || m_cache.HasFailed(clip.m_pSrc, t))
                return false;
            return shows(from, to);
        };
        const auto found = [&](const CFilm& clip, double t) {
            wanted = {clip.m_pSrc->m_strPath, t};
            return true;
        };
        // A thumbnail is as wide as its lane makes it; the first starts at the clip's start, cut at
        // its end, the last ends at the clip's end; a still picture's fill the clip, a moving title's
        // its lead time further.
        const auto width = [&](const CTrack& track) {
            return step * ThumbnailWidthInLane(track.GetHeight()) / kThumbnailIntervalPixels;
        };
        for (const auto& track : m_state.GetTracks()) {
            const double lead = track->GetLeadTimeOrZero();
            for (const auto& clip : track->GetClips()) {
                if (track->IsAudio() || !takesPart(*clip))
                    continue;
                const double from = clip->m_dStart;
                const double end = clip->GetEnd();
                if (clip->m_pSrc->IsMovie()
                        ? isWanted(*clip, clip->m_dInPoint, from, from + std::min(width(*track), clip->m_dDuration))
                        : !m_cache.HasAnyFrame(clip->m_pSrc) && !m_cache.HasFailed(clip->m_pSrc, 0.0)
                              && (visible || shows(std::min(from, from - lead), std::max(end, end - lead))))
                    return found(*clip, clip->m_pSrc->IsMovie() ? clip->m_dInPoint : 0.0);
            }
        }
        for (const auto& track : m_state.GetTracks()) {
            for (const auto& clip : track->GetClips()) {
                const double t = clip->m_dInPoint + clip->m_dDuration - width(*track);
                if (track->IsVideoGroup() && takesPart(*clip) && clip->m_pSrc->IsMovie() && t >= 0.0
                    && isWanted(*clip, t, clip->GetEnd() - width(*track), clip->GetEnd()))
                    return found(*clip, t);
            }
        }
        for (const auto& track : m_state.GetTracks()) {
            for (const auto& clip : track->GetClips()) {
                if (!track->IsVideoGroup() || !takesPart(*clip) || !clip->m_pSrc->IsMovie())
                    continue;
                for (int k = 1; k <= CountInnerThumbnails(step, *clip); ++k) {
                    // As if a thumbnail started at each position: the drawing shows the nearest frame.
                    const double at = clip->m_dStart + k * step;
                    if (isWanted(*clip, clip->m_dInPoint + k * step, at, at + width(*track)))
                        return found(*clip, clip->m_dInPoint + k * step);
                }
            }
        }
        return false;
    }

    const CFrameImageCache& m_cache;
    const CProjectState& m_state;
};

class ThumbnailSchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultVideoStandard();
        state.SetVisibleRange(0.0, 2000.0);
        cache.UpdateInterval(TimeLineWindow{321, 0.0, 2000.0}); // a thumbnail every 200 ms
        video = state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 48));
        title = state.AppendTrack(std::make_unique<CTrack>(CTrack::kMovingTitle, 48));
        audio = state.AppendTrack(std::make_unique<CTrack>(CTrack::kAudio, 24));
    }

    CSrc* Source(const char* path, quint32 kind, bool listed = true)
    {
        sources.push_back(MakeSource(QString::fromLatin1(path), kind));
        if (listed)
            cache.AddSource(sources.back().get());
        return sources.back().get();
    }

    // Asks until nothing is wanted, storing every frame asked for; stops after a limit so that a
    // scheduler that never runs out fails instead of hanging.
    std::vector<Wanted> Drain(int limit = 2000)
    {
        std::vector<Wanted> asked;
        FrameRequest request;
        while (static_cast<int>(asked.size()) < limit && scheduler.FindNextThumbnailRequest(request)) {
            asked.emplace_back(request.path, request.time);
            EXPECT_TRUE(scheduler.OnThumbnailReady(Decoded(request)));
            request = FrameRequest();
        }
        return asked;
    }

    // Six lanes of every kind with random clips of a pool of sources of every kind (some the cache
    // does not know), a random view and interval, a cache that fills up (or does not).
    void MakeRandomProject(std::mt19937& random)
    {
        const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
        const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
        state.DeleteAllTracks();
        cache.DeleteAll();
        sources.clear();
        std::vector<CSrc*> pool;
        for (int i = 0; i < 6; ++i)
            pool.push_back(Source(QStringLiteral("/m%1.avi").arg(i).toLatin1().constData(), kMovieVideo));
        pool.push_back(Source("/still1.png", kStill));
        pool.push_back(Source("/still2.png", kStill));
        pool.push_back(Source("/live.avi", kMovieVideo | CSrc::kLive));
        pool.push_back(Source("/unlisted.avi", kMovieVideo, false));
        pool.push_back(Source("/sound.wav", CSrc::kMovie | CSrc::kAudio));
        const struct
        {
            quint32 kind;
            int height;
        } lanes[] = {{CTrack::kVideo, 24}, {CTrack::kVideo, 48}, {CTrack::kBVideo, 96}, {CTrack::kMovingTitle, 48},
                     {CTrack::kSlideTitle, 96}, {CTrack::kAudio, 24}};
        for (const auto& lane : lanes) {
            CTrack* track = state.AppendTrack(std::make_unique<CTrack>(lane.kind, lane.height));
            double at = uniform(0.0, 5000.0);
            for (int i = int(uniform(0.0, 14.0)); i > 0; --i) {
                const double duration = chance(0.1) ? 0.0 : uniform(10.0, 4000.0);
                AddClip(*track, pool[size_t(uniform(0.0, double(pool.size())))], at, duration, uniform(0.0, 3000.0));
                at += duration + (chance(0.3) ? 0.0 : uniform(0.0, 3000.0));
            }
        }
        const double start = uniform(0.0, 30000.0);
        const double length = uniform(500.0, 20000.0);
        state.SetVisibleRange(start, start + length);
        cache.UpdateInterval(TimeLineWindow{int(uniform(200.0, 1600.0)), start, start + length});
        cache.SetFrameBudget(chance(0.5) ? int(uniform(20.0, 120.0)) : 2000);
    }

    // Asks for the next frame and checks it against the plain walk's; true when both want the
    // same frame, false when neither wants one (or they differ: the failure is recorded).
    bool NextAsTheWalk(const CReferenceScan& reference, FrameRequest& request)
    {
        Wanted expected;
        const bool wanted = reference.Next(expected);
        request = FrameRequest();
        const bool found = scheduler.FindNextThumbnailRequest(request);
        EXPECT_EQ(found, wanted);
        if (!found || !wanted)
            return false;
        EXPECT_EQ(Wanted(request.path, request.time), expected);
        return Wanted(request.path, request.time) == expected;
    }

    // Hands the requested frame back, decoded, or one time in ten as a failure.
    void StoreOrFail(const FrameRequest& request, std::mt19937& random)
    {
        if (std::bernoulli_distribution(0.1)(random)) {
            FrameResult failed;
            failed.sourceId = request.sourceId;
            failed.time = request.time;
            failed.error = E_FAIL;
            failed.errorStep = QStringLiteral("FrameImage : Copy to YCrCbImage failed");
            scheduler.OnThumbnailReady(failed);
        } else {
            scheduler.OnThumbnailReady(Decoded(request));
        }
    }

    CProjectState state;
    CFrameImageCache cache;
    std::vector<const CFilm*> repainted;
    CThumbnailScheduler scheduler{cache, &state, [this](const CFilm& clip) { repainted.push_back(&clip); }};
    std::vector<std::unique_ptr<CSrc>> sources;
    CTrack* video = nullptr;
    CTrack* title = nullptr;
    CTrack* audio = nullptr;
};

TEST_F(ThumbnailSchedulerTest, VisibleClipFramesComeFirstInPointThenLastThenInner)
{
    CSrc* seen = Source("/seen.avi", kMovieVideo);
    CSrc* hidden = Source("/hidden.avi", kMovieVideo);
    AddClip(*video, hidden, 5000.0, 1000.0, 100.0); // beyond the visible stop of 2000
    AddClip(*video, seen, 500.0, 1000.0, 100.0);
    // The last thumbnail of a clip in this 48-pixel lane is 64 pixels (two steps) wide.
    const std::vector<Wanted> expected = {
        {"/seen.avi", 100.0},  {"/seen.avi", 700.0}, // in-point, then in + duration - thumbnail width
        {"/seen.avi", 300.0},  {"/seen.avi", 500.0}, {"/seen.avi", 900.0}, // 700 is cached already
        {"/hidden.avi", 100.0}, {"/hidden.avi", 700.0},
        {"/hidden.avi", 300.0}, {"/hidden.avi", 500.0}, {"/hidden.avi", 900.0},
    };
    EXPECT_EQ(Drain(), expected);
}

// The last thumbnail ends at the clip's end and is as wide as its lane makes it (4/3 of the lane's
// height): the frame at its left edge is the one asked for, else it would stay empty for good.
TEST_F(ThumbnailSchedulerTest, TheLastFrameIsTheOneTheLastThumbnailOfItsLaneShows)
{
    const struct
    {
        int laneHeight;
        double lastFrame; // in-point 100 + duration 1000 - thumbnail width (200 ms per 32 pixels)
    } cases[] = {{24, 900.0}, {48, 700.0}, {96, 300.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.laneHeight << "-pixel lane");
        state.DeleteAllTracks();
        CTrack* lane = state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, c.laneHeight));
        cache.DeleteAll();
        AddClip(*lane, Source("/m.avi", kMovieVideo), 500.0, 1000.0, 100.0);
        const std::vector<Wanted> asked = Drain();
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked[1], Wanted("/m.avi", c.lastFrame)) << "the second request is the clip's last frame";
    }
}

TEST_F(ThumbnailSchedulerTest, RequestsCarryTheSourcesFactsAndItsCacheIdentity)
{
    CSrc* movie = Source("/m.avi", kMovieVideo);
    movie->m_nWidth = 720;
    movie->m_nHeight = 576;
    AddClip(*video, movie, 0.0, 100.0, 40.0);
    FrameRequest request;
    ASSERT_TRUE(scheduler.FindNextThumbnailRequest(request));
    EXPECT_EQ(request.sourceId, cache.GetSourceId(movie));
    EXPECT_EQ(request.path, QStringLiteral("/m.avi"));
    EXPECT_EQ(request.kind, kMovieVideo);
    EXPECT_EQ(request.width, 720);
    EXPECT_EQ(request.height, 576);
    EXPECT_EQ(request.time, 40.0);
}

// Stills once; live sources, sources without a list, kinds the cache cannot keep and audio tracks
// never; the title track takes part in the in-point scan only.
TEST_F(ThumbnailSchedulerTest, OnlyClipsWhoseFramesCanBeKeptAreAskedFor)
{
    CSrc* still = Source("/p.png", kStill);
    CSrc* live = Source("/live", kMovieVideo | CSrc::kLive);
    CSrc* unlisted = Source("/unlisted.avi", kMovieVideo, false);
    CSrc* sound = Source("/s.wav", CSrc::kMovie | CSrc::kAudio);
    CSrc* onTitle = Source("/t.avi", kMovieVideo);
    AddClip(*video, still, 0.0, 400.0);
    AddClip(*video, still, 400.0, 400.0);
    AddClip(*video, live, 800.0, 400.0);
    AddClip(*video, unlisted, 1200.0, 400.0);
    AddClip(*video, nullptr, 1600.0, 100.0);
    AddClip(*audio, sound, 0.0, 1000.0);
    AddClip(*audio, Source("/onaudio.avi", kMovieVideo), 0.0, 1000.0);
    AddClip(*title, onTitle, 0.0, 1000.0);
    const std::vector<Wanted> expected = {{"/p.png", 0.0}, {"/t.avi", 0.0}};
    EXPECT_EQ(Drain(), expected);
}

TEST_F(ThumbnailSchedulerTest, NothingIsWantedWhileThumbnailsAreOff)
{
    AddClip(*video, Source("/m.avi", kMovieVideo), 0.0, 1000.0);
    cache.UpdateInterval(TimeLineWindow{1, 0.0, 2000.0});
    FrameRequest request;
    EXPECT_FALSE(scheduler.FindNextThumbnailRequest(request));
    scheduler.SetProjectState(nullptr);
    cache.UpdateInterval(TimeLineWindow{321, 0.0, 2000.0});
    EXPECT_FALSE(scheduler.FindNextThumbnailRequest(request));
}

TEST_F(ThumbnailSchedulerTest, AFrameRepaintsEveryClipOfItsSourceOffAudioTracks)
{
    CSrc* movie = Source("/m.avi", kMovieVideo);
    CSrc* other = Source("/o.avi", kMovieVideo);
    const CFilm* a = AddClip(*video, movie, 0.0, 500.0);
    const CFilm* b = AddClip(*video, movie, 3000.0, 500.0); // not visible: repainted all the same
    const CFilm* c = AddClip(*title, movie, 0.0, 500.0);
    AddClip(*video, other, 1000.0, 500.0);
    AddClip(*audio, movie, 0.0, 500.0);
    FrameRequest request;
    request.sourceId = cache.GetSourceId(movie);
    request.time = 0.0;
    EXPECT_TRUE(scheduler.OnThumbnailReady(Decoded(request)));
    EXPECT_EQ(repainted, (std::vector<const CFilm*>{a, b, c}));

    // A frame that is not stored repaints nothing: its source left the collection meanwhile.
    repainted.clear();
    cache.RemoveSource(movie);
    EXPECT_FALSE(scheduler.OnThumbnailReady(Decoded(request)));
    EXPECT_TRUE(repainted.empty());
}

// A failed frame is not asked for again; the first error of the source is shown, once.
TEST_F(ThumbnailSchedulerTest, FailedFramesAreSetAsideAndTheErrorShownOnce)
{
    CRecordingUiServices ui;
    CSrc* movie = Source("/m.avi", kMovieVideo);
    AddClip(*video, movie, 0.0, 1000.0);
    std::vector<Wanted> asked;
    FrameRequest request;
    while (asked.size() < 100 && scheduler.FindNextThumbnailRequest(request)) {
        asked.emplace_back(request.path, request.time);
        FrameResult failed;
        failed.sourceId = request.sourceId;
        failed.time = request.time;
        failed.error = E_FAIL;
        failed.errorStep = QStringLiteral("FrameImage : Copy to YCrCbImage failed");
        EXPECT_FALSE(scheduler.OnThumbnailReady(failed));
    }
    const std::vector<Wanted> expected = {
        {"/m.avi", 0.0}, {"/m.avi", 600.0}, {"/m.avi", 200.0}, {"/m.avi", 400.0}, {"/m.avi", 800.0}};
    EXPECT_EQ(asked, expected);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Error -- FrameImage : Copy to YCrCbImage failed"));
    EXPECT_TRUE(repainted.empty());
}

// More frames than the budget holds would push one another out without end, the visible ones
// with them; near the budget only frames in the visible range are asked for, and they stay.
TEST_F(ThumbnailSchedulerTest, NearlyFullCacheAsksOnlyForFramesOnTheScreen)
{
    cache.SetFrameBudget(40); // room for 24 before frames off the screen stop
    quint32 tick = 0;
    cache.SetTickSource([&] { return tick++; });
    CSrc* movie = Source("/long.avi", kMovieVideo);
    AddClip(*video, movie, 0.0, 10000.0); // 51 thumbnail positions, 11 on the screen at a time
    AddClip(*video, Source("/far.avi", kMovieVideo), 20000.0, 10000.0);
    for (const double start : {0.0, 8000.0, 4000.0, 0.0, 6000.0}) {
        state.SetVisibleRange(start, start + 2000.0);
        const std::vector<Wanted> asked = Drain();
        EXPECT_LT(asked.size(), 100u) << "the requests never ran out, at " << start;
        EXPECT_LE(cache.GetFrameCount(), 40);
        for (double t = start; t <= std::min(start + 2000.0, 9800.0); t += 200.0) // 9800: the clip's last
            EXPECT_TRUE(cache.HasFrame(movie, t)) << t << " with the screen at " << start;
    }
}

// A short clip just past the view's right edge on a 96-pixel lane: its last thumbnail, 128 pixels
// (four intervals) wide, ends at the clip's end, so its frame lies inside the visible range and is
// still wanted with the cache nearly full.
TEST_F(ThumbnailSchedulerTest, NearlyFullCacheStillAsksForALastFrameThatLiesOnTheScreen)
{
    state.DeleteAllTracks();
    CTrack* tall = state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 96));
    cache.SetFrameBudget(40);
    const auto store = [&](const CSrc* source, double time) {
        FrameRequest stored;
        stored.sourceId = cache.GetSourceId(source);
        stored.time = time;
        return cache.AddFrame(Decoded(stored));
    };
    CSrc* filler = Source("/filler.avi", kMovieVideo); // on no track
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(store(filler, 100000.0 + 100.0 * i));
    ASSERT_TRUE(cache.IsNearlyFull());
    CSrc* movie = Source("/past.avi", kMovieVideo);
    AddClip(*tall, movie, 2300.0, 500.0, 1000.0); // starts 300 ms past the visible stop of 2000
    ASSERT_TRUE(store(movie, 1000.0));             // its in-point frame
    // in-point 1000 + duration 500 - 800 (four intervals of 200 ms): shown at 2300 - 300 = 2000
    const std::vector<Wanted> expected = {{"/past.avi", 700.0}};
    EXPECT_EQ(Drain(), expected);
}

// Random projects on every kind of track, with sources of every kind (some the cache does not
// know), random views and caches that fill up, store, fail and evict: request after request, the
// scheduler asks for exactly what a walk over every clip finds first.
TEST_F(ThumbnailSchedulerTest, RequestsComeInTheOrderOfAWalkOverEveryClip)
{
    std::mt19937 random(1717);
    quint32 tick = 0;
    cache.SetTickSource([&] { return tick++; });
    CRecordingUiServices ui; // the failures' boxes
    int requests = 0;
    for (int project = 0; project < 60; ++project) {
        SCOPED_TRACE(testing::Message() << "project " << project);
        MakeRandomProject(random);

        const CReferenceScan reference(cache, state);
        for (int step = 0; step < 400; ++step) {
            FrameRequest request;
            const bool wanted = NextAsTheWalk(reference, request);
            ASSERT_FALSE(HasFailure()) << "request " << step;
            if (!wanted)
                break;
            ++requests;
            StoreOrFail(request, random);
        }
    }
    EXPECT_GT(requests, 2000) << "the projects must ask for many frames";
}

// The same walk through sessions that change what is wanted between two requests: the view
// scrolled or zoomed, the cache's budget changed, a source's list dropped and made again, clips
// added and deleted, a lane's height changed, tracks added and deleted. Each change is one the
// scheduler must notice, so the order stays exactly the walk's.
TEST_F(ThumbnailSchedulerTest, RequestsKeepTheWalksOrderThroughChangesBetweenThem)
{
    std::mt19937 random(4242);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    quint32 tick = 0;
    cache.SetTickSource([&] { return tick++; });
    CRecordingUiServices ui;
    int requests = 0;
    int changes = 0;
    for (int project = 0; project < 30; ++project) {
        SCOPED_TRACE(testing::Message() << "project " << project);
        MakeRandomProject(random);
        const CReferenceScan reference(cache, state);
        std::string last = "none";
        for (int step = 0; step < 500; ++step) {
            Wanted expected;
            const bool wanted = reference.Next(expected);
            FrameRequest request;
            ASSERT_EQ(scheduler.FindNextThumbnailRequest(request), wanted) << "request " << step << " after " << last;
            if (wanted) {
                ASSERT_EQ(Wanted(request.path, request.time), expected) << "request " << step << " after " << last;
                ++requests;
                StoreOrFail(request, random);
            }
            if (!chance(wanted ? 0.15 : 0.6))
                continue;
            ++changes;
            const auto& tracks = state.GetTracks();
            CTrack* track = tracks.empty() ? nullptr : tracks[size_t(uniform(0.0, double(tracks.size())))].get();
            switch (int(uniform(0.0, 8.0))) {
            case 0: {
                last = "a scroll";
                const double length = state.GetVisibleStop() - state.GetVisibleStart();
                const double start = uniform(0.0, 30000.0);
                state.SetVisibleRange(start, start + length);
                break;
            }
            case 1:
                last = "a zoom";
                cache.UpdateInterval(TimeLineWindow{int(uniform(200.0, 1600.0)), state.GetVisibleStart(),
                                                    state.GetVisibleStop()});
                break;
            case 2:
                last = "a new budget";
                cache.SetFrameBudget(int(uniform(20.0, 200.0)));
                break;
            case 3: {
                last = "a source's list dropped and made again";
                CSrc* source = sources[size_t(uniform(0.0, double(sources.size())))].get();
                cache.RemoveSource(source);
                if (chance(0.7))
                    cache.AddSource(source);
                break;
            }
            case 4:
                if (track) {
                    last = "a clip added";
                    const double end = track->GetClipCount() ? track->GetClips().back()->GetEnd() : 0.0;
                    AddClip(*track, sources[size_t(uniform(0.0, double(sources.size())))].get(), end + uniform(0.0, 2000.0),
                            uniform(10.0, 4000.0), uniform(0.0, 3000.0));
                }
                break;
            case 5:
                if (track && track->GetClipCount()) {
                    last = "a clip deleted";
                    track->DeleteClip(track->GetClip(int(uniform(0.0, double(track->GetClipCount())))));
                }
                break;
            case 6:
                if (track) {
                    last = "a lane's height changed";
                    track->SetHeight(track->GetHeight() == 96 ? 24 : track->GetHeight() * 2);
                }
                break;
            default:
                if (track && chance(0.5)) {
                    last = "a track deleted";
                    state.DeleteTrack(track);
                } else {
                    last = "a track added";
                    CTrack* added = state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 48));
                    AddClip(*added, sources.front().get(), uniform(0.0, 20000.0), uniform(10.0, 4000.0));
                }
                break;
            }
        }
    }
    EXPECT_GT(requests, 2000) << "the sessions must ask for many frames";
    EXPECT_GT(changes, 500) << "the sessions must change much between requests";
}

// A project larger than what one answer reads ahead, its clips cut from a few takes again and
// again, so that long stretches have their frames already: the requests keep the plain walk's order
// while the walk meets clips read before and clips not read yet, inside one track and across
// tracks, and through a scroll, a clip deleted ahead of the walk, a new clip and the cache's budget.
TEST_F(ThumbnailSchedulerTest, RequestsKeepTheWalksOrderWhileTheClipsAreReadAheadInPart)
{
    std::mt19937 random(99);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    state.DeleteAllTracks();
    std::vector<CSrc*> takes;
    for (int i = 0; i < 8; ++i)
        takes.push_back(Source(QStringLiteral("/take%1.avi").arg(i).toLatin1().constData(), kMovieVideo));
    takes.push_back(Source("/still.png", kStill));
    for (const int clips : {1300, 40, 900}) {
        CTrack* track = state.AppendTrack(std::make_unique<CTrack>(clips == 40 ? CTrack::kAudio : CTrack::kVideo, 48));
        double at = 0.0;
        for (int i = 0; i < clips; ++i) {
            const double duration = uniform(300.0, 3000.0);
            AddClip(*track, takes[size_t(uniform(0.0, double(takes.size())))], at, duration, 1000.0 * int(uniform(0.0, 3.0)));
            at += duration + (i % 3 ? 0.0 : uniform(0.0, 2000.0));
        }
    }
    state.SetVisibleRange(200000.0, 204000.0);
    cache.UpdateInterval(TimeLineWindow{640, 200000.0, 204000.0});
    cache.SetFrameBudget(100000);
    const CReferenceScan reference(cache, state);
    int requests = 0;
    for (int step = 0; step < 700; ++step) {
        if (step == 250)
            state.SetVisibleRange(900000.0, 904000.0);
        if (step == 400) // ahead of the walk, on a track read well past it
            state.GetTrack(0)->DeleteClip(state.GetTrack(0)->GetClip(1251));
        if (step == 450)
            AddClip(*state.GetTrack(2), takes[0], state.GetTrack(2)->GetClips().back()->GetEnd() + 10.0, 800.0, 1000.0);
        if (step == 550)
            cache.SetFrameBudget(90000);
        FrameRequest request;
        const bool wanted = NextAsTheWalk(reference, request);
        ASSERT_FALSE(HasFailure()) << "request " << step;
        if (!wanted)
            break;
        ++requests;
        scheduler.OnThumbnailReady(Decoded(request));
    }
    EXPECT_GT(requests, 500) << "the walk must ask for many frames";
}

// Every clip of a source is repainted for its frame, also in a project whose per-source lists take
// many arrivals to make: the clips listed later are repainted as they are listed.
TEST_F(ThumbnailSchedulerTest, AFrameRepaintsEveryClipOfItsSourceWhileItsListsAreMade)
{
    CSrc* movie = Source("/m.avi", kMovieVideo);
    CSrc* other = Source("/o.avi", kMovieVideo);
    std::vector<const CFilm*> ofMovie;
    for (CTrack* track : {video, title}) {
        for (int i = 0; i < 6000; ++i) {
            const CFilm* clip = AddClip(*track, i % 3 ? other : movie, 1000.0 * i, 500.0);
            if (clip->m_pSrc == movie)
                ofMovie.push_back(clip);
        }
    }
    FrameRequest request;
    request.sourceId = cache.GetSourceId(movie);
    ASSERT_TRUE(scheduler.OnThumbnailReady(Decoded(request)));
    request.sourceId = cache.GetSourceId(other);
    // Enough arrivals for lists of 12,000 clips made a slice at a time.
    for (int i = 1; i <= 30; ++i) {
        request.time = 40.0 * i;
        ASSERT_TRUE(scheduler.OnThumbnailReady(Decoded(request)));
    }
    std::vector<const CFilm*> seen(repainted);
    std::sort(seen.begin(), seen.end());
    for (const CFilm* clip : ofMovie)
        ASSERT_TRUE(std::binary_search(seen.begin(), seen.end(), clip)) << "a clip at " << clip->m_dStart << " ms";
}

// A clip changed in place (here an off-screen clip trimmed at its head after its frames were
// cached, or one the walk has read ahead but not reached) leaves the tracks' shape as it was: its
// new frames are still asked for before the scheduler says nothing more is wanted.
TEST_F(ThumbnailSchedulerTest, AClipTrimmedInPlaceIsStillAskedFor)
{
    const struct
    {
        const char* name;
        int trimmed; // 0: the early clip, behind the walk; 6: the last, ahead of it
        int before;  // requests answered before the trim; -1: all that find a frame
        double inPoint;
        bool scroll; // the view moves after the trim, and the walk starts from the top
    } cases[] = {{"behind the walk", 0, 10, 20000.0, false},
                 {"read ahead of the walk", 6, 3, 30000.0, false},
                 {"read ahead, then a scroll", 6, 3, 30000.0, true},
                 {"every frame asked for, then a scroll", 6, -1, 30000.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.DeleteAllTracks();
        cache.DeleteAll();
        sources.clear();
        state.SetVisibleRange(0.0, 2000.0);
        video = state.AppendTrack(std::make_unique<CTrack>(CTrack::kVideo, 48));
        CSrc* movie = Source("/m.avi", kMovieVideo);
        std::vector<CFilm*> clips{AddClip(*video, movie, 3000.0, 1000.0, 100.0)}; // off screen, before the others
        // The last is too short for frames between its first and last: only its in-point shows the trim.
        for (int i = 0; i < 6; ++i)
            clips.push_back(AddClip(*video, Source(QStringLiteral("/o%1.avi").arg(i).toLatin1().constData(), kMovieVideo),
                                    5000.0 + 2000.0 * i, i == 5 ? 300.0 : 1000.0));
        int before = c.before;
        if (before < 0) { // every request that finds a frame: counted on a first run
            before = int(Drain().size());
            cache.DeleteAll();
            for (const auto& source : sources)
                cache.AddSource(source.get());
        }
        FrameRequest request;
        for (int i = 0; i < before; ++i) {
            ASSERT_TRUE(scheduler.FindNextThumbnailRequest(request));
            scheduler.OnThumbnailReady(Decoded(request));
        }
        ASSERT_TRUE(cache.HasFrame(movie, 100.0)) << "the early clip's frames were asked for first";
        CFilm& trimmed = *clips[static_cast<size_t>(c.trimmed)];
        trimmed.m_dInPoint = c.inPoint;
        if (c.scroll)
            state.SetVisibleRange(50000.0, 52000.0);
        const QString path = trimmed.m_pSrc->m_strPath;
        const std::vector<Wanted> rest = Drain();
        EXPECT_NE(std::find(rest.begin(), rest.end(), Wanted(path, c.inPoint)), rest.end())
            << "the trimmed clip's new in-point frame was never asked for";
    }
}

// However fine the step, finding the next inner frame costs the frames cached, not the positions.
TEST_F(ThumbnailSchedulerTest, FineStepsOverALongClipStayCheap)
{
    CSrc* movie = Source("/long.avi", kMovieVideo);
    AddClip(*video, movie, 0.0, 3'600'000.0);                 // an hour
    cache.UpdateInterval(TimeLineWindow{2000, 0.0, 1.0});     // 0.016 ms between thumbnails
    state.SetVisibleRange(0.0, 1.0);
    FrameRequest request;
    std::vector<double> times;
    for (int i = 0; i < 50 && scheduler.FindNextThumbnailRequest(request); ++i) {
        times.push_back(request.time);
        scheduler.OnThumbnailReady(Decoded(request));
    }
    ASSERT_EQ(times.size(), 50u);
    // Each new inner frame lies just beyond the frame duration that the one before covers.
    for (size_t i = 3; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1] + g_dFrameDelta);
}

} // namespace
