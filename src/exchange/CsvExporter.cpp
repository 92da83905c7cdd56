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

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>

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

// A cell as a column hands it out: UTF-8, or the stored bytes of a text still to be cleaned up on the
// way out (CsvValues::exportText), or of a field and its local companion (CsvValues::exportPair).
struct Cell {
    enum class Kind : std::uint8_t { Utf8, Stored, StoredPair };

    std::string_view bytes;
    std::string_view local;   // StoredPair: the local companion's stored bytes
    Kind kind = Kind::Utf8;

    static Cell utf8(std::string_view bytes) { return {bytes, {}, Kind::Utf8}; }
    static Cell stored(std::string_view bytes) { return {bytes, {}, Kind::Stored}; }
    static Cell storedPair(std::string_view bytes, std::string_view local) { return {bytes, local, Kind::StoredPair}; }
};

// The text of a cell, as the records hold it.
QString cellText(const Cell& cell)
{
    switch (cell.kind) {
    case Cell::Kind::Stored: return CsvValues::exportText(TextCodec::decode(cell.bytes));
    case Cell::Kind::StoredPair:
        return CsvValues::exportPair(TextCodec::decode(cell.bytes), TextCodec::decode(cell.local));
    case Cell::Kind::Utf8: break;
    }
    return QString::fromUtf8(cell.bytes.data(), static_cast<qsizetype>(cell.bytes.size()));
}

// The UTF-8 of cells, made in buffers of its own that are reused from cell to cell.
class CellBytes {
public:
    // The cell's UTF-8, valid until the next call.
    std::string_view utf8(const Cell& cell)
    {
        switch (cell.kind) {
        case Cell::Kind::Stored: return exportUtf8(cell.bytes, m_first);
        case Cell::Kind::StoredPair: {
            const std::string_view a = exportUtf8(cell.bytes, m_first);
            if (cell.local.empty())
                return a;
            const std::string_view b = exportUtf8(cell.local, m_second);
            if (a.empty() || b.empty())
                return a.empty() ? b : a;
            m_pair.resize(0);
            m_pair.append(a.data(), static_cast<qsizetype>(a.size()));
            m_pair.append(", ", 2);
            m_pair.append(b.data(), static_cast<qsizetype>(b.size()));
            return view(m_pair);
        }
        case Cell::Kind::Utf8: break;
        }
        return cell.bytes;
    }

private:
    QByteArray m_first, m_second, m_pair;
};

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
// cell instead of holding copies of their own (RepeatedValues). Past its limit, a cell is made
// afresh each time and lasts until the column's next call.
class RepeatedCells {
public:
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
        return m_cells.text(a, b, std::forward<Make>(make));
    }

    RepeatedValues<QByteArray> m_cells;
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

// The disc columns, in the order of discColumns().
enum DiscCell : std::size_t {
    kDiscName, kDiscSortName, kLayers, kFlipper, kFormat, kRuntime, kYear, kAudio, kSubtitles, kAspect, kAnamorphic,
    kFullFrame, kAutoPanScan, kPanScan, kFeatures, kNotes, kCast, kCrew, kDiscCells
};
// A disc's cells while its record is current.
using DiscRead = std::array<Cell, kDiscCells>;

// A DVD's discs as the export keeps them once read: each disc's block of the line (the file's
// bytes, every cell after its delimiter), or, for the records, each disc's cell texts.
struct DvdDiscs {
    int rows = 0;
    std::vector<QByteArray> blocks;
    std::vector<std::array<QString, kDiscCells>> texts;
    QString firstCell;   // the first disc's first cell, kept when it may begin the line
};

struct PurchaseCells {
    QByteArray store, price, currency, rate, type, ordered, shipped, received, oop, notes;
};

struct LoanCells {
    QByteArray name, date, notes;
};

