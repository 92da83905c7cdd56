/*
 * Validates and writes purchase rows for a DVD or box set, and stores the item's RRP on the DVD or
 * folder row itself. add and edit check the rates first, then the item, and only then write.
 * writeRow fills whatever purchase record the table holds in append or edit state, and writeRrp
 * then locates and posts the item's own row. Each write runs inside a CursorScope on the table it
 * moves, while the read methods work on cursors from ownCursor. Dates are stored as day numbers
 * converted by dayOf and dateOf.
 */
#include "purchases/PurchaseRecords.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/CursorScope.h"
#include "collection/OwnCursor.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"

#include <QSet>

#include <memory>

namespace shelfwise {

namespace {

// Day numbers count 0001-01-01 as day 1, so 0001-01-02 gives 2; an invalid date gives 0, which
// dateOf turns back into an invalid QDate.
std::int32_t dayOf(const QDate& date)
{
    return date.isValid() ? static_cast<std::int32_t>(QDate(1, 1, 1).daysTo(date) + 1) : 0;
}
// The inverse of dayOf: day 1 is 0001-01-01, and any day of 0 or below yields an invalid date.
QDate dateOf(std::int32_t day) { return day > 0 ? QDate(1, 1, 1).addDays(day - 1) : QDate(); }

} // namespace

// A missing rate counts as 1, so only an explicit rate of 0 is refused; with multiple currencies
// off no rate is checked at all.
PurchaseRecords::Result PurchaseRecords::checkRates(const PurchaseDetails& details) const
{
    if (!m_data.settings().multipleCurrencies)
        return Result::Done;
    // The RRP's rate is asked first in the dialog, so it is refused first.
    if (details.rrp.rate.value_or(1.0) == 0.0)
        return Result::ZeroRrpRate;
    if (details.price.rate.value_or(1.0) == 0.0)
        return Result::ZeroPurchaseRate;
    return Result::Done;
}

bool PurchaseRecords::itemInCollection(const PurchaseItem& item) const
{
    // The folder cursor serves both the box-set lookup and the walk up the parents below.
    const auto folders = ownCursor(m_data, m_data.ttFolder);
    int container = 0;
    // A DVD starts the walk at its own folder; a box set must be a folder row with the box flag
    // and starts at its parent.
    if (item.dvdId != -1) {
        const auto dvds = ownCursor(m_data, m_data.ttDVD);
        if (!dvds->locate(DvdRow::kDvdId, tome::Value::integer(item.dvdId)))
            return false;
        container = DvdRow(*dvds).folderId();
    } else {
        if (!folders->locate(FolderRow::kFolderId, tome::Value::integer(item.folderId)) || !FolderRow(*folders).box())
            return false;
        container = FolderRow(*folders).parentId();
    }
    // seen stops the walk on a parent chain that loops back on itself. The walk also stops at the
    // first id of 0 or below, and returns true at an id that no folder row has.
    QSet<int> seen;
    while (container > 0 && !seen.contains(container)) {
        seen.insert(container);
        if (!folders->locate(FolderRow::kFolderId, tome::Value::integer(container)))
            return true;
        container = FolderRow(*folders).parentId();
    }
    // Where the walk ends decides: -1 refuses the item and anything else accepts it. A DVD in
    // folder 7, whose parent is 3, whose parent is -1, is refused; with 3's parent being 0 it is
    // accepted.
    return container != -1;
}

PurchaseRecords::Result PurchaseRecords::add(const PurchaseItem& item, const PurchaseDetails& details, int* purchaseId)
{
    if (const Result rates = checkRates(details); rates != Result::Done)
        return rates;
    // Exactly one of the two ids must be set: both -1, or both set, is refused as NoSuchItem
    // before any lookup.
    if ((item.dvdId == -1) == (item.folderId == -1))
        return Result::NoSuchItem;
    {
        // Exists at all?
        const auto table = ownCursor(m_data, item.dvdId != -1 ? m_data.ttDVD : m_data.ttFolder);
        // For a box set the folder row must exist and carry the box flag; an ordinary folder is no
        // item.
        const bool found = item.dvdId != -1 ? table->locate(DvdRow::kDvdId, tome::Value::integer(item.dvdId))
                                            : table->locate(FolderRow::kFolderId, tome::Value::integer(item.folderId)) &&
                                                  FolderRow(*table).box();
        if (!found)
            return Result::NoSuchItem;
    }
    if (!itemInCollection(item))
        return Result::NotInCollection;
    tome::Table& t = m_data.ttPurchase;
    {
        // The scope restores the purchase cursor after the append, so positions held on the shared
        // table survive.
        const CursorScope scope(t);
        PurchaseRow row(t);
        t.append();
        row.setDvdId(item.dvdId);
        row.setFolderId(item.folderId);
        writeRow(details);
        t.post();
        // row is still bound to the appended record, so the id is read from the record just
        // posted.
        if (purchaseId)
            *purchaseId = row.purchaseId();
    }
    // The RRP is written after the purchase scope ends, on the DVD or folder table; writeRrp's
    // false return for a missing item is not passed on.
    writeRrp(item, details);
    return Result::Done;
}

PurchaseRecords::Result PurchaseRecords::edit(int purchaseId, const PurchaseDetails& details)
{
    if (const Result rates = checkRates(details); rates != Result::Done)
        return rates;
    // The item is looked up first because edit receives only the purchase id, while the RRP
    // belongs to the item.
    const std::optional<PurchaseItem> item = itemOf(purchaseId);
    if (!item)
        return Result::NoSuchPurchase;
    tome::Table& t = m_data.ttPurchase;
    {
        const CursorScope scope(t);
        if (!t.locate(PurchaseRow::kPurchaseId, tome::Value::integer(purchaseId)))
            return Result::NoSuchPurchase;
        t.edit();
        writeRow(details);
        t.post();
    }
    // As in add, each edit overwrites the item's RRP with details.rrp.
    writeRrp(*item, details);
    return Result::Done;
}

// Only the purchase row goes; the item's RRP stays on the DVD or folder row.
PurchaseRecords::Result PurchaseRecords::remove(int purchaseId)
{
    tome::Table& t = m_data.ttPurchase;
    const CursorScope scope(t);
    if (!t.locate(PurchaseRow::kPurchaseId, tome::Value::integer(purchaseId)))
        return Result::NoSuchPurchase;
    t.deleteRecord();
    return Result::Done;
}

std::optional<PurchaseItem> PurchaseRecords::itemOf(int purchaseId) const
{
    const auto table = ownCursor(m_data, m_data.ttPurchase);
    if (!table->locate(PurchaseRow::kPurchaseId, tome::Value::integer(purchaseId)))
        return std::nullopt;
    const PurchaseRow row(*table);
    // The folder id is reported as -1 whenever the row names a DVD, so the result has exactly one
    // id set even if the stored FOLDER_ID holds something else.
    return PurchaseItem{row.dvdId(), row.dvdId() != -1 ? -1 : row.folderId()};
}

QString PurchaseRecords::notes(int purchaseId) const
{
    const auto table = ownCursor(m_data, m_data.ttPurchase);
    if (!table->locate(PurchaseRow::kPurchaseId, tome::Value::integer(purchaseId)))
        return {};
    return PurchaseRow(*table).purchaseNotes();
}

std::optional<PurchaseDetails> PurchaseRecords::details(int purchaseId) const
{
    const auto table = ownCursor(m_data, m_data.ttPurchase);
    if (!table->locate(PurchaseRow::kPurchaseId, tome::Value::integer(purchaseId)))
        return std::nullopt;
    const PurchaseRow row(*table);
    PurchaseDetails d;
    d.store = row.storePurchased();
    d.storeLocal = row.storePurchasedLocal();
    d.type = row.purchaseType();
    d.typeLocal = row.purchaseTypeLocal();
    // Each stored date comes back with its select flag; a day of 0 becomes an invalid QDate.
    d.ordered = {dateOf(row.orderDate()), row.orderDateSelect()};
    d.shipped = {dateOf(row.shipDate()), row.shipDateSelect()};
    d.received = {dateOf(row.receiveDate()), row.receiveDateSelect()};
    d.outOfPrint = row.oop();
    d.notes = row.purchaseNotes();
    d.price = CollectionSettingsStore::price(row);
    // The RRP comes from the item's own row; if that row is gone, d.rrp keeps its default Price.
    if (row.dvdId() != -1) {
        const auto dvds = ownCursor(m_data, m_data.ttDVD);
        if (dvds->locate(DvdRow::kDvdId, tome::Value::integer(row.dvdId())))
            d.rrp = CollectionSettingsStore::price(DvdRow(*dvds));
    } else {
        const auto folders = ownCursor(m_data, m_data.ttFolder);
        if (folders->locate(FolderRow::kFolderId, tome::Value::integer(row.folderId())))
            d.rrp = CollectionSettingsStore::price(FolderRow(*folders));
    }
    return d;
}

// Writes into whatever record ttPurchase currently holds, so the caller must have put the table in
// append or edit state and must post afterwards.
void PurchaseRecords::writeRow(const PurchaseDetails& details)
{
    PurchaseRow row(m_data.ttPurchase);
    row.setStorePurchased(details.store);
    row.setStorePurchasedLocal(details.storeLocal);
    row.setPurchaseType(details.type);
    row.setPurchaseTypeLocal(details.typeLocal);
    row.setOrderDateSelect(details.ordered.set);
    row.setOrderDate(dayOf(details.ordered.date));
    row.setShipDateSelect(details.shipped.set);
    row.setShipDate(dayOf(details.shipped.date));
    row.setReceiveDateSelect(details.received.set);
    row.setReceiveDate(dayOf(details.received.date));
    row.setOop(details.outOfPrint);
    row.setPurchaseNotes(details.notes);
    row.setPurchasePrice(details.price.amount);
    // With multiple currencies off, rate and currency are not written, so an edited row keeps its
    // stored values.
    if (m_data.settings().multipleCurrencies) {
        row.setPurchaseRate(details.price.rate.value_or(1.0));
        row.setPurchaseCurrency(details.price.currency);
    }
}

bool PurchaseRecords::writeRrp(const PurchaseItem& item, const PurchaseDetails& details)
{
    const bool multiple = m_data.settings().multipleCurrencies;
    if (item.dvdId != -1) {
        tome::Table& t = m_data.ttDVD;
        const CursorScope scope(t);
        if (!t.locate(DvdRow::kDvdId, tome::Value::integer(item.dvdId)))
            return false;
        t.edit();
        DvdRow row(t);
        row.setRrpPrice(details.rrp.amount);
        if (multiple) {
            // A missing rate is stored as 1, the same default checkRates applies.
            row.setRrpRate(details.rrp.rate.value_or(1.0));
            row.setRrpCurrency(details.rrp.currency);
        }
        t.post();
        return true;
    }
    tome::Table& t = m_data.ttFolder;
    const CursorScope scope(t);
    if (!t.locate(FolderRow::kFolderId, tome::Value::integer(item.folderId)))
        return false;
    t.edit();
    FolderRow row(t);
    row.setRrpPrice(details.rrp.amount);
    if (multiple) {
        row.setRrpRate(details.rrp.rate.value_or(1.0));
        row.setRrpCurrency(details.rrp.currency);
    }
    t.post();
    return true;
}

} // namespace shelfwise
