#pragma once
// The clip collection's list follows the sources and their use counts.

class CFilm;

// The clip's source's use count + 1 (or - 1, never below 0), then the clip list refills.
void AdjustSourceUsage(bool increment, CFilm* clip);
// The clip collection's list refills itself, when it exists.
void RefreshClipList();
