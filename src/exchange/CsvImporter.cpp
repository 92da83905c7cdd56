/*
 * Imports the rows of a parsed delimited table into the collection database as DVDs or box sets,
 * together with their disc, cast and crew, purchase, loan and custom rows. CsvImporter::run opens
 * one database batch and builds an ImportRun, which preloads currencies, folders and, unless every
 * row is added, the titles already held. It then fixes the destination and hands each row to
 * importRow. importRow merges the row's columns into one value per target with collect(), then
 * writes records through FieldWriter objects whose field positions are resolved once. Cells that
 * cannot be read become warnings in the result instead of stopping the import.
 */
#include "exchange/CsvImporter.h"

#include "collection/CollectionData.h"
#include "collection/CursorScope.h"
#include "collection/TextCodec.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CurrencyRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "exchange/CsvValues.h"
#include "images/ImageDecoder.h"
#include "images/ImageStore.h"
#include "images/ItemImages.h"
#include "program/UiServices.h"
#include "storage/Database.h"
#include "storage/Table.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <memory>

namespace shelfwise {

namespace {

using T = CsvTarget;

// Only "Y" or "YES" counts, in any case. "1", "true" or "Yes please" all count as no.
bool isYes(const QString& v)
{
    return v.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0
           || v.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
}

// One row's values, one per target, with the column each came from (the last that contributed).
struct RowValues {
    // Both arrays are indexed by the CsvTarget's integer value. value holds the merged text.
    // column holds the 1-based column the value last came from, and 0 means the target got nothing
    // in this row.
    std::array<QString, kCsvTargetCount> value{};
    std::array<int, kCsvTargetCount> column{};
    std::vector<std::size_t> touched;   // the targets the row gave a column, each once

