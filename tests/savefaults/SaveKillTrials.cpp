// Saves a large project in a child process and kills the child with SIGKILL at a random moment,
// many times. After every kill the project file must be, byte for byte, either the file from before
// or the complete new one; a temporary file the killed save left behind must not stand in the
// project's place, and the next save that completes must clear it away.
//
//   test_savekill [--trials N] [--clips N] [--seed N]      (defaults: 100 trials, 100,000 clips)
#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectIo.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <type_traits>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Options
{
    int trials = 100;
    int clips = 100000;
    unsigned seed = 0;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    options.seed = unsigned(std::random_device{}());
    for (int i = 1; i < argc; ++i) {
        const auto number = [&](auto& value) {
            if (i + 1 >= argc)
                return false;
            value = static_cast<std::remove_reference_t<decltype(value)>>(std::strtoll(argv[++i], nullptr, 10));
            return true;
        };
        if (std::strcmp(argv[i], "--trials") == 0 ? !number(options.trials)
            : std::strcmp(argv[i], "--clips") == 0 ? !number(options.clips)
            : std::strcmp(argv[i], "--seed") == 0 ? !number(options.seed)
            : true) {
            std::fprintf(stderr, "usage: %s [--trials N] [--clips N] [--seed N]\n", argv[0]);
            return false;
        }
    }
    return options.trials > 0 && options.clips > 0;
}

// Twenty tracks, video and audio by turns, the clips spread over them, audio linked to video.
void FillProject(CStrovanderDoc& doc, int clips)
{
    auto source = std::make_unique<CSrc>(QStringLiteral("/media/source.avi"), QStringLiteral("source.avi"));
    source->m_nKind = CSrc::kVideo | CSrc::kAudio | CSrc::kMovie;
    source->m_dDuration = 100.0;
    CSrc* shared = source.get();
    doc.m_sources.push_back(std::move(source));
    constexpr int kTracks = 20;
    doc.m_state.DeleteAllTracks();
    for (int t = 0; t < kTracks; ++t) {
        auto track = std::make_unique<CTrack>(t % 2 ? CTrack::kAudio : CTrack::kVideo, 48);
        track->m_strName = QStringLiteral("Track %1").arg(t + 1);
        doc.m_state.AppendTrack(std::move(track));
    }
    for (int n = 0; n < clips; ++n) {
        const int t = n % kTracks;
        const int i = n / kTracks;
        auto clip = std::make_unique<CFilm>(shared);
        clip->m_dStart = i * 200.0;
        clip->m_dDuration = 100.0;
        clip->m_nFlags = t % 2 ? (CSrc::kAudio | CSrc::kMovie) : (CSrc::kVideo | CSrc::kMovie);
        clip->m_strName = shared->m_strName;
        CFilm* placed = doc.m_state.GetTrack(t)->InsertClipSorted(std::move(clip));
        if (t % 2 && i < doc.m_state.GetTrack(t - 1)->GetClipCount())
            placed->LinkWith(doc.m_state.GetTrack(t - 1)->GetClip(i));
    }
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PutFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Every entry of the folder but the project itself.
QStringList Leftovers(const QDir& dir, const QString& projectName)
{
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(projectName);
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    qputenv("STROVANDER_SETTINGS", scratch.filePath(QStringLiteral("settings")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    const QDir dir(scratch.filePath(QStringLiteral("project")));
    QDir().mkpath(dir.path());
    const QString name = QStringLiteral("large.svl");
    const QString target = dir.filePath(name);

    CStrovanderDoc doc;
    FillProject(doc, options.clips);
    CProjectIo io(doc);
    // The file as it was, then the file the save writes: the project with one thing changed.
    if (!io.SaveProject(target)) {
        std::fprintf(stderr, "the first save failed\n");
        return 1;
    }
    const QByteArray before = ReadFile(target);
    doc.m_dTimeMark = 1234.0;
    // One save in a child that is left to finish gives the new file and how long a save takes
    // there (a forked child pays for copying the pages it touches, so it is slower than the parent).
    QElapsedTimer timer;
    timer.start();
    const pid_t timed = fork();
    if (timed == 0)
        _exit(io.SaveProject(target) ? 0 : 3);
    int timedStatus = 0;
    waitpid(timed, &timedStatus, 0);
    const qint64 saveNs = std::max<qint64>(timer.nsecsElapsed(), 1'000'000);
    if (!WIFEXITED(timedStatus) || WEXITSTATUS(timedStatus) != 0) {
        std::fprintf(stderr, "the second save failed\n");
        return 1;
    }
    const QByteArray after = ReadFile(target);
    if (before == after || before.isEmpty() || after.isEmpty()) {
        std::fprintf(stderr, "the two files must differ and hold bytes\n");
        return 1;
    }
    std::printf("%d clips, %lld bytes, one save %.1f ms, seed %u\n", options.clips, qint64(after.size()),
                double(saveNs) / 1e6, options.seed);

    std::mt19937 random(options.seed);
    // Kill anywhere from before the save starts to a little after it would have ended.
    std::uniform_int_distribution<qint64> when(0, saveNs + saveNs / 4);
    int old = 0;
    int complete = 0;
    int leftoverTrials = 0;
    for (int trial = 0; trial < options.trials; ++trial) {
        if (!PutFile(target, before)) {
            std::fprintf(stderr, "trial %d: cannot put the old file back\n", trial);
            return 1;
        }
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0)
            _exit(io.SaveProject(target) ? 0 : 3);
        const qint64 wait = when(random);
        timespec pause {time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "trial %d: the save reported failure\n", trial);
            return 1;
        }
        const QByteArray now = ReadFile(target);
        if (now == before) {
            ++old;
        } else if (now == after) {
            ++complete;
        } else {
            std::fprintf(stderr, "trial %d (kill after %lld us): the project file is neither the old nor the new one "
                                 "(%lld bytes)\n", trial, wait / 1000, qint64(now.size()));
            return 1;
        }
        if (!Leftovers(dir, name).isEmpty())
            ++leftoverTrials;
    }
    // A save that completes clears what killed saves left behind.
    if (!io.SaveProject(target) || ReadFile(target) != after) {
        std::fprintf(stderr, "the save after the trials failed\n");
        return 1;
    }
    const QStringList left = Leftovers(dir, name);
    std::printf("%d trials: %d kept the old file, %d the complete new one; %d left a temporary file\n",
                options.trials, old, complete, leftoverTrials);
    if (!left.isEmpty()) {
        std::fprintf(stderr, "a completed save left these beside the project: %s\n", qPrintable(left.join(u' ')));
        return 1;
    }
    return 0;
}
