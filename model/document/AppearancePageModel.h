#pragma once
// The values of the "Appearance" page of the Settings sheet, without its widgets: how thumbnails
// are drawn on movie clips and on still-picture clips, taken from and written to "Snapshots Type"
// (bit n: movie mode n; bit 8 + m: still-picture mode m).
#include <QtGlobal>

class CStrovanderDoc;

class CAppearancePageModel
{
public:
    // Movie modes (radio buttons "Don't draw", "Draw first and last frames at clip edges",
    // "Draw every frame") and still-picture modes ("Don't draw", "Draw every frame").
    static constexpr int kMovieModeCount = 3;
    static constexpr int kStillModeCount = 2;

    // The lowest set bit of bits [first, first + 8) of the value, counted from first; 0 when none is set.
    static int LowestModeBit(quint16 value, int first);
    // The modes of "Snapshots Type".
    void Fill(const CStrovanderDoc& doc);
    // "Snapshots Type" = 2 to the movie mode + 2 to the (8 + still-picture mode); all panes are
    // repainted. Marks the document modified when it changed (the project file keeps it).
    void Apply(CStrovanderDoc& doc) const;

    int m_nMovieMode = 0;
    int m_nStillMode = 0;
};
