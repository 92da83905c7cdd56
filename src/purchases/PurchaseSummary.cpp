/*
 * Reads the folder, purchase and DVD tables into memory once and serves the purchase list, its
 * sort and its totals from there. read records each folder's place, collects the purchase rows in
 * table order and links each item's purchases into chains. It then makes one item per listed DVD
 * and box set, and builds the folder tree of My Collection with each folder's set of descendants.
 * DVDs without purchases are read only on demand: read keeps a shared DvdSource in m_unread, and
 * rows() with allItems reads them once through readEveryItem. Callers take rows() for a query,
 * then sort() and totals(), and summaryLines() turns the totals into text.
 */
#include "purchases/PurchaseSummary.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/FolderPlaces.h"
#include "collection/OwnCursor.h"
#include "collection/RepeatedTexts.h"
#include "collection/TextCodec.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FieldAt.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace shelfwise {

namespace {

// A field and its local part shown as one text.
QString joined(QString text, const QString& local)
{
    // The local part is appended with nothing in between, so "Shop" and "X" give "ShopX"; an empty
    // local part leaves the text as it is.
    if (!local.isEmpty())
        text += local;
    return text;
}

// Engine day numbers count from 0001-01-01 (day 1); 0 holds no date.
QDate dateOfDay(std::int32_t day)
{
    // Uses the same numbering as PurchaseRecords' dayOf: day 1 maps to the Julian day of
    // 0001-01-01, and day 2 to the next day.
    static const qint64 firstDay = QDate(1, 1, 1).toJulianDay();
    return day > 0 ? QDate::fromJulianDay(firstDay + day - 1) : QDate();
}

// A text column and its local part shown as one text (joined()), by their stored bytes: stores and
// purchase types repeat from row to row.
class RepeatedPairs {
public:
    RepeatedPairs(tome::Table& table, int text, int local) : m_table(table), m_text(text), m_local(local) {}

    // Memo fields: an empty view is an empty text, so the bytes stand for the text.
    QString current()
    {
        // RepeatedTexts gets both raw byte views as the key, plus a callback that decodes them;
        // the callback reads the same current record of the table.
        return m_texts.text(m_table.field(m_text).bytesView(), m_table.field(m_local).bytesView(),
                            [&] { return joined(textAt(m_table, m_text), textAt(m_table, m_local)); });
    }

private:
    tome::Table& m_table;
    int m_text;
    int m_local;
    RepeatedTexts m_texts;
};

// Holds the fields of one folder row, kept by id during read; rrp is filled only for box sets.
struct FolderInfo {
    int parent = 0;
    int level = 0;
    bool locked = false;
    bool box = false;
    int glyph = 0;
    QString name{};
    Price rrp{};
};

// The purchases of each item, linked in table order (each purchase's `next`), by the item's id.
// Ids come from the engine's auto-increment and are mostly dense: when they span a range not much
// larger than their number they are looked up in a plain array, else in a hash.
class PurchaseChains {
public:
    // first and last are indexes into the purchases vector, -1 while the chain is empty; count is
    // the chain's length.
    struct Chain {
        int first = -1;
        int count = 0;
        int last = -1;
    };

    // keys[i]: the id of the item purchase i belongs to, -1 for none.
    template <typename Purchase>
    PurchaseChains(const std::vector<int>& keys, std::vector<Purchase>& purchases)
    {
        // The bounds start inverted and are 64-bit, so high - low cannot overflow for keys at the
        // int limits.
        std::int64_t low = std::numeric_limits<int>::max();
        std::int64_t high = std::numeric_limits<int>::min();
        std::int64_t count = 0;
        for (const int key : keys) {
            if (key == -1)
                continue;
            low = std::min<std::int64_t>(low, key);
            high = std::max<std::int64_t>(high, key);
            ++count;
        }
        // The array is used when the span is under four slots per key plus 1024. Ids 100 to 199
        // (span 99, count 100) get an array of 100 slots; ids 1 and 1000000 (span 999999, count 2)
        // go to the hash.
        if (count > 0 && high - low < 4 * count + 1024) {
            m_low = low;
            m_dense.resize(static_cast<std::size_t>(high - low + 1));
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == -1)
                continue;
            Chain& chain = m_dense.empty() ? m_sparse[keys[i]] : m_dense[static_cast<std::size_t>(keys[i] - m_low)];
            const int at = static_cast<int>(i);
            // Appending links the previous tail's next to this purchase, so each chain runs in
            // table order; the links skip over purchases of other items in between.
            if (chain.last >= 0)
                purchases[static_cast<std::size_t>(chain.last)].next = at;
            else
                chain.first = at;
            chain.last = at;
            ++chain.count;
        }
    }

