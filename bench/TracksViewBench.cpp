// The tracks view's hot paths in a project of 100,000 clips: a full repaint of a pane 1,920 pixels
// wide (drawn into an image by the lane painter, every thumbnail at hand), and one step of a move
// drag of 1,000 selected clips, in time and across tracks. Both should cost what the pane shows and
// what is dragged, not what the project holds.
#include "bench/RunBenchmarks.h"
#include "bench/ThreadClock.h"
#include "editing/ThumbnailSource.h"
#include "editing/TrackPainter.h"
#include "editing/rules/ClipMover.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/DrawingResources.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include <time.h>

namespace {

constexpr int kTracks = 20;           // video and audio tracks in turn
constexpr int kClipsPerTrack = 5000;  // 100,000 clips in all
constexpr double kPeriod = 3000.0;    // a clip of 2 s every 3 s
constexpr double kDuration = 2000.0;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// The clips the move drags: 1,000 in a row on the first video track. The next video track leaves
// their stretch free, so that they can change track.
constexpr int kFirstDragged = 2000;
constexpr int kDraggedCount = 1000;

class CEveryFrameAtHand : public IThumbnailSource
{
public:
    // Three bytes a pixel, as the thumbnail decoder makes them.
    CEveryFrameAtHand() : m_frame(64, 48, QImage::Format_RGB888) { m_frame.fill(QColor(40, 90, 160)); }
    QImage FindFrame(const CSrc&, double, bool) override { return m_frame; }

private:
    QImage m_frame;
};

struct Project
{
    std::unique_ptr<CStrovanderDoc> doc;
    std::unique_ptr<CSrc> movie;
};

Project MakeProject()
{
    Project project;
    project.doc = std::make_unique<CStrovanderDoc>();
    project.movie = std::make_unique<CSrc>(QStringLiteral("/media/long.avi"), QStringLiteral("long.avi"));
    project.movie->m_nKind = CSrc::kVideo | CSrc::kAudio | CSrc::kMovie;
    project.movie->m_dDuration = 60000.0;
    CStrovanderDoc& doc = *project.doc;
    doc.ChangeUndoDepth(1);
    CProjectState& state = doc.m_state;
    state.DeleteAllTracks();
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_unique<CTrack>(t % 2 ? CTrack::kAudio : CTrack::kVideo, CTrack::kHeightMedium);
        track->m_strName = QStringLiteral("Track %1").arg(t + 1);
        track->UpdateColors();
        state.AppendTrack(std::move(track));
    }
    for (int t = 0; t < kTracks; ++t) {
        CTrack* track = state.GetTrack(t);
        const bool audio = track->IsAudio();
        const bool freeStretch = t == 2;
        int placed = 0;
        for (int i = 0; placed < kClipsPerTrack; ++i) {
            if (freeStretch && i >= kFirstDragged && i < kFirstDragged + kDraggedCount)
                continue;
            auto clip = std::make_unique<CFilm>(project.movie.get());
            clip->m_dStart = i * kPeriod;
            clip->m_dDuration = kDuration;
            clip->m_dInPoint = (i % 20) * 1000.0;
            clip->m_nFlags = (audio ? CSrc::kAudio : CSrc::kVideo) | CSrc::kMovie;
            clip->m_dFadeIn = audio ? 200.0 : 0.0;
            clip->m_dFadeOut = audio ? 300.0 : 0.0;
            clip->m_dLevel = 0.8;
            clip->m_strName = QStringLiteral("Clip %1").arg(i);
            track->InsertClipSorted(std::move(clip));
            ++placed;
        }
    }
    doc.m_dProjectSize = 2.0 * kClipsPerTrack * kPeriod;
    return project;
}

Project& SharedProject()
{
    static Project project = MakeProject();
    return project;
}

// A repaint with range(0) seconds visible in the middle of the project.
void BM_RepaintTracksView(benchmark::State& run)
{
    Project& project = SharedProject();
    CStrovanderDoc& doc = *project.doc;
    const double start = 0.5 * kClipsPerTrack * kPeriod;
    doc.m_state.SetVisibleRange(start, start + run.range(0) * 1000.0);
    doc.m_dTimeMark = start + 1234.0;
    CEveryFrameAtHand frames;
    CTrackPainter painter(SharedGdiResources());
    const TracksPaintContext context =
        painter.MakeContext(doc.m_state.GetTimeLineWindow(kWidth), kHeight, run.range(0) * 100.0,
                            CStrovanderDoc::kDefaultSnapshotsType, &frames);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : run) {
        QPainter p(&image);
        benchmark::DoNotOptimize(painter.PaintTracksView(p, doc.m_state, 0, context, doc.m_dTimeMark, nullptr));
    }
}
BENCHMARK(BM_RepaintTracksView)->Arg(20)->Arg(600)->Unit(benchmark::kMillisecond);

