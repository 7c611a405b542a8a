#pragma once
// Memory for small objects that come by the hundred thousand (the records of a shortcut table),
// from blocks whose pages are made at once.
//
// Objects allocated one by one from the heap touch a new page every hundred or so, and each first
// touch is a fault (tens of microseconds on some machines): a table of a hundred thousand records
// would spend most of its reading there. The pool (std::pmr::unsynchronized_pool_resource behind a
// lock) hands them out of blocks taken from the heap with their pages made present in one request
// (CMemoryPages); what is given back is handed out again, never returned to the heap. Safe from
// any thread. The pool lives until the process ends, so objects of static lifetime may use it.
#include <cstddef>

class CPrefaultedPool
{
public:
    static void* Allocate(std::size_t size, std::size_t alignment);
    static void Deallocate(void* p, std::size_t size, std::size_t alignment) noexcept;
};
