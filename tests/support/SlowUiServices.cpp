/*
 * The message box runs a local event loop for m_openForMs. A timer calls whileOpen every
 * kWatchEveryMs, it is called once more after the loop quits, and then the box answers as the base
 * class does.
 */
#include "tests/support/SlowUiServices.h"

#include <QEventLoop>
#include <QTimer>

MsgAnswer CSlowUiServices::ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon,
                                          MsgButtons buttons)
{
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(kWatchEveryMs);
    QObject::connect(&watch, &QTimer::timeout, [this] {
        if (whileOpen)
            whileOpen();
    });
    QTimer::singleShot(m_openForMs, &loop, &QEventLoop::quit);
    watch.start();
    loop.exec();
    watch.stop();
    if (whileOpen)
        whileOpen();
    return CRecordingUiServices::ShowMessageBox(text, caption, icon, buttons);
}
