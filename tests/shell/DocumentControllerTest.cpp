// New, Open, Save and Save As through the document controller, the "save changes?" question, and
// the refusal of files that are not projects, whichever way they come.
#include "tests/shell/EditorRun.h"

#include "collection/BarDockState.h"
#include "collection/ClipCollectionBar.h"
#include "editing/ProjectViewerBar.h"
#include "model/document/StrovanderDoc.h"
#include "platform/RecordingUiServices.h"
#include "shell/CommandRouter.h"

#include <QByteArray>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using Outcome = CDocumentController::OpenOutcome;
using Origin = CDocumentController::OpenOrigin;

class DocumentControllerTest : public ::testing::Test
{
protected:
    // The settings store is reset before the editor run starts, so recent files and layouts saved
    // by an earlier test cannot leak into this one.
    void SetUp() override
    {
        ResetSettingsStore();
        ASSERT_TRUE(m_dir.isValid());
        m_run = std::make_unique<CEditorRun>();
        ASSERT_TRUE(m_run->Started());
    }
    void TearDown() override
    {
        // The default answer is set to No before the run ends. End closes the main window, which
        // may ask about unsaved changes, and No lets it close without saving.
        ui.SetDefaultAnswer(MsgAnswer::No);
        m_run.reset();
        ResetSettingsStore();
    }

    CDocumentController& Controller() { return m_run->Controller(); }
    CStrovanderDoc& Doc() { return m_run->Doc(); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The name is queued for the next save dialog, and its path is returned. For a name already
    // ending in .svl, that path is exactly where the project is written.
    QString SaveAs(const QString& name)
    {
        ui.QueueSaveFileName(Path(name));
        EXPECT_TRUE(Controller().FileSaveAs());
        return Path(name);
    }
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Only YesNoCancel messages are counted, because those are the save-changes questions.
    // Refusals and errors use other message kinds.
    int Questions() const
    {
        int count = 0;
        for (const auto& m : ui.Messages())
            count += m.buttons == MsgButtons::YesNoCancel ? 1 : 0;
        return count;
    }

    // The ui member is declared before m_run, so it is constructed before the editor run and
    // destroyed after it.
    CRecordingUiServices ui;
    QTemporaryDir m_dir;
    std::unique_ptr<CEditorRun> m_run;
};

TEST_F(DocumentControllerTest, NewAsksBeforeAModifiedProjectGoes)
{
    const QString project = SaveAs(QStringLiteral("kept.svl"));
    // The messages from the opening Save As are cleared, so the count of questions starts at zero.
    ui.Clear();

    // Not modified: no question.
    EXPECT_TRUE(Controller().FileNew());
    EXPECT_EQ(Questions(), 0);
    EXPECT_TRUE(Doc().GetProjectPath().isEmpty());
    EXPECT_EQ(Controller().Frame()->windowTitle(), QStringLiteral("Untitled - Strovander"));

    ASSERT_EQ(Controller().OpenDocumentFile(project), Outcome::Opened);
    Doc().MarkModified();
    ui.Clear();
    ui.QueueAnswer(MsgAnswer::Cancel);
    // With a modified document, Cancel makes FileNew return false and keeps both the open
    // project's path and its modified flag.
    EXPECT_FALSE(Controller().FileNew());
    ASSERT_EQ(Questions(), 1);
    // The question names the file without its directory.
    EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("Save changes to kept.svl?"));
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Strovander"));
    EXPECT_EQ(Doc().GetProjectPath(), project);
    EXPECT_TRUE(Doc().IsModified());

    ui.QueueAnswer(MsgAnswer::No);
    EXPECT_TRUE(Controller().FileNew());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(Doc().GetProjectPath().isEmpty());
}

TEST_F(DocumentControllerTest, YesSavesBeforeOpening)
{
    const QString other = SaveAs(QStringLiteral("other.svl"));
    ASSERT_TRUE(Controller().FileNew());
    Doc().MarkModified();
    ui.Clear();
    // Yes on an untitled project asks for a name first.
    ui.QueueAnswer(MsgAnswer::Yes);
    ui.QueueSaveFileName(Path(QStringLiteral("untitled-saved")));
    ui.QueueOpenFileNames({other});
    EXPECT_EQ(Controller().FileOpen(), Outcome::Opened);
    EXPECT_EQ(ui.Messages().at(0).text, QStringLiteral("Save changes to Untitled?"));
    // Saved under a project's name, then the other project opened.
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("untitled-saved.svl"))));
    EXPECT_EQ(Doc().GetProjectPath(), other);
    EXPECT_FALSE(Doc().IsModified());

    // A cancelled name keeps the modified project open.
    ASSERT_TRUE(Controller().FileNew());
    Doc().MarkModified();
    ui.QueueAnswer(MsgAnswer::Yes);
    // An empty name is a cancelled save dialog. The open is then Cancelled, and the untitled
    // project stays modified.
    ui.QueueSaveFileName(QString());
    EXPECT_EQ(Controller().OpenDocumentFile(other), Outcome::Cancelled);
    EXPECT_TRUE(Doc().GetProjectPath().isEmpty());
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(DocumentControllerTest, CancelledQuestionKeepsTheOpenProject)
{
    const QString first = SaveAs(QStringLiteral("first.svl"));
    const QString second = SaveAs(QStringLiteral("second.svl"));
    ASSERT_EQ(Controller().OpenDocumentFile(first), Outcome::Opened);
    Doc().MarkModified();
    ui.QueueAnswer(MsgAnswer::Cancel);
    EXPECT_EQ(Controller().OpenDocumentFile(second), Outcome::Cancelled);
    EXPECT_EQ(Doc().GetProjectPath(), first);
    ui.QueueAnswer(MsgAnswer::Yes); // saves first.svl, then opens second
    EXPECT_EQ(Controller().OpenDocumentFile(second), Outcome::Opened);
    EXPECT_EQ(Doc().GetProjectPath(), second);
}