    // The ids of the items with purchases, ascending.
    std::vector<int> keys() const
    {
        std::vector<int> out;
        // Hash order is arbitrary, hence the sort; the array path yields ascending ids by position
        // alone.
        if (m_dense.empty()) {
            out.reserve(static_cast<std::size_t>(m_sparse.size()));
            for (auto it = m_sparse.cbegin(); it != m_sparse.cend(); ++it)
                out.push_back(it.key());
            std::sort(out.begin(), out.end());
            return out;
        }
        for (std::size_t i = 0; i < m_dense.size(); ++i) {
            if (m_dense[i].count > 0)
                out.push_back(static_cast<int>(m_low + static_cast<std::int64_t>(i)));
        }
        return out;
    }

    // The purchases of the item `key`; null for none.
    const Chain* find(int key) const
    {
        if (m_dense.empty()) {
            const auto it = m_sparse.constFind(key);
            return it == m_sparse.cend() ? nullptr : &*it;
        }
        const std::int64_t at = std::int64_t{key} - m_low;
        if (at < 0 || at >= static_cast<std::int64_t>(m_dense.size()))
            return nullptr;
        const Chain& chain = m_dense[static_cast<std::size_t>(at)];
        // The array has a slot for every id in the span, so an empty slot must read as no chain.
        return chain.count > 0 ? &chain : nullptr;
    }

private:
    std::int64_t m_low = 0;
    std::vector<Chain> m_dense;
    QHash<int, Chain> m_sparse;
};

