/*
 * Tests CFirstByNumber, built from (number, pointer) pairs, whose Find returns the pointer of the
 * earliest pair with a number, or null for a number not in the list. Each case gives the numbers
 * of the objects in order and numbers that must be absent: an empty list, duplicates, unsorted
 * input, wide spreads and both ends of the qint32 range.
 */
#include "model/project/FirstByNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(FirstByNumberTest, FindsTheFirstObjectWithEachNumberWhateverTheSpread)
{
    constexpr qint32 kMin = std::numeric_limits<qint32>::min();
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    const struct {
        const char* what;
        std::vector<qint32> numbers; // of objects 0, 1, 2, ... in their order
        std::vector<qint32> absent;
    } cases[] = {
        {"none", {}, {0, 1, -1}},
        {"numbered as a file numbers them", {1, 2, 3, 4, 5}, {0, 6, kMin, kMax}},
        {"close together, out of order, twice", {7, 3, 5, 3, 7, 4}, {2, 6, 8}},
        {"spread far apart", {1000000, 5, -70000, 5, 2000000000}, {0, 6, 1000001, kMax}},
        {"at both ends of the range", {kMax, kMin, 0, kMin}, {1, -1, kMin + 1, kMax - 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sized once before any address is taken, so the pointers stored in numbered stay valid.
        std::vector<int> objects(c.numbers.size());
        std::pmr::vector<std::pair<qint32, int*>> numbered;
        for (std::size_t i = 0; i < c.numbers.size(); ++i)
            numbered.emplace_back(c.numbers[i], &objects[i]);
        const CFirstByNumber<int> byNumber(numbered);
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            std::size_t first = 0;
            // A linear scan gives the expected answer. In {7, 3, 5, 3, 7, 4}, number 3 at index 3
            // stops at index 1.
            while (c.numbers[first] != c.numbers[i])
                ++first;
            EXPECT_EQ(byNumber.Find(c.numbers[i]), &objects[first])
                << c.numbers[i] << ": the first object with the number, in the order given";
        }
        for (qint32 number : c.absent)
            EXPECT_EQ(byNumber.Find(number), nullptr) << number << " names no object";
    }
}

} // namespace
