#include "exchange/CsvExporter.h"

#include "collection/CollectionData.h"
#include "collection/RepeatedTexts.h"
#include "collection/TextCodec.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CurrencyRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "exchange/CsvValues.h"

#include <QHash>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace shelfwise {

namespace {

QString yesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Reads the fields of a long walk by position, each resolved once (TableRow::fieldIndex).
class FieldReader {
public:
    explicit FieldReader(tome::Table& table) : m_table(table) {}
    int at(const char* field) const { return TableRow::fieldIndex(m_table, field); }
    QString text(int index) const { return TextCodec::decode(bytes(index)); }
    // The stored bytes of a text field, valid while the cursor stays on the record.
    std::string_view bytes(int index) const { return m_table.field(index).bytesView(); }
    int integer(int index) const { return static_cast<int>(m_table.field(index).asInt()); }
    bool flag(int index) const { return m_table.field(index).asBool(); }
    double real(int index) const { return m_table.field(index).asDouble(); }
    // A date field as a day number; 0 when unset (as TableRow::day reads it).
    std::int32_t day(int index) const
    {
        const tome::Value v = m_table.field(index).value();
        return v.type() == tome::FieldType::Date && v.asInteger() > 0 ? static_cast<std::int32_t>(v.asInteger()) : 0;
    }

private:
    tome::Table& m_table;
};

// One column's cells by their stored bytes. Pick-list values (formats, layers, genres, languages)
// repeat from row to row: each distinct value is decoded and cleaned once, and the rows share its
// text instead of holding copies of their own (RepeatedTexts).
class RepeatedCells {
public:
    // CsvValues::exportText of the field `index`.
    const QString& text(const FieldReader& r, int index)
    {
        return cell(r.bytes(index), {}, [&] { return CsvValues::exportText(r.text(index)); });
    }
    // CsvValues::exportPair of the fields `index` and `local`.
    const QString& pair(const FieldReader& r, int index, int local)
    {
        return cell(r.bytes(index), r.bytes(local),
                    [&] { return CsvValues::exportPair(r.text(index), r.text(local)); });
    }

private:
    template <typename Make>
    const QString& cell(std::string_view a, std::string_view b, Make&& make)
    {
        if (a.empty() && b.empty())
            return m_empty;   // an unset field (or pair) is an empty cell
        return m_cells.text(a, b, std::forward<Make>(make));
    }

    RepeatedTexts m_cells;
    const QString m_empty;
};

// Numbers and dates as the export writes them. Prices, rates, scores and dates repeat from row to
// row: each distinct value is formatted once (up to kMaxValues of each are kept).
class ValueTexts {
public:
    static constexpr qsizetype kMaxValues = 4096;

    explicit ValueTexts(const QLocale& locale) : m_locale(locale), m_dateFormat(CsvValues::dateFormat(locale)) {}

    // CsvValues::decimalText
    QString decimal(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return remembered(m_decimals, bits, [&] { return CsvValues::decimalText(value, m_locale); });
    }
    // CsvValues::dateText
    QString date(std::int32_t day)
    {
        return remembered(m_dates, day, [&] { return CsvValues::dateText(day, m_locale, m_dateFormat); });
    }

private:
    template <typename Key, typename Make>
    static QString remembered(QHash<Key, QString>& known, Key key, Make&& make)
    {
        const auto found = known.constFind(key);
        if (found != known.cend())
            return *found;
        QString text = make();
        if (known.size() < kMaxValues)
            known.insert(key, text);
        return text;
    }