    const QString& operator[](CsvTarget t) const { return value[static_cast<std::size_t>(t)]; }
    int columnOf(CsvTarget t) const { return column[static_cast<std::size_t>(t)]; }
};

// Fills `v` with one row's values; `v` is reused from row to row, so its texts only drop their
// references to the previous row's cells, and only the targets that row touched are cleared.
void collect(const CsvTable& table, std::size_t row, const CsvImportOptions& o, RowValues& v)
{
    // Only what the previous row touched is cleared, so a row with three assigned columns costs
    // three resets instead of one per target.
    for (const std::size_t t : v.touched) {
        v.value[t] = QString();
        v.column[t] = 0;
    }
    v.touched.clear();
    const QStringList& cells = table.rows.at(row);
    // Cells beyond the assignments, and assignments beyond the row's cells, are ignored; a short
    // row simply leaves its missing columns out.
    const int columns = std::min<int>(static_cast<int>(cells.size()), static_cast<int>(o.targets.size()));
    for (int c = 0; c < columns; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const CsvTarget target = o.targets[ci];
        // included may be shorter than targets; a column with no entry in it counts as excluded.
        if (target == CsvTarget::None || ci >= o.included.size() || !o.included[ci])
            continue;
        const QString& cell = cells.at(c);
        // An empty cell adds no separator and does not count as touching the target.
        if (cell.isEmpty())
            continue;
        const auto t = static_cast<std::size_t>(target);
        QString& into = v.value[t];
        // For example, cells at index 2 and 5 both assigned to Genre (List) and holding "Drama"
        // and "War" give "Drama|War" with column 6. For Title (Joined) they would give "Drama
        // War", and for Loan Date (Last) only "War".
        switch (CsvImportTargets::info(target).combine) {
        case CsvCombine::Joined: into = into.isEmpty() ? cell : into + u' ' + cell; break;
        case CsvCombine::List: into = into.isEmpty() ? cell : into + u'|' + cell; break;
        case CsvCombine::Last: into = cell; break;
        case CsvCombine::None: break;
        }
        // A column still at 0 means the target was not yet seen in this row, so it enters touched
        // exactly once. Storing c + 1 keeps 0 free as that marker, and it is also the column
        // number that warnings show.
        if (v.column[t] == 0)
            v.touched.push_back(t);
        v.column[t] = c + 1;
    }
    // Each merged value is tidied: a List loses one "|" at each end, which a cell of its own may
    // have brought, and every other kind is trimmed.
    for (const std::size_t t : v.touched) {
        QString& s = v.value[t];
        if (s.isEmpty())
            continue;
        if (CsvImportTargets::info(static_cast<CsvTarget>(t)).combine == CsvCombine::List) {
            if (s.startsWith(u'|'))
                s.remove(0, 1);
            if (s.endsWith(u'|'))
                s.chop(1);
        } else if (s.at(0).isSpace() || s.at(s.size() - 1).isSpace()) {   // read without detaching
            s = s.trimmed();
        }
    }
}

std::unique_ptr<tome::Table> ownCursor(CollectionData& data, const tome::Table& shared)
{
    // The scan uses a second cursor opened on the same database table, so the shared cursor in
    // CollectionData is not moved by it.
    auto table = std::make_unique<tome::Table>(&data);
    table->setDatabaseName(shared.databaseName());
    table->setTableName(shared.tableName());
    table->open();
    return table;
}

// Writes the fields of the record a cursor is inserting by position, each position resolved once
// (TableRow::fieldIndex), as the typed rows of collection/rows write them by name.
//
// Only ever used on a record just appended, whose texts start empty and whose numbers and flags
// start at zero (the engine stores no "unset" apart from these): an empty text, a zero integer or a
// false flag is what the field already holds, so it is not set again. Dates and reals are always set.
class FieldWriter {
public:
    explicit FieldWriter(tome::Table& table) : m_table(table) {}
    tome::Table& table() const { return m_table; }
    int at(const char* field) const { return TableRow::fieldIndex(m_table, field); }
    // Encodes into the one scratch buffer m_bytes, which every call reuses. This overload serves
    // views that are not kept, such as the names and roles cut out of a cast cell.
    void text(int index, QStringView value)
    {
        if (value.isEmpty())
            return;
        TextCodec::encodeInto(value, m_bytes);
        m_table.field(index).setString(m_bytes);
    }
    // The same for a whole text: a field is often given the text it was given for the last record
    // (a studio, a format, a store), whose bytes are kept per field.
    void text(int index, const QString& value)
    {
        if (value.isEmpty())
            return;
        // m_last grows on demand up to the highest field position used, one slot per position.
        if (m_last.size() <= static_cast<std::size_t>(index))
            m_last.resize(static_cast<std::size_t>(index) + 1);
        Encoded& last = m_last[static_cast<std::size_t>(index)];
        // The sizes are compared first, so most different texts are rejected without comparing
        // characters. An equal text reuses the stored bytes and skips encoding.
        if (!(last.set && last.text.size() == value.size() && last.text == value)) {
            TextCodec::encodeInto(value, last.bytes);
            last.text = value;
            last.set = true;
        }
        m_table.field(index).setString(last.bytes);
    }
    void integer(int index, int value)
    {
        if (value != 0)
            m_table.field(index).setInt(value);
    }
    void flag(int index, bool value)
    {
        if (value)
            m_table.field(index).setBool(value);
    }
    void real(int index, double value) { m_table.field(index).setDouble(value); }
    void day(int index, std::int32_t value) { m_table.field(index).setValue(tome::Value::date(value)); }
    // Reads a field of the current record back; after post() this gives the id of the record just
    // stored.
    int readInteger(int index) const { return static_cast<int>(m_table.field(index).asInt()); }

private:
    struct Encoded {
        QString text;
        std::string bytes;
        bool set = false;
    };
    tome::Table& m_table;
    std::string m_bytes;           // the text being set, encoded (keeps its room)
    std::vector<Encoded> m_last;   // per field: the last whole text set and its bytes
};

// The positions of the fields the import writes, table by table.
struct DvdFields {
    // Each position is looked up once, when the ImportRun is built, and reused for every row.
    explicit DvdFields(const FieldWriter& w)
    {
        using R = DvdRow;
        id = w.at(R::kDvdId), folderId = w.at(R::kFolderId), title = w.at(R::kTitle), sortName = w.at(R::kSortName),
        edition = w.at(R::kEdition), editionLocal = w.at(R::kEditionLocal), rating = w.at(R::kRating),
        ratingLocal = w.at(R::kRatingLocal), caseName = w.at(R::kCase), caseLocal = w.at(R::kCaseLocal),
        distributor = w.at(R::kDistributor), distributorLocal = w.at(R::kDistributorLocal),
        country = w.at(R::kCountry), countryLocal = w.at(R::kCountryLocal), genre = w.at(R::kGenre),
        genreLocal = w.at(R::kGenreLocal), studio = w.at(R::kStudio), studioLocal = w.at(R::kStudioLocal),
        barcode = w.at(R::kBarcode), releaseDate = w.at(R::kReleaseDate), generalNotes = w.at(R::kGeneralNotes),
        additionalNotes = w.at(R::kAdditionalNotes), easterEggs = w.at(R::kEasterEggs), region = w.at(R::kRegion),
        rrpPrice = w.at(R::kRrpPrice), rrpCurrency = w.at(R::kRrpCurrency), rrpRate = w.at(R::kRrpRate),
        review = w.at(R::kReview), discNumber = w.at(R::kDiscNumber), filter = w.at(R::kFilter),
        lastUpdate = w.at(R::kSysLastUpdate);
    }
    int id, folderId, title, sortName, edition, editionLocal, rating, ratingLocal, caseName, caseLocal, distributor,
        distributorLocal, country, countryLocal, genre, genreLocal, studio, studioLocal, barcode, releaseDate,
        generalNotes, additionalNotes, easterEggs, region, rrpPrice, rrpCurrency, rrpRate, review, discNumber, filter,
        lastUpdate;
};

struct DiscFields {
    explicit DiscFields(const FieldWriter& w)
    {
        using R = DiscRow;
        id = w.at(R::kDiscId), number = w.at(R::kDiscNumber), dvdId = w.at(R::kDvdId), name = w.at(R::kName),
        aspect = w.at(R::kAspectRatio), aspectLocal = w.at(R::kAspectRatioLocal), subtitles = w.at(R::kSubtitles),
        subtitlesLocal = w.at(R::kSubtitlesLocal), audio = w.at(R::kAudioTracks),
        audioLocal = w.at(R::kAudioTracksLocal), features = w.at(R::kStandardFeatures),
        featuresLocal = w.at(R::kStandardFeaturesLocal), runtime = w.at(R::kRuntime), year = w.at(R::kYear),
        featureNotes = w.at(R::kFeatureNotes), format = w.at(R::kFormat), anamorphic = w.at(R::kAspectAnamorphic),
        fullFrame = w.at(R::kAspectFullFrame), panScan = w.at(R::kAspectPanScan),
        autoPanScan = w.at(R::kAspectAutoPanScan), flipper = w.at(R::kFlipper), layers = w.at(R::kDiscLayers);
    }
    int id, number, dvdId, name, aspect, aspectLocal, subtitles, subtitlesLocal, audio, audioLocal, features,
        featuresLocal, runtime, year, featureNotes, format, anamorphic, fullFrame, panScan, autoPanScan, flipper, layers;
};

struct PersonFields {
    explicit PersonFields(const FieldWriter& w)
        : discId(w.at(CastCrewRow::kDiscId)), name(w.at(CastCrewRow::kName)), role(w.at(CastCrewRow::kRole)),
          crew(w.at(CastCrewRow::kCrew))
    {
    }
    int discId, name, role, crew;
};

struct PurchaseFields {
    explicit PurchaseFields(const FieldWriter& w)
    {
        using R = PurchaseRow;
        dvdId = w.at(R::kDvdId), folderId = w.at(R::kFolderId), store = w.at(R::kStorePurchased),
        storeLocal = w.at(R::kStorePurchasedLocal), price = w.at(R::kPurchasePrice),
        currency = w.at(R::kPurchaseCurrency), rate = w.at(R::kPurchaseRate), received = w.at(R::kReceiveDate),
        receivedSet = w.at(R::kReceiveDateSelect);
    }
    int dvdId, folderId, store, storeLocal, price, currency, rate, received, receivedSet;
};

struct LoanFields {
    explicit LoanFields(const FieldWriter& w)
        : dvdId(w.at(LoanRow::kDvdId)), folderId(w.at(LoanRow::kFolderId)), date(w.at(LoanRow::kLoanDate)),
          name(w.at(LoanRow::kLoanName)), nameId(w.at(LoanRow::kLoanNameId)), notes(w.at(LoanRow::kLoanNotes))
    {
    }
    int dvdId, folderId, date, name, nameId, notes;
};

struct CustomFields {
    explicit CustomFields(const FieldWriter& w)
        : dvdId(w.at(CustomRow::kDvdId)), folderId(w.at(CustomRow::kFolderId)), discId(w.at(CustomRow::kDiscId))
    {
        // There is one position per custom data field, taken by index from CustomRow::kData;
        // writeCustom fills them in this order.
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = w.at(CustomRow::kData.at(i));
    }
    int dvdId, folderId, discId;
    std::array<int, 5> data{};
};

// The items of a list value: split at the multi-value delimiter and at "|", each trimmed.
template <typename Each>
void forEachItem(QStringView value, QStringView delimiter, Each&& each)
{
    // For example, with delimiter "%", "Drama%Comedy|War" calls each with "Drama", "Comedy" and
    // "War". "a%%b" gives an empty item in the middle, and an empty value gives one empty item.
    // Items are passed untrimmed; both callers trim them.
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < value.size()) {
        // Comparing the first character before startsWith keeps the common case to one comparison.
        // An empty delimiter disables this branch and leaves "|" as the only separator.
        if (!delimiter.isEmpty() && value[i] == delimiter.front() && value.sliced(i).startsWith(delimiter)) {
            each(value.sliced(start, i - start));
            i += delimiter.size();
            start = i;
        } else if (value[i] == u'|') {
            each(value.sliced(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    // The text after the last separator is always passed, so a trailing separator gives a final
    // empty item.
    each(value.sliced(start));
}

// The work of one run: options, the row being imported, the log.
class ImportRun {
public:
    // Every price and box set uses the currencies and folders, so those are loaded before any row
    // is written. The titles are read only when duplicates can be skipped or asked about.
    ImportRun(CollectionData& data, UiServices& ui, const CsvImportOptions& o, CsvImportResult& result)
        : m_data(data), m_ui(ui), m_o(o), m_result(result), m_images(o.imagesDir), m_dvd(data.ttDVD),
          m_disc(data.ttDisc), m_person(data.ttCastCrew), m_purchase(data.ttPurchase), m_loan(data.ttLoan),
          m_custom(data.ttCustom), m_dvdAt(m_dvd), m_discAt(m_disc), m_personAt(m_person), m_purchaseAt(m_purchase),
          m_loanAt(m_loan), m_customAt(m_custom), m_dateFormat(CsvValues::dateFormat(o.locale)),
          m_today(CsvValues::dayOf(QDate::currentDate()))
    {
        readCurrencies();
        readFolders();
        if (m_o.ifExists != CsvImportOptions::IfExists::Add)
            readTitles();
    }

    // This must run before the first importRow, which reads m_container. My Collection maps to 0,
    // the wishlist to -1 and Folder to the chosen id. NewFolder posts a top-level folder and
    // records it in m_folders, so rootOf and levelBelow know it.
    void prepareDestination()
    {
        switch (m_o.destination) {
        case CsvImportOptions::Destination::MyCollection: m_container = 0; break;
        case CsvImportOptions::Destination::Wishlist: m_container = -1; break;
        case CsvImportOptions::Destination::Folder: m_container = m_o.folderId; break;
        case CsvImportOptions::Destination::NewFolder: {
            tome::Table& t = m_data.ttFolder;
            FolderRow f(t);
            t.append();
            f.setName(m_o.newFolderName);
            f.setLocked(false);
            f.setBox(false);
            f.setLevel(1);
            f.setParentId(0);
            t.post();
            m_container = f.folderId();
            m_result.newFolderId = m_container;
            m_folders.insert(m_container, {0, 1});
            break;
        }
        }
    }

    void importRow(const CsvTable& table, std::size_t row)
    {
        // The file line is kept for any warning this row raises.
        m_line = table.lineOf(row);
        collect(table, row, m_o, m_v);
        QString title = m_v[T::Title];
        // A row with no Title is skipped silently: no warning is logged and nothing is counted as
        // skipped.
        if (title.isEmpty())
            return;
        // The title is rewritten before the duplicate check, so a reordered "Matrix, The" is
        // compared in that form, and the reordered form is what gets stored.
        title = rewriteTitle(title);
        const bool box = isYes(m_v[T::BoxSet]);
        if (!wanted(title))
            return;
        const QString wish = m_v[T::Wishlist];
        // A Wishlist cell of Y, YES or WISHLIST, in any case, sends this row alone to the
        // wishlist, whatever destination the page chose.
        const bool toWishlist = isYes(wish) || wish.compare(QLatin1String("WISHLIST"), Qt::CaseInsensitive) == 0;
        const int container = toWishlist ? -1 : m_container;
        // rootOf also counts folders nested under the wishlist. Such items, like wishlist items,
        // get no purchase or loan rows.
        const bool onWishlist = rootOf(container) == -1;
        CsvImportedItem item{box, 0, container, title, m_v[T::SortName]};
        item.id = box ? writeBoxSet(title, container, onWishlist) : writeDvd(title, container, onWishlist);
        (box ? m_result.boxSets : m_result.dvds) += 1;
        m_result.items.push_back(item);
        // Recording the new title makes a later row of the same file count as already held.
        if (m_mode != CsvImportOptions::IfExists::Add)
            m_titles.insert(title.toCaseFolded());
    }

private:
    struct Folder {
        int parent = 0;
        int level = 1;
    };

    void warn(CsvTarget target, const QString& raw, const QString& reason)
    {
        // Each warning records the current file line, the column the target last came from, and
        // the target's label.
        m_result.warnings.push_back({m_line, m_v.columnOf(target), CsvImportTargets::info(target).label, raw, reason});
    }

    void readCurrencies()
    {
        auto t = ownCursor(m_data, m_data.ttCurrency);
        const CurrencyRow row(*t);
        for (t->first(); !t->eof(); t->next())
            m_currencies.insert(row.notation().toCaseFolded(), {row.currencyId(), row.rate()});
    }

    void readFolders()
    {
        auto t = ownCursor(m_data, m_data.ttFolder);
        const FolderRow row(*t);
        for (t->first(); !t->eof(); t->next())
            m_folders.insert(row.folderId(), {row.parentId(), row.level()});
    }

    void readTitles()
    {
        auto d = ownCursor(m_data, m_data.ttDVD);
        const DvdRow dvd(*d);
        for (d->first(); !d->eof(); d->next())
            m_titles.insert(dvd.title().toCaseFolded());
        auto f = ownCursor(m_data, m_data.ttFolder);
        const FolderRow folder(*f);
        for (f->first(); !f->eof(); f->next())
            if (folder.box())
                m_titles.insert(folder.name().toCaseFolded());
    }

    int rootOf(int container) const
    {
        // Walks the parent links upward from container. It stops at 0 or below, and a folder
        // missing from m_folders gives 0. For example, folder 9 with parent 4, whose parent is -1,
        // gives -1. At most m_folders.size() + 1 steps are taken, so a parent loop also ends, with
        // the answer 0.
        for (qsizetype steps = 0; container > 0 && steps <= m_folders.size(); ++steps) {
            const auto it = m_folders.constFind(container);
            if (it == m_folders.cend())
                return 0;
            container = it->parent;
        }
        return container < 0 ? -1 : 0;
    }

    int levelBelow(int container) const
    {
        // The top level (0) and the wishlist (-1) both give level 1. An id missing from m_folders
        // reads as the default level 1 and so gives 2.
        if (container <= 0)
            return 1;
        return m_folders.value(container).level + 1;
    }

    QString rewriteTitle(const QString& title)
    {
        if (!m_o.reorder)
            return title;
        const QString rewritten = CsvImporter::reorderedTitle(title);
        // The user is asked only when the rewrite changes the title and reorderAlways is off;
        // answering No keeps the original title.
        if (rewritten == title || m_o.reorderAlways)
            return rewritten;
        return m_ui.message(MessageKind::Confirmation, CsvImporter::reorderQuestion(title, rewritten),
                            MessageButtons::YesNo)
                       == MessageResult::Yes
                   ? rewritten
                   : title;
    }

    bool wanted(const QString& title)
    {
        // Adding every row never asks, and from then on the titles need not be kept.
        if (m_mode == CsvImportOptions::IfExists::Add || !m_titles.contains(title.toCaseFolded()))
            return true;
        // In Skip mode no question is asked. In Ask mode, Yes adds this row only; Yes to all
        // switches to Add, so no later row asks; No to all switches to Skip silently. No, or any
        // other answer, skips this row.
        bool add = false;
        if (m_mode == CsvImportOptions::IfExists::Ask) {
            switch (m_ui.message(MessageKind::Confirmation, CsvImporter::existsQuestion(title), MessageButtons::YesNoAll)) {
            case MessageResult::Yes: add = true; break;
            case MessageResult::YesToAll: add = true; m_mode = CsvImportOptions::IfExists::Add; break;
            case MessageResult::NoToAll: m_mode = CsvImportOptions::IfExists::Skip; break;
            default: break;
            }
        }
        if (!add)
            ++m_result.skippedExisting;
        return add;
    }

    // Delimiters replaced by "|", split, items trimmed, empty ones dropped, joined with "|".
    QString normalised(const QString& value) const
    {
        // One item (no delimiter, no "|"): the value itself, trimmed, without a text of its own.
        const QString& delimiter = m_o.multiValueDelimiter;
        if (!value.contains(u'|') && (delimiter.isEmpty() || !value.contains(delimiter)))
            return value.trimmed();
        QString out;
        // For example, with delimiter "%", " Drama % Comedy||War " gives "Drama|Comedy|War"; empty
        // items are dropped.
        out.reserve(value.size());
        forEachItem(value, m_o.multiValueDelimiter, [&out](QStringView item) {
            item = item.trimmed();
            if (item.isEmpty())
                return;
            if (!out.isEmpty())
                out += u'|';
            out += item;
        });
        return out;
    }

    // normalised() of a target's value; the same values recur from row to row, so the last one's
    // result is kept per target.
    const QString& normalisedAt(CsvTarget target)
    {
        const QString& raw = m_v[target];
        // The returned reference points into the memo and stays valid until the same target is
        // normalised again.
        Memo<QString>& memo = m_normalised[static_cast<std::size_t>(target)];
        if (!memo.holds(raw))
            memo.keep(raw, normalised(raw));
        return memo.value;
    }

    QString multiLine(const QString& value) const
    {
        // Each line-break delimiter becomes a carriage return. For example, with "~", "Line
        // one~Line two" becomes "Line one\rLine two".
        if (m_o.lineBreakDelimiter.isEmpty() || !value.contains(m_o.lineBreakDelimiter))
            return value;
        QString s = value;
        return s.replace(m_o.lineBreakDelimiter, QStringLiteral("\r"));
    }

    // A date cell as the file's locale reads it; the same texts recur, so each is parsed once (and
    // the last one per target is at hand without a look-up).
    std::optional<QDate> parseDate(CsvTarget target)
    {
        const QString& raw = m_v[target];
        if (raw.isEmpty())
            return std::nullopt;
        // The cache has two levels. The per-target memo answers a repeated cell without hashing,
        // and the shared m_dates map answers a text already seen in any date target.
        Memo<std::optional<QDate>>& memo = m_lastDate[static_cast<std::size_t>(target)];
        if (!memo.holds(raw))
            memo.keep(raw, parseDate(raw));
        return memo.value;
    }

    std::optional<QDate> parseDate(const QString& raw)
    {
        if (raw.isEmpty())
            return std::nullopt;
        const auto known = m_dates.constFind(raw);
        if (known != m_dates.cend())
            return *known;
        const std::optional<QDate> date = CsvValues::parseDate(raw, m_o.locale, m_dateFormat);
        // The shared map is emptied once it holds 4096 texts, which bounds its size on files with
        // many different dates. Texts are then parsed again as they recur.
        if (m_dates.size() >= 4096)
            m_dates.clear();
        m_dates.insert(raw, date);
        return date;
    }

    // A number cell as the file's locale reads it; prices and scores recur, so each is parsed once
    // (and the last one per target is at hand without a look-up).
    std::optional<double> parseDecimal(CsvTarget target)
    {
        const QString& raw = m_v[target];
        if (raw.isEmpty())
            return std::nullopt;
        Memo<std::optional<double>>& memo = m_lastNumber[static_cast<std::size_t>(target)];
        // A failed parse is kept too, so an unreadable cell repeated on many rows is parsed only
        // once.
        if (memo.holds(raw))
            return memo.value;
        memo.keep(raw, parseDecimal(raw));
        return memo.value;
    }

    std::optional<double> parseDecimal(const QString& raw)
    {
        const auto known = m_numbers.constFind(raw);
        if (known != m_numbers.cend())
            return *known;
        const std::optional<double> number = CsvValues::parseDecimal(raw, m_o.locale);
        // The size is bounded the same way as m_dates.
        if (m_numbers.size() >= 4096)
            m_numbers.clear();
        m_numbers.insert(raw, number);
        return number;
    }

    QString region(bool ignoreCase)
    {
        // ignoreCase is true for box sets and false for DVDs. Each item is replaced by the entry
        // of m_o.regions it matches, so the stored spelling comes from that list. "ALL", in any
        // case, becomes "Free" when no entry matched it. Every other unmatched item is dropped,
        // and all of them are reported in one warning.
        const QString raw = m_v[T::Region];
        QStringList out;
        QStringList dropped;
        for (const QString& item : normalised(raw).split(u'|', Qt::SkipEmptyParts)) {
            QString found;
            for (const QString& entry : m_o.regions) {
                if (entry.compare(item, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) {
                    found = entry;
                    break;
                }
            }
            if (found.isEmpty() && item.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
                found = QStringLiteral("Free");
            if (found.isEmpty())
                dropped << item;
            else
                out << found;
        }
        if (!dropped.isEmpty())
            warn(T::Region, raw, QStringLiteral("not in the Region list: ") + dropped.join(QStringLiteral(", ")));
        return out.join(u'|');
    }

    struct Price {
        double amount = 0;
        std::optional<int> currency;
        double rate = 0;
    };
    // The price rule: nothing when the amount does not parse (logged when it was not empty).
    std::optional<Price> price(CsvTarget amount, CsvTarget currency)
    {
        const QString& raw = m_v[amount];
        const std::optional<double> value = parseDecimal(amount);
        // An empty amount gives nothing without a warning; only a non-empty amount that is not a
        // number is logged.
        if (!value) {
            if (!raw.isEmpty())
                warn(amount, raw, QStringLiteral("not a number"));
            return std::nullopt;
        }
        // The currency starts at -1 and the rate at 0, and these are written when the currency
        // cell matches no currency; so *currency below always holds a value.
        Price p{*value, -1, 0};
        const auto it = m_currencies.constFind(m_v[currency].toCaseFolded());
        if (it != m_currencies.cend()) {
            p.currency = it->first;
            p.rate = it->second;
        } else if (!m_v[currency].isEmpty()) {
            // An unknown currency is logged, but the amount is still kept.
            warn(currency, m_v[currency], QStringLiteral("no such currency"));
        }
        return p;
    }

    template <typename Row>
    void writeImages(Row row, int slotCount)
    {
        // The slots are in the order front, back, other 1, other 2. A box set passes 2, so it
        // takes only the front and back pictures.
        static constexpr std::array<CsvTarget, 4> kSlots = {T::ImageFront, T::ImageBack, T::ImageOther1, T::ImageOther2};
        ItemImages images(row);
        QStringList toDelete;
        PendingImageFiles pending{m_result.addedImageFiles, toDelete};
        for (int slot = 0; slot < slotCount; ++slot) {
            const CsvTarget target = kSlots[static_cast<std::size_t>(slot)];
            const QString raw = m_v[target];
            if (raw.isEmpty())
                continue;
            // Relative names are resolved against the imported file's folder; QDir::filePath
            // returns an absolute name unchanged.
            const QString path = QDir(m_o.fileFolder).filePath(raw);
            const QFileInfo info(path);
            QString problem;
            if (!info.exists())
                problem = QStringLiteral("no such file");
            else if (!info.isFile())
                problem = QStringLiteral("not a regular file");
            ImageDecoder::Result decoded;
            if (problem.isEmpty()) {
                decoded = ImageDecoder::decodeFile(path);
                if (!decoded.ok())
                    problem = decoded.outcome == ImageDecoder::Outcome::TooLarge ? QStringLiteral("picture too large")
                                                                                 : QStringLiteral("not a picture");
            }
            if (problem.isEmpty()
                && !m_images.store(images, slot, decoded.image, m_data.settings().imageSaveMode, pending))
                problem = QStringLiteral("the picture could not be stored");
            // Any failure leaves that slot with no picture data and no file name, and logs the
            // reason.
            if (!problem.isEmpty()) {
                images.setBlob(slot, {});
                images.setFileName(slot, {});
                warn(target, raw, problem);
            }
        }
    }

    void writePurchaseAndLoan(int dvdId, int folderId)
    {
        // A purchase row is written only when the store, price or date has text; a currency on its
        // own makes none.
        if (!m_v[T::PurchaseStore].isEmpty() || !m_v[T::PurchasePrice].isEmpty() || !m_v[T::PurchaseDate].isEmpty()) {
            FieldWriter& w = m_purchase;
            const PurchaseFields& f = m_purchaseAt;
            w.table().append();
            w.integer(f.dvdId, dvdId);
            w.integer(f.folderId, folderId);
            // The local-only store is used only when the main store column is empty.
            if (!m_v[T::PurchaseStore].isEmpty())
                w.text(f.store, m_v[T::PurchaseStore]);
            else
                w.text(f.storeLocal, m_v[T::PurchaseStoreLocal]);
            if (const auto pr = price(T::PurchasePrice, T::PurchasePriceCurrency)) {
                w.real(f.price, pr->amount);
                w.integer(f.currency, *pr->currency);
                w.real(f.rate, pr->rate);
            }
            const QString& rawDate = m_v[T::PurchaseDate];
            const std::optional<QDate> date = parseDate(T::PurchaseDate);
            if (!date && !rawDate.isEmpty())
                warn(T::PurchaseDate, rawDate, QStringLiteral("not a date"));
            // A missing or unreadable date writes day 0 with the received flag off.
            w.day(f.received, date ? CsvValues::dayOf(*date) : 0);
            w.flag(f.receivedSet, date.has_value());
            w.table().post();
        }
        const QString& rawDate = m_v[T::LoanDate];
        // A loan needs both a date and a name; if one is missing, the loan is dropped without a
        // warning.
        if (rawDate.isEmpty() || m_v[T::LoanedTo].isEmpty())
            return;
        const std::optional<QDate> date = parseDate(T::LoanDate);
        if (!date) {
            warn(T::LoanDate, rawDate, QStringLiteral("not a date; no loan recorded"));
            return;
        }
        FieldWriter& w = m_loan;
        const LoanFields& f = m_loanAt;
        w.table().append();
        w.integer(f.dvdId, dvdId);
        w.integer(f.folderId, folderId);
        w.day(f.date, CsvValues::dayOf(*date));
        w.text(f.name, m_v[T::LoanedTo]);
        w.integer(f.nameId, -1);
        w.text(f.notes, multiLine(m_v[T::LoanNotes]));
        w.table().post();
    }

    void writeCustom(int dvdId, int folderId, int discId, CsvTarget first)
    {
        // Reads five consecutive targets starting at first, which works because DiscCustom1..5 and
        // GeneralCustom1..5 are adjacent in CsvTarget. No row is written when all five are empty.
        // -1 fills the owner ids that are not used: (-1, -1, disc) for disc customs, and (dvd, -1,
        // -1) or (-1, folder, -1) for general customs.
        const int base = static_cast<int>(first);
        bool any = false;
        for (int i = 0; i < 5; ++i)
            any = any || !m_v[static_cast<CsvTarget>(base + i)].isEmpty();
        if (!any)
            return;
        FieldWriter& w = m_custom;
        const CustomFields& f = m_customAt;
        w.table().append();
        w.integer(f.dvdId, dvdId);
        w.integer(f.folderId, folderId);
        w.integer(f.discId, discId);
        for (int i = 0; i < 5; ++i)
            w.text(f.data[static_cast<std::size_t>(i)], m_v[static_cast<CsvTarget>(base + i)]);
        w.table().post();
    }

    template <typename Row>
    void setEither(Row& row, void (Row::*set)(const QString&), void (Row::*setLocal)(const QString&), CsvTarget a,
                   CsvTarget b)
    {
        // Applies the same rule as the FieldWriter overload below, but through a typed row's pair
        // of setters; it is used for box-set folders.
        if (!m_v[a].isEmpty())
            (row.*set)(m_v[a]);
        else
            (row.*setLocal)(m_v[b]);
    }

    // The value of `a` in the field `field`, or else that of `b` in `local`.
    void setEither(FieldWriter& w, int field, int local, CsvTarget a, CsvTarget b)
    {
        if (!m_v[a].isEmpty())
            w.text(field, m_v[a]);
        else
            w.text(local, m_v[b]);
    }

    int writeDvd(const QString& title, int container, bool onWishlist)
    {
        FieldWriter& w = m_dvd;
        const DvdFields& f = m_dvdAt;
        // The DVD record is posted before its id is read back, because the disc row, disc customs,
        // people and general customs all refer to that id. Items on the wishlist skip the purchase
        // and loan rows.
        w.table().append();
        w.integer(f.folderId, container);
        w.text(f.title, title);
        w.text(f.sortName, m_v[T::SortName]);
        setEither(w, f.edition, f.editionLocal, T::Edition, T::EditionLocal);
        setEither(w, f.rating, f.ratingLocal, T::Rating, T::RatingLocal);
        setEither(w, f.caseName, f.caseLocal, T::Case, T::CaseLocal);
        setEither(w, f.distributor, f.distributorLocal, T::Distributor, T::DistributorLocal);
        setEither(w, f.country, f.countryLocal, T::RegionCountry, T::RegionCountryLocal);
        w.text(f.genre, normalisedAt(T::Genre));
        w.text(f.genreLocal, normalisedAt(T::GenreLocal));
        w.text(f.studio, normalisedAt(T::Studio));
        w.text(f.studioLocal, normalisedAt(T::StudioLocal));
        w.text(f.barcode, m_v[T::Barcode]);
        w.text(f.releaseDate, m_v[T::ReleaseDate]);
        w.text(f.generalNotes, multiLine(m_v[T::Description]));
        w.text(f.additionalNotes, multiLine(m_v[T::AdditionalNotes]));
        w.text(f.easterEggs, multiLine(m_v[T::EasterEggs]));
        // Region matching for DVDs is case-sensitive.
        if (!m_v[T::Region].isEmpty())
            w.text(f.region, region(false));
        // ItemImages is built only when a picture column has text.
        if (hasImages())
            writeImages(DvdRow(w.table()), 4);
        if (const auto p = price(T::Rrp, T::RrpCurrency)) {
            w.real(f.rrpPrice, p->amount);
            w.integer(f.rrpCurrency, *p->currency);
            w.real(f.rrpRate, p->rate);
        }
        const QString& rawReview = m_v[T::Review];
        const std::optional<double> review = parseDecimal(T::Review);
        if (!review && !rawReview.isEmpty())
            warn(T::Review, rawReview, QStringLiteral("not a number"));
        // A missing review is stored as -1, and so is an unreadable one, after its warning.
        w.real(f.review, review.value_or(-1));
        w.integer(f.discNumber, 1);
        w.integer(f.filter, 0);
        // Every new item gets the same last-update day, taken when the run was built.
        w.day(f.lastUpdate, m_today);
        w.table().post();
        const int dvdId = w.readInteger(f.id);
        const int discId = writeDisc(dvdId);
        writeCustom(-1, -1, discId, T::DiscCustom1);
        writePeople(discId);
        if (!onWishlist)
            writePurchaseAndLoan(dvdId, -1);
        writeCustom(dvdId, -1, -1, T::GeneralCustom1);
        return dvdId;
    }

    int writeDisc(int dvdId)
    {
        // Each DVD gets exactly one disc, named "Disc 1". Its number is 0, which integer() leaves
        // at the start value.
        FieldWriter& w = m_disc;
        const DiscFields& f = m_discAt;
        w.table().append();
        w.integer(f.number, 0);
        w.integer(f.dvdId, dvdId);
        w.text(f.name, m_discName);
        w.text(f.aspect, normalisedAt(T::AspectRatio));
        w.text(f.aspectLocal, normalisedAt(T::AspectRatioLocal));
        w.text(f.subtitles, normalisedAt(T::Subtitles));
        w.text(f.subtitlesLocal, normalisedAt(T::SubtitlesLocal));
        w.text(f.audio, normalisedAt(T::AudioTracks));
        w.text(f.audioLocal, normalisedAt(T::AudioTracksLocal));
        w.text(f.features, normalisedAt(T::SpecialFeatures));
        w.text(f.featuresLocal, normalisedAt(T::SpecialFeaturesLocal));
        w.text(f.runtime, m_v[T::RunningTime]);
        w.text(f.year, m_v[T::MovieReleaseYear]);
        w.text(f.featureNotes, multiLine(m_v[T::SpecialFeatureNotes]));
        const QString& format = m_v[T::Format];
        static const QStringList kFormats = {QStringLiteral("PAL"), QStringLiteral("NTSC"), QStringLiteral("CD Audio"),
                                             QStringLiteral("DVD Audio")};
        // The format must match one of the four names exactly, including case; "pal" is logged and
        // left out.
        if (kFormats.contains(format))
            w.text(f.format, format);
        else if (!format.isEmpty())
            warn(T::Format, format, QStringLiteral("not PAL, NTSC, CD Audio or DVD Audio"));
        w.flag(f.anamorphic, isYes(m_v[T::VideoAnamorphic]));
        w.flag(f.fullFrame, isYes(m_v[T::VideoFullFrame]));
        w.flag(f.panScan, isYes(m_v[T::VideoPanScan]));
        w.flag(f.autoPanScan, isYes(m_v[T::VideoAutoPanScan]));
        w.flag(f.flipper, isYes(m_v[T::Flipper]));
        // layersOf accepts short forms in any case and stores the full name; an unknown non-empty
        // cell is logged.
        if (const std::optional<QString> layers = CsvImporter::layersOf(m_v[T::Layers]))
            w.text(f.layers, *layers);
        else if (!m_v[T::Layers].isEmpty())
            warn(T::Layers, m_v[T::Layers], QStringLiteral("not a known layer type"));
        w.table().post();
        return w.readInteger(f.id);
    }

    void writePeople(int discId)
    {
        // Cast items come first with crew flag 0, then crew items with 1. Each item is cut at the
        // first cast/crew delimiter. With "^" and name first, "Smith^Doctor" gives the name
        // "Smith" and the role "Doctor". An item with no delimiter becomes the first part only, so
        // with role first it is stored as the role and the name stays empty.
        const QStringView cut = m_o.castCrewDelimiter;
        for (int crew = 0; crew < 2; ++crew) {
            forEachItem(m_v[crew ? T::Crew : T::Cast], m_o.multiValueDelimiter, [&](QStringView entry) {
                if (entry.trimmed().isEmpty())
                    return;
                const qsizetype at = cut.isEmpty() ? -1 : entry.indexOf(cut);
                const QStringView first = (at < 0 ? entry : entry.first(at)).trimmed();
                const QStringView second = at < 0 ? QStringView() : entry.sliced(at + cut.size()).trimmed();
                FieldWriter& w = m_person;
                const PersonFields& f = m_personAt;
                w.table().append();
                w.integer(f.discId, discId);
                w.text(f.name, m_o.nameFirst ? first : second);
                w.text(f.role, m_o.nameFirst ? second : first);
                w.integer(f.crew, crew);
                w.table().post();
            });
        }
    }

    bool hasImages() const
    {
        return !m_v[T::ImageFront].isEmpty() || !m_v[T::ImageBack].isEmpty() || !m_v[T::ImageOther1].isEmpty()
               || !m_v[T::ImageOther2].isEmpty();
    }

    int writeBoxSet(const QString& title, int container, bool onWishlist)
    {
        // A box set is a folder flagged as a box, placed under container one level below it. It
        // takes only two pictures, and its region matching ignores case.
        tome::Table& t = m_data.ttFolder;
        FolderRow f(t);
        t.append();
        f.setBox(true);
        f.setLocked(false);
        f.setParentId(container);
        f.setLevel(levelBelow(container));
        f.setName(title);
        f.setSortName(m_v[T::SortName]);
        setEither(f, &FolderRow::setEdition, &FolderRow::setEditionLocal, T::Edition, T::EditionLocal);
        setEither(f, &FolderRow::setCaseName, &FolderRow::setCaseLocal, T::Case, T::CaseLocal);
        setEither(f, &FolderRow::setCountry, &FolderRow::setCountryLocal, T::RegionCountry, T::RegionCountryLocal);
        f.setBarcode(m_v[T::Barcode]);
        f.setReleaseDate(m_v[T::ReleaseDate]);
        f.setNotes(multiLine(m_v[T::Description]));
        f.setAdditionalNotes(multiLine(m_v[T::AdditionalNotes]));
        if (!m_v[T::Region].isEmpty())
            f.setRegion(region(true));
        writeImages(f, 2);
        if (const auto p = price(T::Rrp, T::RrpCurrency)) {
            f.setRrpPrice(p->amount);
            f.setRrpCurrency(*p->currency);
            f.setRrpRate(p->rate);
        }
        f.setSysLastUpdate(m_today);
        t.post();
        const int id = f.folderId();
        // Recording the new folder lets rootOf and levelBelow resolve anything placed under it
        // later.
        m_folders.insert(id, {container, levelBelow(container)});
        if (!onWishlist)
            writePurchaseAndLoan(-1, id);
        // The general custom fields of a box set refer to its folder id.
        writeCustom(-1, id, -1, T::GeneralCustom1);
        return id;
    }

    CollectionData& m_data;
    UiServices& m_ui;
    const CsvImportOptions& m_o;
    CsvImportResult& m_result;
    ImageStore m_images;
    QHash<QString, std::pair<int, double>> m_currencies;   // by case-folded notation: id, rate
    QHash<int, Folder> m_folders;
    QSet<QString> m_titles;                                  // case-folded titles already held
    // This starts as the page's choice and changes when the user answers Yes to all or No to all.
    CsvImportOptions::IfExists m_mode = m_o.ifExists;
    int m_container = 0;
    int m_line = 0;
    RowValues m_v;
    FieldWriter m_dvd, m_disc, m_person, m_purchase, m_loan, m_custom;
    // These are declared after the writers because each is built from one, and members are
    // initialised in declaration order.
    const DvdFields m_dvdAt;
    const DiscFields m_discAt;
    const PersonFields m_personAt;
    const PurchaseFields m_purchaseAt;
    const LoanFields m_loanAt;
    const CustomFields m_customAt;
    const QString m_dateFormat;                              // of the file's locale
    const std::int32_t m_today;                              // SYS_LAST_UPDATE of the new items
    const QString m_discName = QStringLiteral("Disc 1");
    // The last value of a target and what was made of it.
    template <typename Made>
    struct Memo {
        QString raw;
        Made value{};
        bool set = false;
        bool holds(const QString& text) const { return set && raw.size() == text.size() && raw == text; }
        void keep(const QString& text, Made made)
        {
            raw = text;
            value = std::move(made);
            set = true;
        }
    };
    // There is one memo per target, indexed the same way as RowValues.
    std::array<Memo<QString>, kCsvTargetCount> m_normalised{};
    std::array<Memo<std::optional<double>>, kCsvTargetCount> m_lastNumber{};
    std::array<Memo<std::optional<QDate>>, kCsvTargetCount> m_lastDate{};
    QHash<QString, std::optional<QDate>> m_dates;            // date cells parsed so far
    QHash<QString, std::optional<double>> m_numbers;         // number cells parsed so far
};

} // namespace

QString CsvImportWarning::text() const
{
    // For example, this gives "Row 12, column 3 (Genre): 'x' - reason".
    return QStringLiteral("Row %1, column %2 (%3): '%4' - %5").arg(line).arg(column).arg(target, raw, reason);
}

QString CsvImportResult::summary() const
{
    // With no warnings the plain message is used; one warning gives "1 warning", and more give "N
    // warnings".
    if (warnings.empty())
        return QStringLiteral("The items were imported successfully.");
    return QStringLiteral("The items were imported with %1 warning%2.")
        .arg(warnings.size())
        .arg(warnings.size() == 1 ? QString() : QStringLiteral("s"));
}

QString CsvImportResult::warningLog() const
{
    QString out;
    for (const CsvImportWarning& w : warnings)
        out += w.text() + u'\n';
    return out;
}

CsvImportResult CsvImporter::run(const CsvTable& table, const CsvImportOptions& options, const Progress& progress)
{
    CursorScope dvds(m_data.ttDVD);
    CursorScope discs(m_data.ttDisc);
    CursorScope people(m_data.ttCastCrew);
    CursorScope purchases(m_data.ttPurchase);
    CursorScope folders(m_data.ttFolder);
    CursorScope loans(m_data.ttLoan);
    CursorScope customs(m_data.ttCustom);
    CsvImportResult result;
    // The whole import is one database batch: the engine keeps the rows of every table in memory
    // (streaming the appended bytes out as they grow) and writes the rest out once at the end. An
    // error anywhere -- or at that write-out -- drops the batch, so the collection is as before.
    tome::Database::Batch batch(m_data.database());
    ImportRun run(m_data, m_ui, options, result);
    run.prepareDestination();
    // For example, 3 rows report progress as (1,3), (2,3) and (3,3). An empty progress callback is
    // skipped.
    const int total = static_cast<int>(table.rows.size());
    for (int i = 0; i < total; ++i) {
        run.importRow(table, static_cast<std::size_t>(i));
        if (progress)
            progress(i + 1, total);
    }
    batch.commit();
    return result;
}

QString CsvImporter::reorderedTitle(const QString& title)
{
    // The prefix test runs on an upper-cased copy, while the article is written in a fixed
    // spelling: "the matrix" gives "matrix, The". "A " is tested before "THE ". A title of "A"
    // alone, or one like "Theory", stays as it is.
    const QString upper = title.toUpper();
    if (upper.startsWith(QLatin1String("A ")))
        return title.mid(2) + QStringLiteral(", A");
    if (upper.startsWith(QLatin1String("THE ")))
        return title.mid(4) + QStringLiteral(", The");
    return title;
}

QString CsvImporter::reorderQuestion(const QString& from, const QString& to)
{
    return QStringLiteral("Would you like to change the title from '") + from + QStringLiteral("' to '") + to
           + QStringLiteral("'?");
}

QString CsvImporter::existsQuestion(const QString& title)
{
    return QStringLiteral("The collection already holds an item called '") + title
           + QStringLiteral("'.\r\nDo you want to import this row as well?");
}

std::optional<QString> CsvImporter::layersOf(const QString& cell)
{
    static const std::array<std::pair<QStringList, QString>, 5> kLayers = {{
        {{QStringLiteral("DVD5"), QStringLiteral("DVD-5"), QStringLiteral("SS/SL")}, QStringLiteral("DVD-5 (SS/SL)")},
        {{QStringLiteral("DVD9"), QStringLiteral("DVD-9"), QStringLiteral("SS/DL")}, QStringLiteral("DVD-9 (SS/DL)")},
        {{QStringLiteral("DVD10"), QStringLiteral("DVD-10"), QStringLiteral("DS/SL")}, QStringLiteral("DVD-10 (DS/SL)")},
        {{QStringLiteral("DVD18"), QStringLiteral("DVD-18"), QStringLiteral("DS/DL")}, QStringLiteral("DVD-18 (DS/DL)")},
        {{QStringLiteral("DVD14"), QStringLiteral("DVD-14"), QStringLiteral("DS/DLSL")}, QStringLiteral("DVD-14 (DS/DLSL)")},
    }};
    // The cell is upper-cased and compared with each short form and with the stored name. "dvd9",
    // "ss/dl" and "dvd-9 (ss/dl)" all give "DVD-9 (SS/DL)"; anything else gives nothing.
    const QString upper = cell.toUpper();
    for (const auto& [cells, stored] : kLayers)
        if (cells.contains(upper) || upper == stored.toUpper())
            return stored;
    return std::nullopt;
}

} // namespace shelfwise
