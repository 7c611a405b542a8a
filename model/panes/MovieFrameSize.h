#pragma once
// The project's movie frame size, which every movie of a project shares.

// 0 by 0 until the first movie clip enters a project (the main frame records it then).
extern int g_nMovieFrameWidth;
extern int g_nMovieFrameHeight;

// A new movie's frame size suits the active project: always while the project holds no movie clip,
// else only the project's movie frame size.
bool IsFrameSizeCompatible(int width, int height);
