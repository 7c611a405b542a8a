/*
 * Tests the UI services that every question goes through. With no recorder alive, UiServices()
 * answers silently with the dismissing choice: Cancel where there is one, else No, else Ok, and an
 * empty result for every dialog. A CRecordingUiServices installs itself for its lifetime unless
 * built with false, and the one installed before it returns when it goes. A recorder answers
 * message boxes from a queue and then from a settable default, answers file dialogs from per-kind
 * queues, logs each call with its request as it arrived, and tracks the wait-cursor depth.
 */
#include "platform/RecordingUiServices.h"

#include <gtest/gtest.h>

namespace {

using Kind = CRecordingUiServices::Call::Kind;

TEST(UiServicesTest, TheSilentDefaultDismissesEverything)
{
    const struct
    {
        MsgButtons buttons;
        MsgAnswer answer;
    } cases[] = {
        {MsgButtons::Ok, MsgAnswer::Ok},
        {MsgButtons::OkCancel, MsgAnswer::Cancel},
        {MsgButtons::YesNo, MsgAnswer::No},
        {MsgButtons::YesNoCancel, MsgAnswer::Cancel},
        {MsgButtons::RetryCancel, MsgAnswer::Cancel},
    };
    // No recorder exists in this test, so these calls reach the silent default.
    for (const auto& c : cases)
        EXPECT_EQ(UiServices().MessageBox(QStringLiteral("t"), QStringLiteral("c"), MsgIcon::Question, c.buttons), c.answer);
    FileDialogRequest request;
    EXPECT_TRUE(UiServices().GetOpenFileNames(request).isEmpty());
    EXPECT_TRUE(UiServices().GetSaveFileName(request).isEmpty());
    EXPECT_TRUE(UiServices().GetExistingDirectory(QStringLiteral("c"), QStringLiteral("/")).isEmpty());
}

TEST(UiServicesTest, RecorderIsInstalledForItsLifetimeAndNests)
{
    {
        CRecordingUiServices outer;
        EXPECT_EQ(&UiServices(), &outer);
        {
            CRecordingUiServices inner;
            EXPECT_EQ(&UiServices(), &inner);
            // Built with false, this recorder is not installed, so the innermost installed one
            // stays current.
            CRecordingUiServices notInstalled(false);
            EXPECT_EQ(&UiServices(), &inner);
        }
        EXPECT_EQ(&UiServices(), &outer);
    }
    // Once every recorder is gone, UiServices() is the silent default again, which answers YesNo
    // with No.
    CRecordingUiServices probe(false);
    EXPECT_NE(&UiServices(), &probe);
    EXPECT_EQ(UiServices().MessageBox({}, {}, MsgIcon::None, MsgButtons::YesNo), MsgAnswer::No);
}

TEST(UiServicesTest, MessagesAreRecordedAndAnsweredInQueueOrderThenByDefault)
{
    CRecordingUiServices ui;
    // Queued answers are used in order, one per message box, whatever its buttons. Once the queue
    // is empty the default answer is used: No for the third box, then Ok after SetDefaultAnswer.
    ui.QueueAnswer(MsgAnswer::Yes);
    ui.QueueAnswer(MsgAnswer::Retry);
    EXPECT_EQ(UiServices().MessageBox(QStringLiteral("Save changes?"), QStringLiteral("Strovander"), MsgIcon::Question,
                                      MsgButtons::YesNoCancel),
              MsgAnswer::Yes);
    EXPECT_EQ(UiServices().MessageBox(QStringLiteral("<b>not markup</b>"), QStringLiteral("Error -- Open"), MsgIcon::Error,
                                      MsgButtons::RetryCancel),
              MsgAnswer::Retry);
    EXPECT_EQ(UiServices().MessageBox(QStringLiteral("x"), QString(), MsgIcon::None, MsgButtons::YesNo), MsgAnswer::No);
    ui.SetDefaultAnswer(MsgAnswer::Ok);
    EXPECT_EQ(UiServices().MessageBox(QStringLiteral("y"), QString(), MsgIcon::None, MsgButtons::OkCancel), MsgAnswer::Ok);

    // Each record keeps the text, caption, icon, buttons and the answer given. Markup in the text
    // is kept as plain characters.
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Save changes?"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("Strovander"));
    EXPECT_EQ(messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(messages[1].text, QStringLiteral("<b>not markup</b>"));
    EXPECT_EQ(messages[1].icon, MsgIcon::Error);
    EXPECT_EQ(messages[1].answer, MsgAnswer::Retry);
    EXPECT_EQ(messages[2].answer, MsgAnswer::No);
    EXPECT_EQ(messages[3].answer, MsgAnswer::Ok);
}

TEST(UiServicesTest, FileDialogsRecordTheRequestAndAnswerAsQueued)
{
    CRecordingUiServices ui;
    // The second argument is the filter index the dialog reports back, written into the request as
    // open.filterIndex shows. The next queued list holds two names.
    ui.QueueOpenFileNames({QStringLiteral("/a.avi"), QStringLiteral("/b.wav")}, 2);
    ui.QueueOpenFileNames({QStringLiteral("/c.avi"), QStringLiteral("/d.avi")});
    ui.QueueSaveFileName(QStringLiteral("/p.svl"));
    ui.QueueDirectory(QStringLiteral("/media"));

    FileDialogRequest open;
    open.caption = QStringLiteral("Add source file");
    open.filter = QStringLiteral("Movies (*.avi);;Sounds (*.wav)");
    open.filterIndex = 1;
    open.multiple = true;
    EXPECT_EQ(UiServices().GetOpenFileNames(open), (QStringList{"/a.avi", "/b.wav"}));
    EXPECT_EQ(open.filterIndex, 2);

    FileDialogRequest single;
    // A request that is not multiple takes only the first queued name, so /d.avi goes with its
    // list.
    EXPECT_EQ(UiServices().GetOpenFileNames(single), QStringList{"/c.avi"}) << "one file for a single-file dialog";
    // Both open queues are used up, so this call returns empty, as a cancelled dialog would. The
    // second save below does the same.
    EXPECT_TRUE(UiServices().GetOpenFileNames(single).isEmpty()) << "an empty queue cancels";

    FileDialogRequest save;
    save.filterIndex = 1;
    EXPECT_EQ(UiServices().GetSaveFileName(save), QStringLiteral("/p.svl"));
    // No index was queued with the save name, so the request's index stays as set.
    EXPECT_EQ(save.filterIndex, 1);
    EXPECT_TRUE(UiServices().GetSaveFileName(save).isEmpty());
    EXPECT_EQ(UiServices().GetExistingDirectory(QStringLiteral("Pick"), QStringLiteral("/home")), QStringLiteral("/media"));

    // The log holds six calls: three opens, two saves and one directory. Each is logged even when
    // it returned nothing.
    const auto& calls = ui.Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, Kind::GetOpenFileNames);
    EXPECT_EQ(calls[0].request.caption, QStringLiteral("Add source file"));
    // The log keeps the request as it was passed in: index 1, not the 2 written back into it.
    EXPECT_EQ(calls[0].request.filterIndex, 1) << "the request as it came in";
    EXPECT_TRUE(calls[0].request.multiple);
    EXPECT_EQ(calls[2].result, QStringList());
    EXPECT_EQ(calls[5].kind, Kind::GetExistingDirectory);
    EXPECT_EQ(calls[5].caption, QStringLiteral("Pick"));
    EXPECT_EQ(calls[5].directory, QStringLiteral("/home"));
    EXPECT_EQ(ui.CountOf(Kind::GetSaveFileName), 2);
}

TEST(UiServicesTest, WaitCursorIsBalanced)
{
    CRecordingUiServices ui;
    {
        // Each CWaitCursor begins a wait cursor when it is made and ends it when it goes, so the
        // depth rises to 2 and falls back to 0 at the brace.
        CWaitCursor outer;
        CWaitCursor inner;
        EXPECT_EQ(ui.WaitCursorDepth(), 2);
    }
    EXPECT_EQ(ui.WaitCursorDepth(), 0);
    EXPECT_EQ(ui.CountOf(Kind::BeginWaitCursor), 2);
    EXPECT_EQ(ui.CountOf(Kind::EndWaitCursor), 2);
    // Clear empties the call log.
    ui.Clear();
    EXPECT_TRUE(ui.Calls().empty());
}

} // namespace
