// The time base runs for every clip edge, ruler label and read-out the editor paints.
#include "model/project/TimeBase.h"

#include <benchmark/benchmark.h>

static void BM_FormatTimeText(benchmark::State& state)
{
    // Stepping 40 ms per iteration formats a different time on every call rather than one repeated
    // value.
    double ms = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatTimeText(ms));
        ms += 40.0;
    }
}
BENCHMARK(BM_FormatTimeText);

static void BM_ParseTimeText(benchmark::State& state)
{
    const QString text = QStringLiteral("01:02:03:004");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseTimeText(text));
}
BENCHMARK(BM_ParseTimeText);

static void BM_TimeToPixelAndSnap(benchmark::State& state)
{
    const TimeLineWindow window{1920, 0, 3'600'000};
    double ms = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TimeToPixel(RoundToFrame(ms), window));
        // The cast and modulo keep the pixel within 0 to 1919 for the 1920 in the window; for
        // example, ms = 2000.0 gives pixel 80.
        benchmark::DoNotOptimize(FloorToFrame(PixelToTime(static_cast<int>(ms) % 1920, window)));
        // A step of 13.7 ms is not a whole millisecond, so successive times vary in their
        // fractions before rounding and flooring.
        ms += 13.7;
    }
}
BENCHMARK(BM_TimeToPixelAndSnap);

BENCHMARK_MAIN();