// Orders each level by name, ignoring case, and recurses into the children; the stable sort keeps
// table order among equal names.
void sortFolders(std::vector<PurchaseFolder>& folders)
{
    std::stable_sort(folders.begin(), folders.end(), [](const PurchaseFolder& a, const PurchaseFolder& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    for (PurchaseFolder& f : folders)
        sortFolders(f.children);
}

} // namespace

class PurchaseSummary::PriceRules {
public:
    // For a duplicate currency id the first one listed is kept. m_local is the default currency
    // when it is among them, and stays empty otherwise.
    PriceRules(CollectionData& data, const QLocale& locale) : m_format(locale)
    {
        m_multiple = data.settings().multipleCurrencies;
        for (const Currency& c : CollectionSettingsStore(data).currencies())
            if (!m_currencies.contains(c.id))
                m_currencies.insert(c.id, c);
        const auto local = m_currencies.constFind(data.settings().defaultCurrency);
        if (local != m_currencies.cend())
            m_local = *local;
    }
    // The price's text and local value.
    money::PriceFormat::Shown shown(const Price& p) const
    {
        // An unknown currency id passes null to the formatter, as does a missing default currency.
        return m_format.shown(p, m_multiple, find(p.currency), m_local ? &*m_local : nullptr, PriceLayout::Inline);
    }
    QString symbol() const
    {
        // There is no symbol with a single currency; with several currencies and no default
        // currency found, "$" is shown.
        if (!m_multiple)
            return {};
        return m_local ? m_local->symbol : QStringLiteral("$");
    }

private:
    const Currency* find(int id) const
    {
        const auto it = m_currencies.constFind(id);
        return it == m_currencies.cend() ? nullptr : &*it;
    }

    money::PriceFormat m_format;
    bool m_multiple = false;
    QHash<int, Currency> m_currencies;
    std::optional<Currency> m_local;
};

// What reading the DVDs needs, kept for reading the ones without purchases later: the collection,
// where each container lies, the box sets' names and glyphs, and the DVDs' purchases.
class PurchaseSummary::DvdSource {
public:
    struct Box {
        QString name;
        int glyph = 0;
    };

    // Constructing m_purchases links the next fields of the DVD purchases inside the shared
    // purchases vector. The box-set chains built in read use the same vector, but at other
    // indexes.
    DvdSource(CollectionData& data, bool showLocked, FolderPlaces places, QHash<int, Box> boxes,
              const std::vector<int>& dvdKeys, std::vector<Purchase>& purchases)
        : m_data(data), m_showLocked(showLocked), m_places(std::move(places)), m_boxes(std::move(boxes)),
          m_purchases(dvdKeys, purchases)
    {
    }

    CollectionData& data() const { return m_data; }
    const FolderPlaces& places() const { return m_places; }
    bool showLocked() const { return m_showLocked; }
    const Box* box(int id) const
    {
        const auto it = m_boxes.constFind(id);
        return it == m_boxes.cend() ? nullptr : &*it;
    }
    const PurchaseChains& purchases() const { return m_purchases; }

private:
    CollectionData& m_data;
    bool m_showLocked;
    FolderPlaces m_places;
    QHash<int, Box> m_boxes;
    PurchaseChains m_purchases;
};

namespace {

// Completes an item read from its table and tells whether it is listed: outside the wish list and
// not hidden by a locked folder.
template <typename Item>
bool placeItem(Item& item, const FolderPlaces& places, bool showLocked, const PurchaseChains& purchases, int key)
{
    // Items in the wish list are dropped, and so are items in a locked folder unless showLocked is
    // set.
    const FolderPlaces::Place place = places.place(item.container);
    if (place.inWishlist() || (!showLocked && place.locked))
        return false;
    item.root = place.root;
    // A NaN or infinite RRP counts as 0 for sorting and totals.
    item.rrpValue = std::isfinite(item.rrp.amount) ? item.rrp.amount : 0.0;
    // Without a chain, firstPurchase and purchaseCount keep the Item defaults; rows() treats a
    // firstPurchase below 0 as no purchase.
    if (const PurchaseChains::Chain* chain = purchases.find(key)) {
        item.firstPurchase = chain->first;
        item.purchaseCount = chain->count;
    }
    return true;
}

} // namespace

std::vector<PurchaseSummary::Item> PurchaseSummary::readDvds(const DvdSource& source, bool everyDvd)
{
    CollectionData& data = source.data();
    // The hold covers the whole walk of the DVD table, and the field indexes are resolved once
    // before it.
    const tome::Table::ReadHold hold(data.ttDVD);
    const auto table = ownCursor(data, data.ttDVD);
    const int id = TableRow::fieldIndex(*table, DvdRow::kDvdId);
    const int folder = TableRow::fieldIndex(*table, DvdRow::kFolderId);
    const int glyph = TableRow::fieldIndex(*table, DvdRow::kGlyphId);
    const int title = TableRow::fieldIndex(*table, DvdRow::kTitle);
    const int rrp = TableRow::fieldIndex(*table, DvdRow::kRrpPrice);
    const int rrpCurrency = TableRow::fieldIndex(*table, DvdRow::kRrpCurrency);
    const int rrpRate = TableRow::fieldIndex(*table, DvdRow::kRrpRate);
    std::vector<Item> items;
    const auto readCurrent = [&] {
        Item item;
        item.dvdId = static_cast<int>(table->field(id).asInt());
        item.container = static_cast<int>(table->field(folder).asInt());
        item.glyphId = static_cast<int>(table->field(glyph).asInt());
        item.title = textAt(*table, title);
        // A DVD whose folder is a box set carries the box's name and glyph.
        if (const DvdSource::Box* box = source.box(item.container)) {
            item.boxName = box->name;
            item.boxGlyphId = box->glyph;
        }
        item.rrp = {table->field(rrp).asDouble(), static_cast<int>(table->field(rrpCurrency).asInt()),
                    table->field(rrpRate).asDouble()};
        const int key = item.dvdId;
        if (placeItem(item, source.places(), source.showLocked(), source.purchases(), key))
            items.push_back(std::move(item));
    };
    if (everyDvd) {
        items.reserve(static_cast<std::size_t>(table->recordCount()));
        for (table->first(); !table->eof(); table->next())
            readCurrent();
        return items;
    }
    // The DVDs with purchases, found by their ids and read in table order.
    const std::vector<int> bought = source.purchases().keys();
    std::vector<tome::Value> ids;
    ids.reserve(bought.size());
    for (const int key : bought)
        ids.push_back(tome::Value::integer(key));
    // bookmarksOf turns the ascending ids into record positions, so DVDs without purchases are
    // never visited on this path.
    const std::vector<std::int32_t> records = table->bookmarksOf(DvdRow::kDvdId, ids);
    items.reserve(records.size());
    table->visitBookmarks(records, readCurrent);
    return items;
}

QVariant PurchaseListRow::sortValue(PurchaseColumn column) const
{
    switch (column) {
    // In ascending order, rows with a purchase sort after those without.
    case PurchaseColumn::Mark: return hasPurchase() ? 1 : 0;
    case PurchaseColumn::OrderDate: return orderDate;
    case PurchaseColumn::ShipDate: return shipDate;
    case PurchaseColumn::ReceiveDate: return receiveDate;
    case PurchaseColumn::Title:
    case PurchaseColumn::PlainTitle: return title;
    // Price columns sort by the local value from the formatter, not by the raw amount, so amounts
    // in different currencies compare after conversion.
    case PurchaseColumn::PricePaid:
    case PurchaseColumn::PurchaseLocalValue: return purchaseLocalValue;
    case PurchaseColumn::Rrp:
    case PurchaseColumn::RrpLocalValue: return rrpLocalValue;
    case PurchaseColumn::Store: return store;
    case PurchaseColumn::Type: return type;
    case PurchaseColumn::PurchaseId: return purchaseId;
    case PurchaseColumn::DvdId: return dvdId;
    case PurchaseColumn::FolderId: return folderId;
    case PurchaseColumn::PurchaseValue: return purchaseValue;
    case PurchaseColumn::RrpValue: return rrpValue;
    // Count is not a real column; it, like any unmatched value, gives an invalid QVariant.
    case PurchaseColumn::Count: break;
    }
    return {};
}

PurchaseSummary PurchaseSummary::read(CollectionData& data, bool showLocked, const QLocale& locale, Reading reading)
{
    PurchaseSummary summary;
    // Every table is walked once, straight from the file's map.
    const tome::Table::ReadHold hold(data.ttPurchase);
    PriceRules prices(data, locale);
    summary.m_symbol = prices.symbol();

    // 1. Folders and box sets, in table order.
    QHash<int, FolderInfo> folders;
    FolderPlaces places;
    std::vector<int> order;
    {
        const auto table = ownCursor(data, data.ttFolder);
        const FolderRow row(*table);
        const int id = TableRow::fieldIndex(*table, FolderRow::kFolderId);
        const int parent = TableRow::fieldIndex(*table, FolderRow::kParentId);
        const int level = TableRow::fieldIndex(*table, FolderRow::kLevel);
        const int locked = TableRow::fieldIndex(*table, FolderRow::kLocked);
        const int box = TableRow::fieldIndex(*table, FolderRow::kBox);
        const int glyph = TableRow::fieldIndex(*table, FolderRow::kGlyphId);
        const int name = TableRow::fieldIndex(*table, FolderRow::kName);
        for (table->first(); !table->eof(); table->next()) {
            const int key = static_cast<int>(table->field(id).asInt());
            // For a repeated FOLDER_ID only the first row read is kept.
            if (folders.contains(key))
                continue;
            FolderInfo f;
            f.parent = static_cast<int>(table->field(parent).asInt());
            f.level = static_cast<int>(table->field(level).asInt());
            f.locked = table->field(locked).asBool();
            f.box = table->field(box).asBool();
            f.glyph = static_cast<int>(table->field(glyph).asInt());
            f.name = textAt(*table, name);
            // row is bound to the same cursor, so it reads the price of the current record.
            if (f.box)
                f.rrp = CollectionSettingsStore::price(row);
            // places gets each folder with its parent, lock and box flags; placeItem later
            // resolves every item's container through it.
            places.add(key, f.parent, f.locked, f.box);
            folders.insert(key, std::move(f));
            order.push_back(key);
        }
    }

    // 2. The purchase rows, in table order, then linked per item.
    std::vector<int> dvdKeys;   // per purchase: its DVD_ID, or -1 for a box set's
    std::vector<int> boxKeys;   // per purchase: its box set's FOLDER_ID, or -1 for a DVD's
    {
        const auto table = ownCursor(data, data.ttPurchase);
        const auto field = [&table](const char* name) { return TableRow::fieldIndex(*table, name); };
        const int id = field(PurchaseRow::kPurchaseId);
        const int dvdField = field(PurchaseRow::kDvdId);
        const int folderField = field(PurchaseRow::kFolderId);
        const int orderDay = field(PurchaseRow::kOrderDate);
        const int orderSelect = field(PurchaseRow::kOrderDateSelect);
        const int shipDay = field(PurchaseRow::kShipDate);
        const int shipSelect = field(PurchaseRow::kShipDateSelect);
        const int receiveDay = field(PurchaseRow::kReceiveDate);
        const int receiveSelect = field(PurchaseRow::kReceiveDateSelect);
        const int price = field(PurchaseRow::kPurchasePrice);
        const int currency = field(PurchaseRow::kPurchaseCurrency);
        const int rate = field(PurchaseRow::kPurchaseRate);
        const int store = field(PurchaseRow::kStorePurchased);
        const int storeLocal = field(PurchaseRow::kStorePurchasedLocal);
        const int type = field(PurchaseRow::kPurchaseType);
        const int typeLocal = field(PurchaseRow::kPurchaseTypeLocal);
        RepeatedPairs stores(*table, store, storeLocal);
        RepeatedPairs types(*table, type, typeLocal);
        const auto records = static_cast<std::size_t>(table->recordCount());
        summary.m_purchases.reserve(records);
        dvdKeys.reserve(records);
        boxKeys.reserve(records);
        for (table->first(); !table->eof(); table->next()) {
            const int dvd = static_cast<int>(table->field(dvdField).asInt());
            const int folder = static_cast<int>(table->field(folderField).asInt());
            // A row tied to neither kind of item is skipped and takes no index, so purchase
            // indexes and the two key vectors stay aligned.
            if (dvd == -1 && folder == -1)
                continue;
            Purchase p;
            p.purchaseId = static_cast<int>(table->field(id).asInt());
            // A date is kept only when its select flag is on; otherwise that date stays as the
            // Purchase was constructed.
            if (table->field(orderSelect).asBool())
                p.orderDate = dateOfDay(dayAt(*table, orderDay));
            if (table->field(shipSelect).asBool())
                p.shipDate = dateOfDay(dayAt(*table, shipDay));
            if (table->field(receiveSelect).asBool())
                p.receiveDate = dateOfDay(dayAt(*table, receiveDay));
            const Price paid{table->field(price).asDouble(), static_cast<int>(table->field(currency).asInt()),
                             table->field(rate).asDouble()};
            money::PriceFormat::Shown shown = prices.shown(paid);
            p.priceText = std::move(shown.text);
            // value is the raw amount, or 0 when it is not finite; localValue comes from the
            // formatter.
            p.value = std::isfinite(paid.amount) ? paid.amount : 0.0;
            p.localValue = shown.localValue;
            p.store = stores.current();
            p.type = types.current();
            summary.m_purchases.push_back(std::move(p));
            dvdKeys.push_back(dvd);
            // A row that names both a DVD and a folder counts as the DVD's, because its box key is
            // -1. So each purchase sits in exactly one chain, and its next is written once.
            boxKeys.push_back(dvd == -1 ? folder : -1);
        }
    }
    // Box names and glyphs are collected so that DVDs inside a box set can show them.
    QHash<int, DvdSource::Box> boxes;
    for (const int id : order) {
        const FolderInfo& f = folders[id];
        if (f.box)
            boxes.insert(id, {f.name, f.glyph});
    }
    // The source holds its own copy of places and is shared, so it can outlive read inside the
    // summary for a later readEveryItem.
    const auto source = std::make_shared<const DvdSource>(data, showLocked, places, std::move(boxes), dvdKeys,
                                                          summary.m_purchases);
    const PurchaseChains boxPurchases(boxKeys, summary.m_purchases);

    // 3. The items: the DVDs (every one, or those with purchases), then every box set, outside the
    // wish list and not hidden.
    const bool everyDvd = reading == Reading::EveryItem;
    summary.m_items = readDvds(*source, everyDvd);
    // m_dvdItems marks where the DVD items end in m_items; readEveryItem replaces exactly that
    // front part.
    summary.m_dvdItems = summary.m_items.size();
    // The source is kept only when DVDs without purchases were skipped.
    if (!everyDvd)
        summary.m_unread = source;
    for (const int id : order) {
        const FolderInfo& f = folders[id];
        if (!f.box)
            continue;
        Item item;
        item.folderId = id;
        item.container = f.parent;
        item.glyphId = f.glyph;
        item.title = f.name;
        item.rrp = f.rrp;
        if (placeItem(item, places, showLocked, boxPurchases, id))
            summary.m_items.push_back(std::move(item));
    }
    // prices moves into the summary only after step 2 is done with it; itemRow uses it later for
    // the RRP texts.
    summary.m_prices = std::make_shared<const PriceRules>(std::move(prices));

    // 4. The folder tree of My Collection, level by level.
    QHash<int, std::vector<int>> children;
    for (const int id : order) {
        const FolderInfo& f = folders[id];
        // Box sets are items, not tree nodes, so only plain folders become children.
        if (!f.box)
            children[f.parent].push_back(id);
    }
    // seen keeps a folder from being placed twice, or from recursing without end in a parent loop.
    // Folders whose parents never lead to 0 stay out of the tree.
    const std::function<std::vector<PurchaseFolder>(int, QSet<int>&)> build = [&](int parent, QSet<int>& seen) {
        std::vector<PurchaseFolder> nodes;
        for (const int id : children.value(parent)) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const FolderInfo& f = folders[id];
            PurchaseFolder node{id, f.name, f.glyph, f.locked, build(id, seen)};
            // The reference is taken after the recursive build has run, and the loop only reads
            // other entries with value(), so no insert into m_below can move it in the meantime.
            // Descendant sets build bottom-up: folder 8 with child 9 gives m_below[8] = {9}, and
            // its parent 5 then gets {8, 9}.
            QSet<int>& below = summary.m_below[id];
            for (const PurchaseFolder& child : node.children) {
                below.insert(child.id);
                below.unite(summary.m_below.value(child.id));
            }
            nodes.push_back(std::move(node));
        }
        return nodes;
    };
    QSet<int> seen;
    summary.m_folders = build(0, seen);
    sortFolders(summary.m_folders);
    return summary;
}