    const QLocale& m_locale;
    const QString m_dateFormat;
    QHash<std::uint64_t, QString> m_decimals;   // by the value's bits
    QHash<std::int32_t, QString> m_dates;
};

// A cursor of its own over one table of the collection.
std::unique_ptr<tome::Table> ownCursor(CollectionData& data, const tome::Table& shared)
{
    auto table = std::make_unique<tome::Table>(&data);
    table->setDatabaseName(shared.databaseName());
    table->setTableName(shared.tableName());
    table->open();
    return table;
}

struct DiscCells {
    QString name, sortName, layers, flipper, format, runtime, year, audio, subtitles, aspect, anamorphic,
        fullFrame, autoPanScan, panScan, features, notes;
    QString cast, crew;   // "NAME - ROLE" entries joined by ", "
};

struct PurchaseCells {
    QString store, price, currency, rate, type, ordered, shipped, received, oop, notes;
};

struct LoanCells {
    QString name, date, notes;
};

struct DvdCells {
    int id = 0;
    int folderId = 0;
    int storedDiscs = 0;
    QString title, sortName, edition, released, genre, barcode, rating, caseName, description, studio,
        distributor, region, country, url, awards, easterEggs, review, additionalNotes, rrpPrice, rrpCurrency,
        rrpRate;
    QString storedDiscsText;   // the stored disc count
    QString discRowsText;      // the number of disc rows (set with `discs`)
    const std::vector<DiscCells>* discs = nullptr;
    const PurchaseCells* purchase = nullptr;
    const LoanCells* loan = nullptr;
    int blocks = 0;   // the disc blocks this DVD fills
};

// A column's cell of a DVD, read in place: no text is copied on the way to the line.
using DvdCell = const QString& (*)(const DvdCells&);

template <QString DvdCells::*Member>
const QString& dvdCell(const DvdCells& d)
{
    return d.*Member;
}

const QString& noCell()
{
    static const QString none;
    return none;
}

template <QString PurchaseCells::*Member>
const QString& purchaseCell(const DvdCells& d)
{
    return d.purchase ? d.purchase->*Member : noCell();
}

template <QString LoanCells::*Member>
const QString& loanCell(const DvdCells& d)
{
    return d.loan ? d.loan->*Member : noCell();
}

struct Column {
    CsvField field;
    QString header;
    bool quoted;
    DvdCell value;
};

struct DiscColumn {
    CsvField field;
    QString suffix;
    QString DiscCells::*value;
};

const std::vector<Column>& leadingColumns()
{
    using F = CsvField;
    static const std::vector<Column> columns = {
        {F::Title, QStringLiteral("Title"), false, dvdCell<&DvdCells::title>},
        {F::SortName, QStringLiteral("Sort Name"), false, dvdCell<&DvdCells::sortName>},
        {F::Edition, QStringLiteral("Edition"), false, dvdCell<&DvdCells::edition>},
        {F::DvdReleased, QStringLiteral("DVD Released"), true, dvdCell<&DvdCells::released>},
        {F::NumberOfDiscs, QStringLiteral("Number of Discs"), true, dvdCell<&DvdCells::storedDiscsText>},
        {F::Genre, QStringLiteral("Genre"), false, dvdCell<&DvdCells::genre>},
        {F::Barcode, QStringLiteral("Barcode"), true, dvdCell<&DvdCells::barcode>},
        {F::Rating, QStringLiteral("Rating"), false, dvdCell<&DvdCells::rating>},
        {F::Case, QStringLiteral("Case"), false, dvdCell<&DvdCells::caseName>},
        {F::Description, QStringLiteral("Description"), false, dvdCell<&DvdCells::description>},
        {F::Studio, QStringLiteral("Studio"), false, dvdCell<&DvdCells::studio>},
        {F::Distributor, QStringLiteral("Distributor"), false, dvdCell<&DvdCells::distributor>},
        {F::Region, QStringLiteral("Region"), false, dvdCell<&DvdCells::region>},
        {F::RegionCountry, QStringLiteral("Region Country"), false, dvdCell<&DvdCells::country>},
        {F::WebLinks, QStringLiteral("Web Links"), false, dvdCell<&DvdCells::url>},
        {F::Awards, QStringLiteral("Awards"), false, dvdCell<&DvdCells::awards>},
        {F::EasterEggs, QStringLiteral("Easter Eggs"), false, dvdCell<&DvdCells::easterEggs>},
        {F::MyReview, QStringLiteral("My Review"), false, dvdCell<&DvdCells::review>},
        {F::AdditionalNotes, QStringLiteral("Additional Notes"), false, dvdCell<&DvdCells::additionalNotes>},
        {F::NumberOfDiscs, QStringLiteral("Number of Discs"), false, dvdCell<&DvdCells::discRowsText>},
    };
    return columns;
}

const std::vector<Column>& trailingColumns()
{
    using F = CsvField;
    static const std::vector<Column> columns = {
        {F::RrpPrice, QStringLiteral("Rec Retail Price"), false, dvdCell<&DvdCells::rrpPrice>},
        {F::RrpCurrency, QStringLiteral("Rec Retail Currency"), false, dvdCell<&DvdCells::rrpCurrency>},
        {F::RrpExchange, QStringLiteral("Rec Retail Exchange"), false, dvdCell<&DvdCells::rrpRate>},
        {F::StorePurchased, QStringLiteral("Store Purchased"), false, purchaseCell<&PurchaseCells::store>},
        {F::PricePaid, QStringLiteral("Price Paid"), false, purchaseCell<&PurchaseCells::price>},
        {F::PricePaidCurrency, QStringLiteral("Price Paid Currency"), false, purchaseCell<&PurchaseCells::currency>},
        {F::PricePaidExchange, QStringLiteral("Price Paid Exchange"), false, purchaseCell<&PurchaseCells::rate>},
        {F::PurchaseType, QStringLiteral("Purchase Type"), false, purchaseCell<&PurchaseCells::type>},
        {F::DateOrdered, QStringLiteral("Date Ordered"), false, purchaseCell<&PurchaseCells::ordered>},
        {F::DateShipped, QStringLiteral("Date Shipped"), false, purchaseCell<&PurchaseCells::shipped>},
        {F::DateReceived, QStringLiteral("Date Received"), false, purchaseCell<&PurchaseCells::received>},
        {F::Oop, QStringLiteral("OOP"), false, purchaseCell<&PurchaseCells::oop>},
        {F::PurchaseNotes, QStringLiteral("Purchase Notes"), false, purchaseCell<&PurchaseCells::notes>},
        {F::LoanedTo, QStringLiteral("Loaned To"), false, loanCell<&LoanCells::name>},
        {F::LoanDate, QStringLiteral("Loan Date"), false, loanCell<&LoanCells::date>},
        {F::LoanNotes, QStringLiteral("Loan Notes"), false, loanCell<&LoanCells::notes>},
    };
    return columns;
}

const std::vector<DiscColumn>& discColumns()
{
    using F = CsvField;
    static const std::vector<DiscColumn> columns = {
        {F::DiscName, QStringLiteral(" Name"), &DiscCells::name},
        {F::DiscSortName, QStringLiteral(" Sort Name"), &DiscCells::sortName},
        {F::Layers, QStringLiteral(" Layers"), &DiscCells::layers},
        {F::Flipper, QStringLiteral(" Flipper"), &DiscCells::flipper},
        {F::Format, QStringLiteral(" Format"), &DiscCells::format},
        {F::Runtime, QStringLiteral(" Runtime (mins)"), &DiscCells::runtime},
        {F::MovieReleased, QStringLiteral(" Movie Released"), &DiscCells::year},
        {F::Audio, QStringLiteral(" Audio"), &DiscCells::audio},
        {F::Subtitles, QStringLiteral(" Subtitles"), &DiscCells::subtitles},
        {F::Aspect, QStringLiteral(" Aspect Ratio"), &DiscCells::aspect},
        {F::Anamorphic, QStringLiteral(" Anamorphic"), &DiscCells::anamorphic},
        {F::FullFrame, QStringLiteral(" Full Frame"), &DiscCells::fullFrame},
        {F::AutoPanScan, QStringLiteral(" Auto PanScan"), &DiscCells::autoPanScan},
        {F::PanScan, QStringLiteral(" PanScan"), &DiscCells::panScan},
        {F::Features, QStringLiteral(" Features"), &DiscCells::features},
        {F::Notes, QStringLiteral(" Notes"), &DiscCells::notes},
        {F::Cast, QStringLiteral(" Cast"), &DiscCells::cast},
        {F::Crew, QStringLiteral(" Crew"), &DiscCells::crew},
    };
    return columns;
}

// A disc's cast or crew as one text: "NAME - ROLE" entries (or the one that is set) joined by ", ".
struct PeopleList {
    QString text;
    bool any = false;   // an entry was added (the first may be empty)
};

// Stored text appended as TextCodec::decode reads it; plain ASCII (most names) without a text of its own.
void appendStored(QString& list, std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            list += TextCodec::decode(bytes);
            return;
        }
    }
    list += QLatin1StringView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// `name` and `role` are the stored bytes of the cast or crew row.
