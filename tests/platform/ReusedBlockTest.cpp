// The spent block lent as room for short-lived lists: requests placed inside it while they fit, room
// given back serving later ones, alignment kept, and whatever does not fit passed to the upstream
// resource and given back there.
#include "platform/ReusedBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <set>
#include <vector>

namespace {

// Counts what reaches it, and hands it on to new and delete.
class CountingResource final : public std::pmr::memory_resource
{
public:
    int allocations = 0;
    int deallocations = 0;
    std::set<void*> live;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        ++allocations;
        void* p = std::pmr::new_delete_resource()->allocate(bytes, alignment);
        live.insert(p);
        return p;
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        ++deallocations;
        EXPECT_EQ(live.erase(p), 1u) << "only what this resource gave comes back to it";
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

TEST(ReusedBlockTest, RequestsTakeTheFirstStretchTheyFitAndTheRestGoUpstream)
{
    CountingResource upstream;
    CReusedBlock block(QByteArray(1200, 'x'), &upstream);
    ASSERT_EQ(block.Size(), 1200u);

    void* a = block.allocate(400, 8);
    void* b = block.allocate(400, 8);
    EXPECT_TRUE(block.Holds(a));
    EXPECT_TRUE(block.Holds(b));
    EXPECT_GE(static_cast<char*>(b) - static_cast<char*>(a), 400) << "two lists never share bytes";
    void* c = block.allocate(500, 8); // 800 of 1200 taken: it cannot fit
    EXPECT_FALSE(block.Holds(c));
    EXPECT_EQ(upstream.allocations, 1);

    block.deallocate(a, 400, 8);
    void* d = block.allocate(300, 8);
    EXPECT_EQ(d, a) << "room given back serves the next request that fits it";
    void* e = block.allocate(200, 8); // too much for what is left before b, not for what follows it
    EXPECT_TRUE(block.Holds(e));
    EXPECT_GE(static_cast<char*>(e), static_cast<char*>(b) + 400);
    EXPECT_EQ(upstream.allocations, 1);

    block.deallocate(c, 500, 8);
    EXPECT_EQ(upstream.deallocations, 1) << "what the upstream gave goes back to it";
    block.deallocate(b, 400, 8);
    block.deallocate(d, 300, 8);
    block.deallocate(e, 200, 8);
    EXPECT_EQ(upstream.deallocations, 1);
    EXPECT_TRUE(upstream.live.empty());
}

TEST(ReusedBlockTest, EveryRequestKeepsItsAlignment)
{
    CReusedBlock block(QByteArray(4096, '\0'));
    std::vector<std::pair<void*, std::size_t>> taken;
    for (std::size_t alignment : {1u, 2u, 8u, 16u, 64u, 256u, 1u, 64u}) {
        SCOPED_TRACE("alignment " + std::to_string(alignment));
        void* p = block.allocate(3, alignment);
        EXPECT_TRUE(block.Holds(p));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u);
        taken.emplace_back(p, alignment);
    }
    for (const auto& [p, alignment] : taken)
        block.deallocate(p, 3, alignment);
}

TEST(ReusedBlockTest, ListsGrowingThroughTheBlockAndBeyondKeepTheirValues)
{
    // Blocks of no bytes, of a few, and of more than every list needs.
    for (const qsizetype size : {0, 100, 5000, 1 << 20}) {
        SCOPED_TRACE("block of " + std::to_string(size) + " bytes");
        CountingResource upstream;
        {
            CReusedBlock block(QByteArray(size, 'z'), &upstream);
            std::pmr::vector<int> first(&block);
            std::pmr::vector<double> second(&block);
            for (int i = 0; i < 1000; ++i) {
                first.push_back(i);
                second.push_back(i * 0.5);
            }
            std::vector<int> expected(1000);
            std::iota(expected.begin(), expected.end(), 0);
            EXPECT_TRUE(std::equal(first.begin(), first.end(), expected.begin(), expected.end()));
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ(second[std::size_t(i)], i * 0.5);
            if (size == 0) {
                EXPECT_GT(upstream.allocations, 0) << "an empty block holds nothing";
            }
            if (size == (1 << 20)) {
                EXPECT_EQ(upstream.allocations, 0) << "a block large enough holds every list";
            }
        }
        EXPECT_TRUE(upstream.live.empty());
    }
}

} // namespace
