/*
 * Compares two sources by one clip-list column and sorts a list of them with that comparison.
 * Compare picks a key for each column and maps it to -1, 0 or 1. Sort wraps it as a less-than for
 * std::stable_sort, and swaps the arguments for a descending order rather than negating the
 * result.
 */
#include "model/sources/SourceListOrder.h"

#include "model/panes/FileTexts.h"
#include "model/project/Src.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

template <class T>
int Order(const T& a, const T& b)
{
    // Uses only operator<, so NaN would tie with everything; DurationKey removes NaN before
    // durations reach this.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int OrderText(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Whole milliseconds; a value that is no number sorts first.
double DurationKey(double ms)
{
    // Truncation goes toward zero, so -3.7 gives -3, and infinities pass through unchanged.
    return std::isnan(ms) ? -std::numeric_limits<double>::infinity() : std::trunc(ms);
}

} // namespace

int CSourceListOrder::CompareByDate(const CSrc& a, const CSrc& b)
{
    if (const int c = Order(a.GetModifiedYear(), b.GetModifiedYear()))
        return c;
    if (const int c = Order(a.GetModifiedMonth(), b.GetModifiedMonth()))
        return c;
    if (const int c = Order(a.GetModifiedDay(), b.GetModifiedDay()))
        return c;
    // right(8) of a text shorter than eight characters returns the whole text.
    return OrderText(a.m_strModified.right(8), b.m_strModified.right(8));
}

int CSourceListOrder::Compare(int column, const CSrc& a, const CSrc& b)
{
    switch (column) {
    case kName:
        return OrderText(a.m_strName, b.m_strName);
    case kPath:
        return OrderText(a.m_strPath, b.m_strPath);
    case kDuration:
        return Order(DurationKey(a.m_dDuration), DurationKey(b.m_dDuration));
    case kUsage:
        return Order(a.m_nUseCount, b.m_nUseCount);
    case kSize:
        return Order(a.m_nSize, b.m_nSize);
    case kModified:
        return CompareByDate(a, b);
    case kType:
        return OrderText(GetFileExtension(a.m_strName), GetFileExtension(b.m_strName));
    default:
        return 0;
    }
}

void CSourceListOrder::Sort(std::vector<CSrc*>& sources, int column, bool ascending)
{
    std::stable_sort(sources.begin(), sources.end(), [column, ascending](const CSrc* a, const CSrc* b) {
        // Descending swaps a and b, so rows that compare equal are still not less than each other
        // either way, and keep their input order.
        return ascending ? Compare(column, *a, *b) < 0 : Compare(column, *b, *a) < 0;
    });
}