bool PurchaseSummary::inFolderScope(const Item& item, const Scope& scope) const
{
    const PurchaseQuery& query = scope.query;
    const int container = item.container;
    switch (query.scope) {
    case PurchaseQuery::Scope::All: return true;
    // With subfolders, My Collection takes every item whose root from FolderPlaces is 0; without
    // them, only items sitting directly at container 0.
    case PurchaseQuery::Scope::MyCollection: return query.includeSubfolders ? item.root == 0 : container == 0;
    case PurchaseQuery::Scope::Folder:
        if (container == query.folderId)
            return true;
        // below holds the folder's descendants from step 4 of read; it is null for a folder with
        // no entry.
        return query.includeSubfolders && scope.below && scope.below->contains(container);
    }
    return false;
}

PurchaseListRow PurchaseSummary::itemRow(const Item& item, bool boxName) const
{
    // The RRP text is formatted once per item and cached in shownRrp; without price rules it stays
    // empty, with a value of 0.
    if (!item.shownRrp) {
        if (m_prices) {
            money::PriceFormat::Shown shown = m_prices->shown(item.rrp);
            item.shownRrp = Item::ShownRrp{std::move(shown.text), shown.localValue};
        } else {
            item.shownRrp = Item::ShownRrp{QString(), 0.0};
        }
    }
    PurchaseListRow r;
    r.dvdId = item.dvdId;
    r.folderId = item.folderId;
    r.container = item.container;
    r.glyphId = item.glyphId;
    r.title = item.title;
    if (boxName)
        r.boxName = item.boxName;
    r.boxGlyphId = item.boxGlyphId;
    r.rrpText = item.shownRrp->text;
    r.rrpValue = item.rrpValue;
    r.rrpLocalValue = item.shownRrp->localValue;
    return r;
}