void appendCastEntry(PeopleList& people, std::string_view name, std::string_view role)
{
    QString& list = people.text;
    if (people.any)
        list += QLatin1String(", ");
    people.any = true;
    appendStored(list, name);
    if (!name.empty() && !role.empty())
        list += QLatin1String(" - ");
    appendStored(list, role);
}

// Everything the export reads, each table walked once with a cursor of its own.
struct ExportData {
    struct Folder {
        int parent = 0;
        bool locked = false;
    };
    QHash<int, Folder> folders;
    QHash<int, QString> currencies;
    QHash<int, std::vector<DiscCells>> discs;   // by DVD_ID, in table order
    QHash<int, PurchaseCells> purchases;        // the first of each DVD
    QHash<int, LoanCells> loans;
    std::vector<DvdCells> dvds;

    // The root (0 or -1) above a container and whether a locked folder lies on the way.
    std::pair<int, bool> rootOf(int container) const
    {
        bool locked = false;
        for (qsizetype steps = 0; container > 0 && steps <= folders.size(); ++steps) {
            const auto it = folders.constFind(container);
            if (it == folders.cend())
                return {0, locked};
            locked = locked || it->locked;
            container = it->parent;
        }
        return {container < 0 ? -1 : 0, locked};
    }
};

void readFolders(CollectionData& data, ExportData& out)
{
    auto t = ownCursor(data, data.ttFolder);
    const FolderRow row(*t);
    for (t->first(); !t->eof(); t->next())
        out.folders.insert(row.folderId(), {row.parentId(), row.locked()});
    auto c = ownCursor(data, data.ttCurrency);
    const CurrencyRow currency(*c);
    for (c->first(); !c->eof(); c->next())
        out.currencies.insert(currency.currencyId(), currency.notation());
}

