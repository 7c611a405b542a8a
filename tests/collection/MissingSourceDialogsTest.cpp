// The two missing-source dialogs, run offscreen: their answers, browsing, the candidate list and
// the shortened file text.
#include "collection/LoadClipCollectionDlg.h"
#include "collection/LoadProjectDlg.h"
#include "collection/QtMissingSourceResolver.h"
#include "platform/RecordingUiServices.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Buttons are found by object name, so the dialogs must keep these exact names.
QPushButton* Button(QDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

// Each test gets a temporary directory holding found/clip.avi, one byte long, as a file that
// exists.
class MissingSourceDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        existing = dir.filePath(QStringLiteral("found/clip.avi"));
        // The folder is made first because opening a file for writing does not create missing
        // parent directories.
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("found"))));
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QTemporaryDir dir;
    QString existing;
    // Holds the queued answers for the open-file prompt and records the messages and calls that
    // the browse test reads.
    CRecordingUiServices ui;
};

} // namespace

TEST_F(MissingSourceDialogsTest, TheButtonsEndTheDialogWithTheirResults)
{
    const struct
    {
        const char* button;
        int result;
    } cases[] = {{"skipButton", 2}, {"skipAllButton", 55555}, {"cancelButton", 2}};
    for (const auto& c : cases) {
        // A new dialog is used for each button, so one case's result cannot carry into the next.
        CLoadClipCollectionDlg dialog;
        dialog.SetFileNames(QStringLiteral("/gone/a.avi"), QStringLiteral("/gone/a.avi"));
        dialog.show();
        Button(dialog, c.button)->click();
        EXPECT_FALSE(dialog.isVisible()) << c.button;
        EXPECT_EQ(dialog.result(), c.result) << c.button;
        EXPECT_TRUE(dialog.GetChosenPath().isEmpty());
    }
    // Escape also ends the dialog with 2, even when no file names were set.
    CLoadClipCollectionDlg escaped;
    escaped.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&escaped, &escape);
    EXPECT_EQ(escaped.result(), 2);
    EXPECT_EQ(escaped.windowTitle(), QStringLiteral("Load Clip Collection"));
}

TEST_F(MissingSourceDialogsTest, BrowseTakesOnlyAnExistingFile)
{
    CLoadClipCollectionDlg dialog;
    dialog.SetFileNames(QStringLiteral("/gone/a.avi"), QStringLiteral("/gone/a.avi"));
    dialog.show();
    QPushButton* browse = Button(dialog, "browseButton");

    // Cancelled, then a name that does not exist: the dialog stays open and nothing is chosen.
    ui.QueueOpenFileNames({});
    browse->click();
    const QString nowhere = dir.filePath(QStringLiteral("nowhere.avi"));
    ui.QueueOpenFileNames({nowhere});
    browse->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.GetChosenPath().isEmpty());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, QStringLiteral("Can't find file\n ") + nowhere);
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("Open Clip"));
    EXPECT_EQ(ui.Messages()[0].buttons, MsgButtons::Ok);

    // An existing file accepts the dialog with 1. The chosen directory keeps its trailing slash.
    ui.QueueOpenFileNames({existing});
    browse->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.GetChosenPath(), existing);
    EXPECT_EQ(dialog.GetChosenDir(), dir.filePath(QStringLiteral("found/")));

    // The first browse request comes from the missing path /gone/a.avi: its folder, its file name
    // and its extension in upper case.
    const auto& request = ui.Calls()[0].request;
    EXPECT_EQ(request.caption, QStringLiteral("Open Clip"));
    EXPECT_EQ(request.directory, QStringLiteral("/gone/"));
    EXPECT_EQ(request.fileName, QStringLiteral("a.avi"));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("AVI"));
}

