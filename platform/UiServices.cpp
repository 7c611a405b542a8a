/*
 * Routes each box and dialog the logic asks for through the installed services, wrapped in a
 * COpenBoxes scope so that it counts as open while the Show function runs. Until services are
 * installed, a silent implementation gives every box its dismiss answer and every dialog an empty
 * result. The installed pointer is atomic, so installing and looking up need no lock, but the
 * services it points to are not owned here.
 */
#include "platform/UiServices.h"

#include "platform/OpenBoxes.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// Answers as a user who dismisses everything would: no, cancel, no file.
class CSilentUiServices final : public IUiServices
{
public:
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

protected:
    MsgAnswer ShowMessageBox(const QString&, const QString&, MsgIcon, MsgButtons buttons) override
    {
        // The silent box answers as a dismissed one would: OK alone gives Ok, Yes/No gives No, and
        // anything else gives Cancel.
        return DismissAnswer(buttons);
    }
    QStringList ShowOpenFileDialog(FileDialogRequest&) override { return {}; }
    QString ShowSaveFileDialog(FileDialogRequest&) override { return {}; }
    QString ShowDirectoryDialog(const QString&, const QString&) override { return {}; }
};

CSilentUiServices g_silent;
std::atomic<IUiServices*> g_installed{nullptr};

} // namespace

MsgAnswer IUiServices::MessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    // The scope lives until ShowMessageBox returns, so the box counts as open for its whole life,
    // whichever services answer it.
    const COpenBoxes::CScope open;
    return ShowMessageBox(text, caption, icon, buttons);
}

QStringList IUiServices::GetOpenFileNames(FileDialogRequest& request)
{
    const COpenBoxes::CScope open;
    return ShowOpenFileDialog(request);
}

QString IUiServices::GetSaveFileName(FileDialogRequest& request)
{
    const COpenBoxes::CScope open;
    return ShowSaveFileDialog(request);
}

QString IUiServices::GetExistingDirectory(const QString& caption, const QString& directory)
{
    const COpenBoxes::CScope open;
    return ShowDirectoryDialog(caption, directory);
}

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
    // Reached only for a value outside the enumerators, which also gets Cancel.
    return MsgAnswer::Cancel;
}

IUiServices& UiServices()
{
    // Null stands for none installed, and the silent default is returned then, so callers never
    // get a null reference.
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
