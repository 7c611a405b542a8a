// The source browser's busy progress gives way to a box: while a box is open its dialog is not
// shown, whether it was up before the box came or its delay ran out while the box was open, and
// it comes back once the box is answered.
#include "collection/BusyProgress.h"
#include "tests/support/SlowUiServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kTotal = CBusyProgress::kLargeCount * 2;

bool ProgressVisible(const QWidget& parent)
{
    const auto dialogs = parent.findChildren<QProgressDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](const QProgressDialog* dialog) { return dialog->isVisible(); });
}

// Steps until the dialog's delay has run out and one more step has been shown.
void StepPastTheDelay(CBusyProgress& progress, int& done)
{
    QElapsedTimer since;
    since.start();
    while (since.elapsed() <= CBusyProgress::kDelayMs + 20)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    progress.Step(done += 256);
}

TEST(BusyProgressTest, ABoxComesFirstAndTheDialogComesBackAfterIt)
{
    const struct
    {
        const char* what;
        bool upBeforeTheBox;
    } cases[] = {
        {"the dialog is up when the box comes", true},
        {"the dialog's delay runs out while the box is open", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        parent.show();
        CBusyProgress progress(&parent, QStringLiteral("Reading /data..."), kTotal);
        int done = 0;
        if (c.upBeforeTheBox) {
            StepPastTheDelay(progress, done);
            ASSERT_TRUE(ProgressVisible(parent)) << "a long action shows its progress";
        }

        CSlowUiServices slow(CBusyProgress::kDelayMs + 100);
        int seen = 0;
        slow.whileOpen = [&] {
            if (ProgressVisible(parent))
                ++seen;
        };
        UiServices().MessageBox(QStringLiteral("Can't find file: 'missing.avi'"), QStringLiteral("Strovander"),
                                MsgIcon::None, MsgButtons::Ok);
        EXPECT_EQ(seen, 0) << "no progress window covers the box";
        EXPECT_TRUE(ProgressVisible(parent)) << "the progress is shown again once the box is answered";
    }
}

} // namespace