void PurchaseSummary::readEveryItem() const
{
    // Runs at most once: m_unread is reset at the end, and without it there is nothing left to
    // read.
    if (!m_unread)
        return;
    // The fresh DVD list replaces the first m_dvdItems entries, and the box-set items after them
    // are moved over unchanged.
    std::vector<Item> items = readDvds(*m_unread, true);
    const std::size_t dvds = items.size();
    items.reserve(dvds + (m_items.size() - m_dvdItems));
    items.insert(items.end(), std::make_move_iterator(m_items.begin() + static_cast<std::ptrdiff_t>(m_dvdItems)),
                 std::make_move_iterator(m_items.end()));
    m_items = std::move(items);
    m_dvdItems = dvds;
    m_unread.reset();
}

std::vector<PurchaseListRow> PurchaseSummary::rows(const PurchaseQuery& query) const
{
    // Listing every item first reads the DVDs that have no purchases.
    if (query.allItems)
        readEveryItem();
    const auto below = m_below.constFind(query.folderId);
    const Scope scope{query, below == m_below.cend() ? nullptr : &*below};
    std::size_t count = 0;
    // A first pass counts the rows so the vector can be reserved: one per item with allItems,
    // otherwise one per purchase.
    for (const Item& item : m_items)
        if (inFolderScope(item, scope))
            count += query.allItems ? 1 : static_cast<std::size_t>(item.purchaseCount);
    std::vector<PurchaseListRow> out;
    out.reserve(count);
    // The box set's name goes before a DVD's title only in the list of every purchase.
    const bool boxName = query.scope == PurchaseQuery::Scope::All;
    for (const Item& item : m_items) {
        if (!inFolderScope(item, scope) || (!query.allItems && item.purchaseCount == 0))
            continue;
        const PurchaseListRow base = itemRow(item, boxName);
        if (item.firstPurchase < 0) {
            out.push_back(base);   // every item: one without purchases shows empty purchase cells
            continue;
        }
        // Every purchase of the item, or with every item its first purchase only.
        for (int at = item.firstPurchase; at >= 0; at = query.allItems ? -1 : m_purchases[static_cast<std::size_t>(at)].next) {
            // With allItems the loop ends after the first purchase; otherwise it follows next
            // through the chain. Each row starts as a copy of the item's base cells.
            const Purchase& p = m_purchases[static_cast<std::size_t>(at)];
            PurchaseListRow& r = out.emplace_back(base);
            r.purchaseId = p.purchaseId;
            r.orderDate = p.orderDate;
            r.shipDate = p.shipDate;
            r.receiveDate = p.receiveDate;
            r.priceText = p.priceText;
            r.purchaseValue = p.value;
            r.purchaseLocalValue = p.localValue;
            r.store = p.store;
            r.type = p.type;
        }
    }
    return out;
}

