/*
 * Reads the open collection into one DvdTableRow per DVD. The disc, purchase and loan tables are
 * first folded into hashes keyed by DVD_ID. Then a single pass over the DVD table fills each row's
 * columns and looks the DVD up in those hashes. Every table is walked through a cursor of its own
 * from ownCursor, and Prices formats every price and its sort value from currencies read once.
 */
#include "browse/views/DvdTableRow.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/Money.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"

#include <QDate>
#include <QHash>

#include <memory>

namespace shelfwise {

namespace {

// Opens a second table on the same database and table name as the shared one, so walking it leaves
// the shared cursor where it was.
std::unique_ptr<tome::Table> ownCursor(CollectionData& data, const tome::Table& shared)
{
    auto table = std::make_unique<tome::Table>(&data);
    table->setDatabaseName(shared.databaseName());
    table->setTableName(shared.tableName());
    table->open();
    return table;
}

QString dayText(std::int32_t day, const QLocale& locale)
{
    // Days count from 1 January of year 1 as day 1, so day 32 is 1 February of year 1. Zero or a
    // negative day shows as empty text.
    return day > 0 ? locale.toString(QDate(1, 1, 1).addDays(day - 1), QLocale::ShortFormat) : QString();
}

double dayValue(std::int32_t day) { return day > 0 ? double(day) : DvdTableRow::kNoValue; }

// "A|B" and "C" -> "A, B, C"; empty parts dropped.
QString listText(const QString& values, const QString& local)
{
    QStringList parts;
    for (const QString& text : {values, local})
        for (const QString& part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                parts << part.trimmed();
    return parts.join(QStringLiteral(", "));
}

// The collection's money rules with the currency list read once.
class Prices {
public:
    Prices(CollectionData& data, const QLocale& locale) : m_locale(locale)
    {
        // Currencies are read only when the collection keeps several; otherwise the hash stays
        // empty and no local currency is found. With a repeated id the first currency read is
        // kept.
        m_multiple = data.settings().multipleCurrencies;
        if (m_multiple)
            for (const Currency& c : CollectionSettingsStore(data).currencies())
                if (!m_currencies.contains(c.id))
                    m_currencies.insert(c.id, c);
        const auto local = m_currencies.constFind(data.settings().defaultCurrency);
        if (local != m_currencies.cend())
            m_local = *local;
    }
    QString text(const Price& p) const
    {
        return money::priceText(p, m_multiple, find(p.currency), m_local ? &*m_local : nullptr, PriceLayout::Inline,
                                m_locale);
    }
    double local(const Price& p) const
    {
        return money::localAmount(p, m_multiple, find(p.currency), m_local ? &*m_local : nullptr);
    }
    // Text and sort value; a price that shows as nothing has no value either.
    std::pair<QString, double> shown(const Price& p) const
    {
        QString t = text(p);
        // Empty text and no value go together, so the column shows and sorts such a price as none.
        if (t.trimmed().isEmpty())
            return {QString(), DvdTableRow::kNoValue};
        return {t.trimmed(), local(p)};
    }

private:
    const Currency* find(int id) const
    {
        const auto it = m_currencies.constFind(id);
        return it == m_currencies.cend() ? nullptr : &*it;
    }

    QLocale m_locale;
    bool m_multiple = false;
    QHash<int, Currency> m_currencies;
    std::optional<Currency> m_local;
};

struct DiscInfo {
    // Starting at the largest int makes the first disc read count as first, whatever its number. A
    // lower DISC_NUMBER read later replaces year and format; an equal one does not.
    int firstNumber = std::numeric_limits<int>::max();
    QString year;
    QString format;
    int runtime = 0;
    // Tells a DVD whose discs give no runtime, shown empty, from a real total of minutes.
    bool anyRuntime = false;
};

struct PurchaseInfo {
    std::int32_t day = 0;
    Price price;
    QString store;
};

QHash<int, DiscInfo> readDiscs(CollectionData& data)
{
    QHash<int, DiscInfo> out;
    const auto table = ownCursor(data, data.ttDisc);
    const DiscRow row(*table);
    for (table->first(); !table->eof(); table->next()) {
        DiscInfo& d = out[row.dvdId()];
        bool ok = false;
        // Runtime is text, and only a positive whole number counts: "95" adds 95, while "" or "0"
        // add nothing.
        const int minutes = row.runtime().trimmed().toInt(&ok);
        if (ok && minutes > 0) {
            d.runtime += minutes;
            d.anyRuntime = true;
        }
        const int number = row.discNumber();
        if (number < d.firstNumber) {
            d.firstNumber = number;
            d.year = row.year().trimmed();
            d.format = row.format().trimmed();
        }
    }
    return out;
}

QHash<int, PurchaseInfo> readPurchases(CollectionData& data)
{
    QHash<int, PurchaseInfo> out;
    const auto table = ownCursor(data, data.ttPurchase);
    const PurchaseRow row(*table);
    for (table->first(); !table->eof(); table->next()) {
        const int dvd = row.dvdId();
        // Only the first purchase row read for a DVD is used, and rows without a DVD are skipped.
        if (dvd == -1 || out.contains(dvd))
            continue;
        PurchaseInfo p;
        // A date counts only when its select flag is set and it is positive. With neither date,
        // day stays 0 and shows as none.
        if (row.orderDateSelect() && row.orderDate() > 0)
            p.day = row.orderDate();
        else if (row.receiveDateSelect() && row.receiveDate() > 0)
            p.day = row.receiveDate();
        p.price = CollectionSettingsStore::price(row);
        p.store = listText(row.storePurchased(), row.storePurchasedLocal());
        out.insert(dvd, std::move(p));
    }
    return out;
}

QHash<int, QString> readLoans(CollectionData& data)
{
    QHash<int, QString> out;
    const auto table = ownCursor(data, data.ttLoan);
    const LoanRow row(*table);
    for (table->first(); !table->eof(); table->next()) {
        const int dvd = row.dvdId();
        // Only the first loan row read for a DVD names the borrower.
        if (dvd != -1 && !out.contains(dvd))
            out.insert(dvd, row.loanName());
    }
    return out;
}

void fillDiscColumns(DvdTableRow& r, const DiscInfo* disc)
{
    // A DVD without disc rows keeps Year, Runtime and Format empty, with no value.
    if (!disc)
        return;
    bool ok = false;
    const int year = disc->year.toInt(&ok);
    // A year that is not a number still shows, but sorts as having none.
    r.set(DvdColumn::Year, disc->year, ok ? double(year) : DvdTableRow::kNoValue);
    if (disc->anyRuntime)
        r.set(DvdColumn::Runtime, QString::number(disc->runtime), double(disc->runtime));
    r.set(DvdColumn::Format, disc->format);
}

} // namespace

std::vector<DvdTableRow> DvdTableReader::read(CollectionData& data, const QLocale& locale)
{
    const QHash<int, DiscInfo> discs = readDiscs(data);
    const QHash<int, PurchaseInfo> purchases = readPurchases(data);
    const QHash<int, QString> loans = readLoans(data);
    const Prices prices(data, locale);

    std::vector<DvdTableRow> out;
    const auto table = ownCursor(data, data.ttDVD);
    // A negative record count reserves nothing.
    out.reserve(static_cast<std::size_t>(std::max(0, table->recordCount())));
    const DvdRow dvd(*table);
    for (table->first(); !table->eof(); table->next()) {
        DvdTableRow r;
        r.dvdId = dvd.dvdId();
        r.set(DvdColumn::Title, dvd.title());
        r.set(DvdColumn::SortTitle, dvd.sortName());
        r.set(DvdColumn::Genres, listText(dvd.genre(), dvd.genreLocal()));
        r.set(DvdColumn::Rating, listText(dvd.rating(), dvd.ratingLocal()));
        r.set(DvdColumn::Studios, listText(dvd.studio(), dvd.studioLocal()));
        r.set(DvdColumn::Region, listText(dvd.region(), {}));
        r.set(DvdColumn::Edition, listText(dvd.edition(), dvd.editionLocal()));
        r.set(DvdColumn::Case, listText(dvd.caseName(), dvd.caseLocal()));
        r.set(DvdColumn::Country, listText(dvd.country(), dvd.countryLocal()));
        r.set(DvdColumn::Distributor, listText(dvd.distributor(), dvd.distributorLocal()));
        r.set(DvdColumn::ReleaseDate, dvd.releaseDate().trimmed());
        r.set(DvdColumn::Barcode, dvd.barcode().trimmed());
        // Discs shows the DVD row's own disc count, not the number of disc rows read.
        const int discCount = dvd.discNumber();
        r.set(DvdColumn::Discs, QString::number(discCount), double(discCount));
        const double review = dvd.review();
        // Only a finite, non-negative review is shown, with one decimal in the locale's style,
        // e.g. 7.5. Any other review leaves the column empty.
        if (std::isfinite(review) && review >= 0)
            r.set(DvdColumn::Review, locale.toString(review, 'f', 1), review);
        const auto [rrpText, rrpValue] = prices.shown(CollectionSettingsStore::price(dvd));
        r.set(DvdColumn::RetailPrice, rrpText, rrpValue);
        const std::int32_t updated = dvd.sysLastUpdate();
        r.set(DvdColumn::LastUpdated, dayText(updated, locale), dayValue(updated));

        const auto disc = discs.constFind(r.dvdId);
        fillDiscColumns(r, disc == discs.cend() ? nullptr : &*disc);
        // DVDs without a purchase row leave Purchased, Price and Store empty.
        if (const auto p = purchases.constFind(r.dvdId); p != purchases.cend()) {
            r.set(DvdColumn::PurchaseDate, dayText(p->day, locale), dayValue(p->day));
            const auto [priceText, priceValue] = prices.shown(p->price);
            r.set(DvdColumn::PurchasePrice, priceText, priceValue);
            r.set(DvdColumn::Store, p->store);
        }
        if (const auto loan = loans.constFind(r.dvdId); loan != loans.cend())
            r.set(DvdColumn::LoanedTo, *loan);
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace shelfwise