void SelectDragged(CStrovanderDoc& doc, bool selected)
{
    CTrack* track = doc.m_state.GetTrack(0);
    for (int i = kFirstDragged; i < kFirstDragged + kDraggedCount; ++i)
        track->GetClip(i)->m_bSelected = selected;
}

// Steps of one drag, one frame right and back (the drag's undo entry is made before timing).
void BM_MoveStepInTime(benchmark::State& run)
{
    Project& project = SharedProject();
    CStrovanderDoc& doc = *project.doc;
    doc.m_state.LayoutTracks(0, kHeight);
    SelectDragged(doc, true);
    CClipMover mover;
    const double grab = (kFirstDragged + 0.5) * kPeriod;
    mover.Begin(doc, doc.m_state.GetTrack(0), grab);
    mover.Step(grab + 40.0, 20, false, kHeight);
    bool right = false;
    for (auto _ : run) {
        const double pointer = mover.GetGrabTime() + (right ? 40.0 : -40.0);
        right = !right;
        benchmark::DoNotOptimize(mover.Step(pointer, 20, false, kHeight));
    }
    mover.End();
    SelectDragged(doc, false);
}
BENCHMARK(BM_MoveStepInTime)->Unit(benchmark::kMillisecond);

// Steps that take the 1,000 clips to the next video track and back.
void BM_MoveStepAcrossTracks(benchmark::State& run)
{
    Project& project = SharedProject();
    CStrovanderDoc& doc = *project.doc;
    doc.m_state.LayoutTracks(0, kHeight);
    SelectDragged(doc, true);
    CClipMover mover;
    const double grab = (kFirstDragged + 0.5) * kPeriod;
    mover.Begin(doc, doc.m_state.GetTrack(0), grab);
    mover.Step(grab, 20, false, kHeight);
    bool down = true;
    for (auto _ : run) {
        // The audio lane below counts one shown track down: the next video track.
        benchmark::DoNotOptimize(mover.Step(mover.GetGrabTime(), down ? 48 + 20 : 20, false, kHeight));
        down = !down;
    }
    if (mover.GetDragTrack() != doc.m_state.GetTrack(0))
        mover.Step(mover.GetGrabTime(), 20, false, kHeight);
    mover.End();
    SelectDragged(doc, false);
}
BENCHMARK(BM_MoveStepAcrossTracks)->Unit(benchmark::kMillisecond);

// The first step of a drag: the same step plus the undo snapshot of the whole project.
void BM_FirstMoveStepWithUndoSnapshot(benchmark::State& run)
{
    Project& project = SharedProject();
    CStrovanderDoc& doc = *project.doc;
    doc.m_state.LayoutTracks(0, kHeight);
    SelectDragged(doc, true);
    CClipMover mover;
    bool right = true;
    for (auto _ : run) {
        const double grab = doc.m_state.GetTrack(0)->GetClip(kFirstDragged)->m_dStart;
        mover.Begin(doc, doc.m_state.GetTrack(0), grab);
        benchmark::DoNotOptimize(mover.Step(grab + (right ? 40.0 : -40.0), 20, false, kHeight));
        right = !right;
        mover.End();
    }
    SelectDragged(doc, false);
}
BENCHMARK(BM_FirstMoveStepWithUndoSnapshot)->Unit(benchmark::kMillisecond);


// ---- dense projects: 20 tracks of back-to-back work, from 1,000 to 100,000 clips

constexpr double kDensePeriod = 3000.0;  // a clip of 2 s every 3 s on every track
constexpr double kDenseDuration = 2000.0;
constexpr double kZoomedIn = 60000.0;    // a minute in the pane
// A small exposed rectangle: what a hover, a click or a thumbnail arriving repaints.
const QRect kSmallExposed(900, 300, 120, 96);

Project MakeDenseProject(int clips)
{
    Project project;
    project.doc = std::make_unique<CStrovanderDoc>();
    project.movie = std::make_unique<CSrc>(QStringLiteral("/media/long.avi"), QStringLiteral("long.avi"));
    project.movie->m_nKind = CSrc::kVideo | CSrc::kAudio | CSrc::kMovie;
    project.movie->m_dDuration = 60000.0;
    CStrovanderDoc& doc = *project.doc;
    doc.ChangeUndoDepth(1);
    CProjectState& state = doc.m_state;
    state.DeleteAllTracks();
    const int perTrack = clips / kTracks;
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_unique<CTrack>(t % 2 ? CTrack::kAudio : CTrack::kVideo, CTrack::kHeightMedium);
        track->m_strName = QStringLiteral("Track %1").arg(t + 1);
        track->UpdateColors();
        CTrack* added = state.AppendTrack(std::move(track));
        const bool audio = added->IsAudio();
        for (int i = 0; i < perTrack; ++i) {
            auto clip = std::make_unique<CFilm>(project.movie.get());
            clip->m_dStart = i * kDensePeriod;
            clip->m_dDuration = kDenseDuration;
            clip->m_dInPoint = (i % 20) * 1000.0;
            clip->m_nFlags = (audio ? CSrc::kAudio : CSrc::kVideo) | CSrc::kMovie;
            clip->m_dFadeIn = audio ? 200.0 : 0.0;
            clip->m_dFadeOut = audio ? 300.0 : 0.0;
            clip->m_dLevel = 0.8;
            clip->m_bSelected = i % 7 == 0;
            clip->m_strName = QStringLiteral("Clip %1").arg(i);
            added->InsertClipSorted(std::move(clip));
        }
    }
    doc.m_dProjectSize = perTrack * kDensePeriod;
    state.LayoutTracks(0, kHeight);
    return project;
}

