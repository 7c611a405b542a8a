// A start and an exit of the editor over a settings file that holds one large value, for files of
// 256 kB to 4 MB: the time must grow with the file, no faster.
//
// A start reads its sections in some 60 batches, each of which looks at the file again (another
// program may have written it); an exit writes a dozen sections inside one batch and two more on
// their own. The file is read and parsed once per run, and written once per batch that changed it.
//
// Many values in one key: a settings file of that many values read at a start, and a shortcut table
// of that many records (a loaded .svs file) saved at an exit and loaded at the next start. The
// time must grow with the values, no faster.
#include "model/commands/ShortCut.h"
#include "model/commands/CommandIds.h"
#include "model/settings/SettingsSections.h"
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

// A settings file of n values in one key, as text; a fresh store reads it.
void BM_ReadKeyOfManyValues(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings"));
    const int values = int(state.range(0));
    {
        QByteArray text = "[Software\\Bench\\Many]\n";
        for (int i = 0; i < values; ++i)
            text += "\"Value_" + QByteArray::number(i) + "\"=dword:" + QByteArray::number(i, 16) + '\n';
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
    for (auto _ : state) {
        auto store = std::make_shared<CSettingsStore>(path);
        CSettingsKey key;
        key.Open(CSettingsKey::CurrentUser(store), QStringLiteral("Software\\Bench\\Many"));
        int count = 0;
        key.QueryInfo(nullptr, &count);
        if (count != values)
            state.SkipWithError("the key does not hold every value");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadKeyOfManyValues)->Arg(25000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Complexity(benchmark::oN);

// A start that reads a shortcut table of n records (a loaded .svs file saved at the last exit) and
// an exit that writes it back into the store and the file.
void BM_LoadAndSaveShortCutTable(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings"));
    const int records = int(state.range(0));
    ShortCutArray table;
    for (int i = 0; i < records; ++i)
        table.push_back(std::make_unique<CShortCut>(Cmd::FileNew, ScopeGlobal, 0, 1, quint32(65 + i % 26)));
    g_bFirstRun = false;
    CSettingsStore::SetInstanceFile(path);
    SaveShortCutTable(table);
    for (auto _ : state) {
        CSettingsStore::SetInstanceFile(path);
        ShortCutArray read;
        if (!LoadShortCutTable(read) || read.size() != table.size())
            state.SkipWithError("the table did not come back whole");
        CSettingsBatch batch;
        SaveShortCutTable(read);
    }
    CSettingsStore::SetInstanceFile(QString());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadAndSaveShortCutTable)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
