#include "fuzz/FuzzSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Process
{
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<QTemporaryDir> scratch;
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
    process.scratch = std::make_unique<QTemporaryDir>();
    // The settings store must never reach the user's own file from here.
    qputenv("STROVANDER_SETTINGS", process.scratch->filePath(QStringLiteral("settings")).toLocal8Bit());
    process.app = std::make_unique<QGuiApplication>(*argc, *argv);
}

QString WriteInput(const uint8_t* data, size_t size, const QString& extension)
{
    Process& process = TheProcess();
    if (!process.scratch || !process.scratch->isValid())
        return QString();
    const QString path = process.scratch->filePath(QStringLiteral("input.") + extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    if (file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return QString();
    file.close();
    return path;
}

} // namespace Fuzz