TEST_F(DocumentControllerTest, FilesThatAreNotProjectsAreRefusedWhicheverWayTheyCome)
{
    // The explicit length of 16 is needed because the bytes contain NULs, which would end a plain
    // char* conversion early.
    const QByteArray movie("RIFF\x10\0\0\0AVI LIST", 16);
    const QString avi = WriteFile(QStringLiteral("clip.avi"), movie);
    const QString project = SaveAs(QStringLiteral("project.svl"));
    Doc().MarkModified();
    // Every origin gets the same treatment. Although the document is modified, only the refusal
    // appears, so the file is checked before any save question is asked.
    for (Origin origin : {Origin::Menu, Origin::RecentList, Origin::CommandLine, Origin::Drop}) {
        ui.Clear();
        EXPECT_EQ(Controller().OpenDocumentFile(avi, origin), Outcome::Refused);
        ASSERT_EQ(ui.Messages().size(), 1u) << int(origin); // the refusal, no save question
        EXPECT_EQ(ui.Messages()[0].text, CDocumentController::NotAProjectText(avi));
        EXPECT_TRUE(ui.Messages()[0].text.contains(QStringLiteral("clip.avi")));
        EXPECT_EQ(Doc().GetProjectPath(), project);
        EXPECT_TRUE(Doc().IsModified());
    }
    // A later Save writes the project, never the movie.
    ui.Clear();
    EXPECT_TRUE(Controller().FileSave());
    EXPECT_EQ(Bytes(avi), movie);
    // The refused file never joins the recent list, so it holds only the project.
    EXPECT_EQ(Controller().RecentFiles().Paths(), QStringList{project});
}

