/*
 * Builds a report's data through a one-shot Walk object. Walk opens its own cursors on the
 * collection's tables and reads folders, discs, currencies and purchases into maps, as far as the
 * report kind needs them. It then walks the DVD or loan table and makes one record per taken row.
 * Every source row read calls step(), which reports progress and throws StopBuilding when the
 * callback answers false; build() turns that into an empty result. Records are then stable-sorted
 * on the kind's sort-key cell, and the header lines and, for purchase lists, the totals are filled
 * in.
 */
#include "reports/ReportBuilder.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/FolderPlaces.h"
#include "collection/Money.h"
#include "collection/TextCodec.h"
#include "collection/rows/CurrencyRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "reports/ReportText.h"
#include "storage/Table.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <memory>

namespace shelfwise {

namespace {

using namespace ReportColumns;

// Disc flags are stored in the cells as "1" or "0".
QString boolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// An invalid date gives an empty string, so a missing loan or report date leaves its label with no
// value.
QString shortDate(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

// Day numbers count 1 January of year 1 as day 1, so day 2 gives 2 January of year 1. A day of 0
// or below gives an invalid date.
QDate dateOfDay(std::int32_t day)
{
    return day > 0 ? QDate(1, 1, 1).addDays(day - 1) : QDate();
}

// Reads the current record of a cursor by field position, each field's position looked up once
// (a walk over thousands of rows would otherwise look every field up by name on every row).
class Fields {
public:
    explicit Fields(tome::Table& table) : m_table(table) {}

    QString text(const char* field) { return TextCodec::decode(m_table.field(at(field)).bytes()); }
    int integer(const char* field) { return static_cast<int>(m_table.field(at(field)).asInt()); }
    bool flag(const char* field) { return m_table.field(at(field)).asBool(); }

private:
    // Cached names are matched by pointer, not by contents. So each constant passed in is looked
    // up by name once and is found in the short list after that.
    int at(const char* field)
    {
        for (const auto& [name, index] : m_known)
            if (name == field)
                return index;
        const int index = TableRow::fieldIndex(m_table, field);
        m_known.emplace_back(field, index);
        return index;
    }

    tome::Table& m_table;
    std::vector<std::pair<const char*, int>> m_known;
};

// Per-folder values kept for the walk. The rrp is read only for box sets; other folders keep a
// default Price.
struct FolderInfo {
    int parent = 0;
    int level = 0;
    bool locked = false;
    bool box = false;
    QString name{};
    QString sortName{};
    Price rrp{};
};

// The first purchase row found for a DVD or box set.
struct PurchaseInfo {
    QString store{};
    QString type{};
    Price price{};
};

// Thrown by step() to unwind the walk from any depth when progress asks to stop. Only build()
// catches it.
class StopBuilding {};

// One building: the request, its own cursors and the maps read from them.
class Walk {
public:
    Walk(CollectionData& data, const ReportRequest& request, const ReportBuilder::Progress& progress)
        : m_data(data), m_request(request), m_progress(progress)
    {
    }

    ReportData run();

private:
    std::unique_ptr<tome::Table> open(const tome::Table& shared);
    void step();

    void readFolders();
    void readDiscs();
    void readPurchases();
    void readCurrencies();

    bool inWishlist(int container) const;
    bool hiddenByLock(int container) const;

    void collectionReport(std::vector<ReportRecord>& out);
    void loanList(std::vector<ReportRecord>& out);
    void purchaseList(std::vector<ReportRecord>& out);
    ReportRecord purchaseRecord(const QString& title, const QString& sortKey, const Price& rrp,
                                const PurchaseInfo* purchase) const;
    QString priceText(const Price& price) const;
    double localValue(const Price& price) const;
    QString totalText(double total) const;

    CollectionData& m_data;
    const ReportRequest& m_request;
    const ReportBuilder::Progress& m_progress;
    // m_total is the sum of the record counts of every table opened so far, so the total that
    // progress sees rises between phases.
    int m_done = 0;
    int m_total = 0;

    QHash<int, FolderInfo> m_folders;
    FolderPlaces m_places;
    std::vector<int> m_boxOrder;   // box sets in table order
    QHash<int, std::vector<QStringList>> m_discs;   // DVD_ID -> disc cells, in the disc cursor's order
    // Purchases keyed by DVD_ID and by box-set folder ID, filled by readPurchases.
    QHash<int, PurchaseInfo> m_dvdPurchases;
    QHash<int, PurchaseInfo> m_boxPurchases;
    QHash<int, Currency> m_currencies;
    QLocale m_locale;
};

// Makes a new cursor on the same database, table and index as the shared one, so the shared
// cursor's filter and position stay as they were. Its record count joins the progress total.
// Example: a Mini report over 50 folders, 200 discs and 120 DVDs shows totals of 50, then 250,
// then 370.
std::unique_ptr<tome::Table> Walk::open(const tome::Table& shared)
{
    auto table = std::make_unique<tome::Table>(&m_data);
    table->setDatabaseName(shared.databaseName());
    table->setTableName(shared.tableName());
    table->setIndexName(shared.indexName());
    table->open();
    m_total += table->recordCount();
    return table;
}

// Counts one source row and asks the callback, if one is set. A false answer throws StopBuilding,
// so no partial report is returned.
void Walk::step()
{
    ++m_done;
    if (m_progress && !m_progress(m_done, m_total))
        throw StopBuilding();
}

void Walk::readFolders()
{
    const auto table = open(m_data.ttFolder);
    // The typed row is needed only for the box set's RRP; the other fields go through the position
    // cache.
    const FolderRow row(*table);
    Fields fields(*table);
    for (table->first(); !table->eof(); table->next()) {
        FolderInfo f;
        f.parent = fields.integer(FolderRow::kParentId);
        f.level = fields.integer(FolderRow::kLevel);
        f.locked = fields.flag(FolderRow::kLocked);
        f.box = fields.flag(FolderRow::kBox);
        f.name = fields.text(FolderRow::kName);
        f.sortName = fields.text(FolderRow::kSortName);
        if (f.box)
            f.rrp = CollectionSettingsStore::price(row);
        const int id = fields.integer(FolderRow::kFolderId);
        // Every folder row is registered with the place finder, box sets included. Later lookups
        // use it to place DVDs by their folder and box sets by their parent.
        m_places.add(id, f.parent, f.locked, f.box);
        // A box set enters m_boxOrder only on its first row, while QHash::insert replaces the
        // stored info. So a repeated box ID is listed once, with the last row's values.
        if (f.box && !m_folders.contains(id))
            m_boxOrder.push_back(id);
        m_folders.insert(id, std::move(f));
        step();
    }
}

void Walk::readDiscs()
{
    const auto table = open(m_data.ttDisc);
    Fields row(*table);
    // The descriptive cells are filled only for the Detailed report. Mini reads just format and
    // runtime and leaves the other cells empty.
    const bool full = m_request.kind == ReportKind::Detailed;
    // Each list joins a field with its local counterpart through ReportText.
    const auto list = [&](const char* values, const char* local) {
        return ReportText::listText(row.text(values), row.text(local));
    };
    for (table->first(); !table->eof(); table->next()) {
        QStringList cells(DiscCount);
        cells[DiscFormat] = row.text(DiscRow::kFormat);
        cells[DiscRuntime] = row.text(DiscRow::kRuntime);
        if (full) {
            cells[DiscName] = row.text(DiscRow::kName);
            cells[DiscReleased] = row.text(DiscRow::kYear);
            cells[DiscLayers] = row.text(DiscRow::kDiscLayers);
            cells[DiscFeatures] = list(DiscRow::kStandardFeatures, DiscRow::kStandardFeaturesLocal);
            cells[DiscAudio] = list(DiscRow::kAudioTracks, DiscRow::kAudioTracksLocal);
            cells[DiscAspect] = list(DiscRow::kAspectRatio, DiscRow::kAspectRatioLocal);
            cells[DiscSubtitles] = list(DiscRow::kSubtitles, DiscRow::kSubtitlesLocal);
            cells[DiscAnamorphic] = boolText(row.flag(DiscRow::kAspectAnamorphic));
            cells[DiscAutoPanScan] = boolText(row.flag(DiscRow::kAspectAutoPanScan));
            cells[DiscPanScan] = boolText(row.flag(DiscRow::kAspectPanScan));
            cells[DiscFullFrame] = boolText(row.flag(DiscRow::kAspectFullFrame));
            cells[DiscFlipper] = boolText(row.flag(DiscRow::kFlipper));
        }
        // Discs are grouped under their DVD_ID in the disc cursor's order. Mini and Detailed read
        // them from here.
        m_discs[row.integer(DiscRow::kDvdId)].push_back(std::move(cells));
        step();
    }
}

void Walk::readPurchases()
{
    const auto table = open(m_data.ttPurchase);
    const PurchaseRow row(*table);
    for (table->first(); !table->eof(); table->next()) {
        PurchaseInfo p;
        // Store and type are each the field and its local counterpart joined as text.
        p.store = row.storePurchased() + row.storePurchasedLocal();
        p.type = row.purchaseType() + row.purchaseTypeLocal();
        p.price = CollectionSettingsStore::price(row);
        // A value of -1 marks a purchase row that is not tied to a DVD, or not to a box set. One
        // row can fill both maps.
        const int dvd = row.dvdId();
        const int box = row.folderId();
        // The first row of an item is its purchase.
        if (dvd != -1 && !m_dvdPurchases.contains(dvd))
            m_dvdPurchases.insert(dvd, p);
        if (box != -1 && !m_boxPurchases.contains(box))
            m_boxPurchases.insert(box, p);
        step();
    }
}

void Walk::readCurrencies()
{
    const auto table = open(m_data.ttCurrency);
    const CurrencyRow row(*table);
    for (table->first(); !table->eof(); table->next()) {
        Currency c;
        c.id = row.currencyId();
        c.name = row.name();
        c.notation = row.notation();
        c.symbol = row.symbol();
        c.rate = row.rate();
        // The first row of a currency ID is kept; later duplicates count toward progress but are
        // ignored.
        if (!m_currencies.contains(c.id))
            m_currencies.insert(c.id, c);
        step();
    }
}

bool Walk::inWishlist(int container) const { return m_places.place(container).inWishlist(); }

bool Walk::hiddenByLock(int container) const { return m_places.place(container).locked; }

void Walk::collectionReport(std::vector<ReportRecord>& out)
{
    const ReportKind kind = m_request.kind;
    const auto table = open(m_data.ttDVD);
    Fields row(*table);
    for (table->first(); !table->eof(); table->next()) {
        // Every DVD counts toward progress, taken or not. The include setting selects by the DVD's
        // place: Collection, Wishlist or Both.
        const bool wish = inWishlist(row.integer(DvdRow::kFolderId));
        const bool taken = m_request.include == ReportInclude::Both
                           || (m_request.include == ReportInclude::Collection && !wish)
                           || (m_request.include == ReportInclude::Wishlist && wish);
        if (taken) {
            ReportRecord r;
            const QString title = row.text(DvdRow::kTitle);
            const QString edition = ReportText::edition(row.text(DvdRow::kEdition), row.text(DvdRow::kEditionLocal));
            // The sort key comes from the sort name, falling back to the title, before any edition
            // is appended.
            const QString sortKey = ReportText::sortKey(row.text(DvdRow::kSortName), title);
            const QString region = ReportText::regionText(row.text(DvdRow::kRegion));
            const int discs = row.integer(DvdRow::kDiscNumber);
            if (kind == ReportKind::Titles) {
                r.cells = QStringList(TitlesCount);
                // The edition goes in parentheses after the title: title "Alien" with edition
                // "Special" gives "Alien (Special)".
                r.cells[TitlesTitle] = edition.isEmpty() ? title : title + QStringLiteral(" (") + edition + u')';
                r.cells[TitlesDiscs] = QString::number(discs);
                r.cells[TitlesRegion] = region;
                r.cells[TitlesSortKey] = sortKey;
            } else if (kind == ReportKind::Mini) {
                QStringList runtimes;
                QStringList formats;
                // Runtime and format lists follow the disc order kept by readDiscs. A DVD with no
                // discs gets empty lists.
                for (const QStringList& d : m_discs.value(row.integer(DvdRow::kDvdId))) {
                    runtimes << d.at(DiscRuntime);
                    formats << d.at(DiscFormat);
                }
                r.cells = QStringList(MiniCount);
                r.cells[MiniTitle] = title;
                r.cells[MiniEdition] = edition;
                // A count of 1 gives "1 disc"; any other count, 0 included, takes the plural.
                r.cells[MiniDiscs] = QString::number(discs) + (discs == 1 ? QStringLiteral(" disc") : QStringLiteral(" discs"));
                r.cells[MiniRating] = QStringLiteral("Rated: ") + row.text(DvdRow::kRating);
                r.cells[MiniRuntime] = QStringLiteral("Runtime: ") + ReportText::discValues(runtimes);
                r.cells[MiniFormat] = QStringLiteral("Format: ") + ReportText::discValues(formats);
                r.cells[MiniRegion] = QStringLiteral("Region: ") + region;
                r.cells[MiniBarcode] = QStringLiteral("Barcode: ") + row.text(DvdRow::kBarcode);
                r.cells[MiniSortKey] = sortKey;
            } else {
                const int id = row.integer(DvdRow::kDvdId);
                const QString distributor = row.text(DvdRow::kDistributor);
                r.cells = QStringList(FullCount);
                r.cells[FullDvdId] = QString::number(id);
                r.cells[FullTitle] = title;
                r.cells[FullEdition] = edition;
                r.cells[FullCase] = row.text(DvdRow::kCase);
                r.cells[FullRating] = row.text(DvdRow::kRating);
                r.cells[FullRegion] = region;
                r.cells[FullBarcode] = row.text(DvdRow::kBarcode);
                r.cells[FullReleased] = row.text(DvdRow::kReleaseDate);
                // Falls back to the local distributor only when the main field is empty.
                r.cells[FullDistributor] = distributor.isEmpty() ? row.text(DvdRow::kDistributorLocal) : distributor;
                r.cells[FullStudio] = ReportText::lastPair(ReportText::listText(row.text(DvdRow::kStudio), row.text(DvdRow::kStudioLocal)), 3);
                r.cells[FullGenre] = ReportText::lastPair(ReportText::listText(row.text(DvdRow::kGenre), row.text(DvdRow::kGenreLocal)), 2);
                r.cells[FullSortKey] = sortKey;
                // Detailed records carry their disc cells along with them.
                r.discs = m_discs.value(id);
            }
            out.push_back(std::move(r));
        }
        step();
    }
}

void Walk::loanList(std::vector<ReportRecord>& out)
{
    struct DvdInfo {
        QString title{};
        QString sortKey{};
    };
    // Titles and sort keys are read first because a loan carries only a DVD_ID. For a duplicated
    // ID, the first row wins.
    QHash<int, DvdInfo> dvds;
    const auto dvdTable = open(m_data.ttDVD);
    // Both cursors open before either walk, so the progress total includes the loan rows from the
    // start.
    const auto loanTable = open(m_data.ttLoan);
    const DvdRow dvd(*dvdTable);
    for (dvdTable->first(); !dvdTable->eof(); dvdTable->next()) {
        const int id = dvd.dvdId();
        if (!dvds.contains(id)) {
            const QString title = dvd.title();
            const QString edition = ReportText::edition(dvd.edition(), dvd.editionLocal());
            dvds.insert(id, {edition.isEmpty() ? title : title + QStringLiteral(" (") + edition + u')',
                             ReportText::sortKey(dvd.sortName(), title)});
        }
        step();
    }
    const LoanRow loan(*loanTable);
    for (loanTable->first(); !loanTable->eof(); loanTable->next()) {
        const auto it = dvds.constFind(loan.dvdId());
        // A loan whose DVD_ID is not in the DVD table makes no record, but it still counts toward
        // progress.
        if (it != dvds.cend()) {
            ReportRecord r;
            r.cells = QStringList(LoanCount);
            r.cells[LoanTitle] = it->title;
            r.cells[LoanDate] = QStringLiteral("Loan date: ") + shortDate(dateOfDay(loan.loanDate()));
            r.cells[LoanTo] = QStringLiteral("Loaned to: ") + loan.loanName();
            r.cells[LoanNotes] = QStringLiteral("Notes: ") + loan.loanNotes();
            r.cells[LoanSortKey] = it->sortKey;
            out.push_back(std::move(r));
        }
        step();
    }
}

// The price's own currency and the default currency are passed as null when their IDs are not in
// the table. The layout puts a foreign price on two lines.
QString Walk::priceText(const Price& price) const
{
    const CollectionSettings& s = m_data.settings();
    const auto own = m_currencies.constFind(price.currency);
    const auto local = m_currencies.constFind(s.defaultCurrency);
    return money::priceText(price, s.multipleCurrencies, own == m_currencies.cend() ? nullptr : &*own,
                            local == m_currencies.cend() ? nullptr : &*local, PriceLayout::TwoLine, m_locale);
}

// Uses the same currency lookup as priceText, so the shown text and the summed value rest on the
// same currency records.
double Walk::localValue(const Price& price) const
{
    const CollectionSettings& s = m_data.settings();
    const auto own = m_currencies.constFind(price.currency);
    const auto local = m_currencies.constFind(s.defaultCurrency);
    return money::localAmount(price, s.multipleCurrencies, own == m_currencies.cend() ? nullptr : &*own,
                              local == m_currencies.cend() ? nullptr : &*local);
}

// Without a default currency in the table, the total falls back to a dollar sign, the amount and a
// trailing space. Otherwise it is symbol, amount, space and notation.
QString Walk::totalText(double total) const
{
    const QString amount = money::amountText(total, m_locale);
    const auto local = m_currencies.constFind(m_data.settings().defaultCurrency);
    if (local == m_currencies.cend())
        return QStringLiteral("$") + amount + u' ';
    return local->symbol + amount + u' ' + local->notation;
}

ReportRecord Walk::purchaseRecord(const QString& title, const QString& sortKey, const Price& rrp,
                                  const PurchaseInfo* purchase) const
{
    ReportRecord r;
    r.cells = QStringList(PurchaseCount);
    r.cells[PurchaseTitle] = title;
    r.cells[PurchaseSortKey] = sortKey;
    // Without a purchase row, the store, type, price and RRP cells stay empty and both values stay
    // 0, so the item adds nothing to the totals.
    if (purchase) {
        r.cells[PurchaseStore] = purchase->store;
        r.cells[PurchaseType] = purchase->type;
        r.cells[PurchasePrice] = priceText(purchase->price);
        r.cells[PurchaseRrp] = priceText(rrp);
        r.purchaseValue = localValue(purchase->price);
        r.rrpValue = localValue(rrp);
    }
    return r;
}

void Walk::purchaseList(std::vector<ReportRecord>& out)
{
    const bool hideLocked = !m_request.showLocked;
    const auto table = open(m_data.ttDVD);
    const DvdRow row(*table);
    for (table->first(); !table->eof(); table->next()) {
        const int container = row.folderId();
        // DVDs in the wish list are always left out. Locked ones are left out only when showLocked
        // is off.
        if (!inWishlist(container) && !(hideLocked && hiddenByLock(container))) {
            QString title = row.title();
            // The sort key uses the DVD's own sort name or title before the box-set name is
            // prefixed, so DVDs in a box set still sort by their own name.
            const QString sortKey = ReportText::sortKey(row.sortName(), title);
            const auto box = m_folders.constFind(container);
            // A DVD inside a box set shows as the box name, a space, and the DVD title.
            if (box != m_folders.cend() && box->box)
                title = box->name + u' ' + title;
            const auto p = m_dvdPurchases.constFind(row.dvdId());
            out.push_back(purchaseRecord(title, sortKey, CollectionSettingsStore::price(row),
                                         p == m_dvdPurchases.cend() ? nullptr : &*p));
        }
        step();
    }
    // Box sets follow the DVDs in table order and are placed by their parent folder; the later
    // stable sort mixes them in by key. They do not count toward progress.
    for (const int id : m_boxOrder) {
        const FolderInfo& box = m_folders[id];
        if (!inWishlist(box.parent) && !(hideLocked && hiddenByLock(box.parent))) {
            const auto p = m_boxPurchases.constFind(id);
            out.push_back(purchaseRecord(box.name, ReportText::sortKey(box.sortName, box.name), box.rrp,
                                         p == m_boxPurchases.cend() ? nullptr : &*p));
        }
    }
}

ReportData Walk::run()
{
    // The tables are walked straight from the file's map.
    const tome::Table::ReadHold hold(m_data.ttDVD);
    ReportData report;
    report.request = m_request;
    const ReportKind kind = m_request.kind;
    const bool purchases = kind == ReportKind::Value || kind == ReportKind::ValueAndRrp;
    // Loan lists read no folders, since loans are matched to DVDs by ID only.
    if (kind != ReportKind::Loans)
        readFolders();
    if (kind == ReportKind::Mini || kind == ReportKind::Detailed)
        readDiscs();
    // Currencies are loaded before purchaseList, which formats and converts prices through them.
    if (purchases) {
        readCurrencies();
        readPurchases();
    }
    std::vector<ReportRecord>& records = report.records;
    if (kind == ReportKind::Loans)
        loanList(records);
    else if (purchases)
        purchaseList(records);
    else
        collectionReport(records);

    // The sort cell follows the kind. Value and ValueAndRrp both use PurchaseSortKey.
    const int key = kind == ReportKind::Titles     ? int{TitlesSortKey}
                    : kind == ReportKind::Mini     ? int{MiniSortKey}
                    : kind == ReportKind::Detailed ? int{FullSortKey}
                    : kind == ReportKind::Loans    ? int{LoanSortKey}
                                                   : int{PurchaseSortKey};
    // Stable sorting keeps read order among equal keys, so a box set stays after DVDs that have
    // the same key.
    std::stable_sort(records.begin(), records.end(), [key](const ReportRecord& a, const ReportRecord& b) {
        return ReportText::keyLess(a.cells.at(key), b.cells.at(key));
    });

    report.fileLine = QStringLiteral("File: ") + m_request.collectionPath;
    report.dateLine = QStringLiteral("Date: ") + shortDate(m_request.date);
    // The count is the number of records, so purchase lists include box sets in it.
    report.countLine = QStringLiteral("Total DVDs: ") + QString::number(records.size());
    if (purchases) {
        // The totals add the local values of all records; items without a purchase row add 0.
        double price = 0.0;
        double rrp = 0.0;
        for (const ReportRecord& r : records) {
            price += r.purchaseValue;
            rrp += r.rrpValue;
        }
        report.totalPrice = totalText(price);
        report.totalRrp = totalText(rrp);
    }
    return report;
}

} // namespace

// A cancel yields nullopt. Engine errors are not caught here and reach the caller.
std::optional<ReportData> ReportBuilder::build(const ReportRequest& request, const Progress& progress)
{
    try {
        return Walk(m_data, request, progress).run();
    } catch (const StopBuilding&) {
        return std::nullopt;
    }
}

} // namespace shelfwise