void readDiscs(CollectionData& data, ExportData& out)
{
    QHash<int, std::pair<PeopleList, PeopleList>> people;   // by DISC_ID: cast, crew
    auto p = ownCursor(data, data.ttCastCrew);
    const FieldReader person(*p);
    const int personDisc = person.at(CastCrewRow::kDiscId), personCrew = person.at(CastCrewRow::kCrew),
              personName = person.at(CastCrewRow::kName), personRole = person.at(CastCrewRow::kRole);
    // A disc's cast and crew rows mostly follow one another: the lists of the last disc are kept at hand
    // (the pointer is taken again after every insert, which may move the hash's entries).
    int lastDisc = 0;
    std::pair<PeopleList, PeopleList>* lists = nullptr;
    for (p->first(); !p->eof(); p->next()) {
        const int disc = person.integer(personDisc);
        if (!lists || disc != lastDisc) {
            lists = &people[disc];
            lastDisc = disc;
        }
        appendCastEntry(person.integer(personCrew) == 0 ? lists->first : lists->second, person.bytes(personName),
                        person.bytes(personRole));
    }
    auto t = ownCursor(data, data.ttDisc);
    const FieldReader r(*t);
    using D = DiscRow;
    const int id = r.at(D::kDiscId), dvd = r.at(D::kDvdId), name = r.at(D::kName), sortName = r.at(D::kSortName),
              layers = r.at(D::kDiscLayers), flipper = r.at(D::kFlipper), format = r.at(D::kFormat),
              runtime = r.at(D::kRuntime), year = r.at(D::kYear), audio = r.at(D::kAudioTracks),
              audioLocal = r.at(D::kAudioTracksLocal), subtitles = r.at(D::kSubtitles),
              subtitlesLocal = r.at(D::kSubtitlesLocal), aspect = r.at(D::kAspectRatio),
              aspectLocal = r.at(D::kAspectRatioLocal), anamorphic = r.at(D::kAspectAnamorphic),
              fullFrame = r.at(D::kAspectFullFrame), autoPanScan = r.at(D::kAspectAutoPanScan),
              panScan = r.at(D::kAspectPanScan), features = r.at(D::kStandardFeatures),
              featuresLocal = r.at(D::kStandardFeaturesLocal), notes = r.at(D::kFeatureNotes);
    std::array<RepeatedCells, 11> c;
    for (t->first(); !t->eof(); t->next()) {
        DiscCells d;
        d.name = c[0].text(r, name);
        d.sortName = c[1].text(r, sortName);
        d.layers = c[2].text(r, layers);
        d.flipper = yesNo(r.flag(flipper));
        d.format = c[3].text(r, format);
        d.runtime = c[4].text(r, runtime);
        d.year = c[5].text(r, year);
        d.audio = c[6].pair(r, audio, audioLocal);
        d.subtitles = c[7].pair(r, subtitles, subtitlesLocal);
        d.aspect = c[8].pair(r, aspect, aspectLocal);
        d.anamorphic = yesNo(r.flag(anamorphic));
        d.fullFrame = yesNo(r.flag(fullFrame));
        d.autoPanScan = yesNo(r.flag(autoPanScan));
        d.panScan = yesNo(r.flag(panScan));
        d.features = c[9].pair(r, features, featuresLocal);
        d.notes = c[10].text(r, notes);
        const auto it = people.constFind(r.integer(id));
        if (it != people.cend()) {
            d.cast = it->first.text;
            d.crew = it->second.text;
        }
        out.discs[r.integer(dvd)].push_back(std::move(d));
    }
}

