#pragma once
// The orders of the clip list's columns: file name, file path, duration, usage, file size, modified
// and type, each ascending or descending.
//
// Every order is a strict weak ordering over keys of the sources (no differences that could
// overflow or be cut to zero unevenly): names, paths and extensions compare ordinally with case;
// durations by their whole milliseconds (2.4 ms and 2.9 ms are equal); use counts and sizes as
// numbers; modified texts by year, month, day and then their last eight characters (a short text
// counts as the characters it has). Sorting is stable, so equal rows keep their order.
#include <vector>

class CSrc;

class CSourceListOrder
{
public:
    enum Column : int { kName = 0, kPath, kDuration, kUsage, kSize, kModified, kType, kColumnCount };

    // <0, 0 or >0 as a sorts before, with or after b ascending; 0 for a column out of range.
    static int Compare(int column, const CSrc& a, const CSrc& b);
    static int CompareByDate(const CSrc& a, const CSrc& b);
    // The sort key the list asks for: 1051 + 2 x column ascending, 1052 + 2 x column descending.
    static int SortKey(int column, bool ascending) { return 1051 + 2 * column + (ascending ? 0 : 1); }
    // Stable sort of the sources by a column.
    static void Sort(std::vector<CSrc*>& sources, int column, bool ascending);
};
