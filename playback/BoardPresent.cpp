/*
 * Holds the single board-present flag, which stays false until start-up sets it.
 */
#include "playback/BoardPresent.h"

bool g_bBoardPresent = false;
