#include "purchases/PurchaseSummary.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/FolderPlaces.h"
#include "collection/TextCodec.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace shelfwise {

namespace {

std::unique_ptr<tome::Table> ownCursor(CollectionData& data, const tome::Table& shared)
{
    auto table = std::make_unique<tome::Table>(&data);
    table->setDatabaseName(shared.databaseName());
    table->setTableName(shared.tableName());
    table->open();
    return table;
}

QDate dateOfDay(std::int32_t day) { return day > 0 ? QDate(1, 1, 1).addDays(day - 1) : QDate(); }

struct FolderInfo {
    int parent = 0;
    int level = 0;
    bool locked = false;
    bool box = false;
    int glyph = 0;
    QString name{};
    Price rrp{};
};

// The collection's money rules with the currency list read once.
class Prices {
public:
    Prices(CollectionData& data, const QLocale& locale) : m_format(locale)
    {
        m_multiple = data.settings().multipleCurrencies;
        for (const Currency& c : CollectionSettingsStore(data).currencies())
            if (!m_currencies.contains(c.id))
                m_currencies.insert(c.id, c);
        const auto local = m_currencies.constFind(data.settings().defaultCurrency);
        if (local != m_currencies.cend())
            m_local = *local;
    }
    QString text(const Price& p) const
    {
        return m_format.priceText(p, m_multiple, find(p.currency), m_local ? &*m_local : nullptr, PriceLayout::Inline);
    }
    double local(const Price& p) const
    {
        return money::localAmount(p, m_multiple, find(p.currency), m_local ? &*m_local : nullptr);
    }
    QString symbol() const
    {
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

void sortFolders(std::vector<PurchaseFolder>& folders)
{
    std::stable_sort(folders.begin(), folders.end(), [](const PurchaseFolder& a, const PurchaseFolder& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    for (PurchaseFolder& f : folders)
        sortFolders(f.children);
}

} // namespace

QVariant PurchaseListRow::sortValue(PurchaseColumn column) const
{
    switch (column) {
    case PurchaseColumn::Mark: return hasPurchase() ? 1 : 0;
    case PurchaseColumn::OrderDate: return orderDate;
    case PurchaseColumn::ShipDate: return shipDate;
    case PurchaseColumn::ReceiveDate: return receiveDate;
    case PurchaseColumn::Title:
    case PurchaseColumn::PlainTitle: return title;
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
    case PurchaseColumn::Count: break;
    }
    return {};
}

PurchaseSummary PurchaseSummary::read(CollectionData& data, bool showLocked, const QLocale& locale)
{
    PurchaseSummary summary;
    // Every table is walked once, straight from the file's map.
    const tome::Table::ReadHold hold(data.ttPurchase);
    const Prices prices(data, locale);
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
            if (folders.contains(key))
                continue;
            FolderInfo f;
            f.parent = static_cast<int>(table->field(parent).asInt());
            f.level = static_cast<int>(table->field(level).asInt());
            f.locked = table->field(locked).asBool();
            f.box = table->field(box).asBool();
            f.glyph = static_cast<int>(table->field(glyph).asInt());
            f.name = TextCodec::decode(table->field(name).bytes());
            if (f.box)
                f.rrp = CollectionSettingsStore::price(row);
            places.add(key, f.parent, f.locked, f.box);
            folders.insert(key, std::move(f));
            order.push_back(key);
        }
    }

    // 2. The purchase rows by item.
    QHash<int, std::vector<PurchaseListRow>> dvdPurchases;
    QHash<int, std::vector<PurchaseListRow>> boxPurchases;
    {
        const auto table = ownCursor(data, data.ttPurchase);
        const PurchaseRow row(*table);
        for (table->first(); !table->eof(); table->next()) {
            PurchaseListRow p;
            p.purchaseId = row.purchaseId();
            if (row.orderDateSelect())
                p.orderDate = dateOfDay(row.orderDate());
            if (row.shipDateSelect())
                p.shipDate = dateOfDay(row.shipDate());
            if (row.receiveDateSelect())
                p.receiveDate = dateOfDay(row.receiveDate());
            const Price price = CollectionSettingsStore::price(row);
            p.priceText = prices.text(price);
            p.purchaseValue = std::isfinite(price.amount) ? price.amount : 0.0;
            p.purchaseLocalValue = prices.local(price);
            p.store = row.storePurchased() + row.storePurchasedLocal();
            p.type = row.purchaseType() + row.purchaseTypeLocal();
            p.notes = row.purchaseNotes();
            const int dvd = row.dvdId();
            if (dvd != -1)
                dvdPurchases[dvd].push_back(std::move(p));
            else if (row.folderId() != -1)
                boxPurchases[row.folderId()].push_back(std::move(p));
        }
    }

    // 3. The items: every DVD, then every box set, outside the wish list and not hidden.
    const auto addItem = [&](PurchaseListRow base, std::vector<PurchaseListRow>* purchases) {
        const FolderPlaces::Place place = places.place(base.container);
        if (place.inWishlist() || (!showLocked && place.locked))
            return;
        Item item;
        item.root = place.root;
        if (purchases) {
            for (PurchaseListRow& p : *purchases) {
                PurchaseListRow r = base;
                r.purchaseId = p.purchaseId;
                r.orderDate = p.orderDate;
                r.shipDate = p.shipDate;
                r.receiveDate = p.receiveDate;
                r.priceText = p.priceText;
                r.purchaseValue = p.purchaseValue;
                r.purchaseLocalValue = p.purchaseLocalValue;
                r.store = p.store;
                r.type = p.type;
                r.notes = p.notes;
                item.purchases.push_back(std::move(r));
            }
        }
        item.base = std::move(base);
        summary.m_items.push_back(std::move(item));
    };
    {
        const auto table = ownCursor(data, data.ttDVD);
        const DvdRow row(*table);
        const int id = TableRow::fieldIndex(*table, DvdRow::kDvdId);
        const int folder = TableRow::fieldIndex(*table, DvdRow::kFolderId);
        const int glyph = TableRow::fieldIndex(*table, DvdRow::kGlyphId);
        const int title = TableRow::fieldIndex(*table, DvdRow::kTitle);
        for (table->first(); !table->eof(); table->next()) {
            PurchaseListRow r;
            r.dvdId = static_cast<int>(table->field(id).asInt());
            r.container = static_cast<int>(table->field(folder).asInt());
            r.glyphId = static_cast<int>(table->field(glyph).asInt());
            r.title = TextCodec::decode(table->field(title).bytes());
            if (const auto box = folders.constFind(r.container); box != folders.cend() && box->box) {
                r.boxName = box->name;
                r.boxGlyphId = box->glyph;
            }
            const Price rrp = CollectionSettingsStore::price(row);
            r.rrpText = prices.text(rrp);
            r.rrpValue = std::isfinite(rrp.amount) ? rrp.amount : 0.0;
            r.rrpLocalValue = prices.local(rrp);
            const auto p = dvdPurchases.find(r.dvdId);
            addItem(std::move(r), p == dvdPurchases.end() ? nullptr : &*p);
        }
    }
    for (const int id : order) {
        const FolderInfo& f = folders[id];
        if (!f.box)
            continue;
        PurchaseListRow r;
        r.folderId = id;
        r.container = f.parent;
        r.glyphId = f.glyph;
        r.title = f.name;
        r.rrpText = prices.text(f.rrp);
        r.rrpValue = std::isfinite(f.rrp.amount) ? f.rrp.amount : 0.0;
        r.rrpLocalValue = prices.local(f.rrp);
        const auto p = boxPurchases.find(id);
        addItem(std::move(r), p == boxPurchases.end() ? nullptr : &*p);
    }

    // 4. The folder tree of My Collection, level by level.
    QHash<int, std::vector<int>> children;
    for (const int id : order) {
        const FolderInfo& f = folders[id];
        if (!f.box)
            children[f.parent].push_back(id);
    }
    const std::function<std::vector<PurchaseFolder>(int, QSet<int>&)> build = [&](int parent, QSet<int>& seen) {
        std::vector<PurchaseFolder> nodes;
        for (const int id : children.value(parent)) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const FolderInfo& f = folders[id];
            PurchaseFolder node{id, f.name, f.glyph, f.locked, build(id, seen)};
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

bool PurchaseSummary::inFolderScope(const Item& item, const PurchaseQuery& query) const
{
    const int container = item.base.container;
    switch (query.scope) {
    case PurchaseQuery::Scope::All: return true;
    case PurchaseQuery::Scope::MyCollection: return query.includeSubfolders ? item.root == 0 : container == 0;
    case PurchaseQuery::Scope::Folder:
        if (container == query.folderId)
            return true;
        return query.includeSubfolders && m_below.value(query.folderId).contains(container);
    }
    return false;
}

std::vector<PurchaseListRow> PurchaseSummary::rows(const PurchaseQuery& query) const
{
    std::vector<PurchaseListRow> out;
    for (const Item& item : m_items) {
        if (!inFolderScope(item, query))
            continue;
        const std::size_t first = out.size();
        if (query.allItems)
            out.push_back(item.purchases.empty() ? item.base : item.purchases.front());
        else
            out.insert(out.end(), item.purchases.begin(), item.purchases.end());
        // The box set's name goes before a DVD's title only in the list of every purchase.
        if (query.scope != PurchaseQuery::Scope::All)
            for (std::size_t i = first; i < out.size(); ++i)
                out[i].boxName.clear();
    }
    return out;
}

void PurchaseSummary::sort(std::vector<PurchaseListRow>& rows, PurchaseColumn column, bool ascending)
{
    const auto less = [column](const PurchaseListRow& a, const PurchaseListRow& b) {
        const QVariant x = a.sortValue(column);
        const QVariant y = b.sortValue(column);
        if (x.typeId() == QMetaType::QString)
            return x.toString().compare(y.toString(), Qt::CaseInsensitive) < 0;
        return QVariant::compare(x, y) == QPartialOrdering::Less;
    };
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
    PurchaseTotals t;
    t.purchaseLeast = rows.front().purchaseLocalValue;
    t.purchaseLeastTitle = rows.front().title;
    t.rrpLeast = rows.front().rrpLocalValue;
    t.rrpLeastTitle = rows.front().title;
    for (const PurchaseListRow& r : rows) {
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
    t.purchaseSum = money::roundToCents(t.purchaseSum);
    t.rrpSum = money::roundToCents(t.rrpSum);
    const int items = t.titles + t.boxSets;
    t.purchaseAverage = items > 0 ? money::roundToCents(t.purchaseSum / items) : 0.0;
    t.rrpAverage = items > 0 ? money::roundToCents(t.rrpSum / items) : 0.0;
    return t;
}

QString PurchaseSummary::summaryAmount(const QString& symbol, double amount, const QString& title, const QLocale& locale)
{
    QString text = symbol + money::amountText(amount, locale).rightJustified(8, QLatin1Char(' '));
    if (!title.trimmed().isEmpty())
        text += QStringLiteral(" (") + title + QLatin1Char(')');
    return text;
}

QStringList PurchaseSummary::summaryLines(const std::optional<PurchaseTotals>& totals, const QString& symbol,
                                          const QLocale& locale)
{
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