void readPurchasesAndLoans(CollectionData& data, ExportData& out, ValueTexts& values)
{
    auto t = ownCursor(data, data.ttPurchase);
    const FieldReader r(*t);
    using P = PurchaseRow;
    const int dvdId = r.at(P::kDvdId), store = r.at(P::kStorePurchased), storeLocal = r.at(P::kStorePurchasedLocal),
              price = r.at(P::kPurchasePrice), currency = r.at(P::kPurchaseCurrency), rate = r.at(P::kPurchaseRate),
              type = r.at(P::kPurchaseType), typeLocal = r.at(P::kPurchaseTypeLocal), ordered = r.at(P::kOrderDate),
              orderedSet = r.at(P::kOrderDateSelect), shipped = r.at(P::kShipDate), shippedSet = r.at(P::kShipDateSelect),
              received = r.at(P::kReceiveDate), receivedSet = r.at(P::kReceiveDateSelect), oop = r.at(P::kOop),
              notes = r.at(P::kPurchaseNotes);
    for (t->first(); !t->eof(); t->next()) {
        const int dvd = r.integer(dvdId);
        if (dvd < 0 || out.purchases.contains(dvd))
            continue;
        PurchaseCells p;
        p.store = CsvValues::exportPair(r.text(store), r.text(storeLocal));
        p.price = values.decimal(r.real(price));
        p.currency = out.currencies.value(r.integer(currency));
        p.rate = values.decimal(r.real(rate));
        p.type = CsvValues::exportPair(r.text(type), r.text(typeLocal));
        p.ordered = r.flag(orderedSet) ? values.date(r.day(ordered)) : QString();
        p.shipped = r.flag(shippedSet) ? values.date(r.day(shipped)) : QString();
        p.received = r.flag(receivedSet) ? values.date(r.day(received)) : QString();
        p.oop = yesNo(r.flag(oop));
        p.notes = CsvValues::exportText(r.text(notes));
        out.purchases.insert(dvd, p);
    }
    auto l = ownCursor(data, data.ttLoan);
    const LoanRow loan(*l);
    for (l->first(); !l->eof(); l->next()) {
        const int dvd = loan.dvdId();
        if (dvd < 0 || out.loans.contains(dvd))
            continue;
        out.loans.insert(dvd, {CsvValues::exportText(loan.loanName()), values.date(loan.loanDate()),
                               CsvValues::exportText(loan.loanNotes())});
    }
}

bool exported(const ExportData& all, int folderId, const CsvExportOptions& options)
{
    const auto [root, locked] = all.rootOf(folderId);
    if (locked && !options.showLockedFolders)
        return false;
    switch (options.include) {
    case CsvExportOptions::Include::Collection: return root == 0;
    case CsvExportOptions::Include::Wishlist: return root == -1;
    case CsvExportOptions::Include::Both: return true;
    }
    return true;
}

// Each exported DVD's cells, in table order, handed to `take` with everything read before them.
using DvdSink = std::function<void(ExportData&, DvdCells&&)>;

