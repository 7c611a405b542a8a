/*
 * Keeps least-recently-used bookkeeping. Each member maps to an open flag and its position in
 * m_openOrder, which lists open members oldest first. Opening closes the oldest until there is
 * room; Opening and Used move a member to the back.
 */
#include "components/OpenFileSet.h"

#include "components/DescriptorBudget.h"
#include "components/OpenFileSetMember.h"

COpenFileSet::COpenFileSet(CDescriptorBudget& budget, int wanted, int least)
    : m_budget(budget), m_nCapacity(budget.Reserve(wanted, least))
{
}

COpenFileSet::~COpenFileSet()
{
    // A member that outlives the set (a board still holding a player) must not call it again.
    const auto members = std::move(m_members);
    m_openOrder.clear();
    for (const auto& [member, entry] : members)
        member->LeaveOpenFileSet();
    m_budget.Release(m_nCapacity);
}

bool COpenFileSet::IsOpen(const IOpenFileSetMember& member) const
{
    // The const_cast only forms the lookup key.
    const auto it = m_members.find(const_cast<IOpenFileSetMember*>(&member));
    return it != m_members.end() && it->second.open;
}

void COpenFileSet::Join(IOpenFileSetMember& member)
{
    // Joining twice keeps the existing entry.
    m_members.try_emplace(&member);
}

void COpenFileSet::Leave(IOpenFileSetMember& member)
{
    // Closed first unlinks the member from the order list, so no list position stays behind.
    Closed(member);
    m_members.erase(&member);
}

void COpenFileSet::Opening(IOpenFileSetMember& member)
{
    // A member that never joined is added here.
    Entry& entry = m_members[&member];
    if (entry.open) {
        m_openOrder.splice(m_openOrder.end(), m_openOrder, entry.position);
        return;
    }
    // With capacity 2 and A and B open, opening C closes A. With capacity 0, every other open
    // member is closed, yet this one is still added.
    while (!m_openOrder.empty() && OpenCount() >= m_nCapacity) {
        IOpenFileSetMember* oldest = m_openOrder.front();
        m_openOrder.pop_front();
        m_members[oldest].open = false;
        // Marked closed first: its own call of Closed then finds nothing to do.
        oldest->CloseIdleFile();
    }
    entry.open = true;
    entry.position = m_openOrder.insert(m_openOrder.end(), &member);
}

void COpenFileSet::Used(IOpenFileSetMember& member)
{
    const auto it = m_members.find(&member);
    if (it != m_members.end() && it->second.open)
        m_openOrder.splice(m_openOrder.end(), m_openOrder, it->second.position);
}

void COpenFileSet::Closed(IOpenFileSetMember& member)
{
    const auto it = m_members.find(&member);
    if (it == m_members.end() || !it->second.open)
        return;
    it->second.open = false;
    m_openOrder.erase(it->second.position);
}
