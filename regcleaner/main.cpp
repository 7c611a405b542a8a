// The cleaner's entry point: deletes the editor's settings branch when the user asks for it.
#include "regcleaner/StrovanderRegCleanerApp.h"

#include <QApplication>

namespace {
CStrovanderRegCleanerApp theApp;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    theApp.InitInstance();
    return 0;
}
