/*
 * Source use counts change here, and the clip collection pane, when one is registered, refills
 * after each change.
 */
#include "model/panes/ClipListRefresh.h"

#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/Src.h"

void AdjustSourceUsage(bool increment, CFilm* clip)
{
    if (!clip || !clip->m_pSrc)
        return;
    int& count = clip->m_pSrc->m_nUseCount;
    // A decrement at 0 leaves the count at 0.
    if (increment)
        ++count;
    else if (count > 0)
        --count;
    RefreshClipList();
}

void RefreshClipList()
{
    if (IClipCollectionPane* pane = CViewRegistry::Instance().clipCollection)
        pane->RefillClipList();
}
