// PurchaseRecords: adding, changing and deleting the purchase rows of DVDs and box sets, with the
// item's recommended retail price (which belongs to the DVD or box set itself).
//
// Rules:
//   - A purchase row belongs to a DVD (DVD_ID set, FOLDER_ID -1) or a box set (the reverse).
//   - Only items of My Collection get purchase rows: an item in My Wishlist, at any depth, is
//     refused.
//   - With multiple currencies on, a rate of 0 is refused (the purchase's first, then the RRP's);
//     with them off, currencies and rates are left as stored.
//   - Each date is written with its "is set" flag; an unset date keeps the picker's date.
//
// Writes go through the shared purchase, DVD and folder cursors (restored with CursorScope when a
// search filter is on). Engine errors are raised to the caller.
#pragma once

#include "collection/Money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace shelfwise {

class CollectionData;

struct PurchaseItem {
    int dvdId = -1;      // a DVD, or
    int folderId = -1;   // a box set
};

struct PurchaseDate {
    QDate date{};
    bool set = false;
};

struct PurchaseDetails {
    QString store{};
    QString storeLocal{};
    QString type{};
    QString typeLocal{};
    PurchaseDate ordered{};
    PurchaseDate shipped{};
    PurchaseDate received{};
    bool outOfPrint = false;
    QString notes{};
    Price price{};
    Price rrp{};
};

class PurchaseRecords {
public:
    explicit PurchaseRecords(CollectionData& data) : m_data(data) {}

    enum class Result { Done, NoSuchItem, NotInCollection, NoSuchPurchase, ZeroPurchaseRate, ZeroRrpRate };

    Result add(const PurchaseItem& item, const PurchaseDetails& details, int* purchaseId = nullptr);
    Result edit(int purchaseId, const PurchaseDetails& details);
    Result remove(int purchaseId);
    // The purchase row with its item's RRP; nothing when there is no such row.
    std::optional<PurchaseDetails> details(int purchaseId) const;
    // The purchase row's notes; empty when there is no such row.
    QString notes(int purchaseId) const;
    // The item the purchase row belongs to.
    std::optional<PurchaseItem> itemOf(int purchaseId) const;

private:
    Result checkRates(const PurchaseDetails& details) const;
    bool itemInCollection(const PurchaseItem& item) const;
    void writeRow(const PurchaseDetails& details);
    bool writeRrp(const PurchaseItem& item, const PurchaseDetails& details);

    CollectionData& m_data;
};

} // namespace shelfwise
