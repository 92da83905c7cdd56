// PurchaseSummary: what the Purchase Manager shows -- the folder tree of My Collection, the item
// list with its seventeen columns, and the totals -- read from the open collection in one pass over
// each table.
//
// Rules:
//   - Items are the DVDs and box sets outside the wish list; those inside a locked folder (any
//     folder above them) only when locked folders are shown.
//   - "All items" gives every item one row, with its first purchase row (or empty purchase cells,
//     PURCHASE_ID -1 and values 0); "purchase records only" gives one row per purchase row of an
//     item.
//   - Scopes: every item; My Collection (items directly in it, or at any depth with subfolders);
//     a folder (items whose container is the folder, and with subfolders those of every folder
//     below it in the tree).
//   - Prices show and count by the collection's money rules: a price of 0 shows nothing, a rate of
//     0 never divides, no text holds "inf" or "nan"; local values are rounded to cents.
//   - Sorting goes by raw values: the title column by the plain title, the price columns by their
//     local values, the date columns by date, ids and values as numbers.
//   - Totals: records, titles and box sets counted over the rows; the sums of the local values;
//     averages over titles plus box sets (0 when there are none); the largest value (starting at
//     0) and the smallest (starting at the first row's) with the title of the first row reaching it.
//
// Sound forms chosen here: the tables are read through cursors of their own, so the shared
// cursors' filters and positions are never touched; a folder chain that loops or names a missing
// folder ends the walk up (the item counts as in My Collection and not locked). Engine errors are
// raised to the caller.
//
// The DVDs without purchase records show only in the lists of every item. Unless read() is asked
// for every item, it reads only the DVDs with purchase records (found by their ids, so the other
// DVDs' records are never touched) and the others when a list of every item first needs them:
// the lists, the tree and the totals are the same either way. That later read sees the collection
// as it is then, so a summary is read again after the collection changes (as the manager does),
// and does not outlive the collection.
#pragma once

#include "collection/Money.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace shelfwise {

class CollectionData;

// The columns of the purchase list, in order.
enum class PurchaseColumn {
    Mark, OrderDate, ShipDate, ReceiveDate, Title, PricePaid, Rrp, Store, Type,
    PurchaseId, DvdId, FolderId, PurchaseValue, PurchaseLocalValue, RrpValue, RrpLocalValue, PlainTitle,
    Count
};

// A folder of the Purchase Manager's tree (folders only, no box sets), children sorted by name
// without case.
struct PurchaseFolder {
    int id = 0;
    QString name{};
    int glyphId = 0;
    bool locked = false;
    std::vector<PurchaseFolder> children{};
};

// One row of the purchase list.
struct PurchaseListRow {
    int purchaseId = -1;
    int dvdId = -1;       // -1 for a box-set row
    int folderId = -1;    // the box set's id; -1 for a DVD row
    int container = 0;    // the DVD's FOLDER_ID or the box set's PARENT_ID
    int glyphId = 0;
    QString title{};      // plain title or box-set name
    QString boxName{};    // a DVD inside a box set: the box set's name
    int boxGlyphId = 0;
    QDate orderDate{};    // invalid when not selected
    QDate shipDate{};
    QDate receiveDate{};
    QString priceText{};
    QString rrpText{};
    QString store{};
    QString type{};
    double purchaseValue = 0.0;
    double purchaseLocalValue = 0.0;
    double rrpValue = 0.0;
    double rrpLocalValue = 0.0;

    bool hasPurchase() const { return purchaseId != -1; }
    // The value the list sorts a column by.
    QVariant sortValue(PurchaseColumn column) const;
};

struct PurchaseQuery {
    enum class Scope { All, MyCollection, Folder };
    Scope scope = Scope::All;
    int folderId = 0;              // Scope::Folder
    bool includeSubfolders = false;
    bool allItems = false;         // every item, or purchase records only
};

struct PurchaseTotals {
    int records = 0;
    int titles = 0;
    int boxSets = 0;
    double purchaseSum = 0.0;
    double rrpSum = 0.0;
    double purchaseAverage = 0.0;
    double rrpAverage = 0.0;
    double purchaseMost = 0.0;
    QString purchaseMostTitle{};
    double purchaseLeast = 0.0;
    QString purchaseLeastTitle{};
    double rrpMost = 0.0;
    QString rrpMostTitle{};
    double rrpLeast = 0.0;
    QString rrpLeastTitle{};
};

