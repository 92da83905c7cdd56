/*
 * Edits the entry list while ignoring out-of-range rows; each move reports the row where the entry
 * ends up.
 */
#include "editing/dvd/CastCrewList.h"

namespace shelfwise {

void CastCrewList::replace(int row, const CastCrewEntry& entry)
{
    if (canEdit(row))
        m_entries[row] = entry;
}

void CastCrewList::remove(int row)
{
    if (canEdit(row))
        m_entries.removeAt(row);
}

int CastCrewList::moveUp(int row)
{
    if (!canMoveUp(row))
        return row;
    // Swapping with the neighbour moves the entry one place: row 2 moved up becomes row 1, and 1
    // is returned so the caller can reselect it.
    m_entries.swapItemsAt(row, row - 1);
    return row - 1;
}

int CastCrewList::moveDown(int row)
{
    if (!canMoveDown(row))
        return row;
    m_entries.swapItemsAt(row, row + 1);
    return row + 1;
}

std::optional<QString> CastCrewList::entryProblem(const CastCrewEntry& entry, bool crew)
{
    // One non-empty part is enough; only when both are empty is the message returned.
    if (!entry.role.isEmpty() || !entry.name.isEmpty())
        return std::nullopt;
    return QStringLiteral("Both Role and ") + nameLabel(crew) + QStringLiteral(" cannot be blank!");
}

QString CastCrewList::nameLabel(bool crew) { return crew ? QStringLiteral("Name") : QStringLiteral("Actor"); }

QString CastCrewList::deleteQuestion(bool crew)
{
    return crew ? QStringLiteral("Are you sure you want to delete this Crew member?")
                : QStringLiteral("Are you sure you want to delete this cast member?");
}

} // namespace shelfwise