void readDvds(CollectionData& data, ExportData& out, const CsvExportOptions& options, ValueTexts& values,
              const CsvExporter::Progress& progress, const DvdSink& take)
{
    auto t = ownCursor(data, data.ttDVD);
    const FieldReader r(*t);
    using R = DvdRow;
    const int id = r.at(R::kDvdId), folder = r.at(R::kFolderId), discs = r.at(R::kDiscNumber),
              title = r.at(R::kTitle), sortName = r.at(R::kSortName), edition = r.at(R::kEdition),
              editionLocal = r.at(R::kEditionLocal), released = r.at(R::kReleaseDate), genre = r.at(R::kGenre),
              genreLocal = r.at(R::kGenreLocal), barcode = r.at(R::kBarcode), rating = r.at(R::kRating),
              ratingLocal = r.at(R::kRatingLocal), caseName = r.at(R::kCase), caseLocal = r.at(R::kCaseLocal),
              notes = r.at(R::kGeneralNotes), studio = r.at(R::kStudio), studioLocal = r.at(R::kStudioLocal),
              distributor = r.at(R::kDistributor), distributorLocal = r.at(R::kDistributorLocal),
              region = r.at(R::kRegion), country = r.at(R::kCountry), countryLocal = r.at(R::kCountryLocal),
              url = r.at(R::kUrl), awards = r.at(R::kAwards), easterEggs = r.at(R::kEasterEggs),
              review = r.at(R::kReview), additionalNotes = r.at(R::kAdditionalNotes), rrpPrice = r.at(R::kRrpPrice),
              rrpCurrency = r.at(R::kRrpCurrency), rrpRate = r.at(R::kRrpRate);
    const int total = t->recordCount();
    int done = 0;
    std::array<RepeatedCells, 11> c;
    for (t->first(); !t->eof(); t->next(), ++done) {
        if (progress && done % 256 == 0)
            progress(CsvExporter::Phase::Reading, done, total);
        const int folderId = r.integer(folder);
        if (!exported(out, folderId, options))
            continue;
        DvdCells d;
        d.id = r.integer(id);
        d.folderId = folderId;
        d.storedDiscs = r.integer(discs);
        d.storedDiscsText = QString::number(d.storedDiscs);
        d.title = CsvValues::exportText(r.text(title));
        d.sortName = CsvValues::exportText(r.text(sortName));
        d.edition = c[0].pair(r, edition, editionLocal);
        d.released = c[1].text(r, released);
        d.genre = c[2].pair(r, genre, genreLocal);
        d.barcode = CsvValues::exportText(r.text(barcode));
        d.rating = c[3].pair(r, rating, ratingLocal);
        d.caseName = c[4].pair(r, caseName, caseLocal);
        d.description = CsvValues::exportText(r.text(notes));
        d.studio = c[5].pair(r, studio, studioLocal);
        d.distributor = c[6].pair(r, distributor, distributorLocal);
        d.region = c[7].text(r, region);
        d.country = c[8].pair(r, country, countryLocal);
        d.url = CsvValues::exportText(r.text(url));
        d.awards = c[9].text(r, awards);
        d.easterEggs = c[10].text(r, easterEggs);
        const double score = r.real(review);
        d.review = score >= 0 && score <= 10 ? values.decimal(score) : QString();
        d.additionalNotes = CsvValues::exportText(r.text(additionalNotes));
        d.rrpPrice = values.decimal(r.real(rrpPrice));
        d.rrpCurrency = out.currencies.value(r.integer(rrpCurrency));
        d.rrpRate = values.decimal(r.real(rrpRate));
        take(out, std::move(d));
    }
}

// The disc blocks of a DVD with `storedDiscs` in DISC_NUMBER and `rows` disc rows.
int blocksOf(int storedDiscs, int rows)
{
    const bool plausible = storedDiscs >= 0 && storedDiscs <= CsvExporter::kMaxStoredDiscs;
    return plausible ? storedDiscs : rows;
}

// Points a DVD at its discs, purchase and loan and gives it its disc-block count.
void linkDvd(const ExportData& all, DvdCells& d)
{
    const auto discs = all.discs.constFind(d.id);
    d.discs = discs == all.discs.cend() ? nullptr : &*discs;
    const int rows = d.discs ? static_cast<int>(d.discs->size()) : 0;
    d.discRowsText = QString::number(rows);
    d.blocks = blocksOf(d.storedDiscs, rows);
    const auto p = all.purchases.constFind(d.id);
    d.purchase = p == all.purchases.cend() ? nullptr : &*p;
    const auto l = all.loans.constFind(d.id);
    d.loan = l == all.loans.cend() ? nullptr : &*l;
}

// Links every DVD; returns D, the most disc blocks of any.
int linkDvds(ExportData& all)
{
    int blocks = 0;
    for (DvdCells& d : all.dvds) {
        linkDvd(all, d);
        blocks = std::max(blocks, d.blocks);
    }
    return blocks;
}

// D worked out before the DVDs are read, from the three fields it depends on (as linkDvds gives it).
int blocksBeforeReading(CollectionData& data, const ExportData& all, const CsvExportOptions& options)
{
    auto t = ownCursor(data, data.ttDVD);
    const FieldReader r(*t);
    const int id = r.at(DvdRow::kDvdId), folder = r.at(DvdRow::kFolderId), discs = r.at(DvdRow::kDiscNumber);
    int blocks = 0;
    for (t->first(); !t->eof(); t->next()) {
        if (!exported(all, r.integer(folder), options))
            continue;
        const auto rows = all.discs.constFind(r.integer(id));
        blocks = std::max(blocks, blocksOf(r.integer(discs), rows == all.discs.cend() ? 0 : static_cast<int>(rows->size())));
    }
    return blocks;
}

