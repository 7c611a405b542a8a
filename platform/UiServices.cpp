#include "platform/UiServices.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// Answers as a user who dismisses everything would: no, cancel, no file.
class CSilentUiServices final : public IUiServices
{
public:
    MsgAnswer MessageBox(const QString&, const QString&, MsgIcon, MsgButtons buttons) override
    {
        return DismissAnswer(buttons);
    }
    QStringList GetOpenFileNames(FileDialogRequest&) override { return {}; }
    QString GetSaveFileName(FileDialogRequest&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

CSilentUiServices g_silent;
std::atomic<IUiServices*> g_installed{nullptr};

} // namespace

MsgAnswer DismissAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        return MsgAnswer::Cancel;
    }
    return MsgAnswer::Cancel;
}

IUiServices& UiServices()
{
    IUiServices* installed = g_installed.load();
    return installed ? *installed : g_silent;
}

IUiServices* InstallUiServices(IUiServices* services)
{
    return g_installed.exchange(services);
}

QString ApplicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Strovander") : name;
}
