#pragma once
// Until the event loop has nothing left to do now: every posted event, every timer due at once and
// whatever those start in turn, so that work an action leaves for the loop counts as the action's.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

inline void RunToIdle()
{
    QCoreApplication::sendPostedEvents();
    while (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
        QCoreApplication::sendPostedEvents();
}
