#pragma once
// The panes' timers by identifier.

class QObject;

// Kills the owner's timer when it is the one stored, and forgets it (stored id 0).
void KillTimerIfActive(int timerId, int* storedTimerId, QObject* owner);