TEST_F(DocumentControllerTest, DroppedFilesOnTheWindowGoThroughTheSameChecks)
{
    const QString avi = WriteFile(QStringLiteral("clip.avi"), QByteArray("not a project"));
    const QString project = SaveAs(QStringLiteral("dropped.svl"));
    ASSERT_TRUE(Controller().FileNew());
    ui.Clear();

    QMimeData mime;
    // Three URLs are dropped at once: a local non-project file, which is refused; a remote URL,
    // which is skipped; and the project, which is opened. The refusal of the first does not stop
    // the later ones.
    mime.setUrls({QUrl::fromLocalFile(avi), QUrl(QStringLiteral("https://example.invalid/x.svl")),
                  QUrl::fromLocalFile(project)});
    CMainFrame& frame = *Controller().Frame();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    // The drag is accepted because at least one URL is a local file.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    QApplication::processEvents();

    ASSERT_EQ(ui.Messages().size(), 1u); // the movie refused; the remote address never fetched
    EXPECT_EQ(ui.Messages()[0].text, CDocumentController::NotAProjectText(avi));
    EXPECT_EQ(Doc().GetProjectPath(), project);

    QMimeData remoteOnly;
    remoteOnly.setUrls({QUrl(QStringLiteral("https://example.invalid/x.svl"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &remoteOnly, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &refused);
    // A drag that carries only remote URLs is rejected at drag-enter.
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(DocumentControllerTest, SaveAsAlwaysWritesAProjectName)
{
    const QByteArray movie("RIFF movie bytes");
    const QString avi = WriteFile(QStringLiteral("clip.avi"), movie);
    struct Case
    {
        QString chosen;
        QString written;
    };
    // The cases show the extension check ignores case (upper.SVL is kept as it is), while any
    // other extension or no extension gets ".svl" appended, so the .avi is never overwritten.
    const Case cases[] = {
        {Path(QStringLiteral("plain.svl")), Path(QStringLiteral("plain.svl"))},
        {Path(QStringLiteral("upper.SVL")), Path(QStringLiteral("upper.SVL"))},
        {avi, avi + QStringLiteral(".svl")},
        {Path(QStringLiteral("noext")), Path(QStringLiteral("noext.svl"))},
    };
    for (const Case& c : cases) {
        ui.QueueSaveFileName(c.chosen);
        ASSERT_TRUE(Controller().FileSaveAs()) << c.chosen.toStdString();
        EXPECT_EQ(Doc().GetProjectPath(), c.written);
        EXPECT_TRUE(QFile::exists(c.written));
    }
    EXPECT_EQ(Bytes(avi), movie);
    // Four distinct paths were saved, and the most recent one is listed first.
    EXPECT_EQ(Controller().RecentFiles().Count(), 4);
    EXPECT_EQ(Controller().RecentFiles().Path(0), Path(QStringLiteral("noext.svl")));
    EXPECT_EQ(Controller().RecentFiles().Path(1), avi + QStringLiteral(".svl"));
}

TEST_F(DocumentControllerTest, OpenThatFailsLeavesAUsableProject)
{
    const QString project = SaveAs(QStringLiteral("good.svl"));
    // Bytes that do not form a valid project, under a project's name.
    const QString damaged = WriteFile(QStringLiteral("damaged.svl"), QByteArray(40, '\x7f'));
    const QString missing = Path(QStringLiteral("gone.svl"));
    // On the recent list, then removed from the disk.
    const QString vanished = SaveAs(QStringLiteral("vanished.svl"));
    ASSERT_TRUE(QFile::remove(vanished));
    ASSERT_EQ(Controller().OpenDocumentFile(project), Outcome::Opened);

    ui.Clear();
    // A missing file is refused with one message, and the open project stays.
    EXPECT_EQ(Controller().OpenDocumentFile(missing), Outcome::Refused);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(Doc().GetProjectPath(), project);

    // vanished.svl is at index 1 because good.svl was opened after it and moved to index 0.
    ASSERT_EQ(Controller().RecentFiles().Path(1), vanished);
    EXPECT_EQ(Controller().OpenRecentFile(1), Outcome::Refused);
    EXPECT_FALSE(Controller().RecentFiles().Paths().contains(vanished));
    // The dead path is dropped both from the controller's list and from the router's copy that
    // feeds the menu.
    EXPECT_FALSE(Controller().Frame()->Router().RecentFiles().contains(vanished));

    // A damaged project: the untitled default project, never the damaged file's name.
    ui.Clear();
    // A damaged project is replaced by the default project, which has no path, so a later Save
    // cannot overwrite the damaged file.
    EXPECT_EQ(Controller().OpenDocumentFile(damaged), Outcome::ReplacedByDefault);
    EXPECT_TRUE(Doc().GetProjectPath().isEmpty());
    EXPECT_EQ(Controller().Frame()->windowTitle(), QStringLiteral("Untitled - Strovander"));
    EXPECT_FALSE(ui.Messages().empty());
    EXPECT_GT(Doc().m_state.GetTrackCount(), 0);
}

TEST_F(DocumentControllerTest, ProjectCarriesTheWindowAndBarLayout)
{
    CMainFrame& frame = *Controller().Frame();
    const QRect work = CMainFrame::WorkArea();
    // The odd +3 and +5 make the window rectangle unlike any default, so matching it later proves
    // it was restored from the project.
    const QRect placed(work.left() + 12, work.top() + 14, work.width() / 2 + 3, work.height() / 2 + 5);
    const QPoint floatAt(work.left() + 80, work.top() + 70);
    frame.setGeometry(placed);
    ApplyBarDockState(frame, *frame.ProjectViewerBar(), Qt::TopDockWidgetArea, kBarFloating, floatAt);
    ApplyBarDockState(frame, *frame.ClipCollectionBar(), Qt::BottomDockWidgetArea, kBarHidden, QPoint());
    const QString project = SaveAs(QStringLiteral("layout.svl"));

    ASSERT_TRUE(Controller().FileNew());
    // The default layout is set before reopening, so every restored value differs from the one in
    // place.
    frame.setGeometry(DefaultFrameRect(work));
    ApplyBarDockState(frame, *frame.ProjectViewerBar(), Qt::TopDockWidgetArea, kBarDocked, QPoint());
    ApplyBarDockState(frame, *frame.ClipCollectionBar(), Qt::BottomDockWidgetArea, kBarDocked, QPoint());
    ASSERT_EQ(Controller().OpenDocumentFile(project), Outcome::Opened);
    EXPECT_EQ(frame.geometry(), placed);
    EXPECT_EQ(GetBarDockState(*frame.ProjectViewerBar()), kBarFloating);
    EXPECT_EQ(frame.ProjectViewerBar()->geometry().topLeft(), floatAt);
    EXPECT_EQ(GetBarDockState(*frame.ClipCollectionBar()), kBarHidden);
    // The track set came with the project: the floating bar took its height and stayed floating.
    EXPECT_EQ(frame.ProjectViewerBar()->BarHeight(), 3 * Doc().m_state.GetTrackCount() + 24);
}

TEST_F(DocumentControllerTest, ClosingTheWindowAsksAndMayBeRefused)
{
    Doc().MarkModified();
    CMainFrame& frame = *Controller().Frame();
    ui.QueueAnswer(MsgAnswer::Cancel);
    // Cancel to the save question refuses the close. No closes the window without saving.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    ui.QueueAnswer(MsgAnswer::No);
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
}

} // namespace
