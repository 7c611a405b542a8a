// The panes above the tracks in a project of 100,000 clips on 20 tracks, 1,920 pixels wide: one
// layout and paint of the time ruler (its scale worked out, then drawn into an image), and one paint
// of the project overview. The ruler costs what its width holds; the overview draws the whole
// project, so its cost must follow its width too: clips that fall on the same pixel column are
// passed over, and packing far more clips onto the same columns should cost no more.
#include "bench/RunBenchmarks.h"
#include "editing/OverviewPainter.h"
#include "editing/RulerPainter.h"
#include "editing/rules/OverviewGeometry.h"
#include "editing/rules/RulerScale.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/DrawingResources.h"
#include "model/project/Film.h"
#include "model/project/Track.h"
#include "model/project/UMark.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr int kTracks = 20;
constexpr int kWidth = 1920;
constexpr int kRulerHeight = 40;
constexpr int kOverviewHeight = (kTracks + 8) * 3 - 10; // the bar's height less the overview's margins
constexpr double kProjectSize = 30'000'000.0;          // ms: 100,000 clips of 2 s every 3 s fill half of it

// A project of 20 tracks with clipsPerTrack clips each: every 3 s a clip of 2 s, or packed into the
// project's first 60 s (each clip 60 s / clipsPerTrack long), where they share some 4 pixel columns.
std::unique_ptr<CStrovanderDoc> MakeProject(int clipsPerTrack, bool packed)
{
    auto doc = std::make_unique<CStrovanderDoc>();
    doc->ChangeUndoDepth(1);
    CProjectState& state = doc->m_state;
    state.DeleteAllTracks();
    const double period = packed ? 60000.0 / clipsPerTrack : 3000.0;
    const double duration = packed ? period / 2.0 : 2000.0;
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_unique<CTrack>(t % 2 ? CTrack::kAudio : CTrack::kVideo, CTrack::kHeightMedium);
        track->UpdateColors();
        CTrack* added = state.AppendTrack(std::move(track));
        for (int i = 0; i < clipsPerTrack; ++i) {
            auto clip = std::make_unique<CFilm>();
            clip->m_dStart = i * period;
            clip->m_dDuration = duration;
            clip->m_bSelected = i % 7 == 0;
            added->InsertClipSorted(std::move(clip));
        }
    }
    for (int m = 0; m < 100; ++m) {
        auto mark = std::make_unique<CUMark>(m * kProjectSize / 100.0);
        mark->m_strName = CUMark::DefaultName(m + 1);
        state.AddMark(std::move(mark));
    }
    doc->m_dProjectSize = kProjectSize;
    doc->m_dRangeStart = 1'000'000.0;
    doc->m_dRangeStop = 9'000'000.0;
    doc->m_bRangeSet = true;
    doc->m_dTimeMark = 5'000'000.0;
    return doc;
}

CStrovanderDoc& Project(int clipsPerTrack, bool packed)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<CStrovanderDoc>> projects;
    auto& doc = projects[{clipsPerTrack, packed}];
    if (!doc)
        doc = MakeProject(clipsPerTrack, packed);
    return *doc;
}

// The ruler over range(0) seconds in the middle of the project: its layout, then its paint.
void BM_RulerLayoutAndPaint(benchmark::State& run)
{
    CStrovanderDoc& doc = Project(5000, false);
    const double start = 4'000'000.0;
    doc.m_state.SetVisibleRange(start, start + run.range(0) * 1000.0);
    const CDrawingResources& res = SharedGdiResources();
    const QFontMetrics metrics(res.font);
    const CRulerPainter painter(res);
    QImage image(kWidth, kRulerHeight, QImage::Format_RGB32);
    CRulerScale scale;
    for (auto _ : run) {
        RulerScaleInput input;
        input.clientWidth = kWidth;
        input.labelHeight = metrics.height();
        input.visibleStart = doc.m_state.GetVisibleStart();
        input.visibleStop = doc.m_state.GetVisibleStop();
        input.projectSize = doc.m_dProjectSize;
        input.frameDelta = 40.0;
        input.zoomSteps = &doc.m_zoomSteps;
        scale.Compute(input, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
        const TimeLineWindow window = doc.m_state.GetTimeLineWindow(kWidth);
        RulerPaintInput paint;
        paint.scale = &scale;
        paint.clientWidth = kWidth;
        paint.clientHeight = kRulerHeight;
        paint.font = res.font;
        paint.rangeSet = true;
        paint.rangeLeftX = std::clamp(TimeToPixel(doc.m_dRangeStart, window), -2, kWidth + 2);
        paint.rangeRightX = std::clamp(TimeToPixel(doc.m_dRangeStop, window), -2, kWidth + 2);
        paint.marks = &doc.m_state.GetMarks();
        paint.window = window;
        paint.timeMark = doc.m_dTimeMark;
        QPainter p(&image);
        painter.Paint(p, paint);
    }
}
BENCHMARK(BM_RulerLayoutAndPaint)->Arg(20)->Arg(600)->Arg(30000)->Unit(benchmark::kMillisecond);

// The overview of a project of range(0) clips per track (range(1): packed onto a few columns).
void BM_OverviewPaint(benchmark::State& run)
{
    CStrovanderDoc& doc = Project(static_cast<int>(run.range(0)), run.range(1) != 0);
    const CDrawingResources& res = SharedGdiResources();
    const COverviewPainter painter(res);
    QImage image(kWidth, kOverviewHeight, QImage::Format_RGB32);
    for (auto _ : run) {
        const COverviewGeometry geometry(kWidth, kOverviewHeight, doc.m_dProjectSize, 4'000'000.0, 6'000'000.0);
        OverviewPaintInput input;
        input.geometry = &geometry;
        input.state = &doc.m_state;
        input.rangeStart = doc.m_dRangeStart;
        input.rangeStop = doc.m_dRangeStop;
        input.timeMark = doc.m_dTimeMark;
        QPainter p(&image);
        painter.Paint(p, input);
    }
    run.counters["clips"] = static_cast<double>(run.range(0)) * kTracks;
}
BENCHMARK(BM_OverviewPaint)
    ->Args({5000, 0})    // 100,000 clips over half the project
    ->Args({50, 1})      // 1,000 clips on some four columns per track
    ->Args({5000, 1})    // 100,000 clips on the same columns
    ->Args({50000, 1})   // 1,000,000 clips on the same columns
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
