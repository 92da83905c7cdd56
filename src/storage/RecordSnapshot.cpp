/*
 * Keeps a snapshot's image either in its own vector or as a span into a file's map, and keeps the
 * MapLoans borrower list in step with it. keep(), borrow() and leaving drop or add the
 * registration, so a snapshot sits in at most one list.
 */
#include "storage/RecordSnapshot.h"

#include <algorithm>

namespace tome {

RecordSnapshot::~RecordSnapshot()
{
    leaveLoans();
}

void RecordSnapshot::leaveLoans()
{
    if (m_loans) {
        std::erase(m_loans->m_borrowers, this);
        m_loans = nullptr;
    }
}

void RecordSnapshot::keep(std::span<const std::uint8_t> bytes)
{
    leaveLoans();
    m_copy.assign(bytes.begin(), bytes.end());
    m_image = m_copy;
}

void RecordSnapshot::borrow(std::span<const std::uint8_t> bytes, MapLoans& loans)
{
    if (m_loans != &loans) {
        leaveLoans();
        loans.m_borrowers.push_back(this);
        m_loans = &loans;
    }
    m_image = bytes;
}

void RecordSnapshot::settle()
{
    m_copy.assign(m_image.begin(), m_image.end());
    m_image = m_copy;
    m_loans = nullptr;
}

void MapLoans::settleAll()
{
    // settle() leaves the list alone: it is cleared once, keeping its room.
    for (RecordSnapshot* s : m_borrowers)
        s->settle();
    m_borrowers.clear();
}

} // namespace tome