CsvRecord headerRecord(const CsvFieldSet& fields, int blocks)
{
    CsvRecord r;
    for (const Column& c : leadingColumns())
        if (fields.has(c.field))
            r.add(c.header);
    for (int k = 1; k <= blocks; ++k)
        for (const DiscColumn& c : discColumns())
            if (fields.has(c.field))
                r.add(QStringLiteral("Disc ") + QString::number(k) + c.suffix);
    for (const Column& c : trailingColumns())
        if (fields.has(c.field))
            r.add(c.header);
    return r;
}

// The cells of a DVD's line in column order, each handed to `add(cell, alwaysQuoted)`. A disc block the
// DVD leaves empty is first offered whole to `emptyBlock()`, which returns whether it took it; else
// its empty cells go to `add` one by one.
template <typename Add, typename EmptyBlock>
void dvdCells(const DvdCells& d, const CsvFieldSet& fields, int blocks, Add&& add, EmptyBlock&& emptyBlock)
{
    for (const Column& c : leadingColumns())
        if (fields.has(c.field))
            add(c.value(d), c.quoted);
    static const QString empty;
    for (int k = 0; k < blocks; ++k) {
        const bool filled = k < d.blocks && d.discs && k < static_cast<int>(d.discs->size());
        if (!filled && emptyBlock())
            continue;
        for (const DiscColumn& c : discColumns())
            if (fields.has(c.field))
                add(filled ? d.discs->at(static_cast<std::size_t>(k)).*c.value : empty, false);
    }
    for (const Column& c : trailingColumns())
        if (fields.has(c.field))
            add(c.value(d), c.quoted);
}

CsvRecord dvdRecord(const DvdCells& d, const CsvFieldSet& fields, int blocks)
{
    CsvRecord r;
    dvdCells(d, fields, blocks, [&r](const QString& cell, bool quoted) { r.add(cell, quoted); }, [] { return false; });
    return r;
}

// Data lines sort by their first cell, ignoring case, then by case; equal ones keep their order.
bool sortsBefore(const QString& x, const QString& y)
{
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : x.compare(y, Qt::CaseSensitive) < 0;
}

// Reads everything the export needs. The DVDs go to `take`, or into `dvds` when there is none;
// `beforeDvds` runs first, once the folders, discs, purchases and loans are read.
ExportData readAll(CollectionData& data, const CsvExportOptions& given, const CsvExporter::Progress& progress,
                   const std::function<void(ExportData&, const CsvExportOptions&)>& beforeDvds = {},
                   const DvdSink& take = {})
{
    // Numbers are written without group separators: set once here, not for every number.
    CsvExportOptions options = given;
    options.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // One batch over the whole walk holds the file lock once, so every read comes straight from the
    // file's map instead of a locked read of its own; nothing is written. Closing the cursor ends it.
    const std::unique_ptr<tome::Table> lockHolder = ownCursor(data, data.ttFolder);
    lockHolder->beginBatch();
    ExportData all;
    readFolders(data, all);
    readDiscs(data, all);
    ValueTexts values(options.locale);
    readPurchasesAndLoans(data, all, values);
    if (beforeDvds)
        beforeDvds(all, options);
    readDvds(data, all, options, values, progress,
             take ? take : DvdSink([](ExportData& read, DvdCells&& d) { read.dvds.push_back(std::move(d)); }));
    lockHolder->endBatch();
    return all;
}

// The file's bytes: every line (each ending in CR LF) written once, as UTF-8, into one buffer, and the
// lines in file order -- the header, then the data lines sorted -- as views into it; the sort moves
// only places and keys.
struct FileImage {
    QByteArray body;
    std::vector<QByteArrayView> lines;
};

// Builds the lines of the file one DVD at a time, as the DVDs are read, while their cells are at hand.
class LineBuilder {
public:
    LineBuilder(const CsvExportOptions& options, int blocks)
        : m_options(options), m_writer(options.delimiter, options.protectFormulas), m_blocks(blocks)
    {
        for (const DiscColumn& c : discColumns()) {
            if (options.fields.has(c.field)) {
                m_emptyBlockText += options.delimiter;
                m_writer.appendField(m_emptyBlockText, QString(), false);
            }
        }
    }

