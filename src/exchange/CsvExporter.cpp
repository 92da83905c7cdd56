#include "exchange/CsvExporter.h"

#include "collection/CollectionData.h"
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

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace shelfwise {

namespace {

// Cells travel as UTF-8 bytes, the file's encoding: a cell is written into the file as it is, and
// only the records (and the sort keys) make texts of them.
std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

const QByteArray& yesNo(bool value)
{
    static const QByteArray yes = QByteArrayLiteral("Yes"), no = QByteArrayLiteral("No");
    return value ? yes : no;
}

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }   // as QChar::isSpace below 0x80

// CsvValues::exportText of a stored text, as UTF-8: the stored bytes themselves when they are plain
// ASCII with nothing to clean up, else the cell made in `scratch` (valid until its next use).
std::string_view exportUtf8(std::string_view stored, QByteArray& scratch)
{
    unsigned char any = 0;
    bool marks = false;   // a "|" or a line break
    for (const char c : stored) {
        any |= static_cast<unsigned char>(c);
        marks |= c == '|' || c == '\r' || c == '\n';
    }
    if (any >= 0x80) {
        scratch = CsvValues::exportText(TextCodec::decode(stored)).toUtf8();
        return view(scratch);
    }
    if (stored.empty() || (!marks && !isAsciiSpace(stored.front()) && !isAsciiSpace(stored.back())))
        return stored;
    // Plain ASCII is the same bytes in the file: cleaned here as CsvValues::exportText cleans it.
    std::size_t begin = 0, end = stored.size();
    while (begin < end && isAsciiSpace(stored[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(stored[end - 1]))
        --end;
    if (begin < end && stored[begin] == '|')
        ++begin;
    if (begin < end && stored[end - 1] == '|')
        --end;
    scratch.resize(0);
    for (std::size_t i = begin; i < end; ++i) {
        const char c = stored[i];
        if (c == '|')
            scratch.append(", ", 2);
        else if (c != '\r' && c != '\n')
            scratch.append(c);
    }
    return view(scratch);
}

// A cell as a column hands it out: UTF-8, or the stored bytes of a text still to be cleaned up
// (CsvValues::exportText) on the way out.
struct Cell {
    std::string_view bytes;
    bool stored = false;
};

// The text of a cell, as the records hold it.
QString cellText(Cell cell)
{
    if (cell.stored)
        return CsvValues::exportText(TextCodec::decode(cell.bytes));
    return QString::fromUtf8(cell.bytes.data(), static_cast<qsizetype>(cell.bytes.size()));
}

// A number as its decimal digits, held in place.
struct Digits {
    std::array<char, 12> text{};
    std::uint8_t size = 0;

    void set(int value) { size = static_cast<std::uint8_t>(std::to_chars(text.data(), text.data() + text.size(), value).ptr - text.data()); }
    std::string_view view() const { return {text.data(), size}; }
};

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
// cell instead of holding copies of their own. Up to kMaxValues are kept; past that, a cell is made
// afresh each time and lasts until the column's next call.
class RepeatedCells {
public:
    static constexpr std::size_t kMaxValues = 4096;

    // CsvValues::exportText of the field `index`, as UTF-8.
    const QByteArray& text(const FieldReader& r, int index)
    {
        return cell(r.bytes(index), {}, [&] { return CsvValues::exportText(r.text(index)).toUtf8(); });
    }
    // CsvValues::exportPair of the fields `index` and `local`, as UTF-8.
    const QByteArray& pair(const FieldReader& r, int index, int local)
    {
        return cell(r.bytes(index), r.bytes(local),
                    [&] { return CsvValues::exportPair(r.text(index), r.text(local)).toUtf8(); });
    }

private:
    template <typename Make>
    const QByteArray& cell(std::string_view a, std::string_view b, Make&& make)
    {
        if (a.empty() && b.empty())
            return m_empty;   // an unset field (or pair) is an empty cell
        // The key: the first value's length, then both values, so no two pairs share one.
        const auto length = static_cast<std::uint32_t>(a.size());
        m_key.assign(reinterpret_cast<const char*>(&length), sizeof length);
        m_key.append(a);
        m_key.append(b);
        if (const auto found = m_cells.find(std::string_view(m_key)); found != m_cells.end())
            return found->second;
        if (m_cells.size() >= kMaxValues) {
            m_spare = make();
            return m_spare;
        }
        return m_cells.emplace(m_key, make()).first->second;
    }

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    std::unordered_map<std::string, QByteArray, Hash, std::equal_to<>> m_cells;
    std::string m_key;
    QByteArray m_spare;
    const QByteArray m_empty;
};

// Numbers and dates as the export writes them, as UTF-8. Prices, rates, scores and dates repeat
// from row to row: each distinct value is formatted once (up to kMaxValues of each are kept).
class ValueTexts {
public:
    static constexpr qsizetype kMaxValues = 4096;

    explicit ValueTexts(const QLocale& locale) : m_locale(locale), m_dateFormat(CsvValues::dateFormat(locale)) {}

    // CsvValues::decimalText
    QByteArray decimal(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return remembered(m_decimals, bits, [&] { return CsvValues::decimalText(value, m_locale).toUtf8(); });
    }
    // CsvValues::dateText
    QByteArray date(std::int32_t day)
    {
        return remembered(m_dates, day, [&] { return CsvValues::dateText(day, m_locale, m_dateFormat).toUtf8(); });
    }

private:
    template <typename Key, typename Make>
    static QByteArray remembered(QHash<Key, QByteArray>& known, Key key, Make&& make)
    {
        const auto found = known.constFind(key);
        if (found != known.cend())
            return *found;
        QByteArray text = make();
        if (known.size() < kMaxValues)
            known.insert(key, text);
        return text;
    }

    const QLocale& m_locale;
    const QString m_dateFormat;
    QHash<std::uint64_t, QByteArray> m_decimals;   // by the value's bits
    QHash<std::int32_t, QByteArray> m_dates;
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
    QByteArray name, sortName, layers, flipper, format, runtime, year, audio, subtitles, aspect, anamorphic,
        fullFrame, autoPanScan, panScan, features, notes;
    QByteArray cast, crew;   // "NAME - ROLE" entries joined by ", "
};

struct PurchaseCells {
    QByteArray store, price, currency, rate, type, ordered, shipped, received, oop, notes;
};

struct LoanCells {
    QByteArray name, date, notes;
};

// A DVD's cells, read while its record is current: the views into the record's stored bytes and
// into the repeated cells last only until the next DVD is read.
struct DvdCells {
    int id = 0;
    int folderId = 0;
    int storedDiscs = 0;
    // Stored bytes, cleaned up on the way out.
    std::string_view title, sortName, barcode, description, url, additionalNotes;
    // UTF-8.
    std::string_view edition, released, genre, rating, caseName, studio, distributor, region, country, awards,
        easterEggs, rrpCurrency;
    QByteArray review, rrpPrice, rrpRate;
    Digits storedDiscsText;   // the stored disc count
    Digits discRowsText;      // the number of disc rows (set with `discs`)
    const std::vector<DiscCells>* discs = nullptr;
    const PurchaseCells* purchase = nullptr;
    const LoanCells* loan = nullptr;
    int blocks = 0;   // the disc blocks this DVD fills
};

// A column's cell of a DVD, read in place: no text is copied on the way to the line.
using DvdCell = Cell (*)(const DvdCells&);

template <std::string_view DvdCells::*Member>
Cell storedCell(const DvdCells& d)
{
    return {d.*Member, true};
}

template <std::string_view DvdCells::*Member>
Cell utf8Cell(const DvdCells& d)
{
    return {d.*Member};
}

template <QByteArray DvdCells::*Member>
Cell ownCell(const DvdCells& d)
{
    return {view(d.*Member)};
}

template <Digits DvdCells::*Member>
Cell digitsCell(const DvdCells& d)
{
    return {(d.*Member).view()};
}

template <QByteArray PurchaseCells::*Member>
Cell purchaseCell(const DvdCells& d)
{
    return d.purchase ? Cell{view(d.purchase->*Member)} : Cell{};
}

template <QByteArray LoanCells::*Member>
Cell loanCell(const DvdCells& d)
{
    return d.loan ? Cell{view(d.loan->*Member)} : Cell{};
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
    QByteArray DiscCells::*value;
};

const std::vector<Column>& leadingColumns()
{
    using F = CsvField;
    static const std::vector<Column> columns = {
        {F::Title, QStringLiteral("Title"), false, storedCell<&DvdCells::title>},
        {F::SortName, QStringLiteral("Sort Name"), false, storedCell<&DvdCells::sortName>},
        {F::Edition, QStringLiteral("Edition"), false, utf8Cell<&DvdCells::edition>},
        {F::DvdReleased, QStringLiteral("DVD Released"), true, utf8Cell<&DvdCells::released>},
        {F::NumberOfDiscs, QStringLiteral("Number of Discs"), true, digitsCell<&DvdCells::storedDiscsText>},
        {F::Genre, QStringLiteral("Genre"), false, utf8Cell<&DvdCells::genre>},
        {F::Barcode, QStringLiteral("Barcode"), true, storedCell<&DvdCells::barcode>},
        {F::Rating, QStringLiteral("Rating"), false, utf8Cell<&DvdCells::rating>},
        {F::Case, QStringLiteral("Case"), false, utf8Cell<&DvdCells::caseName>},
        {F::Description, QStringLiteral("Description"), false, storedCell<&DvdCells::description>},
        {F::Studio, QStringLiteral("Studio"), false, utf8Cell<&DvdCells::studio>},
        {F::Distributor, QStringLiteral("Distributor"), false, utf8Cell<&DvdCells::distributor>},
        {F::Region, QStringLiteral("Region"), false, utf8Cell<&DvdCells::region>},
        {F::RegionCountry, QStringLiteral("Region Country"), false, utf8Cell<&DvdCells::country>},
        {F::WebLinks, QStringLiteral("Web Links"), false, storedCell<&DvdCells::url>},
        {F::Awards, QStringLiteral("Awards"), false, utf8Cell<&DvdCells::awards>},
        {F::EasterEggs, QStringLiteral("Easter Eggs"), false, utf8Cell<&DvdCells::easterEggs>},
        {F::MyReview, QStringLiteral("My Review"), false, ownCell<&DvdCells::review>},
        {F::AdditionalNotes, QStringLiteral("Additional Notes"), false, storedCell<&DvdCells::additionalNotes>},
        {F::NumberOfDiscs, QStringLiteral("Number of Discs"), false, digitsCell<&DvdCells::discRowsText>},
    };
    return columns;
}

const std::vector<Column>& trailingColumns()
{
    using F = CsvField;
    static const std::vector<Column> columns = {
        {F::RrpPrice, QStringLiteral("Rec Retail Price"), false, ownCell<&DvdCells::rrpPrice>},
        {F::RrpCurrency, QStringLiteral("Rec Retail Currency"), false, utf8Cell<&DvdCells::rrpCurrency>},
        {F::RrpExchange, QStringLiteral("Rec Retail Exchange"), false, ownCell<&DvdCells::rrpRate>},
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
    QByteArray text;   // UTF-8
    bool any = false;   // an entry was added (the first may be empty)
};

// `name` and `role` are the stored bytes of the cast or crew row.
void appendCastEntry(PeopleList& people, std::string_view name, std::string_view role)
{
    QByteArray& list = people.text;
    if (people.any)
        list.append(", ", 2);
    people.any = true;
    TextCodec::appendUtf8(list, name);
    if (!name.empty() && !role.empty())
        list.append(" - ", 3);
    TextCodec::appendUtf8(list, role);
}

// Everything the export reads, each table walked once with a cursor of its own.
struct ExportData {
    struct Folder {
        int parent = 0;
        bool locked = false;
    };
    QHash<int, Folder> folders;
    QHash<int, QByteArray> currencies;   // UTF-8
    QHash<int, std::vector<DiscCells>> discs;   // by DVD_ID, in table order
    QHash<int, PurchaseCells> purchases;        // the first of each DVD
    QHash<int, LoanCells> loans;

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
        out.currencies.insert(currency.currencyId(), currency.notation().toUtf8());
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
    std::array<RepeatedCells, 2> c;
    QByteArray scratch;
    for (t->first(); !t->eof(); t->next()) {
        const int dvd = r.integer(dvdId);
        if (dvd < 0 || out.purchases.contains(dvd))
            continue;
        PurchaseCells p;
        p.store = c[0].pair(r, store, storeLocal);
        p.price = values.decimal(r.real(price));
        p.currency = out.currencies.value(r.integer(currency));
        p.rate = values.decimal(r.real(rate));
        p.type = c[1].pair(r, type, typeLocal);
        p.ordered = r.flag(orderedSet) ? values.date(r.day(ordered)) : QByteArray();
        p.shipped = r.flag(shippedSet) ? values.date(r.day(shipped)) : QByteArray();
        p.received = r.flag(receivedSet) ? values.date(r.day(received)) : QByteArray();
        p.oop = yesNo(r.flag(oop));
        const std::string_view note = exportUtf8(r.bytes(notes), scratch);
        p.notes = QByteArray(note.data(), static_cast<qsizetype>(note.size()));
        out.purchases.insert(dvd, p);
    }
    auto l = ownCursor(data, data.ttLoan);
    const LoanRow loan(*l);
    for (l->first(); !l->eof(); l->next()) {
        const int dvd = loan.dvdId();
        if (dvd < 0 || out.loans.contains(dvd))
            continue;
        out.loans.insert(dvd, {CsvValues::exportText(loan.loanName()).toUtf8(), values.date(loan.loanDate()),
                               CsvValues::exportText(loan.loanNotes()).toUtf8()});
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

// Each exported DVD's cells, in table order, handed to `take` with everything read before them while
// the DVD's record is current.
using DvdSink = std::function<void(ExportData&, DvdCells&)>;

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
        d.storedDiscsText.set(d.storedDiscs);
        d.title = r.bytes(title);
        d.sortName = r.bytes(sortName);
        d.edition = view(c[0].pair(r, edition, editionLocal));
        d.released = view(c[1].text(r, released));
        d.genre = view(c[2].pair(r, genre, genreLocal));
        d.barcode = r.bytes(barcode);
        d.rating = view(c[3].pair(r, rating, ratingLocal));
        d.caseName = view(c[4].pair(r, caseName, caseLocal));
        d.description = r.bytes(notes);
        d.studio = view(c[5].pair(r, studio, studioLocal));
        d.distributor = view(c[6].pair(r, distributor, distributorLocal));
        d.region = view(c[7].text(r, region));
        d.country = view(c[8].pair(r, country, countryLocal));
        d.url = r.bytes(url);
        d.awards = view(c[9].text(r, awards));
        d.easterEggs = view(c[10].text(r, easterEggs));
        const double score = r.real(review);
        if (score >= 0 && score <= 10)
            d.review = values.decimal(score);
        d.additionalNotes = r.bytes(additionalNotes);
        d.rrpPrice = values.decimal(r.real(rrpPrice));
        const auto currency = out.currencies.constFind(r.integer(rrpCurrency));
        if (currency != out.currencies.cend())
            d.rrpCurrency = view(*currency);
        d.rrpRate = values.decimal(r.real(rrpRate));
        take(out, d);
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
    d.discRowsText.set(rows);
    d.blocks = blocksOf(d.storedDiscs, rows);
    const auto p = all.purchases.constFind(d.id);
    d.purchase = p == all.purchases.cend() ? nullptr : &*p;
    const auto l = all.loans.constFind(d.id);
    d.loan = l == all.loans.cend() ? nullptr : &*l;
}

// D worked out before the DVDs are read, from the three fields it depends on (as linkDvd gives each DVD).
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
    for (int k = 0; k < blocks; ++k) {
        const bool filled = k < d.blocks && d.discs && k < static_cast<int>(d.discs->size());
        if (!filled && emptyBlock())
            continue;
        for (const DiscColumn& c : discColumns())
            if (fields.has(c.field))
                add(filled ? Cell{view(d.discs->at(static_cast<std::size_t>(k)).*c.value)} : Cell{}, false);
    }
    for (const Column& c : trailingColumns())
        if (fields.has(c.field))
            add(c.value(d), c.quoted);
}

CsvRecord dvdRecord(const DvdCells& d, const CsvFieldSet& fields, int blocks)
{
    CsvRecord r;
    dvdCells(d, fields, blocks, [&r](Cell cell, bool quoted) { r.add(cellText(cell), quoted); }, [] { return false; });
    return r;
}

// Data lines sort by their first cell, ignoring case, then by case; equal ones keep their order.
bool sortsBefore(const QString& x, const QString& y)
{
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : x.compare(y, Qt::CaseSensitive) < 0;
}

// Reads everything the export needs. The DVDs go to `take`; `beforeDvds` runs first, once the
// folders, discs, purchases and loans are read.
void readAll(CollectionData& data, const CsvExportOptions& given, const CsvExporter::Progress& progress,
             const std::function<void(ExportData&, const CsvExportOptions&)>& beforeDvds, const DvdSink& take)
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
    beforeDvds(all, options);
    readDvds(data, all, options, values, progress, take);
    lockHolder->endBatch();
}

// The file's bytes: every line (each ending in CR LF) written once, as UTF-8, into one buffer, and the
// lines in file order -- the header, then the data lines sorted -- as views into it; the sort moves
// only places and keys.
struct FileImage {
    QByteArray body;
    std::vector<QByteArrayView> lines;
};

// Builds the lines of the file one DVD at a time, as the DVDs are read, while their cells are at hand.
// Each line is written straight into the file's bytes.
class LineBuilder {
public:
    LineBuilder(const CsvExportOptions& options, int blocks)
        : m_options(options), m_writer(options.delimiter, options.protectFormulas), m_blocks(blocks)
    {
        for (const DiscColumn& c : discColumns()) {
            if (options.fields.has(c.field)) {
                m_emptyBlockText += m_writer.delimiterUtf8();
                m_writer.appendUtf8Field(m_emptyBlockText, {}, false);
            }
        }
    }

    void add(const DvdCells& d)
    {
        Line l;
        l.start = m_body.size();
        bool first = true;
        const auto add = [&](Cell cell, bool quoted) {
            const std::string_view utf8 = cell.stored ? exportUtf8(cell.bytes, m_scratch) : cell.bytes;
            if (first)
                l.key = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            else
                m_body += m_writer.delimiterUtf8();
            first = false;
            m_writer.appendUtf8Field(m_body, utf8, quoted);
        };
        // Most DVDs have fewer discs than the widest: their empty blocks are one piece, each cell after
        // its delimiter (so not for a block that would start the line).
        const auto emptyBlock = [&] {
            if (first)
                return false;
            m_body += m_emptyBlockText;
            return true;
        };
        dvdCells(d, m_options.fields, m_blocks, add, emptyBlock);
        m_body.append("\r\n", 2);
        l.size = m_body.size() - l.start;
        m_lines.push_back(std::move(l));
    }

    int count() const { return static_cast<int>(m_lines.size()); }

    // The header and the data lines sorted.
    FileImage finish()
    {
        std::stable_sort(m_lines.begin(), m_lines.end(),
                         [](const Line& a, const Line& b) { return sortsBefore(a.key, b.key); });
        const qsizetype headerStart = m_body.size();
        m_body += m_writer.line(headerRecord(m_options.fields, m_blocks)).toUtf8();
        m_body.append("\r\n", 2);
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

    const CsvExportOptions m_options;
    const CsvWriter m_writer;
    const int m_blocks;
    QByteArray m_emptyBlockText;
    QByteArray m_body;
    QByteArray m_scratch;
    std::vector<Line> m_lines;
};

} // namespace

std::vector<CsvRecord> CsvExporter::records(const CsvExportOptions& options, const Progress& progress)
{
    int blocks = 0;
    std::vector<CsvRecord> data;
    const auto beforeDvds = [&](ExportData& all, const CsvExportOptions& used) {
        blocks = blocksBeforeReading(m_data, all, used);
    };
    const auto take = [&](ExportData& read, DvdCells& d) {
        linkDvd(read, d);
        data.push_back(dvdRecord(d, options.fields, blocks));
    };
    readAll(m_data, options, progress, beforeDvds, take);
    if (progress)
        progress(Phase::Building, static_cast<int>(data.size()), static_cast<int>(data.size()));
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
    const auto take = [&lines](ExportData& read, DvdCells& d) {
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
