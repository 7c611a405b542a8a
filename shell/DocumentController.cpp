/*
 * Carries out the controller's file commands over one document, its project reader and writer, and
 * one main frame, all built on demand by EnsureDocumentAndFrame and reused afterwards. The menu,
 * recent-list and drop routes all end in OpenDocumentFile, which refuses a name that is not a
 * project's and a missing file before SaveModified can ask about unsaved changes, then hands the
 * reading to CProjectIo and reports the result through AfterDocumentChanged. Saves go through
 * DoSave, which records the normalised path in the recent list that the frame mirrors.
 */
#include "shell/DocumentController.h"

#include "model/document/RegistryDocumentSettings.h"
#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectIo.h"
#include "model/file/RecoveryFolder.h"
#include "model/file/RegularFiles.h"
#include "model/panes/DocumentPanes.h"
#include "platform/UiServices.h"
#include "shell/MainFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kAppName = QStringLiteral("Strovander");
const QString kOpenCaption = QStringLiteral("Open project");

QString FilterText()
{
    // The project filter comes first, followed by a catch-all entry, joined with Qt's ";;" filter
    // separator.
    return QString::fromLatin1(CDocumentController::kProjectFilter) + QStringLiteral(";;All Files (*)");
}

} // namespace

CDocumentController::CDocumentController(QObject* parent) : QObject(parent) {}

CDocumentController::~CDocumentController()
{
    // The frame saves its layout and takes its panes with it before the document writes its settings.
    m_frame.reset();
    // The reader and writer was built over the document, so it is released before the document.
    m_io.reset();
    m_doc.reset();
}

bool CDocumentController::IsProjectFileName(const QString& path)
{
    // The size check refuses a bare extension: sizeof counts the terminating null, so the limit is
    // 4, and "a.svl" (5 characters) passes while "dir/.svl" (file name ".svl", 4 characters)
    // fails.
    return path.endsWith(QString::fromLatin1(kProjectExtension), Qt::CaseInsensitive)
        && QFileInfo(path).fileName().size() > qsizetype(sizeof(kProjectExtension) - 1);
}

QString CDocumentController::NotAProjectText(const QString& path)
{
    return QStringLiteral("\"%1\" is not a Strovander project (*.svl).\nOnly project files can be opened; "
                          "add media files to the clip collection instead.")
        .arg(QFileInfo(path).fileName());
}

QString CDocumentController::NoSuchFileText(const QString& path)
{
    return QStringLiteral("Can't open \"%1\": there is no such file.").arg(path);
}

QString CDocumentController::DocumentTitle() const
{
    if (!m_doc || m_doc->GetProjectPath().isEmpty())
        return QStringLiteral("Untitled");
    return QFileInfo(m_doc->GetProjectPath()).fileName();
}

void CDocumentController::EnsureDocumentAndFrame()
{
    if (!m_doc) {
        // The document and its reader and writer are built together, once; the frame is built
        // after them because SetDocument is given the document.
        m_doc = std::make_unique<CStrovanderDoc>(std::make_shared<CRegistryDocumentSettings>());
        ConnectDocumentToPanes(*m_doc);
        m_io = std::make_unique<CProjectIo>(*m_doc);
    }
    if (!m_frame) {
        m_frame = std::make_unique<CMainFrame>(*this);
        m_frame->SetDocument(m_doc.get());
        m_frame->SetRecentFiles(m_recent.Paths());
    }
}

void CDocumentController::AfterDocumentChanged()
{
    if (m_frame)
        m_frame->OnDocumentChanged(DocumentTitle());
    emit documentChanged();
}

bool CDocumentController::FileNew()
{
    // An existing modified project is asked about before anything is built or cleared; Cancel or a
    // failed save leaves everything as it was.
    if (m_doc && !SaveModified())
        return false;
    EnsureDocumentAndFrame();
    if (!m_doc->OnNewDocument())
        return false;
    AfterDocumentChanged();
    return true;
}

CDocumentController::OpenOutcome CDocumentController::FileOpen()
{
    FileDialogRequest request;
    request.caption = QStringLiteral("Open");
    request.filter = FilterText();
    request.filterIndex = 1;
    // The dialog starts in the open project's folder when there is one.
    if (m_doc && !m_doc->GetProjectDir().isEmpty())
        request.directory = m_doc->GetProjectDir();
    const QStringList names = UiServices().GetOpenFileNames(request);
    if (names.isEmpty())
        return OpenOutcome::Cancelled;
    // Only the first chosen name is opened.
    return OpenDocumentFile(names.front(), OpenOrigin::Menu);
}

