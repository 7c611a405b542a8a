/*
 * Shared helpers that read the active document through GetActiveDoc and reach panes through
 * CViewRegistry, each doing nothing or giving a neutral value when the document or pane is absent.
 * Pure arithmetic covers title speeds and thumbnail counts, and a timer helper forgets a stored
 * timer.
 */
#include "model/panes/ModelHelpers.h"

#include "model/commands/ShortCutManager.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"

#include <QObject>

#include <cmath>
#include <limits>

int g_nMovieFrameWidth = 0;
int g_nMovieFrameHeight = 0;

bool IsAnyClipSelected()
{
    const CStrovanderDoc* doc = GetActiveDoc();
    return doc && doc->m_state.IsAnyClipSelected();
}

void DeselectAllClipsAndRepaint()
{
    CStrovanderDoc* doc = GetActiveDoc();
    if (!doc)
        return;
    doc->m_state.DeselectAllClips(); // repaints the tracks view and the overview
}

void AdjustSourceUsage(bool increment, CFilm* clip)
{
    if (!clip || !clip->m_pSrc)
        return;
    // The count lives on the source, shared by every clip that uses it; a decrement at 0 leaves it
    // at 0.
    int& count = clip->m_pSrc->m_nUseCount;
    if (increment)
        ++count;
    else if (count > 0)
        --count;
    // The list refills even when the count did not change (a decrement at 0).
    RefreshClipList();
}

void RefreshClipList()
{
    if (IClipCollectionPane* pane = CViewRegistry::Instance().clipCollection)
        pane->RefillClipList();
}

bool IsFrameSizeCompatible(int width, int height)
{
    const CStrovanderDoc* doc = GetActiveDoc();
    // Any size fits while there is no movie clip, even though the recorded size may still be 0 by
    // 0.
    if (!doc || doc->m_state.CountMovieClips() == 0)
        return true;
    return width == g_nMovieFrameWidth && height == g_nMovieFrameHeight;
}

double TitleSpeedToPixelsPerSecond(double pixelsPerField)
{
    // A zero, negative or NaN frame duration gives 0 instead of a division by it. Example: 2
    // pixels per field at 40 ms give 2 x 2000 / 40 = 100.
    if (!(g_dFrameDelta > 0.0))
        return 0.0;
    return pixelsPerField * 2000.0 / g_dFrameDelta;
}

int CountInnerSteps(double a, double b, double step)
{
    // A step of no length (or not a number) would count without end.
    if (!(step > 0.0) || !std::isfinite(step))
        return -1;
    const double lo = a + step;
    const double hi = b - step;
    // The negated test also refuses a NaN hi. Example: a = 0, b = 10, step = 2 give lo = 2 and hi
    // = 8, and trunc(6 / 2) + 1 = 4 steps (2, 4, 6, 8).
    if (!(hi >= 0.0) || hi <= lo)
        return -1;
    const double count = std::trunc((hi - lo) / step) + 1.0;
    // A count too big for an int is capped at its maximum, not cast with overflow.
    if (!(count < static_cast<double>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return static_cast<int>(count);
}

int CountInnerThumbnails(double step, const CFilm& clip)
{
    return CountInnerSteps(clip.m_dInPoint, clip.m_dInPoint + clip.m_dDuration, step);
}

void KillTimerIfActive(int timerId, int* storedTimerId, QObject* owner)
{
    // A zero id, or an id that is not the stored one, leaves the timer running and still stored.
    if (!storedTimerId || *storedTimerId != timerId || timerId == 0)
        return;
    // Without an owner nothing is killed, but the stored id is still reset.
    if (owner)
        owner->killTimer(timerId);
    *storedTimerId = 0;
}

QString GetCommandMenuText(quint32 commandId)
{
    const CStrovanderDoc* doc = GetActiveDoc();
    const CShortCutManager* manager = doc ? doc->GetShortCutManager() : nullptr;
    return manager ? manager->GetMenuText(commandId) : QString();
}
