// The descriptor budget and the open-file sets that share it: a set keeps its members' open files
// within its share by closing the one used least recently, and a second set on the same budget gets
// what the first left.
#include "components/DescriptorBudget.h"
#include "components/OpenFileSet.h"
#include "components/OpenFileSetMember.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A member that only records what it is told, as a movie player would act on it.
class CRecordingMember : public IOpenFileSetMember
{
public:
    CRecordingMember(std::string name, std::vector<std::string>& closed) : m_name(std::move(name)), m_closed(closed) {}
    ~CRecordingMember() override
    {
        if (m_set)
            m_set->Leave(*this);
    }
    void JoinOpenFileSet(COpenFileSet& set) override
    {
        m_set = &set;
        set.Join(*this);
    }
    void CloseIdleFile() override
    {
        m_closed.push_back(m_name);
        if (m_set)
            m_set->Closed(*this);
    }
    void LeaveOpenFileSet() override { m_set = nullptr; }
    void Open() { m_set->Opening(*this); }
    void Use() { m_set->Used(*this); }
    COpenFileSet* Set() const { return m_set; }

private:
    std::string m_name;
    std::vector<std::string>& m_closed;
    COpenFileSet* m_set = nullptr;
};

TEST(OpenFileSet, TheLeastRecentlyUsedMemberClosesWhenTheSetIsFull)
{
    CDescriptorBudget budget(16);
    COpenFileSet set(budget, 2);
    std::vector<std::string> closed;
    CRecordingMember a("a", closed), b("b", closed), c("c", closed);
    for (CRecordingMember* member : {&a, &b, &c})
        member->JoinOpenFileSet(set);
    a.Open();
    b.Open();
    a.Use(); // b is now the least recently used
    c.Open();
    EXPECT_EQ(closed, std::vector<std::string>{"b"});
    EXPECT_TRUE(set.IsOpen(a) && set.IsOpen(c) && !set.IsOpen(b));
    b.Open(); // opens again on its next use; a goes
    EXPECT_EQ(closed, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(set.OpenCount(), 2);
    EXPECT_EQ(set.MemberCount(), 3);
}

TEST(OpenFileSet, MembersAndTheSetMayGoInEitherOrder)
{
    CDescriptorBudget budget(16);
    std::vector<std::string> closed;
    auto outliving = std::make_unique<CRecordingMember>("board's", closed);
    {
        COpenFileSet set(budget, 4);
        auto gone = std::make_unique<CRecordingMember>("gone", closed);
        gone->JoinOpenFileSet(set);
        gone->Open();
        gone.reset(); // leaves the set
        EXPECT_EQ(set.MemberCount(), 0);
        EXPECT_EQ(set.OpenCount(), 0);
        outliving->JoinOpenFileSet(set);
        outliving->Open();
        EXPECT_EQ(budget.Available(), 12);
    }
    EXPECT_EQ(outliving->Set(), nullptr) << "the set told its member it went";
    EXPECT_EQ(budget.Available(), 16) << "its share is back";
    EXPECT_TRUE(closed.empty());
}

// A second user of the budget (a decoder kept per source by the thumbnail worker, say) joins with
// its own set and gets what is left; a user always gets at least one file.
TEST(DescriptorBudget, SharesAreTakenFromWhatIsLeft)
{
    const struct
    {
        int capacity, first, second;
        int firstGets, secondGets, availableAfter;
    } cases[] = {
        {256, 128, 32, 128, 32, 96},
        {100, 128, 32, 100, 1, 0},
        {16, 4, 4, 4, 4, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        CDescriptorBudget budget(c.capacity);
        COpenFileSet first(budget, c.first);
        COpenFileSet second(budget, c.second);
        EXPECT_EQ(first.Capacity(), c.firstGets);
        EXPECT_EQ(second.Capacity(), c.secondGets);
        EXPECT_EQ(budget.Available(), c.availableAfter);
    }
    EXPECT_EQ(CDescriptorBudget::CapacityForLimit(1024), 256);
    EXPECT_EQ(CDescriptorBudget::CapacityForLimit(20), 16);
    EXPECT_EQ(CDescriptorBudget::CapacityForLimit(1 << 20), 4096);
}

} // namespace