CDocumentController::OpenOutcome CDocumentController::OpenDocumentFile(const QString& path, OpenOrigin origin)
{
    const QString target = CRecentFileList::NormalisePath(path);
    // Only an open that came from the recent list drops its entry; the lookup uses the normalised
    // target, the same form that Add is given.
    const auto forgetRecent = [this, origin, &target] {
        if (origin == OpenOrigin::RecentList) {
            m_recent.Remove(int(m_recent.Paths().indexOf(target)));
            RecentFilesChanged();
        }
    };
    // Anything but a project is refused before anything changes: it must never become the
    // project's name, or a later Save would write a project over it.
    if (target.isEmpty() || !IsProjectFileName(target)) {
        UiServices().MessageBox(NotAProjectText(path), kOpenCaption, MsgIcon::Exclamation, MsgButtons::Ok);
        return OpenOutcome::Refused;
    }
    // A missing file is forgotten from the recent list, but a name that is not a project's (above)
    // is not.
    if (!IsRegularFile(target)) {
        UiServices().MessageBox(NoSuchFileText(target), kOpenCaption, MsgIcon::Exclamation, MsgButtons::Ok);
        forgetRecent();
        return OpenOutcome::Refused;
    }
    // The open project itself: brought to the front, not read again.
    if (m_doc && m_frame && !m_doc->GetProjectPath().isEmpty()
        && CRecentFileList::NormalisePath(m_doc->GetProjectPath()) == target) {
        m_frame->raise();
        m_frame->activateWindow();
        return OpenOutcome::Opened;
    }
    // The save question comes only after the refusals, so a refused file never asks it.
    if (m_doc && !SaveModified())
        return OpenOutcome::Cancelled;

    EnsureDocumentAndFrame();
    switch (m_io->OpenProject(target)) {
    case CProjectIo::OpenResult::Opened:
        m_recent.Add(target);
        RecentFilesChanged();
        AfterDocumentChanged();
        return OpenOutcome::Opened;
    // A failed read has already replaced the project with the default, so the frame and listeners
    // are still updated, but the file does not enter the recent list.
    case CProjectIo::OpenResult::Failed:
        AfterDocumentChanged();
        return OpenOutcome::ReplacedByDefault;
    case CProjectIo::OpenResult::NotRead:
    default:
        // NotRead left the document untouched, so no change is announced.
        forgetRecent();
        return OpenOutcome::NotRead;
    }
}

CDocumentController::OpenOutcome CDocumentController::OpenRecentFile(int index)
{
    const QString path = m_recent.Path(index);
    if (path.isEmpty())
        return OpenOutcome::Refused;
    return OpenDocumentFile(path, OpenOrigin::RecentList);
}

void CDocumentController::OpenDroppedFiles(const QStringList& paths)
{
    if (m_frame)
        m_frame->activateWindow();
    for (const QString& path : paths) {
        // Only Cancelled stops the loop; refused or unread files are passed over and the next one
        // is tried.
        if (OpenDocumentFile(path, OpenOrigin::Drop) == OpenOutcome::Cancelled)
            break;
    }
}

bool CDocumentController::FileSave()
{
    if (!m_doc)
        return false;
    const QString path = m_doc->GetProjectPath();
    if (path.isEmpty())
        return FileSaveAs();
    const QFileInfo info(path);
    // A file that cannot be written goes through Save As, as a new name is needed.
    if (info.exists() && !info.isWritable())
        return FileSaveAs();
    return DoSave(path);
}

bool CDocumentController::FileSaveAs()
{
    if (!m_doc)
        return false;
    FileDialogRequest request;
    request.caption = QStringLiteral("Save As");
    request.filter = QString::fromLatin1(kProjectFilter);
    request.filterIndex = 1;
    request.defaultSuffix = QStringLiteral("svl");
    const QString current = m_doc->GetProjectPath();
    if (current.isEmpty()) {
        // A project that has never been saved offers "Untitled" as its name, with no folder set.
        request.fileName = DocumentTitle();
    } else {
        request.directory = m_doc->GetProjectDir();
        request.fileName = QFileInfo(current).fileName();
    }
    QString name = UiServices().GetSaveFileName(request);
    if (name.isEmpty())
        return false;
    // A project is only ever written under a project's name: "clip.avi" becomes "clip.avi.svl".
    if (!IsProjectFileName(name))
        name += QString::fromLatin1(kProjectExtension);
    return DoSave(name);
}

bool CDocumentController::DoSave(const QString& path)
{
    const QString target = CRecentFileList::NormalisePath(path);
    // The target is normalised, so the recent list and the open-project comparison in
    // OpenDocumentFile see one form.
    if (!m_io->SaveProject(target))
        return false;
    m_recent.Add(target);
    RecentFilesChanged();
    if (m_frame)
        m_frame->SetDocumentTitle(DocumentTitle());
    return true;
}

bool CDocumentController::SaveModified()
{
    if (!m_doc || !m_doc->IsModified())
        return true;
    const MsgAnswer answer = UiServices().MessageBox(QStringLiteral("Save changes to %1?").arg(DocumentTitle()),
                                                     kAppName, MsgIcon::Exclamation, MsgButtons::YesNoCancel);
    switch (answer) {
    // FileSave's result is returned as it is, so a failed or cancelled Save As keeps the project,
    // just as Cancel would.
    case MsgAnswer::Yes: return FileSave();
    case MsgAnswer::No: return true;
    default: return false;
    }
}

QString CDocumentController::KeepRecoveryCopy(const CRecoveryFolder& folder)
{
    // An empty string means there is nothing to tell the user.
    if (!m_doc || !m_io || !m_doc->IsModified())
        return QString();
    const QString title = DocumentTitle();
    QString reason;
    // reason collects why no copy could be kept, whether the name could not be reserved or the
    // write failed, and it ends up in the second message.
    const QString copy = folder.ReserveCopyName(m_doc->GetProjectPath(), reason);
    if (!copy.isEmpty()) {
        if (m_io->SaveCopy(copy, reason))
            return QStringLiteral("The editor was ended while %1 had unsaved changes. They were kept in a copy of "
                                  "the project, %2; open it to go on with them.")
                .arg(title, copy);
        QFile::remove(copy); // the empty file that held its name
    }
    return QStringLiteral("The editor was ended while %1 had unsaved changes, and they could not be kept: %2.")
        .arg(title, reason);
}

void CDocumentController::RecentFilesChanged()
{
    if (m_frame)
        m_frame->SetRecentFiles(m_recent.Paths());
}
