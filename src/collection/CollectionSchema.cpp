#include "collection/CollectionSchema.h"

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
DatabaseFieldDef smallint(const char* n, int mode = 1) { return {n, FieldType::Smallint, 0, mode}; }
DatabaseFieldDef boolean(const char* n, int mode = 1) { return {n, FieldType::Boolean, 0, mode}; }
DatabaseFieldDef real(const char* n) { return {n, FieldType::Float, 0, 1}; }
DatabaseFieldDef date(const char* n) { return {n, FieldType::Date, 0, 0}; }
DatabaseFieldDef memo(const char* n) { return {n, FieldType::Memo, 0, 0}; }
DatabaseFieldDef blob(const char* n) { return {n, FieldType::Blob, 0, 0}; }
DatabaseFieldDef text(const char* n, int size) { return {n, FieldType::String, size, 0}; }

constexpr std::uint8_t kMain = tome::format::kIndexPrimary | tome::format::kIndexUnique
    | tome::format::kIndexCaseInsensitive;

std::vector<CollectionTableDef> buildTables()
{
    std::vector<CollectionTableDef> t;
    t.push_back({tables::kDvd,
                 {autoInc("DVD_ID"), integer("FOLDER_ID"), integer("GLYPH_ID"), memo("ADDITIONAL_NOTES"),
                  memo("AWARDS"), memo("BARCODE"), memo("CASE"), memo("CASE_LOCAL"), memo("COUNTRY"),
                  memo("COUNTRY_LOCAL"), integer("DISC_NUMBER"), memo("DISTRIBUTOR"), memo("DISTRIBUTOR_LOCAL"),
                  memo("EASTER_EGGS"), memo("EDITION"), memo("EDITION_LOCAL"), smallint("FILTER"),
                  memo("GENERAL_NOTES"), memo("GENRE"), memo("GENRE_LOCAL"), blob("IMAGE_1"), memo("IMAGE_1_DATA"),
                  blob("IMAGE_2"), memo("IMAGE_2_DATA"), blob("IMAGE_3"), memo("IMAGE_3_DATA"), blob("IMAGE_4"),
                  memo("IMAGE_4_DATA"), memo("RATING"), memo("RATING_LOCAL"), memo("RELEASE_DATE"), memo("REGION"),
                  real("REVIEW"), real("RRP_PRICE"), integer("RRP_CURRENCY"), real("RRP_RATE"), memo("SORT_NAME"),
                  memo("STUDIO"), memo("STUDIO_LOCAL"), memo("TITLE"), memo("URL"), memo("IMDB"),
                  date("SYS_LAST_UPDATE")},
                 "DVD_ID",
                 {{tables::kMainIndex, {"DVD_ID"}, kMain},
                  {tables::kSecondIndex, {"TITLE", "DVD_ID"}, tome::format::kIndexCaseInsensitive}}});
    t.push_back({tables::kDisc,
                 {autoInc("DISC_ID"), integer("DVD_ID"), integer("GLYPH_ID"), boolean("ASPECT_ANAMORPHIC"),
                  boolean("ASPECT_AUTOPANSCAN"), boolean("ASPECT_FULLFRAME"), boolean("ASPECT_PANSCAN"),
                  memo("ASPECT_RATIO"), memo("ASPECT_RATIO_LOCAL"), memo("AUDIO_TRACKS"), memo("AUDIO_TRACKS_LOCAL"),
                  memo("DISC_LAYERS"), integer("DISC_NUMBER"), memo("FEATURE_NOTES"), boolean("FLIPPER"),
                  memo("FORMAT"), memo("NAME"), text("RUNTIME", 32), memo("SORT_NAME"), memo("STANDARD_FEATURES"),
                  memo("STANDARD_FEATURES_LOCAL"), memo("SUBTITLES"), memo("SUBTITLES_LOCAL"), text("YEAR", 32),
                  integer("VIEWED"), date("LAST_VIEWED"), boolean("LAST_VIEWED_SELECT")},
                 "DISC_ID",
                 {{tables::kMainIndex, {"DISC_ID"}, kMain}}});
    t.push_back({tables::kCastCrew,
                 {autoInc("CASTCREW_ID"), integer("DISC_ID"), memo("ROLE"), memo("NAME"), smallint("CREW")},
                 "CASTCREW_ID",
                 {}});
    t.push_back({tables::kPurchase,
                 {autoInc("PURCHASE_ID"), integer("DVD_ID"), integer("FOLDER_ID"), memo("STORE_PURCHASED"),
                  memo("STORE_PURCHASED_LOCAL"), real("FREIGHT_PRICE"), real("PURCHASE_PRICE"),
                  integer("PURCHASE_CURRENCY"), real("PURCHASE_RATE"), memo("PURCHASE_NOTES"), date("ORDER_DATE"),
                  boolean("ORDER_DATE_SELECT"), date("SHIP_DATE"), boolean("SHIP_DATE_SELECT"), date("RECEIVE_DATE"),
                  boolean("RECEIVE_DATE_SELECT"), memo("PURCHASE_TYPE"), memo("PURCHASE_TYPE_LOCAL"), boolean("OOP")},
                 "PURCHASE_ID",
                 {}});
    t.push_back({tables::kFolder,
                 {autoInc("FOLDER_ID"), integer("PARENT_ID"), integer("GLYPH_ID"), memo("NAME"), memo("SORT_NAME"),
                  boolean("COUNT_PURCHASE_INFO"), boolean("LOCKED"), integer("LEVEL"), boolean("BOX"),
                  memo("EDITION"), memo("EDITION_LOCAL"), memo("RELEASE_DATE"), memo("REGION"), memo("COUNTRY"),
                  memo("COUNTRY_LOCAL"), memo("BARCODE"), memo("CASE"), memo("CASE_LOCAL"), memo("URL"), memo("IMDB"),
                  blob("IMAGE_1"), memo("IMAGE_1_DATA"), blob("IMAGE_2"), memo("IMAGE_2_DATA"),
                  memo("ADDITIONAL_NOTES"), memo("NOTES"), smallint("FILTER"), real("RRP_PRICE"),
                  integer("RRP_CURRENCY"), real("RRP_RATE"), date("SYS_LAST_UPDATE")},
                 "FOLDER_ID",
                 {{tables::kMainIndex, {"FOLDER_ID"}, kMain},
                  {tables::kSecondIndex, {"NAME", "FOLDER_ID"},
                   tome::format::kIndexUnique | tome::format::kIndexCaseInsensitive}}});
    t.push_back({tables::kSecurity,
                 {memo("PASSWORD"), text("HINT", 100), boolean("PROTECT_FOLDERS"), boolean("PROTECT_FILE")},
                 "",
                 {}});
    t.push_back({tables::kSettings,
                 {smallint("IMAGE_SAVE_MODE", 0), boolean("CURRENCY_MULTIPLE_MODE"), integer("CURRENCY_DEFAULT"),
                  boolean("LOANHISTORY_MODE"), boolean("CUSTOM_DATA_MODE"), text("CUSTOM_GENERAL_TAB_NAME", 50),
                  text("CUSTOM_GENERAL_FIELD1", 50), text("CUSTOM_GENERAL_FIELD2", 50),
                  text("CUSTOM_GENERAL_FIELD3", 50), text("CUSTOM_GENERAL_FIELD4", 50),
                  text("CUSTOM_GENERAL_FIELD5", 50), text("CUSTOM_DISC_TAB_NAME", 50), text("CUSTOM_DISC_FIELD1", 50),
                  text("CUSTOM_DISC_FIELD2", 50), text("CUSTOM_DISC_FIELD3", 50), text("CUSTOM_DISC_FIELD4", 50),
                  text("CUSTOM_DISC_FIELD5", 50)},
                 "",
                 {}});
    t.push_back({tables::kLoan,
                 {autoInc("LOAN_ID"), integer("DVD_ID"), integer("FOLDER_ID"), text("LOAN_NAME", 100),
                  integer("LOAN_NAME_ID"), date("LOAN_DATE"), date("LOAN_DATE_DUE"),
                  boolean("LOAN_DATE_DUE_SELECT", 0), date("LOAN_DATE_RETURNED"),
                  boolean("LOAN_DATE_RETURNED_SELECT", 0), memo("LOAN_NOTES")},
                 "LOAN_ID",
                 {}});
    t.push_back({tables::kCurrency,
                 {autoInc("CURRENCY_ID"), text("NAME", 100), text("NOTATION", 10), text("SYMBOL", 10), real("RATE")},
                 "CURRENCY_ID",
                 {}});
    t.push_back({tables::kCustom,
                 {autoInc("CUSTOM_ID"), integer("DVD_ID"), integer("FOLDER_ID"), integer("DISC_ID"), memo("DATA1"),
                  memo("DATA2"), memo("DATA3"), memo("DATA4"), memo("DATA5")},
                 "CUSTOM_ID",
                 {}});
    return t;
}


} // namespace

