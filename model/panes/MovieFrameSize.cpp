/*
 * Keeps the project's movie frame size and checks each new movie against it once the active
 * project holds movie clips.
 */
#include "model/panes/MovieFrameSize.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"

int g_nMovieFrameWidth = 0;
int g_nMovieFrameHeight = 0;

bool IsFrameSizeCompatible(int width, int height)
{
    const CStrovanderDoc* doc = GetActiveDoc();
    // With no document or no movie clip yet, any size fits.
    if (!doc || doc->m_state.CountMovieClips() == 0)
        return true;
    return width == g_nMovieFrameWidth && height == g_nMovieFrameHeight;
}
