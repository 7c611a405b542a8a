#pragma once
// A bounded set of open media files, kept within a share of the descriptor budget: when a member
// opens its file and the set is full, the member used least recently closes its file first (it
// opens it again when it is next used). The set only counts and asks; the members open and close.
//
// A set and its members are used on one thread. The play map owns one for its players; another
// user of the budget makes its own set, on its own thread.
#include <list>
#include <unordered_map>

class CDescriptorBudget;
class IOpenFileSetMember;

class COpenFileSet
{
public:
    // Reserves up to wanted slots of the budget (at least least of them), returned when the set goes.
    // A set of no capacity keeps no file open for long: its user opens files only for a moment.
    COpenFileSet(CDescriptorBudget& budget, int wanted, int least = 1);
    // Every member still in the set leaves it (its file stays as it is).
    ~COpenFileSet();
    COpenFileSet(const COpenFileSet&) = delete;
    COpenFileSet& operator=(const COpenFileSet&) = delete;

    int Capacity() const { return m_nCapacity; }
    // Members whose file is open.
    int OpenCount() const { return static_cast<int>(m_openOrder.size()); }
    int MemberCount() const { return static_cast<int>(m_members.size()); }
    bool IsOpen(const IOpenFileSetMember& member) const;

    // ---- for the members
    void Join(IOpenFileSetMember& member);
    // The member goes (its file closed or about to be).
    void Leave(IOpenFileSetMember& member);
    // The member is about to open its file: when that would go beyond the capacity, the least
    // recently used other members close theirs first. It is then the most recently used.
    void Opening(IOpenFileSetMember& member);
    // The member used its open file: it is the most recently used.
    void Used(IOpenFileSetMember& member);
    // The member's file is closed.
    void Closed(IOpenFileSetMember& member);

private:
    using Order = std::list<IOpenFileSetMember*>; // open members, least recently used first

    struct Entry
    {
        bool open = false;
        Order::iterator position;
    };

    CDescriptorBudget& m_budget;
    int m_nCapacity;
    Order m_openOrder;
    std::unordered_map<IOpenFileSetMember*, Entry> m_members;
};
