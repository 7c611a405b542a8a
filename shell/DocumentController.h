#pragma once
// The editor's single-document machinery: one document and one main window for the whole run,
// and the New, Open, Save, Save As, recent-file and dropped-file commands over them.
//
// Order of building: the first New or Open builds the document (which reads its settings), then
// the main frame (window, bars, panes), then clears or reads the project, then gives the panes
// their initial update. Later New and Open reuse both. Order of destruction: the frame first
// (it saves its layout; the panes go with it), then the document (which writes its settings).
//
// Files: only project files (*.svl) are opened, whatever the way they come (menu, recent list,
// command line, drop); anything else is refused with a message and never becomes the project's
// name, so that a later Save cannot overwrite it. Save As always writes a name ending in ".svl".
// Every question and message goes through the installed UI services.
#include "shell/RecentFileList.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;
class CProjectIo;
class CRecoveryFolder;
class CStrovanderDoc;

class CDocumentController : public QObject
{
    Q_OBJECT

public:
    enum class OpenOrigin { Menu, RecentList, CommandLine, Drop };
    enum class OpenOutcome {
        Opened,            // the project is the file's
        ReplacedByDefault, // the file was no readable project: the untitled default project is open
        Refused,           // not a project file, or no such file: the open project stays
        NotRead,           // the file could not be read: the open project stays
        Cancelled,         // the user kept the open project at the "save changes?" question
    };

    static constexpr char kProjectExtension[] = ".svl";
    static constexpr char kProjectFilter[] = "Strovander Files (*.svl)";

    explicit CDocumentController(QObject* parent = nullptr);
    ~CDocumentController() override;
    CDocumentController(const CDocumentController&) = delete;
    CDocumentController& operator=(const CDocumentController&) = delete;

    // ---- the commands
    // A new project; false when the user kept the open one.
    bool FileNew();
    // The open dialog, then OpenDocumentFile.
    OpenOutcome FileOpen();
    OpenOutcome OpenDocumentFile(const QString& path, OpenOrigin origin = OpenOrigin::Menu);
    OpenOutcome OpenRecentFile(int index);
    // Each dropped file in turn, until the user keeps the open project.
    void OpenDroppedFiles(const QStringList& paths);
    // Save to the project's file (Save As for a new project); false when nothing was saved.
    bool FileSave();
    bool FileSaveAs();
    // "Save changes to <name>?" for a modified project: Yes saves (false when that fails or is
    // cancelled), No goes on, Cancel keeps the project. True when the caller may go on.
    bool SaveModified();
    // The main window asks before it closes (never once the run ends without questions).
    bool CanCloseFrame() { return m_withoutQuestions || SaveModified(); }

    // ---- a run that ends with nobody to answer (a signal at a logout or a shutdown)
    // From now on closing the main window never asks "Save changes?": the window just closes. The
    // caller keeps a modified project with KeepRecoveryCopy first.
    void EndWithoutQuestions() { m_withoutQuestions = true; }
    // A modified project written as a recovery copy in folder (CRecoveryFolder), never over its own
    // file; the document keeps its path and its modified flag. Returns what the user is to be told:
    // where the copy is, or that none could be written and why; empty when nothing was unsaved.
    QString KeepRecoveryCopy(const CRecoveryFolder& folder);

    // ---- what exists
    CStrovanderDoc* Document() const { return m_doc.get(); }
    CMainFrame* Frame() const { return m_frame.get(); }
    CRecentFileList& RecentFiles() { return m_recent; }
    // The project's file name, or "Untitled".
    QString DocumentTitle() const;

    // A name ending in ".svl" (any letter case).
    static bool IsProjectFileName(const QString& path);
    // The text of the refusal of a file that is not a project.
    static QString NotAProjectText(const QString& path);
    static QString NoSuchFileText(const QString& path);

signals:
    // After a New or an Open that left a project (the frame's title and panes follow it).
    void documentChanged();

private:
    void EnsureDocumentAndFrame();
    void AfterDocumentChanged();
    bool DoSave(const QString& path);
    void RecentFilesChanged();

    CRecentFileList m_recent;
    std::unique_ptr<CStrovanderDoc> m_doc;
    std::unique_ptr<CProjectIo> m_io;
    std::unique_ptr<CMainFrame> m_frame;
    bool m_withoutQuestions = false;
};
