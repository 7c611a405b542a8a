// The editor's entry point.
#include "shell/StrovanderApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CStrovanderApp editor;
    // When InitInstance fails, the event loop never starts and the editor's own exit code is
    // returned.
    if (!editor.InitInstance(QApplication::arguments()))
        return editor.ExitCode();
    return app.exec();
}
