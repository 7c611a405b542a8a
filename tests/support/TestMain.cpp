// Every test program runs with its own application object and its own settings file, so that
// tests never touch the user's settings and parallel test processes never share a store. The
// programs of the folders without widgets (platform, components, model, playback) run on a
// QGuiApplication; those of the widget folders on a QApplication (widgets/WidgetsTestMain.cpp).
#ifndef STROVANDER_TEST_APPLICATION
#include <QGuiApplication>
#define STROVANDER_TEST_APPLICATION QGuiApplication
#endif
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir settingsDir;
    if (!settingsDir.isValid())
        return 2;
    qputenv("STROVANDER_SETTINGS", settingsDir.filePath("settings.ini").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", settingsDir.filePath("config").toLocal8Bit());
    STROVANDER_TEST_APPLICATION app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
