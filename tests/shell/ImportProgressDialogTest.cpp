// The import's progress dialog: hidden through an import that ends quickly, shown over one that
// runs past its delay, with the import's caption and label; its Cancel button stops the import,
// also when pressed just before the last step, and Finish closes it.
#include "shell/ImportProgressDialog.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kCaption = QStringLiteral("Import Zorbel Project");
const QString kLabel = QStringLiteral("Importing the clips of project.tml...");

class ImportProgressDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { parent.show(); }
    QWidget parent;
};

TEST_F(ImportProgressDialogTest, AQuickImportShowsNothing)
{
    CImportProgressDialog progress(&parent, kCaption, kLabel);
    for (int done = 0; done <= 100; ++done)
        EXPECT_TRUE(progress.Advance(done, 100));
    ASSERT_NE(progress.Dialog(), nullptr);
    EXPECT_FALSE(progress.Dialog()->isVisible()) << "an import well under its delay shows no dialog";
    progress.Finish();
    EXPECT_EQ(progress.Dialog(), nullptr);
    EXPECT_TRUE(progress.Advance(100, 100)) << "after Finish nothing can stop the import";
}

TEST_F(ImportProgressDialogTest, ALongImportShowsTheDialogAndItsCancelStopsIt)
{
    CImportProgressDialog progress(&parent, kCaption, kLabel);
    ASSERT_TRUE(progress.Advance(0, 10));
    QThread::msleep(CImportProgressDialog::kShowAfterMs + 50);
    ASSERT_TRUE(progress.Advance(1, 10));
    QProgressDialog* dialog = progress.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible()) << "shown once the import has run past its delay";
    EXPECT_TRUE(dialog->isModal()) << "nothing else can change the project meanwhile";
    EXPECT_EQ(dialog->windowTitle(), kCaption);
    EXPECT_EQ(dialog->labelText(), kLabel);
    EXPECT_EQ(dialog->maximum(), 10);
    EXPECT_EQ(dialog->value(), 1);

    QPushButton* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    EXPECT_FALSE(progress.Advance(2, 10)) << "the next step hears the Cancel";
    EXPECT_FALSE(progress.Advance(10, 10)) << "the last step does not forget it";
    progress.Finish();
    EXPECT_EQ(progress.Dialog(), nullptr);
}

} // namespace