void PurchaseSummary::sort(std::vector<PurchaseListRow>& rows, PurchaseColumn column, bool ascending)
{
    // Strings compare ignoring case; other values go through QVariant::compare, where an unordered
    // pair counts as not less.
    const auto less = [column](const PurchaseListRow& a, const PurchaseListRow& b) {
        const QVariant x = a.sortValue(column);
        const QVariant y = b.sortValue(column);
        if (x.typeId() == QMetaType::QString)
            return x.toString().compare(y.toString(), Qt::CaseInsensitive) < 0;
        return QVariant::compare(x, y) == QPartialOrdering::Less;
    };
    // Descending order swaps the arguments rather than reversing the result, so the stable sort
    // keeps equal rows in their previous order either way.
    if (ascending)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [&less](const PurchaseListRow& a, const PurchaseListRow& b) { return less(b, a); });
}

std::optional<PurchaseTotals> PurchaseSummary::totals(const std::vector<PurchaseListRow>& rows)
{
    if (rows.empty())
        return std::nullopt;
    // The least values start from the first row, so a minimum above 0 can be found; the most
    // values start from PurchaseTotals' own defaults.
    PurchaseTotals t;
    t.purchaseLeast = rows.front().purchaseLocalValue;
    t.purchaseLeastTitle = rows.front().title;
    t.rrpLeast = rows.front().rrpLocalValue;
    t.rrpLeastTitle = rows.front().title;
    for (const PurchaseListRow& r : rows) {
        // titles counts rows, so a DVD listed with two purchases counts twice.
        t.records += r.purchaseId != -1 ? 1 : 0;
        t.titles += r.dvdId != -1 ? 1 : 0;
        t.boxSets += r.folderId != -1 ? 1 : 0;
        t.purchaseSum += r.purchaseLocalValue;
        t.rrpSum += r.rrpLocalValue;
        if (r.purchaseLocalValue > t.purchaseMost) {
            t.purchaseMost = r.purchaseLocalValue;
            t.purchaseMostTitle = r.title;
        }
        if (r.purchaseLocalValue < t.purchaseLeast) {
            t.purchaseLeast = r.purchaseLocalValue;
            t.purchaseLeastTitle = r.title;
        }
        if (r.rrpLocalValue > t.rrpMost) {
            t.rrpMost = r.rrpLocalValue;
            t.rrpMostTitle = r.title;
        }
        if (r.rrpLocalValue < t.rrpLeast) {
            t.rrpLeast = r.rrpLocalValue;
            t.rrpLeastTitle = r.title;
        }
    }
    // Sums are rounded to cents before the averages, which divide by the rows that name a DVD or
    // box set. Rows of 10.00 and 5.50 give a sum of 15.50 and an average of 7.75.
    t.purchaseSum = money::roundToCents(t.purchaseSum);
    t.rrpSum = money::roundToCents(t.rrpSum);
    const int items = t.titles + t.boxSets;
    t.purchaseAverage = items > 0 ? money::roundToCents(t.purchaseSum / items) : 0.0;
    t.rrpAverage = items > 0 ? money::roundToCents(t.rrpSum / items) : 0.0;
    return t;
}

