// The widget folders' test programs: the same main, on a QApplication.
#include <QApplication>
#define STROVANDER_TEST_APPLICATION QApplication
#include "tests/support/TestMain.cpp"
