// The array whose pages are made present ahead of its appends: what is appended reads back across
// the stretches it is made present in, the pages ahead of the last append are there before it
// reaches them, and a Reset within the room keeps the room and what it made present.
#include "playback/PrefaultedArray.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

struct Record
{
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

constexpr std::size_t kStretchRecords = CPrefaultedArray<Record>::kStretchBytes / sizeof(Record);

// How many of the pages of [memory, memory + bytes) are resident.
std::size_t ResidentPages(const void* memory, std::size_t bytes)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> flags((bytes + page - 1) / page);
    if (mincore(const_cast<void*>(memory), bytes, flags.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (const unsigned char flag : flags)
        resident += flag & 1;
    return resident;
}

} // namespace

TEST(PrefaultedArrayTest, AppendsReadBackAcrossStretchesAndReachNoUnpreparedPage)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    CPrefaultedArray<Record> records;
    records.Reset(3 * kStretchRecords);
    ASSERT_TRUE(records.Empty());
    records.Append({1, 2});
    // The first append makes a whole stretch present at once, not only the page it writes.
    EXPECT_EQ(ResidentPages(records.Data(), CPrefaultedArray<Record>::kStretchBytes),
              CPrefaultedArray<Record>::kStretchBytes / page)
        << "the pages the next appends write are present before they reach them";
    for (std::uint32_t i = 1; i < 3 * kStretchRecords; ++i)
        records.Append({i, ~i});
    ASSERT_EQ(records.Size(), 3 * kStretchRecords);
    EXPECT_EQ(records[0].a, 1u);
    EXPECT_EQ(records[0].b, 2u);
    for (std::uint32_t i = 1; i < 3 * kStretchRecords; ++i) {
        ASSERT_EQ(records[i].a, i) << "record " << i;
        ASSERT_EQ(records[i].b, ~i) << "record " << i;
    }
}

TEST(PrefaultedArrayTest, AResetWithinTheRoomKeepsItAndALargerOneMakesMore)
{
    CPrefaultedArray<Record> records;
    records.Reset(2 * kStretchRecords);
    for (std::uint32_t i = 0; i < 10; ++i)
        records.Append({i, i});
    const Record* room = records.Data();
    records.Reset(kStretchRecords);
    EXPECT_TRUE(records.Empty()) << "a reset forgets the records";
    EXPECT_EQ(records.Data(), room) << "a smaller round reuses the room, its pages present already";
    records.Append({7, 8});
    EXPECT_EQ(records[0].a, 7u);
    records.Reset(4 * kStretchRecords);
    ASSERT_NE(records.Data(), nullptr);
    for (std::uint32_t i = 0; i < 4 * kStretchRecords; ++i)
        records.Append({i, i});
    EXPECT_EQ(records.Size(), 4 * kStretchRecords);
    EXPECT_EQ(records[4 * kStretchRecords - 1].b, 4 * kStretchRecords - 1);
}