QString PurchaseSummary::summaryAmount(const QString& symbol, double amount, const QString& title, const QLocale& locale)
{
    // The amount is padded on the left to eight characters so the amounts line up, and a longer
    // amount is not cut. A title that is blank after trimming is left off.
    QString text = symbol + money::amountText(amount, locale).rightJustified(8, QLatin1Char(' '));
    if (!title.trimmed().isEmpty())
        text += QStringLiteral(" (") + title + QLatin1Char(')');
    return text;
}

QStringList PurchaseSummary::summaryLines(const std::optional<PurchaseTotals>& totals, const QString& symbol,
                                          const QLocale& locale)
{
    // With no rows, the summary is this single line.
    if (!totals)
        return {QStringLiteral("No summary data to display")};
    const PurchaseTotals& t = *totals;
    const auto pair = [&](const QString& label, double p, const QString& pt, double r, const QString& rt) {
        return label + QStringLiteral(": ") + summaryAmount(symbol, p, pt, locale) + QStringLiteral(" | ") +
               summaryAmount(symbol, r, rt, locale);
    };
    return {QStringLiteral("Total purchase records entered: %1").arg(t.records),
            QStringLiteral("Total individual titles: %1").arg(t.titles),
            QStringLiteral("Total box sets: %1").arg(t.boxSets),
            QStringLiteral("Purchase | RRP"),
            pair(QStringLiteral("Total spent"), t.purchaseSum, {}, t.rrpSum, {}),
            pair(QStringLiteral("Average"), t.purchaseAverage, {}, t.rrpAverage, {}),
            pair(QStringLiteral("Most expensive"), t.purchaseMost, t.purchaseMostTitle, t.rrpMost, t.rrpMostTitle),
            pair(QStringLiteral("Cheapest"), t.purchaseLeast, t.purchaseLeastTitle, t.rrpLeast, t.rrpLeastTitle)};
}

} // namespace shelfwise
