// Small parts of the shell: the tooltip controls, the toolbar pictures and the lock indicators.
#include "editing/ToolTipButton.h"
#include "editing/ToolTipStatic.h"
#include "shell/AboutDlg.h"
#include "shell/LockKeyState.h"
#include "shell/RecentFileList.h"
#include "shell/StrovanderApp.h"
#include "shell/ToolBarImages.h"
#include "shell/WaitPlaybackStartDlg.h"
#include "tests/support/SettingsFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each prompt yields the text before its first line feed; a prompt that starts with one gives an
// empty tip.
TEST(ToolTipControlsTest, TipsTakeTheTextBeforeTheLineFeed)
{
    struct Case
    {
        const char* prompt;
        const char* tip;
    };
    const Case cases[] = {{"Zoom in\nZoom in", "Zoom in"}, {"Zoom to project", "Zoom to project"}, {"\nafter", ""}};
    CToolTipButton button;
    for (const Case& c : cases) {
        button.SetTipText(QString::fromLatin1(c.prompt));
        EXPECT_EQ(button.TipText(), QString::fromLatin1(c.tip));
        EXPECT_EQ(button.toolTip(), QString::fromLatin1(c.tip));
    }
    // With false the tip text is still kept, but the widget's own Qt tooltip is left empty.
    button.SetTipText(QStringLiteral("Zoom out\nZoom out"), false);
    EXPECT_EQ(button.TipText(), QStringLiteral("Zoom out"));
    EXPECT_TRUE(button.toolTip().isEmpty());

    CToolTipStatic label(QStringLiteral("00:00:00:000"));
    label.SetTipText(QStringLiteral("Range start"));
    // A second SetTipText replaces the first on both the stored tip and the Qt tooltip.
    label.SetTipText(QStringLiteral("Range stop"));
    EXPECT_EQ(label.TipText(), QStringLiteral("Range stop"));
    EXPECT_EQ(label.toolTip(), QStringLiteral("Range stop"));
    EXPECT_EQ(label.alignment(), Qt::AlignCenter);
}