Project& DenseProject(int clips)
{
    static std::map<int, Project> projects;
    auto found = projects.find(clips);
    if (found == projects.end())
        found = projects.emplace(clips, MakeDenseProject(clips)).first;
    return found->second;
}

// One repaint of the 1,920 by 1,080 pane over [start, stop], limited to exposed as the widget's
// paint event is.
void DenseRepaint(benchmark::State& run, double start, double stop, const QRect& exposed)
{
    Project& project = DenseProject(static_cast<int>(run.range(0)));
    CStrovanderDoc& doc = *project.doc;
    doc.m_state.SetVisibleRange(start, stop);
    doc.m_dTimeMark = 0.5 * (start + stop);
    CEveryFrameAtHand frames;
    CTrackPainter painter(SharedGdiResources());
    // The ruler's major step: about one every 100 pixels.
    const double step = (stop - start) / 19.2;
    TracksPaintContext context = painter.MakeContext(doc.m_state.GetTimeLineWindow(kWidth), kHeight, step,
                                                     CStrovanderDoc::kDefaultSnapshotsType, &frames);
    context.exposed = exposed;
    // Touched before, as a window's backing store is.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The process's time counts the raster engine's helper threads too; the user waits on this one.
    const double threadStart = ThreadCpuSeconds() * 1e3;
    for (auto _ : run) {
        QPainter p(&image);
        p.setClipRect(exposed); // as the widget's painter comes, clipped to what its paint event exposes
        benchmark::DoNotOptimize(painter.PaintTracksView(p, doc.m_state, 0, context, doc.m_dTimeMark, nullptr));
    }
    run.counters["clips"] = static_cast<double>(run.range(0));
    run.counters["ui_thread_ms"] = (ThreadCpuSeconds() * 1e3 - threadStart) / static_cast<double>(run.iterations());
}

double DenseLength(benchmark::State& run) { return run.range(0) / kTracks * kDensePeriod; }

// The whole project in the pane: at 10,000 clips and more, several clips share each pixel column.
void BM_RepaintDenseWholeProject(benchmark::State& run)
{
    DenseRepaint(run, 0.0, DenseLength(run), QRect(0, 0, kWidth, kHeight));
}
BENCHMARK(BM_RepaintDenseWholeProject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A minute in the middle of the project: every clip wider than a thumbnail.
void BM_RepaintDenseZoomedIn(benchmark::State& run)
{
    const double middle = 0.5 * DenseLength(run);
    DenseRepaint(run, middle - 0.5 * kZoomedIn, middle + 0.5 * kZoomedIn, QRect(0, 0, kWidth, kHeight));
}
BENCHMARK(BM_RepaintDenseZoomedIn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Zoomed in until every clip is range(1) pixels wide (4 to 20): too wide to be composed into columns,
// too narrow for its name or a second thumbnail.
void BM_RepaintDenseNarrowClips(benchmark::State& run)
{
    const double length = kDenseDuration * (kWidth - 1) / static_cast<double>(run.range(1));
    const double middle = 0.5 * DenseLength(run);
    DenseRepaint(run, middle - 0.5 * length, middle + 0.5 * length, QRect(0, 0, kWidth, kHeight));
}
BENCHMARK(BM_RepaintDenseNarrowClips)
    ->ArgsProduct({{10000, 100000}, {4, 8, 12, 20}})
    ->Unit(benchmark::kMillisecond);

// The same repaint once, by a painter of its own, as the first one after the project is open: run
// each case in a process of its own (--benchmark_filter) to see what a user meets. The fonts are
// loaded first, as the window's menus and labels have loaded them before the pane is painted.
void BM_FirstRepaintDenseNarrowClips(benchmark::State& run)
{
    DenseProject(static_cast<int>(run.range(0)));
    QImage label(200, 40, QImage::Format_RGB32);
    {
        QPainter p(&label);
        p.setFont(SharedGdiResources().font);
        p.drawText(QPoint(5, 20), QStringLiteral("Clip 12"));
    }
    BM_RepaintDenseNarrowClips(run);
}
BENCHMARK(BM_FirstRepaintDenseNarrowClips)
    ->ArgsProduct({{100000}, {4, 8, 12}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A small exposed rectangle, whole project in the pane.
void BM_RepaintDenseSmallRect(benchmark::State& run)
{
    DenseRepaint(run, 0.0, DenseLength(run), kSmallExposed);
}
BENCHMARK(BM_RepaintDenseSmallRect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
