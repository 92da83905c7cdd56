// GroupTreeModel: the group view's item model: the groups of a GroupBy at the top ("Drama (1,234)"),
// the titles of their DVDs below. With a quick-filter result only the matching DVDs are listed, and a
// group left without any is not shown; the counts are those listed.
#pragma once

#include "browse/DvdKeySet.h"
#include "browse/GroupBy.h"

#include <QAbstractItemModel>

namespace shelfwise {

class GroupTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role { DvdIdRole = Qt::UserRole + 1, CountRole };

    explicit GroupTreeModel(QObject* parent = nullptr);

    void setGroups(GroupedDvds grouped);
    void setShown(DvdKeySet shown);
    void clear();
    const GroupedDvds& grouped() const { return m_grouped; }
    // The groups as listed (after the filter).
    const std::vector<DvdGroup>& listed() const { return m_listed; }
    // The group caption with its count.
    static QString caption(const DvdGroup& group);
    // The index of the first listed row of the DVD (invalid when it is not listed).
    QModelIndex indexOfDvd(int dvdId) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void relist();

    GroupedDvds m_grouped;
    DvdKeySet m_shown;
    std::vector<DvdGroup> m_listed;
};

} // namespace shelfwise
