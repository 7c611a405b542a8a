// The editor's entry point. The shell builds its main window here until the full start-up lands.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Strovander"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.300103"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Strovander"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