// A DVD's cells, read while its record is current: the views into the record's stored bytes last
// only until the next DVD is read.
struct DvdCells {
    int id = 0;
    int folderId = 0;
    int storedDiscs = 0;
    Cell title, sortName, barcode, description, url, additionalNotes, edition, released, genre, rating, caseName,
        studio, distributor, region, country, awards, easterEggs, rrpCurrency;
    QByteArray review, rrpPrice, rrpRate;
    Digits storedDiscsText;   // the stored disc count
    Digits discRowsText;      // the number of disc rows (set with `discs`)
    const DvdDiscs* discs = nullptr;
    const PurchaseCells* purchase = nullptr;
    const LoanCells* loan = nullptr;
    int blocks = 0;   // the disc blocks this DVD fills
};

// A column's cell of a DVD, read in place: no text is copied on the way to the line.
using DvdCell = Cell (*)(const DvdCells&);

template <Cell DvdCells::*Member>
Cell dvdCell(const DvdCells& d)
{
    return d.*Member;
}

template <QByteArray DvdCells::*Member>
Cell ownCell(const DvdCells& d)
{
    return Cell::utf8(view(d.*Member));
}

template <Digits DvdCells::*Member>
Cell digitsCell(const DvdCells& d)
{
    return Cell::utf8((d.*Member).view());
}

template <QByteArray PurchaseCells::*Member>
Cell purchaseCell(const DvdCells& d)
{
    return d.purchase ? Cell::utf8(view(d.purchase->*Member)) : Cell{};
}

template <QByteArray LoanCells::*Member>
Cell loanCell(const DvdCells& d)
{
    return d.loan ? Cell::utf8(view(d.loan->*Member)) : Cell{};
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
};

const std::vector<Column>& leadingColumns()
{
    using F = CsvField;
    static const std::vector<Column> columns = {
        {F::Title, QStringLiteral("Title"), false, dvdCell<&DvdCells::title>},
        {F::SortName, QStringLiteral("Sort Name"), false, dvdCell<&DvdCells::sortName>},
        {F::Edition, QStringLiteral("Edition"), false, dvdCell<&DvdCells::edition>},
        {F::DvdReleased, QStringLiteral("DVD Released"), true, dvdCell<&DvdCells::released>},
        {F::NumberOfDiscs, QStringLiteral("Number of Discs"), true, digitsCell<&DvdCells::storedDiscsText>},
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
        {F::MyReview, QStringLiteral("My Review"), false, ownCell<&DvdCells::review>},
        {F::AdditionalNotes, QStringLiteral("Additional Notes"), false, dvdCell<&DvdCells::additionalNotes>},
        {F::NumberOfDiscs, QStringLiteral("Number of Discs"), false, digitsCell<&DvdCells::discRowsText>},
    };
    return columns;
}

