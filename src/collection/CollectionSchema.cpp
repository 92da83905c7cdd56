/*
 * Builds the ten table definitions once and creates a collection database from them. buildTables
 * assembles each table's fields through small builders, along with its auto-increment field and
 * its indexes. tables() keeps that list in a function-local static, and table() searches it by
 * name. createDatabase walks the same list in order: it creates the file; for each table it
 * creates the table, drops the automatic index of its auto-increment field and adds the defined
 * indexes; finally it stamps the version comment. Any failure or storage error goes through one
 * cleanup path that reports, disconnects and removes only a file this call may own.
 */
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

#include "storage/NameText.h"

#include "program/UiServices.h"
#include "storage/Database.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"

#include <QString>

#include <cerrno>
#include <unistd.h>

namespace shelfwise {

namespace {

using tome::DatabaseFieldDef;
using tome::FieldType;

// Field builders: the type with the processing mode its kind always has in a collection.
DatabaseFieldDef autoInc(const char* n) { return {n, FieldType::AutoInc, 0, 1}; }
DatabaseFieldDef integer(const char* n) { return {n, FieldType::Integer, 0, 1}; }
// Smallint and boolean take the mode as a parameter because a few settings and loan flags need 0
// instead of the usual 1. Dates, memos, blobs and strings always get 0.
DatabaseFieldDef smallint(const char* n, int mode = 1) { return {n, FieldType::Smallint, 0, mode}; }
DatabaseFieldDef boolean(const char* n, int mode = 1) { return {n, FieldType::Boolean, 0, mode}; }
DatabaseFieldDef real(const char* n) { return {n, FieldType::Float, 0, 1}; }
DatabaseFieldDef date(const char* n) { return {n, FieldType::Date, 0, 0}; }
DatabaseFieldDef memo(const char* n) { return {n, FieldType::Memo, 0, 0}; }
DatabaseFieldDef blob(const char* n) { return {n, FieldType::Blob, 0, 0}; }
// Only strings carry a declared size; every other builder passes 0.
DatabaseFieldDef text(const char* n, int size) { return {n, FieldType::String, size, 0}; }

// Options of every MainIndex: primary, unique and case-insensitive, always on the table's own id
// field alone.
constexpr std::uint8_t kMain = tome::format::kIndexPrimary | tome::format::kIndexUnique
    | tome::format::kIndexCaseInsensitive;

// Returns the tables in the order they are created and listed by tables(). Each entry is the name,
// the fields, the auto-increment field name and the indexes.
std::vector<CollectionTableDef> buildTables()
{
    // The field names are those of the rows (collection/rows/).
    using Dvd = DvdRow;
    using Disc = DiscRow;
    using CastCrew = CastCrewRow;
    using Purchase = PurchaseRow;
    using Folder = FolderRow;
    using Security = SecurityRow;
    using Settings = SettingsRow;
    using Loan = LoanRow;
    using Currency = CurrencyRow;
    using Custom = CustomRow;
    std::vector<CollectionTableDef> t;
    // The DVD second index orders by title, with the id breaking ties between equal titles. It is
    // not unique because titles may repeat.
    t.push_back({Dvd::kTable,
                 {autoInc(Dvd::kDvdId),
                  integer(Dvd::kFolderId),
                  integer(Dvd::kGlyphId),
                  memo(Dvd::kAdditionalNotes),
                  memo(Dvd::kAwards),
                  memo(Dvd::kBarcode),
                  memo(Dvd::kCase),
                  memo(Dvd::kCaseLocal),
                  memo(Dvd::kCountry),
                  memo(Dvd::kCountryLocal),
                  integer(Dvd::kDiscNumber),
                  memo(Dvd::kDistributor),
                  memo(Dvd::kDistributorLocal),
                  memo(Dvd::kEasterEggs),
                  memo(Dvd::kEdition),
                  memo(Dvd::kEditionLocal),
                  smallint(Dvd::kFilter),
                  memo(Dvd::kGeneralNotes),
                  memo(Dvd::kGenre),
                  memo(Dvd::kGenreLocal),
                  blob(Dvd::kImage1),
                  memo(Dvd::kImage1Data),
                  blob(Dvd::kImage2),
                  memo(Dvd::kImage2Data),
                  blob(Dvd::kImage3),
                  memo(Dvd::kImage3Data),
                  blob(Dvd::kImage4),
                  memo(Dvd::kImage4Data),
                  memo(Dvd::kRating),
                  memo(Dvd::kRatingLocal),
                  memo(Dvd::kReleaseDate),
                  memo(Dvd::kRegion),
                  real(Dvd::kReview),
                  real(Dvd::kRrpPrice),
                  integer(Dvd::kRrpCurrency),
                  real(Dvd::kRrpRate),
                  memo(Dvd::kSortName),
                  memo(Dvd::kStudio),
                  memo(Dvd::kStudioLocal),
                  memo(Dvd::kTitle),
                  memo(Dvd::kUrl),
                  memo(Dvd::kImdb),
                  date(Dvd::kSysLastUpdate)},
                 Dvd::kDvdId,
                 {{tables::kMainIndex, {Dvd::kDvdId}, kMain},
                  {tables::kSecondIndex, {Dvd::kTitle, Dvd::kDvdId}, tome::format::kIndexCaseInsensitive}}});
    // Discs refer to their DVD through the DVD id field and have only the main index. Runtime and
    // year are strings of at most 32 rather than memos.
    t.push_back({Disc::kTable,
                 {autoInc(Disc::kDiscId),
                  integer(Disc::kDvdId),
                  integer(Disc::kGlyphId),
                  boolean(Disc::kAspectAnamorphic),
                  boolean(Disc::kAspectAutoPanScan),
                  boolean(Disc::kAspectFullFrame),
                  boolean(Disc::kAspectPanScan),
                  memo(Disc::kAspectRatio),
                  memo(Disc::kAspectRatioLocal),
                  memo(Disc::kAudioTracks),
                  memo(Disc::kAudioTracksLocal),
                  memo(Disc::kDiscLayers),
                  integer(Disc::kDiscNumber),
                  memo(Disc::kFeatureNotes),
                  boolean(Disc::kFlipper),
                  memo(Disc::kFormat),
                  memo(Disc::kName),
                  text(Disc::kRuntime, 32),
                  memo(Disc::kSortName),
                  memo(Disc::kStandardFeatures),
                  memo(Disc::kStandardFeaturesLocal),
                  memo(Disc::kSubtitles),
                  memo(Disc::kSubtitlesLocal),
                  text(Disc::kYear, 32),
                  integer(Disc::kViewed),
                  date(Disc::kLastViewed),
                  boolean(Disc::kLastViewedSelect)},
                 Disc::kDiscId,
                 {{tables::kMainIndex, {Disc::kDiscId}, kMain}}});
    // Cast and crew, purchases, loans, currencies and custom values get no named index, yet their
    // automatic id index is still deleted during creation.
    t.push_back({CastCrew::kTable,
                 {autoInc(CastCrew::kCastCrewId), integer(CastCrew::kDiscId), memo(CastCrew::kRole),
                  memo(CastCrew::kName), smallint(CastCrew::kCrew)},
                 CastCrew::kCastCrewId,
                 {}});
    t.push_back({Purchase::kTable,
                 {autoInc(Purchase::kPurchaseId), integer(Purchase::kDvdId), integer(Purchase::kFolderId),
                  memo(Purchase::kStorePurchased), memo(Purchase::kStorePurchasedLocal), real(Purchase::kFreightPrice),
                  real(Purchase::kPurchasePrice), integer(Purchase::kPurchaseCurrency), real(Purchase::kPurchaseRate),
                  memo(Purchase::kPurchaseNotes), date(Purchase::kOrderDate), boolean(Purchase::kOrderDateSelect),
                  date(Purchase::kShipDate), boolean(Purchase::kShipDateSelect), date(Purchase::kReceiveDate),
                  boolean(Purchase::kReceiveDateSelect), memo(Purchase::kPurchaseType),
                  memo(Purchase::kPurchaseTypeLocal), boolean(Purchase::kOop)},
                 Purchase::kPurchaseId,
                 {}});
    // The folder second index is unique, but because it includes the folder id, two folders may
    // still share a name.
    t.push_back({Folder::kTable,
                 {autoInc(Folder::kFolderId),
                  integer(Folder::kParentId),
                  integer(Folder::kGlyphId),
                  memo(Folder::kName),
                  memo(Folder::kSortName),
                  boolean(Folder::kCountPurchaseInfo),
                  boolean(Folder::kLocked),
                  integer(Folder::kLevel),
                  boolean(Folder::kBox),
                  memo(Folder::kEdition),
                  memo(Folder::kEditionLocal),
                  memo(Folder::kReleaseDate),
                  memo(Folder::kRegion),
                  memo(Folder::kCountry),
                  memo(Folder::kCountryLocal),
                  memo(Folder::kBarcode),
                  memo(Folder::kCase),
                  memo(Folder::kCaseLocal),
                  memo(Folder::kUrl),
                  memo(Folder::kImdb),
                  blob(Folder::kImage1),
                  memo(Folder::kImage1Data),
                  blob(Folder::kImage2),
                  memo(Folder::kImage2Data),
                  memo(Folder::kAdditionalNotes),
                  memo(Folder::kNotes),
                  smallint(Folder::kFilter),
                  real(Folder::kRrpPrice),
                  integer(Folder::kRrpCurrency),
                  real(Folder::kRrpRate),
                  date(Folder::kSysLastUpdate)},
                 Folder::kFolderId,
                 {{tables::kMainIndex, {Folder::kFolderId}, kMain},
                  {tables::kSecondIndex,
                   {Folder::kName, Folder::kFolderId},
                   tome::format::kIndexUnique | tome::format::kIndexCaseInsensitive}}});
    // Security and settings have no auto-increment field, so the empty name skips the index
    // deletion, and they have no indexes at all.
    t.push_back({Security::kTable,
                 {memo(Security::kPassword), text(Security::kHint, 100), boolean(Security::kProtectFolders),
                  boolean(Security::kProtectFile)},
                 "",
                 {}});
    // Image save mode is the only smallint stored with mode 0. The custom tab and field labels are
    // strings of 50.
    t.push_back(
        {Settings::kTable,
         {smallint(Settings::kImageSaveMode, 0), boolean(Settings::kCurrencyMultipleMode),
          integer(Settings::kCurrencyDefault), boolean(Settings::kLoanHistoryMode), boolean(Settings::kCustomDataMode),
          text(Settings::kCustomGeneralTabName, 50), text(Settings::kCustomGeneralField1, 50),
          text(Settings::kCustomGeneralField2, 50), text(Settings::kCustomGeneralField3, 50),
          text(Settings::kCustomGeneralField4, 50), text(Settings::kCustomGeneralField5, 50),
          text(Settings::kCustomDiscTabName, 50), text(Settings::kCustomDiscField1, 50),
          text(Settings::kCustomDiscField2, 50), text(Settings::kCustomDiscField3, 50),
          text(Settings::kCustomDiscField4, 50), text(Settings::kCustomDiscField5, 50)},
         "",
         {}});
    // The two select flags of a loan are booleans with mode 0, unlike the other booleans of the
    // collection.
    t.push_back({Loan::kTable,
                 {autoInc(Loan::kLoanId), integer(Loan::kDvdId), integer(Loan::kFolderId), text(Loan::kLoanName, 100),
                  integer(Loan::kLoanNameId), date(Loan::kLoanDate), date(Loan::kLoanDateDue),
                  boolean(Loan::kLoanDateDueSelect, 0), date(Loan::kLoanDateReturned),
                  boolean(Loan::kLoanDateReturnedSelect, 0), memo(Loan::kLoanNotes)},
                 Loan::kLoanId,
                 {}});
    t.push_back({Currency::kTable,
                 {autoInc(Currency::kCurrencyId), text(Currency::kName, 100), text(Currency::kNotation, 10),
                  text(Currency::kSymbol, 10), real(Currency::kRate)},
                 Currency::kCurrencyId,
                 {}});
    t.push_back(
        {Custom::kTable,
         {autoInc(Custom::kCustomId), integer(Custom::kDvdId), integer(Custom::kFolderId), integer(Custom::kDiscId),
          memo(Custom::kData1), memo(Custom::kData2), memo(Custom::kData3), memo(Custom::kData4), memo(Custom::kData5)},
         Custom::kCustomId,
         {}});
    return t;
}

} // namespace

const std::vector<CollectionTableDef>& CollectionSchema::tables()
{
    // Built on the first call and kept for the program's life, so the returned reference and the
    // pointers from table() stay valid. The language makes this initialisation run once, even with
    // several threads.
    static const std::vector<CollectionTableDef> all = buildTables();
    return all;
}

const CollectionTableDef* CollectionSchema::table(std::string_view name)
{
    // Linear search in creation order. It returns the first table whose name matches under
    // tome::sameName, or nullptr when none does.
    for (const CollectionTableDef& t : tables())
        if (tome::sameName(t.name, name))
            return &t;
    return nullptr;
}

bool CollectionSchema::createDatabase(tome::Database& db, const std::string& path, UiServices& ui,
                                      const CollectionKeys& keys)
{
    // Starts from a disconnected db with no name or password, so nothing of a database opened
    // earlier is used while creating.
    db.disconnect();
    db.setDatabaseName({});
    db.setPassword({});

    // Remove only a file this call wrote: a path that held something before is left alone when the
    // creation itself fails.
    const bool existedBefore = ::access(path.c_str(), F_OK) == 0;
    bool created = false;
    // Shared cleanup that shows the message and disconnects, swallowing a second storage error. It
    // removes the file when allowed and clears the name and password, then returns false for the
    // caller to pass on.
    auto fail = [&] {
        ui.message(MessageKind::Error,
                   QStringLiteral("Could not create temporary file, please check available disk space and try again."));
        try {
            db.disconnect();
        } catch (const tome::Error&) {
        }
        // Worked cases: a new path is removed however far creation got. A path that existed is
        // kept when the create call itself failed. It is removed once that call succeeded, since
        // the file is then this call's.
        if (created || !existedBefore)
            ::unlink(path.c_str());
        db.setDatabaseName({});
        db.setPassword({});
        return false;
    };

    try {
        // A false result and a thrown tome::Error both end in fail(). The password comes from
        // keys, which default to the fixed collection password.
        if (!db.createDatabase(path, false, 1, "ZIP", false, "Blowfish", keys.password, true))
            return fail();
        // Set only once the file exists, so any later failure removes it even when the path held
        // something before.
        created = true;
        db.setDatabaseName(path);
        db.setPassword(keys.password);
        for (const CollectionTableDef& t : tables()) {
            if (!db.createTable(t.name, t.fields))
                return fail();
            // Tables with an auto-increment field lose their automatic index before the defined
            // indexes are added. Where a MainIndex is defined, it is then the only index on the
            // id.
            if (!t.autoIncField.empty()) {
                try {
                    db.deleteIndex(t.name, t.autoIncField);
                } catch (const tome::Error&) {
                    // The automatic index may be missing; that is what we want anyway.
                }
            }
            // Indexes follow their table in the order listed, and the first failure stops the
            // whole creation.
            for (const CollectionIndexDef& index : t.indexes)
                if (!db.createIndex(t.name, index.name, index.keyFields, index.options))
                    return fail();
        }
        // Written last, so only a run that created every table and index reaches it.
        db.setComments(std::string(kCollectionVersion));
        // The name and password set above remain in place after this disconnect.
        db.disconnect();
    } catch (const tome::Error&) {
        return fail();
    }
    return true;
}

} // namespace shelfwise