const std::vector<CollectionTableDef>& CollectionSchema::tables()
{
    static const std::vector<CollectionTableDef> all = buildTables();
    return all;
}

const CollectionTableDef* CollectionSchema::table(std::string_view name)
{
    for (const CollectionTableDef& t : tables())
        if (tome::sameName(t.name, name))
            return &t;
    return nullptr;
}

bool CollectionSchema::createDatabase(tome::Database& db, const std::string& path, UiServices& ui,
                                      const CollectionKeys& keys)
{
    db.disconnect();
    db.setDatabaseName({});
    db.setPassword({});

    // Remove only a file this call wrote: a path that held something before is left alone when the
    // creation itself fails.
    const bool existedBefore = ::access(path.c_str(), F_OK) == 0;
    bool created = false;
    auto fail = [&] {
        ui.message(MessageKind::Error,
                   QStringLiteral("Could not create temporary file, please check available disk space and try again."));
        try {
            db.disconnect();
        } catch (const tome::Error&) {
        }
        if (created || !existedBefore)
            ::unlink(path.c_str());
        db.setDatabaseName({});
        db.setPassword({});
        return false;
    };

    try {
        if (!db.createDatabase(path, false, 1, "ZIP", false, "Blowfish", keys.password, true))
            return fail();
        created = true;
        db.setDatabaseName(path);
        db.setPassword(keys.password);
        for (const CollectionTableDef& t : tables()) {
            if (!db.createTable(t.name, t.fields))
                return fail();
            if (!t.autoIncField.empty()) {
                try {
                    db.deleteIndex(t.name, t.autoIncField);
                } catch (const tome::Error&) {
                    // The automatic index may be missing; that is what we want anyway.
                }
            }
            for (const CollectionIndexDef& index : t.indexes)
                if (!db.createIndex(t.name, index.name, index.keyFields, index.options))
                    return fail();
        }
        db.setComments(std::string(kCollectionVersion));
        db.disconnect();
    } catch (const tome::Error&) {
        return fail();
    }
    return true;
}

} // namespace shelfwise