const std::vector<Column>& trailingColumns()
{
    using F = CsvField;
    static const std::vector<Column> columns = {
        {F::RrpPrice, QStringLiteral("Rec Retail Price"), false, ownCell<&DvdCells::rrpPrice>},
        {F::RrpCurrency, QStringLiteral("Rec Retail Currency"), false, dvdCell<&DvdCells::rrpCurrency>},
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
        {F::DiscName, QStringLiteral(" Name")},
        {F::DiscSortName, QStringLiteral(" Sort Name")},
        {F::Layers, QStringLiteral(" Layers")},
        {F::Flipper, QStringLiteral(" Flipper")},
        {F::Format, QStringLiteral(" Format")},
        {F::Runtime, QStringLiteral(" Runtime (mins)")},
        {F::MovieReleased, QStringLiteral(" Movie Released")},
        {F::Audio, QStringLiteral(" Audio")},
        {F::Subtitles, QStringLiteral(" Subtitles")},
        {F::Aspect, QStringLiteral(" Aspect Ratio")},
        {F::Anamorphic, QStringLiteral(" Anamorphic")},
        {F::FullFrame, QStringLiteral(" Full Frame")},
        {F::AutoPanScan, QStringLiteral(" Auto PanScan")},
        {F::PanScan, QStringLiteral(" PanScan")},
        {F::Features, QStringLiteral(" Features")},
        {F::Notes, QStringLiteral(" Notes")},
        {F::Cast, QStringLiteral(" Cast")},
        {F::Crew, QStringLiteral(" Crew")},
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
    QHash<int, DvdDiscs> discs;                 // by DVD_ID, in table order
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

// Each disc's cells, in table order, handed to `take` with the DVD's discs read before it while the
// disc's record is current.
using DiscSink = std::function<void(DvdDiscs&, const DiscRead&)>;

void readDiscs(CollectionData& data, ExportData& out, const CsvFieldSet& fields, const DiscSink& take)
{
    QHash<int, std::pair<PeopleList, PeopleList>> people;   // by DISC_ID: cast, crew
    const bool withPeople = fields.has(CsvField::Cast) || fields.has(CsvField::Crew);
    auto p = ownCursor(data, data.ttCastCrew);
    const FieldReader person(*p);
    const int personDisc = person.at(CastCrewRow::kDiscId), personCrew = person.at(CastCrewRow::kCrew),
              personName = person.at(CastCrewRow::kName), personRole = person.at(CastCrewRow::kRole);
    // A disc's cast and crew rows mostly follow one another: the lists of the last disc are kept at hand
    // (the pointer is taken again after every insert, which may move the hash's entries).
    int lastDisc = 0;
    std::pair<PeopleList, PeopleList>* lists = nullptr;
    for (p->first(); withPeople && !p->eof(); p->next()) {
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
    // Only the exported fields are read.
    const auto stored = [&](CsvField f, int index) { return fields.has(f) ? Cell::stored(r.bytes(index)) : Cell{}; };
    const auto pair = [&](CsvField f, int index, int local) {
        return fields.has(f) ? Cell::storedPair(r.bytes(index), r.bytes(local)) : Cell{};
    };
    const auto flag = [&](CsvField f, int index) { return fields.has(f) ? Cell::utf8(view(yesNo(r.flag(index)))) : Cell{}; };
    using F = CsvField;
    DiscRead d;
    for (t->first(); !t->eof(); t->next()) {
        d[kDiscName] = stored(F::DiscName, name);
        d[kDiscSortName] = stored(F::DiscSortName, sortName);
        d[kLayers] = stored(F::Layers, layers);
        d[kFlipper] = flag(F::Flipper, flipper);
        d[kFormat] = stored(F::Format, format);
        d[kRuntime] = stored(F::Runtime, runtime);
        d[kYear] = stored(F::MovieReleased, year);
        d[kAudio] = pair(F::Audio, audio, audioLocal);
        d[kSubtitles] = pair(F::Subtitles, subtitles, subtitlesLocal);
        d[kAspect] = pair(F::Aspect, aspect, aspectLocal);
        d[kAnamorphic] = flag(F::Anamorphic, anamorphic);
        d[kFullFrame] = flag(F::FullFrame, fullFrame);
        d[kAutoPanScan] = flag(F::AutoPanScan, autoPanScan);
        d[kPanScan] = flag(F::PanScan, panScan);
        d[kFeatures] = pair(F::Features, features, featuresLocal);
        d[kNotes] = stored(F::Notes, notes);
        d[kCast] = d[kCrew] = Cell{};
        if (withPeople) {
            const auto it = people.constFind(r.integer(id));
            if (it != people.cend()) {
                d[kCast] = Cell::utf8(view(it->first.text));
                d[kCrew] = Cell::utf8(view(it->second.text));
            }
        }
        DvdDiscs& discs = out.discs[r.integer(dvd)];
        take(discs, d);
        ++discs.rows;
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
    // Only the exported fields are read.
    const CsvFieldSet& fields = options.fields;
    const auto stored = [&](CsvField f, int index) { return fields.has(f) ? Cell::stored(r.bytes(index)) : Cell{}; };
    const auto pair = [&](CsvField f, int index, int local) {
        return fields.has(f) ? Cell::storedPair(r.bytes(index), r.bytes(local)) : Cell{};
    };
    using F = CsvField;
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
        d.title = stored(F::Title, title);
        d.sortName = stored(F::SortName, sortName);
        d.edition = pair(F::Edition, edition, editionLocal);
        d.released = stored(F::DvdReleased, released);
        d.genre = pair(F::Genre, genre, genreLocal);
        d.barcode = stored(F::Barcode, barcode);
        d.rating = pair(F::Rating, rating, ratingLocal);
        d.caseName = pair(F::Case, caseName, caseLocal);
        d.description = stored(F::Description, notes);
        d.studio = pair(F::Studio, studio, studioLocal);
        d.distributor = pair(F::Distributor, distributor, distributorLocal);
        d.region = stored(F::Region, region);
        d.country = pair(F::RegionCountry, country, countryLocal);
        d.url = stored(F::WebLinks, url);
        d.awards = stored(F::Awards, awards);
        d.easterEggs = stored(F::EasterEggs, easterEggs);
        d.additionalNotes = stored(F::AdditionalNotes, additionalNotes);
        if (fields.has(F::MyReview)) {
            const double score = r.real(review);
            if (score >= 0 && score <= 10)
                d.review = values.decimal(score);
        }
        if (fields.has(F::RrpPrice))
            d.rrpPrice = values.decimal(r.real(rrpPrice));
        if (fields.has(F::RrpCurrency)) {
            const auto currency = out.currencies.constFind(r.integer(rrpCurrency));
            if (currency != out.currencies.cend())
                d.rrpCurrency = Cell::utf8(view(*currency));
        }
        if (fields.has(F::RrpExchange))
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
    const int rows = d.discs ? d.discs->rows : 0;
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
        blocks = std::max(blocks, blocksOf(r.integer(discs), rows == all.discs.cend() ? 0 : rows->rows));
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

// A DVD's record: its cells in column order, each disc block of D filled from a disc or left empty.
CsvRecord dvdRecord(const DvdCells& d, const CsvFieldSet& fields, int blocks)
{
    CsvRecord r;
    for (const Column& c : leadingColumns())
        if (fields.has(c.field))
            r.add(cellText(c.value(d)), c.quoted);
    for (int k = 0; k < blocks; ++k) {
        const bool filled = k < d.blocks && d.discs && k < d.discs->rows;
        const auto& columns = discColumns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (fields.has(columns[i].field))
                r.add(filled ? d.discs->texts[static_cast<std::size_t>(k)][i] : QString());
    }
    for (const Column& c : trailingColumns())
        if (fields.has(c.field))
            r.add(cellText(c.value(d)), c.quoted);
    return r;
}

// Data lines sort by their first cell, ignoring case, then by case; equal ones keep their order.
bool sortsBefore(const QString& x, const QString& y)
{
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : x.compare(y, Qt::CaseSensitive) < 0;
}

// Reads everything the export needs. The discs go to `takeDisc`, the DVDs to `take`; `beforeDvds`
// runs first, once the folders, discs, purchases and loans are read.
void readAll(CollectionData& data, const CsvExportOptions& given, const CsvExporter::Progress& progress,
             const DiscSink& takeDisc, const std::function<void(ExportData&, const CsvExportOptions&)>& beforeDvds,
             const DvdSink& take)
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
    readDiscs(data, all, options.fields, takeDisc);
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
// Each line is written straight into the file's bytes, every cell after a delimiter; the line's view
// then starts after the first one. A disc's block is written once, as its disc is read.
class LineBuilder {
public:
    explicit LineBuilder(const CsvExportOptions& options)
        : m_options(options), m_writer(options.delimiter, options.protectFormulas),
          m_delimiter(m_writer.delimiterUtf8())
    {
        for (const DiscColumn& c : discColumns()) {
            if (options.fields.has(c.field)) {
                m_emptyBlockText += m_delimiter;
                m_writer.appendUtf8Field(m_emptyBlockText, {}, false);
                m_discFields = true;
            }
        }
        m_leadingFields = std::any_of(leadingColumns().begin(), leadingColumns().end(),
                                      [&](const Column& c) { return options.fields.has(c.field); });
    }

    // Called once the disc blocks are known, before the first DVD.
    void setBlocks(int blocks) { m_blocks = blocks; }

    void addDisc(DvdDiscs& discs, const DiscRead& disc)
    {
        QByteArray block;
        const auto& columns = discColumns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (!m_options.fields.has(columns[i].field))
                continue;
            const std::string_view utf8 = m_cells.utf8(disc[i]);
            // The first disc's first cell begins the line when no DVD field comes before it.
            if (!m_leadingFields && discs.rows == 0 && block.isEmpty())
                discs.firstCell = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            block += m_delimiter;
            m_writer.appendUtf8Field(block, utf8, false);
        }
        discs.blocks.push_back(std::move(block));
    }

    void add(const DvdCells& d)
    {
        Line l;
        l.start = m_body.size();
        bool first = true;
        const auto add = [&](const Cell& cell, bool quoted) {
            const std::string_view utf8 = m_cells.utf8(cell);
            if (first)
                l.key = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            first = false;
            m_body += m_delimiter;
            m_writer.appendUtf8Field(m_body, utf8, quoted);
        };
        for (const Column& c : leadingColumns())
            if (m_options.fields.has(c.field))
                add(c.value(d), c.quoted);
        for (int k = 0; k < m_blocks && m_discFields; ++k) {
            const bool filled = k < d.blocks && d.discs && k < d.discs->rows;
            if (first)
                l.key = filled ? d.discs->firstCell : QString();
            first = false;
            m_body += filled ? d.discs->blocks[static_cast<std::size_t>(k)] : m_emptyBlockText;
        }
        for (const Column& c : trailingColumns())
            if (m_options.fields.has(c.field))
                add(c.value(d), c.quoted);
        m_body.append("\r\n", 2);
        if (!first)
            l.start += m_delimiter.size();   // the line's first cell has no delimiter before it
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
    const QByteArray m_delimiter;
    bool m_discFields = false;
    bool m_leadingFields = false;
    int m_blocks = 0;
    QByteArray m_emptyBlockText;
    QByteArray m_body;
    CellBytes m_cells;
    std::vector<Line> m_lines;
};

} // namespace

std::vector<CsvRecord> CsvExporter::records(const CsvExportOptions& options, const Progress& progress)
{
    int blocks = 0;
    std::vector<CsvRecord> data;
    const auto takeDisc = [](DvdDiscs& discs, const DiscRead& disc) {
        std::array<QString, kDiscCells> texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = cellText(disc[i]);
        discs.texts.push_back(std::move(texts));
    };
    const auto beforeDvds = [&](ExportData& all, const CsvExportOptions& used) {
        blocks = blocksBeforeReading(m_data, all, used);
    };
    const auto take = [&](ExportData& read, DvdCells& d) {
        linkDvd(read, d);
        data.push_back(dvdRecord(d, options.fields, blocks));
    };
    readAll(m_data, options, progress, takeDisc, beforeDvds, take);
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
    LineBuilder lines(options);
    const auto takeDisc = [&lines](DvdDiscs& discs, const DiscRead& disc) { lines.addDisc(discs, disc); };
    const auto beforeDvds = [&](ExportData& all, const CsvExportOptions& used) {
        lines.setBlocks(blocksBeforeReading(m_data, all, used));
    };
    const auto take = [&lines](ExportData& read, DvdCells& d) {
        linkDvd(read, d);
        lines.add(d);
    };
    readAll(m_data, options, progress, takeDisc, beforeDvds, take);
    if (progress)
        progress(Phase::Building, lines.count(), lines.count());
    const FileImage image = lines.finish();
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
