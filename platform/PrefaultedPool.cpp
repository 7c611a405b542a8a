#include "platform/PrefaultedPool.h"

#include "platform/MemoryPages.h"

#include <memory_resource>
#include <mutex>

namespace {

// The heap's memory, each block's pages made present before the pool carves it up.
class CPresentBlocks : public std::pmr::memory_resource
{
private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        void* block = std::pmr::new_delete_resource()->allocate(bytes, alignment);
        CMemoryPages::PrepareForWriting(block, bytes);
        return block;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

// One pool behind one lock: the records come by the hundred thousand from one thread at a time, and
// a plain lock costs them less than the synchronized pool's shared lock and per-thread lookup.
struct CLockedPool
{
    explicit CLockedPool(std::pmr::memory_resource* blocks) : pool(Options(), blocks) {}
    static std::pmr::pool_options Options()
    {
        std::pmr::pool_options options;
        options.max_blocks_per_chunk = 16 * 1024; // blocks of a few hundred kilobytes at most
        options.largest_required_pool_block = 256;
        return options;
    }

    std::mutex mutex;
    std::pmr::unsynchronized_pool_resource pool;
};

CLockedPool& Pool()
{
    // Never destroyed: an object freed while statics are destroyed still finds its pool.
    static auto* const pool = [] {
        static CPresentBlocks blocks;
        return new CLockedPool(&blocks);
    }();
    return *pool;
}

} // namespace

void* CPrefaultedPool::Allocate(std::size_t size, std::size_t alignment)
{
    CLockedPool& pool = Pool();
    const std::lock_guard lock(pool.mutex);
    return pool.pool.allocate(size, alignment);
}

void CPrefaultedPool::Deallocate(void* p, std::size_t size, std::size_t alignment) noexcept
{
    CLockedPool& pool = Pool();
    const std::lock_guard lock(pool.mutex);
    pool.pool.deallocate(p, size, alignment);
}