TEST_F(MissingSourceDialogsTest, LoadProjectOffersTheCandidates)
{
    const QStringList candidates{QStringLiteral("/one/a.avi"), QStringLiteral("/two/sub/a.avi")};
    {
        CLoadProjectDlg dialog;
        dialog.SetCandidates(candidates, QStringLiteral("/gone/a.avi"), QStringLiteral("/gone/a.avi"));
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Load Project"));
        QListWidget* list = dialog.GetCandidateList();
        ASSERT_EQ(list->count(), 2);
        // The first candidate is current from the start, which is why OK alone chooses it.
        EXPECT_EQ(list->currentRow(), 0);
        QListWidgetItem* second = list->item(1);
        // The signal is emitted directly. It accepts the dialog and takes the second candidate,
        // whose folder keeps its trailing slash.
        emit list->itemDoubleClicked(second);
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(dialog.GetChosenPath(), candidates[1]);
        EXPECT_EQ(dialog.GetChosenDir(), QStringLiteral("/two/sub/"));
    }
    {
        CLoadProjectDlg dialog;
        dialog.SetCandidates(candidates, QStringLiteral("/gone/a.avi"), QStringLiteral("/gone/a.avi"));
        dialog.show();
        Button(dialog, "okButton")->click(); // the first is selected from the start
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(dialog.GetChosenPath(), candidates[0]);
    }
    {
        CLoadProjectDlg dialog;
        dialog.SetCandidates(candidates, QStringLiteral("/gone/a.avi"), QStringLiteral("/gone/a.avi"));
        dialog.show();
        // With the selection cleared, OK still returns 1 but chooses no path, so a caller has to
        // check the path as well as the result.
        dialog.GetCandidateList()->clearSelection();
        Button(dialog, "okButton")->click(); // ends with 1 all the same, with nothing chosen
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_TRUE(dialog.GetChosenPath().isEmpty());
    }
}

TEST_F(MissingSourceDialogsTest, ALongFileTextIsShortenedWithTheWholeTextInItsTooltip)
{
    // The path is 17 + 40 + 1 + 40 + 9 = 107 characters long, enough to be shortened.
    const QString longPath = QStringLiteral("/a/very/long/way/") + QString(40, u'd') + QStringLiteral("/")
                             + QString(40, u'e') + QStringLiteral("/clip.avi");
    CLoadClipCollectionDlg dialog;
    dialog.SetFileNames(longPath, longPath);
    dialog.show();
    // The shown text keeps the file name at its end and marks the cut with "...". The tooltip
    // holds the whole path.
    EXPECT_NE(dialog.GetShownFileText(), longPath);
    EXPECT_TRUE(dialog.GetShownFileText().endsWith(QStringLiteral("clip.avi")));
    EXPECT_TRUE(dialog.GetShownFileText().contains(QStringLiteral("...")));
    EXPECT_EQ(dialog.GetFileTextToolTip(), longPath);

    CLoadClipCollectionDlg shortOne;
    // A short path is shown whole even when the second name is empty.
    shortOne.SetFileNames(QStringLiteral("/m/a.avi"), QString());
    shortOne.show();
    EXPECT_EQ(shortOne.GetShownFileText(), QStringLiteral("/m/a.avi"));
}

TEST_F(MissingSourceDialogsTest, TheResolverRunsTheDialogsAndHandsBackTheirAnswers)
{
    CQtMissingSourceResolver resolver;
    // The resolver's calls block while their dialog runs, so the click is queued beforehand and
    // fires from inside that wait. It clicks the named button on every visible missing-source
    // dialog.
    const auto clickLater = [](const char* button) {
        QTimer::singleShot(0, [button] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CMissingSrcDlg*>(widget); dialog && dialog->isVisible())
                    Button(*dialog, button)->click();
            }
        });
    };
    clickLater("skipAllButton");
    // The resolver hands back the dialog's 55555 unchanged.
    EXPECT_EQ(resolver.BrowseForMissingSource(QStringLiteral("/gone/a.avi"), QStringLiteral("/gone/a.avi")).result, 55555);

    // With one candidate, selected from the start, OK gives back its path and folder.
    clickLater("okButton");
    const MissingSourceAnswer chosen = resolver.ChooseMissingSourceCandidate(
        QStringLiteral("/gone/a.avi"), QStringLiteral("/gone/a.avi"), {existing});
    EXPECT_EQ(chosen.result, 1);
    EXPECT_EQ(chosen.path, existing);
    EXPECT_EQ(chosen.directory, dir.filePath(QStringLiteral("found/")));
}
