#include "fuzz/FuzzSupport.h"

#include "fuzz/FuzzEntries.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Process
{
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<QTemporaryDir> settings;
};

// Never destroyed: the fuzzer ends the process with exit(), and an application object torn down
// among Qt's own static objects crashes.
Process& TheProcess()
{
    static Process* process = new Process;
    return *process;
}

} // namespace

namespace Fuzz {

void Initialize(int* argc, char*** argv)
{
    Process& process = TheProcess();
    if (process.app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    process.settings = std::make_unique<QTemporaryDir>();
    if (process.settings->isValid())
        FuzzEntries::RemoveAtExit(process.settings->path());
    // The settings store must never reach the user's own file from here.
    qputenv("STROVANDER_SETTINGS", process.settings->filePath(QStringLiteral("settings")).toLocal8Bit());
    process.app = std::make_unique<QGuiApplication>(*argc, *argv);
}

} // namespace Fuzz
