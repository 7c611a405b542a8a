/*
 * Stops the owner's timer only when its id matches the stored one, then resets the stored id to 0.
 */
#include "model/panes/PaneTimers.h"

#include <QObject>

void KillTimerIfActive(int timerId, int* storedTimerId, QObject* owner)
{
    if (!storedTimerId || *storedTimerId != timerId || timerId == 0)
        return;
    if (owner)
        owner->killTimer(timerId);
    *storedTimerId = 0;
}
