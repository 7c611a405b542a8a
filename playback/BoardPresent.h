#pragma once
// Whether the editor plays on a board this run. Start-up sets it from the board's answer about the
// video standard; the playback controller clears it when the board cannot be set up, so that the
// editor goes on as without a board.
extern bool g_bBoardPresent;
