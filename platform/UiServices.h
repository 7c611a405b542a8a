#pragma once
// What the editor's logic asks of the user interface: message boxes, file dialogs and the wait cursor.
//
// Logic below the widgets calls these through the installed services; the shell installs the Qt
// implementation, tests install CRecordingUiServices and answer as told.
#include <QString>
#include <QStringList>

enum class MsgIcon { None, Information, Question, Exclamation, Error };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

struct FileDialogRequest
{
    QString caption;
    QString directory;     // start directory, or empty
    QString fileName;      // proposed file name, or empty
    QString filter;        // "Projects (*.svl);;All files (*)"
    int filterIndex = 0;   // selected filter, in and out: 1 is the first filter; 0 or out of range selects the first
    QString defaultSuffix; // appended by save dialogs when the name has none
    bool multiple = false; // open dialogs: several files
};

// Each box and dialog counts as open (platform/OpenBoxes) for as long as it is up, whatever the
// services behind it: the questions are asked here and answered by the Show functions of the
// installed services.
class IUiServices
{
public:
    virtual ~IUiServices() = default;

    MsgAnswer MessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons);
    // Empty list when the user cancelled.
    QStringList GetOpenFileNames(FileDialogRequest& request);
    // Empty text when the user cancelled.
    QString GetSaveFileName(FileDialogRequest& request);
    QString GetExistingDirectory(const QString& caption, const QString& directory);
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

protected:
    virtual MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) = 0;
    virtual QStringList ShowOpenFileDialog(FileDialogRequest& request) = 0;
    virtual QString ShowSaveFileDialog(FileDialogRequest& request) = 0;
    virtual QString ShowDirectoryDialog(const QString& caption, const QString& directory) = 0;
};

// The answer of a box that is dismissed (Escape or its close button): Ok for a lone OK button, No for
// Yes/No, else Cancel. The silent default gives it to every box.
MsgAnswer DismissAnswer(MsgButtons buttons);

// The caption of the system's own message boxes: the application's name ("Strovander" before the
// application has one).
QString ApplicationTitle();

// The installed services; never null (a silent default answers Cancel/No and empty paths until one is installed).
IUiServices& UiServices();
// Installs services (not owned) and returns the previous ones (nullptr when the silent default was in
// place); nullptr restores the silent default.
IUiServices* InstallUiServices(IUiServices* services);

// Shows the wait cursor for a scope.
class CWaitCursor
{
public:
    CWaitCursor() { UiServices().BeginWaitCursor(); }
    ~CWaitCursor() { UiServices().EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