    void add(const DvdCells& d)
    {
        Line l;
        l.start = m_body.size();
        m_line.resize(0);
        bool first = true;
        const auto add = [&](const QString& cell, bool quoted) {
            if (first)
                l.key = cell;
            else
                m_line += m_options.delimiter;
            first = false;
            m_writer.appendField(m_line, cell, quoted);
        };
        // Most DVDs have fewer discs than the widest: their empty blocks are one text, each cell after
        // its delimiter (so not for a block that would start the line).
        const auto emptyBlock = [&] {
            if (first)
                return false;
            m_line += m_emptyBlockText;
            return true;
        };
        dvdCells(d, m_options.fields, m_blocks, add, emptyBlock);
        appendLine();
        l.size = m_body.size() - l.start;
        m_lines.push_back(std::move(l));
    }

    int count() const { return static_cast<int>(m_lines.size()); }

    // The header and the data lines sorted.
    FileImage finish()
    {
        std::stable_sort(m_lines.begin(), m_lines.end(),
                         [](const Line& a, const Line& b) { return sortsBefore(a.key, b.key); });
        m_line = m_writer.line(headerRecord(m_options.fields, m_blocks));
        const qsizetype headerStart = m_body.size();
        appendLine();
        FileImage image;
        image.body = std::move(m_body);
        image.lines.reserve(m_lines.size() + 1);
        image.lines.emplace_back(image.body.constData() + headerStart, image.body.size() - headerStart);
        for (const Line& l : m_lines)
            image.lines.emplace_back(image.body.constData() + l.start, l.size);
        return image;
    }

private:
    struct Line {
        QString key;
        qsizetype start = 0;
        qsizetype size = 0;
    };

    void appendLine()
    {
        m_line += QLatin1String("\r\n");
        const qsizetype at = m_body.size();
        const qsizetype room = m_utf8.requiredSpace(m_line.size());
        if (m_body.capacity() < at + room)
            m_body.reserve(std::max<qsizetype>(2 * m_body.capacity(), at + room));
        m_body.resize(at + room);
        char* end = m_utf8.appendToBuffer(m_body.data() + at, m_line);
        m_body.resize(end - m_body.constData());
    }

    const CsvExportOptions m_options;
    const CsvWriter m_writer;
    const int m_blocks;
    QString m_emptyBlockText;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
    QByteArray m_body;
    QString m_line;
    std::vector<Line> m_lines;
};

} // namespace

std::vector<CsvRecord> CsvExporter::records(const CsvExportOptions& options, const Progress& progress)
{
    ExportData all = readAll(m_data, options, progress);
    const int blocks = linkDvds(all);

    std::vector<CsvRecord> data;
    data.reserve(all.dvds.size());
    const int total = static_cast<int>(all.dvds.size());
    for (int i = 0; i < total; ++i) {
        if (progress && i % 256 == 0)
            progress(Phase::Building, i, total);
        data.push_back(dvdRecord(all.dvds[static_cast<std::size_t>(i)], options.fields, blocks));
    }
    std::stable_sort(data.begin(), data.end(), [](const CsvRecord& a, const CsvRecord& b) {
        static const QString none;
        return sortsBefore(a.cells.isEmpty() ? none : a.cells.front(), b.cells.isEmpty() ? none : b.cells.front());
    });
    std::vector<CsvRecord> out;
    out.reserve(data.size() + 1);
    out.push_back(headerRecord(options.fields, blocks));
    std::move(data.begin(), data.end(), std::back_inserter(out));
    return out;
}

bool CsvExporter::write(const QString& path, const CsvExportOptions& options, QString& error, const Progress& progress)
{
    std::optional<LineBuilder> lines;
    const auto beforeDvds = [&](ExportData& all, const CsvExportOptions& used) {
        lines.emplace(used, blocksBeforeReading(m_data, all, used));
    };
    const auto take = [&lines](ExportData& read, DvdCells&& d) {
        linkDvd(read, d);
        lines->add(d);
    };
    readAll(m_data, options, progress, beforeDvds, take);
    if (progress)
        progress(Phase::Building, lines->count(), lines->count());
    const FileImage image = lines->finish();
    if (progress)
        progress(Phase::Writing, 0, 1);
    const bool ok = CsvWriter::writeBytes(path, image.lines, error);
    if (progress)
        progress(Phase::Writing, 1, 1);
    return ok;
}

QString CsvExporter::cannotCreateText(const QString& path)
{
    return QStringLiteral("Cannot Create file ") + path;
}

} // namespace shelfwise
