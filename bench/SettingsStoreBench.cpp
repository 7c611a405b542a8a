// A start and an exit of the editor over a settings file that holds one large value, for files of
// 256 kB to 4 MB: the time must grow with the file, no faster.
//
// A start reads its sections in some 60 batches, each of which looks at the file again (another
// program may have written it); an exit writes a dozen sections inside one batch and two more on
// their own. The file is read and parsed once per run, and written once per batch that changed it.
#include "platform/SettingsBatch.h"
#include "platform/SettingsKey.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kStartBatches = 60;
constexpr int kExitSections = 12;

QString SectionPath(int i) { return QStringLiteral("Software\\Bench\\Settings\\Section %1").arg(i); }

void BM_StartAndExit(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings"));
    {
        CSettingsKey key;
        key.Create(CSettingsKey::CurrentUser(std::make_shared<CSettingsStore>(path)), QStringLiteral("Software\\Bench\\Big"));
        key.SetValue(QStringLiteral("Value"), CSettingsValue::Binary(QByteArray(int(state.range(0)), 'x')));
    }
    const qint64 fileBytes = QFile(path).size();
    quint32 run = 0;
    for (auto _ : state) {
        auto store = std::make_shared<CSettingsStore>(path);
        const CSettingsKey root = CSettingsKey::CurrentUser(store);
        for (int i = 0; i < kStartBatches; ++i) {
            CSettingsKey key;
            key.Open(root, SectionPath(i % kExitSections));
            CSettingsValue value;
            key.QueryValue(QStringLiteral("Number"), value);
            benchmark::DoNotOptimize(value);
        }
        ++run;
        for (int alone = 0; alone < 2; ++alone) {
            CSettingsKey key;
            key.Create(root, SectionPath(alone));
            key.SetValue(QStringLiteral("Number"), CSettingsValue::Number(run));
        }
        {
            CSettingsBatch batch(store);
            for (int i = 0; i < kExitSections; ++i) {
                CSettingsKey key;
                key.Create(root, SectionPath(i));
                key.SetValue(QStringLiteral("Number"), CSettingsValue::Number(run + 1));
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StartAndExit)->RangeMultiplier(2)->Range(256 << 10, 4 << 20)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
