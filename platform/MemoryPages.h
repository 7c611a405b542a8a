#pragma once
// Making the pages of a large block of memory at once, before it is written.
//
// A first touch of a page costs a fault each (tens of microseconds on some machines), so a block of
// megabytes filled page by page, as a file read into it is, spends most of its time in faults. Asked
// for ahead, the system makes all the block's pages in one call. Where it cannot, nothing happens and
// the pages are made as they are touched, as before: the block's content is never changed.
#include <cstddef>

class CMemoryPages
{
public:
    // Makes the whole pages within [data, data + size) ready to be written. Worth it only for
    // blocks of many pages that are written whole soon after. The stretch of the block that covers
    // whole huge pages (2 MB) is asked for as such where the system offers them: a few pages instead
    // of thousands to make, and to look up each time the block is read.
    static void PrepareForWriting(void* data, std::size_t size);

    // Makes [data, data + size), whole pages from a page's start, present and writable in one
    // request to the system. False where the system cannot (the pages are then made as touched).
    static bool MakePresent(void* data, std::size_t size);

    static std::size_t PageSize();
};
