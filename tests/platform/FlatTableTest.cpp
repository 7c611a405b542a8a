// The flat hash table the per-clip loops look things up in: against the standard map through a
// random run of insertions, look-ups and removals, with keys that crowd into few slots so that
// removals have to close up runs that wrap round the end of the table.
#include "platform/FlatTable.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace {

// Keys 1 ... 200 whose hashes fall into a handful of slots (the top bits the table takes).
struct CrowdedTraits
{
    static int Empty() { return 0; }
    static quint64 Hash(int key) { return quint64(key % 5) << 61 | quint64(key % 3) << 58; }
};

TEST(FlatTableTest, AgreesWithAStandardMapThroughInsertionsAndRemovals)
{
    std::mt19937 random(7);
    CFlatTable<int, int, CrowdedTraits> table;
    std::unordered_map<int, int> expected;
    for (int step = 0; step < 20000; ++step) {
        const int key = std::uniform_int_distribution<int>(1, 200)(random);
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        if (action < 5) {
            table[key] = step;
            expected[key] = step;
        } else if (action < 9) {
            EXPECT_EQ(table.Erase(key), expected.erase(key) == 1) << "step " << step;
        } else if (step % 1000 == 9) {
            // Every other time the table keeps its slots (emptied in place, then refilled).
            if (step % 2000 == 9)
                table.Clear();
            else
                table.ClearKeepingRoom();
            expected.clear();
        }
        ASSERT_EQ(table.Size(), expected.size()) << "step " << step;
        for (int probe = 1; probe <= 200; probe += 7) {
            const int* value = table.Find(probe);
            const auto it = expected.find(probe);
            ASSERT_EQ(value != nullptr, it != expected.end()) << "key " << probe << " at step " << step;
            if (value)
                ASSERT_EQ(*value, it->second) << "key " << probe << " at step " << step;
        }
    }
    EXPECT_EQ(table.Find(0), nullptr) << "the empty key is never held";
}

TEST(FlatTableTest, AddressesAreFoundAfterTheTableGrows)
{
    std::vector<int> objects(5000);
    CAddressTable<int> table;
    table.Reserve(10);
    for (size_t i = 0; i < objects.size(); ++i)
        table[&objects[i]] = int(i);
    for (size_t i = 0; i < objects.size(); ++i) {
        const int* value = table.Find(&objects[i]);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, int(i));
    }
    EXPECT_EQ(table.Find(nullptr), nullptr);
    int outside = 0;
    EXPECT_EQ(table.Find(&outside), nullptr);
}

} // namespace