class PurchaseSummary {
public:
    // Which DVDs read() reads at once: those with purchase records (the others wait until a list of
    // every item asks for them), or every one.
    enum class Reading { Purchased, EveryItem };

    // Reads the collection. `locale` formats the amounts.
    static PurchaseSummary read(CollectionData& data, bool showLocked, const QLocale& locale = QLocale(),
                                Reading reading = Reading::Purchased);
    // Reads the DVDs without purchase records, when they are not read yet; rows() of every item does
    // it too. Engine errors are raised (the summary is left as it was).
    void readEveryItem() const;
    bool everyItemRead() const { return !m_unread; }

    // The folders directly under My Collection.
    const std::vector<PurchaseFolder>& folders() const { return m_folders; }
    // The rows of a scope, in the order items were read (DVDs, then box sets). Not for calls from
    // two threads at once: an item's RRP cells are worked out when a list first shows it, and the
    // DVDs without purchases are read when a list of every item is first asked for.
    std::vector<PurchaseListRow> rows(const PurchaseQuery& query) const;
    // The summary's currency symbol: the local currency's symbol with multiple currencies ("$"
    // when it is not found), else empty.
    const QString& currencySymbol() const { return m_symbol; }

    // Sorts rows by a column's raw value; equal rows keep their order.
    static void sort(std::vector<PurchaseListRow>& rows, PurchaseColumn column, bool ascending);
    // The totals of rows; nothing for no rows.
    static std::optional<PurchaseTotals> totals(const std::vector<PurchaseListRow>& rows);
    // The summary as lines "label: purchase | rrp" the way the manager's grid shows them, without
    // markup; "No summary data to display" for no rows.
    static QStringList summaryLines(const std::optional<PurchaseTotals>& totals, const QString& symbol,
                                    const QLocale& locale = QLocale());
    // symbol + amount "%8.2f" (+ " (" title ")" when the title is not blank).
    static QString summaryAmount(const QString& symbol, double amount, const QString& title, const QLocale& locale);

private:
    // The collection's money rules, read once.
    class PriceRules;
    // What a purchase row adds to its item's cells.
    struct Purchase {
        int purchaseId = -1;
        QDate orderDate{};
        QDate shipDate{};
        QDate receiveDate{};
        QString priceText{};
        QString store{};
        QString type{};
        double value = 0.0;
        double localValue = 0.0;
        int next = -1;   // the item's next purchase (in table order), -1 after its last
    };
    // A listed item's own cells.
    struct Item {
        int dvdId = -1;
        int folderId = -1;
        int container = 0;
        int glyphId = 0;
        int boxGlyphId = 0;
        int root = 0;              // 0 My Collection
        QString title{};
        QString boxName{};
        Price rrp{};
        double rrpValue = 0.0;
        int firstPurchase = -1;    // into m_purchases
        int purchaseCount = 0;
        // The RRP's text and local value, worked out the first time a row of the item is listed.
        struct ShownRrp {
            QString text;
            double localValue;
        };
        mutable std::optional<ShownRrp> shownRrp{};
    };
    // Which items a query's scope takes: the folders below the query's folder are looked up once.
    struct Scope {
        const PurchaseQuery& query;
        const QSet<int>* below;
    };
    bool inFolderScope(const Item& item, const Scope& scope) const;
    // The item's row without a purchase (the box set's name only with `boxName`).
    PurchaseListRow itemRow(const Item& item, bool boxName) const;
    // What reading the DVDs needs from the rest of the collection (see the .cpp).
    class DvdSource;
    // The listed DVDs, in table order: every one, or those with purchase records only.
    static std::vector<Item> readDvds(const DvdSource& source, bool everyDvd);

    // The DVDs (the first m_dvdItems), then the box sets.
    mutable std::vector<Item> m_items;
    mutable std::size_t m_dvdItems = 0;
    // While the DVDs without purchases are not read: where to read them from.
    mutable std::shared_ptr<const DvdSource> m_unread;
    std::vector<Purchase> m_purchases;   // table order, linked per item
    std::vector<PurchaseFolder> m_folders;
    QHash<int, QSet<int>> m_below;   // tree folder -> every tree folder below it
    QString m_symbol;
    std::shared_ptr<const PriceRules> m_prices;
};

} // namespace shelfwise
