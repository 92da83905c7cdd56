// The typed rows: each names exactly the fields of its table in the schema, and every accessor
// reads and writes the field its constant names, texts through the codec (Windows-1252 when they
// fit, UTF-8 otherwise).
#include "collection/CollectionData.h"
#include "collection/CollectionSchema.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CurrencyRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "collection/rows/SecurityRow.h"
#include "collection/rows/SettingsRow.h"
#include "storage/Error.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace shelfwise {
namespace {

// One row class's table name and field names. The names are copied into std::string so they
// compare by content with the schema's names, not by pointer.
struct RowNames {
    const char* table;
    std::vector<std::string> fields;
};

// Reads the row class's static kTable and kFields. kFields may be any range whose elements convert
// to std::string.
template <class Row> RowNames namesOf()
{
    return {Row::kTable, {Row::kFields.begin(), Row::kFields.end()}};
}

TEST(RowsTest, EachRowNamesExactlyTheFieldsOfItsTableInTheSchema)
{
    // The ten row classes under test. A row class left out of this list makes the final count
    // check fail.
    const RowNames rows[] = {namesOf<DvdRow>(),      namesOf<DiscRow>(),   namesOf<CastCrewRow>(),
                             namesOf<PurchaseRow>(), namesOf<FolderRow>(), namesOf<SecurityRow>(),
                             namesOf<SettingsRow>(), namesOf<LoanRow>(),   namesOf<CurrencyRow>(),
                             namesOf<CustomRow>()};
    std::set<std::string> tables;
    for (const RowNames& row : rows) {
        SCOPED_TRACE(row.table);
        // insert returns false when a second row names the same table.
        EXPECT_TRUE(tables.insert(row.table).second) << "two rows of one table";
        // table() gives null for a name the schema lacks. The fatal assertion then ends the whole
        // test, not just this iteration.
        const CollectionTableDef* def = CollectionSchema::table(row.table);
        ASSERT_NE(def, nullptr);
        std::vector<std::string> schemaFields;
        for (const tome::DatabaseFieldDef& f : def->fields)
            schemaFields.push_back(f.name);
        // The same names in the same order, so a row whose constants are listed in another order
        // than the schema fails here.
        EXPECT_EQ(row.fields, schemaFields);
        // No field is named twice in one row.
        EXPECT_EQ(std::set<std::string>(row.fields.begin(), row.fields.end()).size(), row.fields.size());
    }
    // Ten distinct tables, each found in the schema: an equal count means every schema table has a
    // row class.
    EXPECT_EQ(tables.size(), CollectionSchema::tables().size());
}

// --- Round trip -----------------------------------------------------------------------------------

// The value written to the n-th field of a row: distinct per field, texts alternating between one
// that Windows-1252 holds and one only UTF-8 holds.
template <class T> T valueFor(int n, tome::FieldType type);
// n is the entry's index in the roundTrip list, so each field of a table gets its own value. For
// example, entry 3 gets 103, or 730003 if the field is a Date.
template <> int valueFor<int>(int n, tome::FieldType type)
{
    return type == tome::FieldType::Date ? 730000 + n : 100 + n; // a day number, or a plain integer
}
// Alternates by index: even entries get true, odd entries false.
template <> bool valueFor<bool>(int n, tome::FieldType)
{
    return n % 2 == 0;
}
// n + 0.25 is exactly representable in binary floating point, so the exact EXPECT_EQ on doubles is
// meaningful after the round trip.
template <> double valueFor<double>(int n, tome::FieldType)
{
    return n + 0.25;
}
// Entry 4 gives "4 café", whose é Windows-1252 holds. Entry 5 gives "5 Ωλ", which needs UTF-8.
// Each table with at least two text fields therefore stores both encodings.
template <> QString valueFor<QString>(int n, tome::FieldType)
{
    return n % 2 == 0 ? QStringLiteral("%1 café").arg(n) : QStringLiteral("%1 Ωλ").arg(n);
}
template <> std::string valueFor<std::string>(int n, tome::FieldType)
{
    // Raw bytes for byte fields: two fixed bytes followed by n's decimal digits. They are compared
    // byte for byte and never pass through the codec.
    return "\x01\xfe" + std::to_string(n);
}

// The field as stored, read without the rows.
void expectStored(tome::Table& t, const char* name, int value)
{
    // Reads the field straight from the table by name, bypassing the row class.
    const tome::CursorField f = t.fieldByName(name);
    // Date fields are compared through value().asInteger() and other integer fields through asInt,
    // so the day number is checked as the number written.
    EXPECT_EQ(f.type() == tome::FieldType::Date ? f.value().asInteger() : f.asInt(), value) << name;
}
void expectStored(tome::Table& t, const char* name, bool value)
{
    EXPECT_EQ(t.fieldByName(name).asBool(), value) << name;
}
void expectStored(tome::Table& t, const char* name, double value)
{
    EXPECT_EQ(t.fieldByName(name).asDouble(), value) << name;
}
void expectStored(tome::Table& t, const char* name, const QString& value)
{
    // Texts holding Ω are expected as UTF-8 and the others as Latin-1 bytes. For the ASCII digits
    // and é these are the same bytes Windows-1252 uses. For example, "4 café" must be stored as
    // six bytes and "5 Ωλ" as six UTF-8 bytes.
    const QByteArray bytes = value.contains(QChar(0x03A9)) ? value.toUtf8() : value.toLatin1();
    EXPECT_EQ(t.fieldByName(name).bytes(), bytes.toStdString()) << name;
}
void expectStored(tome::Table& t, const char* name, const std::string& value)
{
    // Byte fields are stored exactly as given.
    EXPECT_EQ(t.fieldByName(name).bytes(), value) << name;
}

// One field under test: the name its constant gives, and how to write and check it for an index n.
template <class Row> struct Entry {
    const char* name;
    std::function<void(Row&, int n)> write; // empty for the keys the engine assigns
    // Reads through the getter and from the stored field, with n giving the expected value.
    std::function<void(const Row&, int n)> check;
};

// Builds an entry from a getter and setter pair. T, the getter's result, picks the value, while
// the setter's parameter A is deduced separately, so a setter taking const QString& pairs with a
// getter returning QString.
template <class Row, class T, class A> Entry<Row> field(const char* name, T (Row::*get)() const, void (Row::*set)(A))
{
    // The field's type is looked up by name when the lambda runs, so an int Date field gets a day
    // number. Both lambdas derive the same value from n, so writing and checking share no state.
    return {name, [=](Row& row, int n) { (row.*set)(valueFor<T>(n, row.table().fieldByName(name).type())); },
            [=](const Row& row, int n) {
                const T expected = valueFor<T>(n, row.table().fieldByName(name).type());
                EXPECT_EQ((row.*get)(), expected) << name;
                // Also checking the stored field by name catches a getter and setter that agree
                // with each other but use a different field from the one their constant names.
                expectStored(row.table(), name, expected);
            }};
}

// Like field, but for accessors that take an index: i picks the slot, so image(2) must read and
// write the field kImage3 names.
template <class Row, class T, class A>
Entry<Row> slot(const char* name, std::size_t i, T (Row::*get)(std::size_t) const, void (Row::*set)(std::size_t, A))
{
    return {name, [=](Row& row, int n) { (row.*set)(i, valueFor<T>(n, row.table().fieldByName(name).type())); },
            [=](const Row& row, int n) {
                const T expected = valueFor<T>(n, row.table().fieldByName(name).type());
                EXPECT_EQ((row.*get)(i), expected) << name;
                expectStored(row.table(), name, expected);
            }};
}

// Keys the engine assigns have no setter, so write stays empty.
template <class Row> Entry<Row> key(const char* name, int (Row::*get)() const)
{
    return {name, {}, [=](const Row& row, int) {
                // The assigned id only needs to be positive. The stored field must hold the same
                // number the getter gives.
                EXPECT_GT((row.*get)(), 0) << name;
                expectStored(row.table(), name, (row.*get)());
            }};
}

// Appends a record through every setter, reads it back from the file and checks every getter and
// the stored field its constant names; every field of the row has exactly one entry.
template <class Row> void roundTrip(tome::Table& table, const std::vector<Entry<Row>>& entries)
{
    SCOPED_TRACE(Row::kTable);
    // Equal multisets mean every field in kFields has exactly one entry. A missing, extra or
    // doubled entry changes the count of some name.
    std::multiset<std::string> named;
    for (const Entry<Row>& e : entries)
        named.insert(e.name);
    EXPECT_EQ(named, std::multiset<std::string>(Row::kFields.begin(), Row::kFields.end()));

    // The Row is bound to the table before append, and its setters below fill the record being
    // appended.
    Row row(table);
    table.append();
    // Key entries have no write, so their index is skipped here and only their check runs.
    for (std::size_t n = 0; n < entries.size(); ++n)
        if (entries[n].write)
            entries[n].write(row, static_cast<int>(n));
    // post stores the record, and refresh re-reads the table before any getter is checked.
    table.post();
    table.refresh();
    // The table must hold only this record, so each table passed in must start empty.
    ASSERT_EQ(table.recordCount(), 1);
    for (std::size_t n = 0; n < entries.size(); ++n)
        entries[n].check(row, static_cast<int>(n));
}

TEST(RowsTest, EverySetterWritesTheFieldItsGetterReadsBack)
{
    // The directory is declared before the collection, so it outlives the open collection.
    QTemporaryDir dir;
    test::ScriptedUi ui;
    CollectionData data(ui);
    // A new collection in the temporary directory. roundTrip needs each of its tables to start
    // empty here.
    ASSERT_TRUE(data.createNewCollection(dir.path()));

    // The entry order sets each field's index n. It need not follow kFields; the entries only have
    // to cover every field once.
    roundTrip<DvdRow>(data.ttDVD,
                      {
                          key(DvdRow::kDvdId, &DvdRow::dvdId),
                          field(DvdRow::kFolderId, &DvdRow::folderId, &DvdRow::setFolderId),
                          field(DvdRow::kGlyphId, &DvdRow::glyphId, &DvdRow::setGlyphId),
                          field(DvdRow::kAdditionalNotes, &DvdRow::additionalNotes, &DvdRow::setAdditionalNotes),
                          field(DvdRow::kAwards, &DvdRow::awards, &DvdRow::setAwards),
                          field(DvdRow::kBarcode, &DvdRow::barcode, &DvdRow::setBarcode),
                          field(DvdRow::kCase, &DvdRow::caseName, &DvdRow::setCaseName),
                          field(DvdRow::kCaseLocal, &DvdRow::caseLocal, &DvdRow::setCaseLocal),
                          field(DvdRow::kCountry, &DvdRow::country, &DvdRow::setCountry),
                          field(DvdRow::kCountryLocal, &DvdRow::countryLocal, &DvdRow::setCountryLocal),
                          field(DvdRow::kDiscNumber, &DvdRow::discNumber, &DvdRow::setDiscNumber),
                          field(DvdRow::kDistributor, &DvdRow::distributor, &DvdRow::setDistributor),
                          field(DvdRow::kDistributorLocal, &DvdRow::distributorLocal, &DvdRow::setDistributorLocal),
                          field(DvdRow::kEasterEggs, &DvdRow::easterEggs, &DvdRow::setEasterEggs),
                          field(DvdRow::kEdition, &DvdRow::edition, &DvdRow::setEdition),
                          field(DvdRow::kEditionLocal, &DvdRow::editionLocal, &DvdRow::setEditionLocal),
                          field(DvdRow::kFilter, &DvdRow::filter, &DvdRow::setFilter),
                          field(DvdRow::kGeneralNotes, &DvdRow::generalNotes, &DvdRow::setGeneralNotes),
                          field(DvdRow::kGenre, &DvdRow::genre, &DvdRow::setGenre),
                          field(DvdRow::kGenreLocal, &DvdRow::genreLocal, &DvdRow::setGenreLocal),
                          field(DvdRow::kRating, &DvdRow::rating, &DvdRow::setRating),
                          field(DvdRow::kRatingLocal, &DvdRow::ratingLocal, &DvdRow::setRatingLocal),
                          field(DvdRow::kReleaseDate, &DvdRow::releaseDate, &DvdRow::setReleaseDate),
                          field(DvdRow::kRegion, &DvdRow::region, &DvdRow::setRegion),
                          field(DvdRow::kReview, &DvdRow::review, &DvdRow::setReview),
                          field(DvdRow::kRrpPrice, &DvdRow::rrpPrice, &DvdRow::setRrpPrice),
                          field(DvdRow::kRrpCurrency, &DvdRow::rrpCurrency, &DvdRow::setRrpCurrency),
                          field(DvdRow::kRrpRate, &DvdRow::rrpRate, &DvdRow::setRrpRate),
                          field(DvdRow::kSortName, &DvdRow::sortName, &DvdRow::setSortName),
                          field(DvdRow::kStudio, &DvdRow::studio, &DvdRow::setStudio),
                          field(DvdRow::kStudioLocal, &DvdRow::studioLocal, &DvdRow::setStudioLocal),
                          field(DvdRow::kTitle, &DvdRow::title, &DvdRow::setTitle),
                          field(DvdRow::kUrl, &DvdRow::url, &DvdRow::setUrl),
                          field(DvdRow::kImdb, &DvdRow::imdb, &DvdRow::setImdb),
                          field(DvdRow::kSysLastUpdate, &DvdRow::sysLastUpdate, &DvdRow::setSysLastUpdate),
                          slot(DvdRow::kImage1, 0, &DvdRow::image, &DvdRow::setImage),
                          slot(DvdRow::kImage2, 1, &DvdRow::image, &DvdRow::setImage),
                          slot(DvdRow::kImage3, 2, &DvdRow::image, &DvdRow::setImage),
                          slot(DvdRow::kImage4, 3, &DvdRow::image, &DvdRow::setImage),
                          slot(DvdRow::kImage1Data, 0, &DvdRow::imageData, &DvdRow::setImageData),
                          slot(DvdRow::kImage2Data, 1, &DvdRow::imageData, &DvdRow::setImageData),
                          slot(DvdRow::kImage3Data, 2, &DvdRow::imageData, &DvdRow::setImageData),
                          slot(DvdRow::kImage4Data, 3, &DvdRow::imageData, &DvdRow::setImageData),
                      });
    // Disc rows are checked the same way, with their key assigned by the engine.
    roundTrip<DiscRow>(
        data.ttDisc,
        {
            key(DiscRow::kDiscId, &DiscRow::discId),
            field(DiscRow::kDvdId, &DiscRow::dvdId, &DiscRow::setDvdId),
            field(DiscRow::kGlyphId, &DiscRow::glyphId, &DiscRow::setGlyphId),
            field(DiscRow::kAspectAnamorphic, &DiscRow::aspectAnamorphic, &DiscRow::setAspectAnamorphic),
            field(DiscRow::kAspectAutoPanScan, &DiscRow::aspectAutoPanScan, &DiscRow::setAspectAutoPanScan),
            field(DiscRow::kAspectFullFrame, &DiscRow::aspectFullFrame, &DiscRow::setAspectFullFrame),
            field(DiscRow::kAspectPanScan, &DiscRow::aspectPanScan, &DiscRow::setAspectPanScan),
            field(DiscRow::kAspectRatio, &DiscRow::aspectRatio, &DiscRow::setAspectRatio),
            field(DiscRow::kAspectRatioLocal, &DiscRow::aspectRatioLocal, &DiscRow::setAspectRatioLocal),
            field(DiscRow::kAudioTracks, &DiscRow::audioTracks, &DiscRow::setAudioTracks),
            field(DiscRow::kAudioTracksLocal, &DiscRow::audioTracksLocal, &DiscRow::setAudioTracksLocal),
            field(DiscRow::kDiscLayers, &DiscRow::discLayers, &DiscRow::setDiscLayers),
            field(DiscRow::kDiscNumber, &DiscRow::discNumber, &DiscRow::setDiscNumber),
            field(DiscRow::kFeatureNotes, &DiscRow::featureNotes, &DiscRow::setFeatureNotes),
            field(DiscRow::kFlipper, &DiscRow::flipper, &DiscRow::setFlipper),
            field(DiscRow::kFormat, &DiscRow::format, &DiscRow::setFormat),
            field(DiscRow::kName, &DiscRow::name, &DiscRow::setName),
            field(DiscRow::kRuntime, &DiscRow::runtime, &DiscRow::setRuntime),
            field(DiscRow::kSortName, &DiscRow::sortName, &DiscRow::setSortName),
            field(DiscRow::kStandardFeatures, &DiscRow::standardFeatures, &DiscRow::setStandardFeatures),
            field(DiscRow::kStandardFeaturesLocal, &DiscRow::standardFeaturesLocal, &DiscRow::setStandardFeaturesLocal),
            field(DiscRow::kSubtitles, &DiscRow::subtitles, &DiscRow::setSubtitles),
            field(DiscRow::kSubtitlesLocal, &DiscRow::subtitlesLocal, &DiscRow::setSubtitlesLocal),
            field(DiscRow::kYear, &DiscRow::year, &DiscRow::setYear),
            field(DiscRow::kViewed, &DiscRow::viewed, &DiscRow::setViewed),
            field(DiscRow::kLastViewed, &DiscRow::lastViewed, &DiscRow::setLastViewed),
            field(DiscRow::kLastViewedSelect, &DiscRow::lastViewedSelect, &DiscRow::setLastViewedSelect),
        });
    // The smallest keyed table: a key and four fields.
    roundTrip<CastCrewRow>(data.ttCastCrew,
                           {
                               key(CastCrewRow::kCastCrewId, &CastCrewRow::castCrewId),
                               field(CastCrewRow::kDiscId, &CastCrewRow::discId, &CastCrewRow::setDiscId),
                               field(CastCrewRow::kRole, &CastCrewRow::role, &CastCrewRow::setRole),
                               field(CastCrewRow::kName, &CastCrewRow::name, &CastCrewRow::setName),
                               field(CastCrewRow::kCrew, &CastCrewRow::crew, &CastCrewRow::setCrew),
                           });
    roundTrip<PurchaseRow>(
        data.ttPurchase,
        {
            key(PurchaseRow::kPurchaseId, &PurchaseRow::purchaseId),
            field(PurchaseRow::kDvdId, &PurchaseRow::dvdId, &PurchaseRow::setDvdId),
            field(PurchaseRow::kFolderId, &PurchaseRow::folderId, &PurchaseRow::setFolderId),
            field(PurchaseRow::kStorePurchased, &PurchaseRow::storePurchased, &PurchaseRow::setStorePurchased),
            field(PurchaseRow::kStorePurchasedLocal, &PurchaseRow::storePurchasedLocal,
                  &PurchaseRow::setStorePurchasedLocal),
            field(PurchaseRow::kFreightPrice, &PurchaseRow::freightPrice, &PurchaseRow::setFreightPrice),
            field(PurchaseRow::kPurchasePrice, &PurchaseRow::purchasePrice, &PurchaseRow::setPurchasePrice),
            field(PurchaseRow::kPurchaseCurrency, &PurchaseRow::purchaseCurrency, &PurchaseRow::setPurchaseCurrency),
            field(PurchaseRow::kPurchaseRate, &PurchaseRow::purchaseRate, &PurchaseRow::setPurchaseRate),
            field(PurchaseRow::kPurchaseNotes, &PurchaseRow::purchaseNotes, &PurchaseRow::setPurchaseNotes),
            field(PurchaseRow::kOrderDate, &PurchaseRow::orderDate, &PurchaseRow::setOrderDate),
            field(PurchaseRow::kOrderDateSelect, &PurchaseRow::orderDateSelect, &PurchaseRow::setOrderDateSelect),
            field(PurchaseRow::kShipDate, &PurchaseRow::shipDate, &PurchaseRow::setShipDate),
            field(PurchaseRow::kShipDateSelect, &PurchaseRow::shipDateSelect, &PurchaseRow::setShipDateSelect),
            field(PurchaseRow::kReceiveDate, &PurchaseRow::receiveDate, &PurchaseRow::setReceiveDate),
            field(PurchaseRow::kReceiveDateSelect, &PurchaseRow::receiveDateSelect, &PurchaseRow::setReceiveDateSelect),
            field(PurchaseRow::kPurchaseType, &PurchaseRow::purchaseType, &PurchaseRow::setPurchaseType),
            field(PurchaseRow::kPurchaseTypeLocal, &PurchaseRow::purchaseTypeLocal, &PurchaseRow::setPurchaseTypeLocal),
            field(PurchaseRow::kOop, &PurchaseRow::oop, &PurchaseRow::setOop),
        });
    // Folder rows hold two image slots, 0 and 1 mapping to kImage1 and kImage2 and to their data
    // fields.
    roundTrip<FolderRow>(
        data.ttFolder,
        {
            key(FolderRow::kFolderId, &FolderRow::folderId),
            field(FolderRow::kParentId, &FolderRow::parentId, &FolderRow::setParentId),
            field(FolderRow::kGlyphId, &FolderRow::glyphId, &FolderRow::setGlyphId),
            field(FolderRow::kName, &FolderRow::name, &FolderRow::setName),
            field(FolderRow::kSortName, &FolderRow::sortName, &FolderRow::setSortName),
            field(FolderRow::kCountPurchaseInfo, &FolderRow::countPurchaseInfo, &FolderRow::setCountPurchaseInfo),
            field(FolderRow::kLocked, &FolderRow::locked, &FolderRow::setLocked),
            field(FolderRow::kLevel, &FolderRow::level, &FolderRow::setLevel),
            field(FolderRow::kBox, &FolderRow::box, &FolderRow::setBox),
            field(FolderRow::kEdition, &FolderRow::edition, &FolderRow::setEdition),
            field(FolderRow::kEditionLocal, &FolderRow::editionLocal, &FolderRow::setEditionLocal),
            field(FolderRow::kReleaseDate, &FolderRow::releaseDate, &FolderRow::setReleaseDate),
            field(FolderRow::kRegion, &FolderRow::region, &FolderRow::setRegion),
            field(FolderRow::kCountry, &FolderRow::country, &FolderRow::setCountry),
            field(FolderRow::kCountryLocal, &FolderRow::countryLocal, &FolderRow::setCountryLocal),
            field(FolderRow::kBarcode, &FolderRow::barcode, &FolderRow::setBarcode),
            field(FolderRow::kCase, &FolderRow::caseName, &FolderRow::setCaseName),
            field(FolderRow::kCaseLocal, &FolderRow::caseLocal, &FolderRow::setCaseLocal),
            field(FolderRow::kUrl, &FolderRow::url, &FolderRow::setUrl),
            field(FolderRow::kImdb, &FolderRow::imdb, &FolderRow::setImdb),
            field(FolderRow::kAdditionalNotes, &FolderRow::additionalNotes, &FolderRow::setAdditionalNotes),
            field(FolderRow::kNotes, &FolderRow::notes, &FolderRow::setNotes),
            field(FolderRow::kFilter, &FolderRow::filter, &FolderRow::setFilter),
            field(FolderRow::kRrpPrice, &FolderRow::rrpPrice, &FolderRow::setRrpPrice),
            field(FolderRow::kRrpCurrency, &FolderRow::rrpCurrency, &FolderRow::setRrpCurrency),
            field(FolderRow::kRrpRate, &FolderRow::rrpRate, &FolderRow::setRrpRate),
            field(FolderRow::kSysLastUpdate, &FolderRow::sysLastUpdate, &FolderRow::setSysLastUpdate),
            slot(FolderRow::kImage1, 0, &FolderRow::image, &FolderRow::setImage),
            slot(FolderRow::kImage2, 1, &FolderRow::image, &FolderRow::setImage),
            slot(FolderRow::kImage1Data, 0, &FolderRow::imageData, &FolderRow::setImageData),
            slot(FolderRow::kImage2Data, 1, &FolderRow::imageData, &FolderRow::setImageData),
        });
    // Security has no key entry. Since every field needs exactly one entry, its kFields holds no
    // engine-assigned key, and the same holds for Settings below.
    roundTrip<SecurityRow>(
        data.ttSecurity,
        {
            field(SecurityRow::kPassword, &SecurityRow::password, &SecurityRow::setPassword),
            field(SecurityRow::kHint, &SecurityRow::hint, &SecurityRow::setHint),
            field(SecurityRow::kProtectFolders, &SecurityRow::protectFolders, &SecurityRow::setProtectFolders),
            field(SecurityRow::kProtectFile, &SecurityRow::protectFile, &SecurityRow::setProtectFile),
        });
    // The numbered custom field slots 0 to 4 map to the fields numbered 1 to 5, for both the
    // general and the disc set.
    roundTrip<SettingsRow>(
        data.ttSettings,
        {
            field(SettingsRow::kImageSaveMode, &SettingsRow::imageSaveMode, &SettingsRow::setImageSaveMode),
            field(SettingsRow::kCurrencyMultipleMode, &SettingsRow::currencyMultipleMode,
                  &SettingsRow::setCurrencyMultipleMode),
            field(SettingsRow::kCurrencyDefault, &SettingsRow::currencyDefault, &SettingsRow::setCurrencyDefault),
            field(SettingsRow::kLoanHistoryMode, &SettingsRow::loanHistoryMode, &SettingsRow::setLoanHistoryMode),
            field(SettingsRow::kCustomDataMode, &SettingsRow::customDataMode, &SettingsRow::setCustomDataMode),
            field(SettingsRow::kCustomGeneralTabName, &SettingsRow::customGeneralTabName,
                  &SettingsRow::setCustomGeneralTabName),
            field(SettingsRow::kCustomDiscTabName, &SettingsRow::customDiscTabName, &SettingsRow::setCustomDiscTabName),
            slot(SettingsRow::kCustomGeneralField1, 0, &SettingsRow::customGeneralField,
                 &SettingsRow::setCustomGeneralField),
            slot(SettingsRow::kCustomGeneralField2, 1, &SettingsRow::customGeneralField,
                 &SettingsRow::setCustomGeneralField),
            slot(SettingsRow::kCustomGeneralField3, 2, &SettingsRow::customGeneralField,
                 &SettingsRow::setCustomGeneralField),
            slot(SettingsRow::kCustomGeneralField4, 3, &SettingsRow::customGeneralField,
                 &SettingsRow::setCustomGeneralField),
            slot(SettingsRow::kCustomGeneralField5, 4, &SettingsRow::customGeneralField,
                 &SettingsRow::setCustomGeneralField),
            slot(SettingsRow::kCustomDiscField1, 0, &SettingsRow::customDiscField, &SettingsRow::setCustomDiscField),
            slot(SettingsRow::kCustomDiscField2, 1, &SettingsRow::customDiscField, &SettingsRow::setCustomDiscField),
            slot(SettingsRow::kCustomDiscField3, 2, &SettingsRow::customDiscField, &SettingsRow::setCustomDiscField),
            slot(SettingsRow::kCustomDiscField4, 3, &SettingsRow::customDiscField, &SettingsRow::setCustomDiscField),
            slot(SettingsRow::kCustomDiscField5, 4, &SettingsRow::customDiscField, &SettingsRow::setCustomDiscField),
        });
    // Loan rows carry both a name text and a name id, each checked as its own field.
    roundTrip<LoanRow>(
        data.ttLoan,
        {
            key(LoanRow::kLoanId, &LoanRow::loanId),
            field(LoanRow::kDvdId, &LoanRow::dvdId, &LoanRow::setDvdId),
            field(LoanRow::kFolderId, &LoanRow::folderId, &LoanRow::setFolderId),
            field(LoanRow::kLoanName, &LoanRow::loanName, &LoanRow::setLoanName),
            field(LoanRow::kLoanNameId, &LoanRow::loanNameId, &LoanRow::setLoanNameId),
            field(LoanRow::kLoanDate, &LoanRow::loanDate, &LoanRow::setLoanDate),
            field(LoanRow::kLoanDateDue, &LoanRow::loanDateDue, &LoanRow::setLoanDateDue),
            field(LoanRow::kLoanDateDueSelect, &LoanRow::loanDateDueSelect, &LoanRow::setLoanDateDueSelect),
            field(LoanRow::kLoanDateReturned, &LoanRow::loanDateReturned, &LoanRow::setLoanDateReturned),
            field(LoanRow::kLoanDateReturnedSelect, &LoanRow::loanDateReturnedSelect,
                  &LoanRow::setLoanDateReturnedSelect),
            field(LoanRow::kLoanNotes, &LoanRow::loanNotes, &LoanRow::setLoanNotes),
        });
    roundTrip<CurrencyRow>(data.ttCurrency,
                           {
                               key(CurrencyRow::kCurrencyId, &CurrencyRow::currencyId),
                               field(CurrencyRow::kName, &CurrencyRow::name, &CurrencyRow::setName),
                               field(CurrencyRow::kNotation, &CurrencyRow::notation, &CurrencyRow::setNotation),
                               field(CurrencyRow::kSymbol, &CurrencyRow::symbol, &CurrencyRow::setSymbol),
                               field(CurrencyRow::kRate, &CurrencyRow::rate, &CurrencyRow::setRate),
                           });
    // Data slots 0 to 4 map to kData1 through kData5.
    roundTrip<CustomRow>(data.ttCustom, {
                                            key(CustomRow::kCustomId, &CustomRow::customId),
                                            field(CustomRow::kDvdId, &CustomRow::dvdId, &CustomRow::setDvdId),
                                            field(CustomRow::kFolderId, &CustomRow::folderId, &CustomRow::setFolderId),
                                            field(CustomRow::kDiscId, &CustomRow::discId, &CustomRow::setDiscId),
                                            slot(CustomRow::kData1, 0, &CustomRow::data, &CustomRow::setData),
                                            slot(CustomRow::kData2, 1, &CustomRow::data, &CustomRow::setData),
                                            slot(CustomRow::kData3, 2, &CustomRow::data, &CustomRow::setData),
                                            slot(CustomRow::kData4, 3, &CustomRow::data, &CustomRow::setData),
                                            slot(CustomRow::kData5, 4, &CustomRow::data, &CustomRow::setData),
                                        });

    // An unknown field name raises tome::Error rather than giving an index.
    EXPECT_THROW(TableRow::fieldIndex(data.ttDVD, "NO_SUCH_FIELD"), tome::Error);
    // The constant resolves to the same index as the table's own lookup of "TITLE".
    EXPECT_EQ(TableRow::fieldIndex(data.ttDVD, DvdRow::kTitle), data.ttDVD.fieldIndex("TITLE"));
    // None of the writes or reads showed the user a message.
    EXPECT_TRUE(ui.messages.isEmpty());
    // Closes the collection file before the collection object and the temporary directory are
    // destroyed.
    data.closeCollectionFile();
}

} // namespace
} // namespace shelfwise
