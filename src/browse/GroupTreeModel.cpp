/*
 * Shows GroupedDvds as a two-level tree: groups at the top, their DVDs below. A group row has
 * internal id 0, and a DVD row has its group's row + 1, which is how parent and data find the
 * group. m_grouped holds the full grouping and titles, m_shown holds the filter's DVDs, and each
 * setter calls relist, which rebuilds m_listed inside a model reset and so invalidates every index
 * held outside.
 */
#include "browse/GroupTreeModel.h"

#include <QLocale>

namespace shelfwise {

GroupTreeModel::GroupTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void GroupTreeModel::setGroups(GroupedDvds grouped)
{
    m_grouped = std::move(grouped);
    relist();
}

void GroupTreeModel::setShown(DvdKeySet shown)
{
    m_shown = std::move(shown);
    relist();
}

void GroupTreeModel::clear()
{
    // Only the grouping is dropped; the filter in m_shown stays for the next setGroups.
    m_grouped = {};
    relist();
}

void GroupTreeModel::relist()
{
    beginResetModel();
    m_listed.clear();
    for (const DvdGroup& g : m_grouped.groups) {
        // With no filter, each group is copied as it is.
        if (m_shown.all) {
            m_listed.push_back(g);
            continue;
        }
        // Under a filter, only the shown DVDs are kept in their order, and a group left empty is
        // dropped, "(none)" included.
        DvdGroup kept{g.name, {}};
        for (int id : g.dvdIds)
            if (m_shown.contains(id))
                kept.dvdIds.push_back(id);
        if (!kept.dvdIds.empty())
            m_listed.push_back(std::move(kept));
    }
    endResetModel();
}

QString GroupTreeModel::caption(const DvdGroup& group)
{
    // The count is formatted by the current locale, for example "Drama (1,234)" in an English
    // locale.
    return QStringLiteral("%1 (%2)").arg(group.name, QLocale().toString(static_cast<qlonglong>(group.dvdIds.size())));
}

QModelIndex GroupTreeModel::indexOfDvd(int dvdId) const
{
    // A linear scan that returns the first listed group holding the DVD, since a DVD can sit in
    // several groups. The index is invalid when the DVD is not listed.
    for (std::size_t g = 0; g < m_listed.size(); ++g) {
        const std::vector<int>& ids = m_listed[g].dvdIds;
        for (std::size_t r = 0; r < ids.size(); ++r)
            if (ids[r] == dvdId)
                return createIndex(static_cast<int>(r), 0, static_cast<quintptr>(g + 1));
    }
    return {};
}

QModelIndex GroupTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // A top-level row is a group, with internal id 0.
    if (!parent.isValid())
        return row < static_cast<int>(m_listed.size()) ? createIndex(row, 0, quintptr{0}) : QModelIndex();
    // DVD rows have no children.
    if (parent.internalId() != 0)
        return {};
    const auto g = static_cast<std::size_t>(parent.row());
    if (g >= m_listed.size() || row >= static_cast<int>(m_listed[g].dvdIds.size()))
        return {};
    // A DVD row carries its group's row + 1.
    return createIndex(row, 0, static_cast<quintptr>(g + 1));
}

QModelIndex GroupTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // internalId - 1 recovers the row of the group.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr{0});
}

int GroupTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(m_listed.size());
    if (parent.internalId() != 0)
        return 0;
    // The parent is a group row, so its row indexes m_listed.
    return static_cast<int>(m_listed[static_cast<std::size_t>(parent.row())].dvdIds.size());
}

int GroupTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant GroupTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // On a group row, DisplayRole gives the caption and CountRole gives the listed count.
    if (index.internalId() == 0) {
        const DvdGroup& g = m_listed[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return caption(g);
        if (role == CountRole)
            return static_cast<int>(g.dvdIds.size());
        return {};
    }
    const int id = m_listed[static_cast<std::size_t>(index.internalId() - 1)].dvdIds[static_cast<std::size_t>(index.row())];
    if (role == DvdIdRole)
        return id;
    if (role == Qt::DisplayRole) {
        const auto it = m_grouped.titles.find(id);
        // A DVD without a known title shows nothing.
        return it == m_grouped.titles.end() ? QVariant() : QVariant(it->second);
    }
    return {};
}

} // namespace shelfwise
