#pragma once
// Small computations and model queries that many panes share.
#include <QString>
#include <QtGlobal>

class CFilm;
class QObject;

// The project's movie frame size: 0 by 0 until the first movie clip enters a project (the main
// frame records it then).
extern int g_nMovieFrameWidth;
extern int g_nMovieFrameHeight;

// Whether some clip of some track (shown or hidden) of the active document is selected.
bool IsAnyClipSelected();
// Deselects every clip of the active document and repaints the tracks view and the overview.
void DeselectAllClipsAndRepaint();
// The clip's source's use count + 1 (or - 1, never below 0), then the clip list refills.
void AdjustSourceUsage(bool increment, CFilm* clip);
// The clip collection's list refills itself, when it exists.
void RefreshClipList();
// A new movie's frame size suits the project: always while the project holds no movie clip,
// else only the project's movie frame size.
bool IsFrameSizeCompatible(int width, int height);

// Moving-title speed in pixels per field as pixels per second: speed x 2000 / frame duration.
double TitleSpeedToPixelsPerSecond(double pixelsPerField);
// Steps a + k x step strictly inside (a, b) with the first and last step kept free: lo = a + step,
// hi = b - step; -1 when hi < 0, hi <= lo or the step is not a positive number, else
// trunc((hi - lo) / step) + 1.
int CountInnerSteps(double a, double b, double step);
// CountInnerSteps over the clip's stretch of its source (in-point to in-point + duration).
int CountInnerThumbnails(double step, const CFilm& clip);

// Kills the owner's timer when it is the one stored, and forgets it (stored id 0).
void KillTimerIfActive(int timerId, int* storedTimerId, QObject* owner);

// The menu text of a command from the active document's shortcut manager; "" without one.
QString GetCommandMenuText(quint32 commandId);
