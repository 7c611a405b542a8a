// Every question asked through the UI services counts as an open box while it is up, whichever
// services answer it, and the watchers hear the first box open and the last one close, once
// each however the boxes nest.
#include "platform/OpenBoxes.h"
#include "platform/RecordingUiServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Answers as the recorder does, noting how many boxes were open while each question was up; a box
// may ask another one before it is answered.
class CCountingUiServices : public CRecordingUiServices
{
public:
    std::vector<int> openDuring;
    std::function<void()> inside;

protected:
    MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override
    {
        Note();
        return CRecordingUiServices::ShowMessageBox(text, caption, icon, buttons);
    }
    QStringList ShowOpenFileDialog(FileDialogRequest& request) override
    {
        Note();
        return CRecordingUiServices::ShowOpenFileDialog(request);
    }
    QString ShowSaveFileDialog(FileDialogRequest& request) override
    {
        Note();
        return CRecordingUiServices::ShowSaveFileDialog(request);
    }
    QString ShowDirectoryDialog(const QString& caption, const QString& directory) override
    {
        Note();
        return CRecordingUiServices::ShowDirectoryDialog(caption, directory);
    }

private:
    void Note()
    {
        openDuring.push_back(COpenBoxes::Instance().Count());
        if (auto once = std::exchange(inside, nullptr))
            once();
    }
};

TEST(OpenBoxesTest, EveryQuestionCountsAsAnOpenBoxWhileItIsUp)
{
    CCountingUiServices services;
    int opened = 0;
    int closed = 0;
    COpenBoxes& boxes = COpenBoxes::Instance();
    const auto openedConnection = QObject::connect(&boxes, &COpenBoxes::firstOpened, [&] {
        EXPECT_EQ(boxes.Count(), 1) << "told before the box is shown";
        ++opened;
    });
    const auto closedConnection = QObject::connect(&boxes, &COpenBoxes::lastClosed, [&] {
        EXPECT_FALSE(boxes.AnyOpen());
        ++closed;
    });

    FileDialogRequest request;
    UiServices().MessageBox(QStringLiteral("t"), QStringLiteral("c"), MsgIcon::None, MsgButtons::Ok);
    UiServices().GetOpenFileNames(request);
    UiServices().GetSaveFileName(request);
    UiServices().GetExistingDirectory(QStringLiteral("c"), QStringLiteral("/"));
    EXPECT_EQ(services.openDuring, (std::vector<int>{1, 1, 1, 1})) << "each question is an open box";
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(closed, 4);
    EXPECT_FALSE(boxes.AnyOpen()) << "none stays open once answered";

    // A box answered only after another one: the watchers hear of the pair once.
    services.openDuring.clear();
    opened = closed = 0;
    services.inside = [] {
        UiServices().MessageBox(QStringLiteral("inner"), QStringLiteral("c"), MsgIcon::None, MsgButtons::Ok);
    };
    UiServices().MessageBox(QStringLiteral("outer"), QStringLiteral("c"), MsgIcon::None, MsgButtons::Ok);
    EXPECT_EQ(services.openDuring, (std::vector<int>{1, 2}));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(boxes.AnyOpen());

    QObject::disconnect(openedConnection);
    QObject::disconnect(closedConnection);
}

} // namespace
