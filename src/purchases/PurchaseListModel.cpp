/*
 * Serves the Purchase Manager's rows to a table view. setRows() swaps in a whole new row vector
 * under a model reset. For each column, data() turns a row into display text, a tooltip, an
 * alignment, the mark icon and a case-folded sort key, and headerData() captions only the visible
 * columns.
 */
#include "purchases/PurchaseListModel.h"

#include <QLocale>

namespace shelfwise {

namespace {

// An invalid (unset) date gives an empty cell instead of a date text.
QString shortDate(const QDate& date) { return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString(); }

} // namespace

void PurchaseListModel::setRows(std::vector<PurchaseListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const PurchaseListRow* PurchaseListModel::row(int index) const
{
    // Out-of-range indexes, including -1 from an invalid QModelIndex, give nullptr; data() relies
    // on this to answer such indexes with an empty QVariant.
    return index >= 0 && index < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<std::size_t>(index)] : nullptr;
}

int PurchaseListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PurchaseListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(PurchaseColumn::Count);
}

QVariant PurchaseListModel::data(const QModelIndex& index, int role) const
{
    const PurchaseListRow* r = row(index.row());
    if (!r)
        return {};
    const auto column = static_cast<PurchaseColumn>(index.column());
    if (role == kSortRole) {
        const QVariant v = r->sortValue(column);
        // Strings are case-folded so the proxy sorts "apple" and "Apple" together; other values
        // such as dates and numbers pass through unchanged.
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().toCaseFolded()) : v;
    }
    // With an icon set, the mark column shows it for rows that have a purchase; without one, the
    // display text falls back to a tick character.
    if (role == Qt::DecorationRole && column == PurchaseColumn::Mark && r->hasPurchase() && !m_icon.isNull())
        return m_icon;
    if (role == Qt::TextAlignmentRole && column == PurchaseColumn::Mark)
        return Qt::AlignCenter;
    if (role == Qt::ToolTipRole && column == PurchaseColumn::Title && !r->boxName.isEmpty())
        return r->boxName;
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case PurchaseColumn::Mark: return r->hasPurchase() && m_icon.isNull() ? QStringLiteral("\u2713") : QString();
    case PurchaseColumn::OrderDate: return shortDate(r->orderDate);
    case PurchaseColumn::ShipDate: return shortDate(r->shipDate);
    case PurchaseColumn::ReceiveDate: return shortDate(r->receiveDate);
    case PurchaseColumn::Title:
        // A title inside a box set shows as the box name, a separator and then the title, and the
        // box name is also its tooltip.
        return r->boxName.isEmpty() ? r->title : r->boxName + QStringLiteral(" \u203A ") + r->title;
    case PurchaseColumn::PricePaid: return r->priceText;
    case PurchaseColumn::Rrp: return r->rrpText;
    case PurchaseColumn::Store: return r->store;
    case PurchaseColumn::Type: return r->type;
    case PurchaseColumn::PurchaseId: return r->purchaseId;
    case PurchaseColumn::DvdId: return r->dvdId;
    case PurchaseColumn::FolderId: return r->folderId;
    case PurchaseColumn::PurchaseValue: return r->purchaseValue;
    case PurchaseColumn::PurchaseLocalValue: return r->purchaseLocalValue;
    case PurchaseColumn::RrpValue: return r->rrpValue;
    case PurchaseColumn::RrpLocalValue: return r->rrpLocalValue;
    case PurchaseColumn::PlainTitle: return r->title;
    case PurchaseColumn::Count: break;
    }
    return {};
}

QVariant PurchaseListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The hidden columns hold ids and raw values: they have no caption.
    static const char* const headers[] = {"", "Order Date", "Shipping Date", "Receive Date", "Title",
                                          "Price Paid", "RRP", "Store/Seller", "Type"};
    // Sections from kVisibleColumns on get no caption, and so do negative ones.
    return section >= 0 && section < kVisibleColumns ? QString::fromLatin1(headers[section]) : QString();
}

} // namespace shelfwise