TEST(ToolBarImagesTest, GreyShowsTheFaceAndBlackIsTransparent)
{
    EXPECT_EQ(CToolBarImages::ImageCommands().size(), size_t(CToolBarImages::kImageCount));
    for (bool disabled : {false, true}) {
        const QImage strip = CToolBarImages::DrawStrip(disabled);
        // The strip has a fixed 320 by 15 size and the RGB888 format, whether it is drawn enabled
        // or disabled.
        EXPECT_EQ(strip.size(), QSize(320, 15));
        EXPECT_EQ(strip.format(), QImage::Format_RGB888);
    }
    // A strip two images wide, each 16 by 15, so the pixel at x 17 lands at x 1 of the second
    // image.
    QImage strip(32, 15, QImage::Format_RGB888);
    strip.fill(Qt::black);
    strip.setPixelColor(1, 1, QColor(192, 192, 192));
    strip.setPixelColor(2, 1, QColor(192, 192, 191));
    strip.setPixelColor(17, 3, QColor(10, 200, 30));
    const QColor face(212, 208, 200);
    const QList<QPixmap> images = CToolBarImages::LoadToolBarImageList(strip, face);
    ASSERT_EQ(images.size(), 2);
    const QImage first = images[0].toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage second = images[1].toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(first.size(), QSize(16, 15));
    // Only the exact grey 192,192,192 becomes the face colour; 192,192,191 one step off is kept as
    // it is.
    EXPECT_EQ(first.pixelColor(1, 1), face);
    EXPECT_EQ(first.pixelColor(2, 1), QColor(192, 192, 191));
    // Black pixels become fully transparent, while other colours stay fully opaque.
    EXPECT_EQ(first.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(second.pixelColor(1, 3), QColor(10, 200, 30));
    EXPECT_EQ(second.pixelColor(1, 3).alpha(), 255);

    CToolBarImages images2(face);
    EXPECT_FALSE(images2.Icon(Cmd::Play).isNull());
    // A command with no toolbar picture gets a null icon rather than another command's picture.
    EXPECT_TRUE(images2.Icon(Cmd::ZoomIn).isNull());
}

TEST(LockKeyStateTest, ReadsTheKeyboardLights)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Builds a fake LED directory per name with a brightness file, as the kernel exposes keyboard
    // lights.
    const auto light = [&dir](const char* name, const char* value) {
        QDir(dir.path()).mkpath(QString::fromLatin1(name));
        QFile file(dir.filePath(QString::fromLatin1(name) + QStringLiteral("/brightness")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(value);
    };
    light("input3::capslock", "0\n");
    // Caps lock is on if any input device's capslock light is on, though input3 reports 0.
    light("input7::capslock", "1\n");
    light("input3::numlock", "0\n");
    // A brightness value that is not a number counts as off.
    light("input3::scrolllock", "garbage");
    const CLockKeyState state(dir.path());
    EXPECT_TRUE(state.IsOn(LockKey::Caps));
    EXPECT_FALSE(state.IsOn(LockKey::Num));
    EXPECT_FALSE(state.IsOn(LockKey::Scroll));
    // A folder that does not exist gives every key as off.
    EXPECT_FALSE(CLockKeyState(dir.filePath(QStringLiteral("none"))).IsOn(LockKey::Caps));
}

TEST(AboutDlgTest, ShowsTheVersionText)
{
    CAboutDlg dialog(CStrovanderApp::GetVersionText());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Strovander"));
    EXPECT_EQ(dialog.VersionText(), QStringLiteral("Strovander Version 1.1.300103"));
}

TEST(WaitPlaybackStartDlgTest, SpaceAndEnterStartEscapeDoesNot)
{
    struct Case
    {
        Qt::Key key;
        int result;
    };
    const Case cases[] = {{Qt::Key_Space, QDialog::Accepted}, {Qt::Key_Return, QDialog::Accepted},
                          {Qt::Key_Escape, QDialog::Rejected}};
    for (const Case& c : cases) {
        CWaitPlaybackStartDlg dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wait Playback Start"));
        // Sets the result to -1 first, so a key that does not close the dialog cannot pass by
        // leaving a default result.
        dialog.setResult(-1);
        dialog.show();
        QTest::keyClick(&dialog, c.key);
        EXPECT_EQ(dialog.result(), c.result) << c.key;
        // Each key also hides the dialog, whether accepted or rejected.
        EXPECT_FALSE(dialog.isVisible());
    }
}

// The installed desktop entry opens the editor for the type that the shared-mime-info entry gives *.svl.
TEST(DesktopEntryTest, EditorEntryAndProjectTypeAgree)
{
    // STROVANDER_SOURCE_DIR is a compile-time string, joined to the literal by string
    // concatenation.
    const QDir resources(QStringLiteral(STROVANDER_SOURCE_DIR "/resources"));
    QFile desktop(resources.filePath(QStringLiteral("strovander.desktop")));
    QFile mime(resources.filePath(QStringLiteral("strovander-mime.xml")));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString entry = QString::fromUtf8(desktop.readAll());
    const QString types = QString::fromUtf8(mime.readAll());
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The checks include the surrounding line feeds, so each key must stand as a whole line of the
    // entry.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=strovander %f\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-strovander-project;\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=strovander\n")));
    EXPECT_TRUE(types.contains(QStringLiteral("<mime-type type=\"application/x-strovander-project\">")));
    EXPECT_TRUE(types.contains(QStringLiteral("<glob pattern=\"*.svl\"/>")));
    EXPECT_TRUE(types.contains(QStringLiteral("<comment>Strovander Document</comment>")));
    EXPECT_TRUE(QFile::exists(resources.filePath(QStringLiteral("strovander.svg"))));
}

// Every environment variable of ours that the sources or scripts read is named in the README,
// where a user looks for what can be set.
TEST(ReadmeTest, NamesEveryEnvironmentVariableTheSourcesRead)
{
    const QDir root(QStringLiteral(STROVANDER_SOURCE_DIR));
    QFile readme(root.filePath(QStringLiteral("README.md")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());

    const QRegularExpression read(
        QStringLiteral(R"re((?:getenv|qgetenv|qEnvironmentVariable\w*)\(\s*"(STROVANDER_\w+)"|\$\{?(STROVANDER_\w+))re"));
    QStringList found;
    const QStringList folders = {"platform", "components", "model",  "playback", "editing", "collection",
                                 "shell",    "regcleaner", "tests",  "bench",    "fuzz",    "scripts"};
    for (const QString& folder : folders) {
        QDirIterator files(root.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // Files that cannot be opened are skipped rather than failing the test.
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (QRegularExpressionMatchIterator it = read.globalMatch(source); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
                if (!found.contains(name))
                    found.append(name);
            }
        }
    }
    // Guards against a search that finds nothing, which would let the loop below pass without
    // checking a single name.
    EXPECT_TRUE(found.contains(QStringLiteral("STROVANDER_SETTINGS"))) << "the search finds what the code reads";
    for (const QString& name : found)
        EXPECT_TRUE(text.contains(QLatin1Char('`') + name)) << name.toStdString() << " is not in the README";
}

TEST(RecentFileListTest, KeepsFourMostRecentFirst)
{
    // Cleared before and after so the saved list neither comes from nor leaks into other tests.
    ResetSettingsStore();
    CRecentFileList list;
    // Trace: after a, b and c the list is c, b, a; "/p/./a.svl" is taken as a and moved to the
    // front, giving a, c, b; then d and e push b out of the four places.
    for (const char* path : {"/p/a.svl", "/p/b.svl", "/p/c.svl", "/p/./a.svl", "/p/d.svl", "/p/e.svl"})
        list.Add(QString::fromLatin1(path));
    EXPECT_EQ(list.Paths(), (QStringList{"/p/e.svl", "/p/d.svl", "/p/a.svl", "/p/c.svl"}));
    list.Remove(1);
    // Index 1 removes d; index 9 is past the end and changes nothing.
    list.Remove(9);
    EXPECT_EQ(list.Paths(), (QStringList{"/p/e.svl", "/p/a.svl", "/p/c.svl"}));
    CRecentFileList loaded;
    // A new list loaded from settings matches, so Add and Remove store the list as they go.
    loaded.Load();
    EXPECT_EQ(loaded.Paths(), list.Paths());
    ResetSettingsStore();
}

} // namespace
