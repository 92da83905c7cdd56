// The upgrade of "1.0" and "1.01" collection files: the five rebuilt tables get the current layout
// and indexes, every row keeps its key and its values with the missing fields filled in, the other
// tables and the version text are left alone, and a failing step reports its message.
#include "OldCollectionBuilder.h"

#include "collection/CollectionData.h"
#include "collection/CollectionUpgrade.h"
#include "collection/TextCodec.h"
#include "storage/FileFormat.h"
#include "storage/ValueDate.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

// Readable failure output for texts.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace shelfwise {
namespace {

using test::OldCollectionBuilder;
using test::OldFormat;
using test::OldTable;

// Every connection to a built file sets this password before connecting.
const std::string kPassword(kDefaultCollectionPassword);

// "succeeded", or the error text of a failed upgrade.
QString outcome(const std::optional<QString>& error) { return error ? *error : QStringLiteral("succeeded"); }

// Dates are compared as day numbers, the form the date fields hold.
std::int32_t day(int y, int m, int d) { return tome::dayNumberFromDate(y, m, d); }

std::int32_t today()
{
    const QDate now = QDate::currentDate();
    return day(now.year(), now.month(), now.day());
}

// Day-first British order, so the "1.0" text "12/05/04" reads as 12 May 2004.
CollectionUpgrade::DateNames britishDates()
{
    return CollectionUpgrade::DateNames::fromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

// The rows every case starts from; the values are spelled out per format where the layouts differ.
void fillRows(tome::Database& db, OldFormat format)
{
    // "1.0" files hold dates as text and lack the glyph, update and viewing fields that "1.01"
    // files have.
    const bool v10 = format == OldFormat::V1_0;
    using Row = tome::Table;
    // Texts are stored as the bytes TextCodec makes, and the checks read them back with
    // TextCodec::decode.
    auto text = [](Row& t, const char* field, const QString& value) { t.fieldByName(field).setString(TextCodec::encode(value)); };

    // Keys are explicit and not in append order, with a gap, as in a file that had rows deleted.
    OldCollectionBuilder::appendRow(db, LoanRow::kTable, [&](Row& t) {
        t.fieldByName("LOAN_ID").setInt(7);
        t.fieldByName("DVD_ID").setInt(12);
        t.fieldByName("FOLDER_ID").setInt(-1);
        text(t, "LOAN_NAME", QStringLiteral("Zoë"));
        if (v10)
            text(t, "LOAN_DATE", QStringLiteral("3rd March 2004"));
        else
            t.fieldByName("LOAN_DATE").setValue(tome::Value::date(day(2004, 3, 3)));
        text(t, "LOAN_NOTES", QStringLiteral("back soon"));
    });
    OldCollectionBuilder::appendRow(db, LoanRow::kTable, [&](Row& t) {
        t.fieldByName("LOAN_ID").setInt(3);
        t.fieldByName("DVD_ID").setInt(-1);
        t.fieldByName("FOLDER_ID").setInt(5);
        text(t, "LOAN_NAME", QStringLiteral("Ann"));
        if (v10)
            text(t, "LOAN_DATE", QStringLiteral("when it rained"));
        else
            t.fieldByName("LOAN_DATE").setValue(tome::Value::date(day(1999, 12, 25)));
    });

    // Purchases: order date readable, empty and unreadable ("1.0" texts).
    struct Purchase {
        int id;
        const char* order;
        const char* ship;
        const char* receive;
    };
    // Purchase 4 has a readable order date, an empty ship date and an unreadable receive date;
    // purchase 9 has an empty order date and the ship date "1/2/40", which reads as 1 February
    // 1940.
    for (const Purchase& p : {Purchase{4, "12/05/04", "", "sometime"}, Purchase{9, "", "1/2/40", ""}}) {
        OldCollectionBuilder::appendRow(db, PurchaseRow::kTable, [&](Row& t) {
            t.fieldByName("PURCHASE_ID").setInt(p.id);
            // Purchase 4 belongs to DVD 12, and purchase 9 to folder 5.
            t.fieldByName("DVD_ID").setInt(p.id == 4 ? 12 : -1);
            t.fieldByName("FOLDER_ID").setInt(p.id == 4 ? -1 : 5);
            text(t, "STORE_PURCHASED", QStringLiteral("Corner shop"));
            text(t, "STORE_PURCHASED_LOCAL", QString());
            t.fieldByName("PURCHASE_PRICE").setDouble(12.5);
            t.fieldByName("PURCHASE_CURRENCY").setInt(2);
            t.fieldByName("PURCHASE_RATE").setDouble(1.25);
            text(t, "PURCHASE_NOTES", QStringLiteral("gift\r\nwrapped"));
            text(t, "PURCHASE_TYPE", QStringLiteral("Online"));
            text(t, "PURCHASE_TYPE_LOCAL", QString());
            t.fieldByName("OOP").setBool(true);
            if (v10) {
                text(t, "ORDER_DATE", QString::fromLatin1(p.order));
                text(t, "SHIP_DATE", QString::fromLatin1(p.ship));
                text(t, "RECEIVE_DATE", QString::fromLatin1(p.receive));
            } else {
                // "1.01" rows hold real dates with their select flags, and the false ship flag
                // checks that flags are copied as stored.
                t.fieldByName("ORDER_DATE").setValue(tome::Value::date(day(2004, 5, 12)));
                t.fieldByName("ORDER_DATE_SELECT").setBool(true);
                t.fieldByName("SHIP_DATE").setValue(tome::Value::date(day(2004, 5, 14)));
                t.fieldByName("SHIP_DATE_SELECT").setBool(false);
                t.fieldByName("RECEIVE_DATE").setValue(tome::Value::date(day(2004, 5, 20)));
                t.fieldByName("RECEIVE_DATE_SELECT").setBool(true);
            }
        });
    }

    // DVDs: links in both fields (one of them UTF-8 text), and none.
    struct Dvd {
        int id;
        int folder;
        const char* title;
        const char* url1;
        const char* url2;
    };
    // Heat has two links, one with a non-Latin character; Alien has none, so its joined link is a
    // lone separator.
    for (const Dvd& d : {Dvd{12, 5, "Heat", "http://a.example/heat", "http://b.example/Ω"}, Dvd{2, 0, "Alien", "", ""}}) {
        OldCollectionBuilder::appendRow(db, DvdRow::kTable, [&](Row& t) {
            t.fieldByName("DVD_ID").setInt(d.id);
            t.fieldByName("FOLDER_ID").setInt(d.folder);
            if (!v10)
                t.fieldByName("GLYPH_ID").setInt(2);
            text(t, "TITLE", QString::fromUtf8(d.title));
            text(t, "GENRE", QStringLiteral("Crime|Drama"));
            t.fieldByName("DISC_NUMBER").setInt(1);
            t.fieldByName("REVIEW").setDouble(-1);
            // Binary image bytes that must come through the rebuild byte for byte; the count of 10
            // keeps every byte in the string.
            t.fieldByName("IMAGE_1").setBytes(std::string("\x89PNG\r\n\x1a\n\0\xff", 10));
            text(t, "URL_1", QString::fromUtf8(d.url1));
            text(t, "URL_2", QString::fromUtf8(d.url2));
            if (!v10)
                t.fieldByName("SYS_LAST_UPDATE").setValue(tome::Value::date(day(2003, 1, 2)));
        });
    }

    // A box set holding DVD 12, inside a plain folder.
    struct Folder {
        int id;
        int parent;
        const char* name;
        bool box;
        int level;
    };
    // Folder 5 is a box set inside folder 8.
    for (const Folder& f : {Folder{5, 8, "Michael Mann", true, 2}, Folder{8, 0, "Crime", false, 1}}) {
        OldCollectionBuilder::appendRow(db, FolderRow::kTable, [&](Row& t) {
            t.fieldByName("FOLDER_ID").setInt(f.id);
            t.fieldByName("PARENT_ID").setInt(f.parent);
            if (!v10)
                t.fieldByName("GLYPH_ID").setInt(3);
            text(t, "NAME", QString::fromLatin1(f.name));
            t.fieldByName("BOX").setBool(f.box);
            // Only the plain folder is locked.
            t.fieldByName("LOCKED").setBool(!f.box);
            t.fieldByName("LEVEL").setInt(f.level);
            text(t, "URL_1", f.box ? QStringLiteral("http://box.example") : QString());
            text(t, "URL_2", QString());
            if (!v10)
                t.fieldByName("SYS_LAST_UPDATE").setValue(tome::Value::date(day(2003, 1, 2)));
        });
    }

    // One disc per DVD.
    for (const int dvd : {12, 2}) {
        OldCollectionBuilder::appendRow(db, DiscRow::kTable, [&](Row& t) {
            // Disc keys are the DVD key plus 100: 112 for DVD 12 and 102 for DVD 2.
            t.fieldByName("DISC_ID").setInt(dvd + 100);
            t.fieldByName("DVD_ID").setInt(dvd);
            t.fieldByName("DISC_NUMBER").setInt(0);
            text(t, "DISC_LAYERS", QStringLiteral("DVD-9 (SS/DL)"));
            text(t, "RUNTIME", QStringLiteral("171"));
            t.fieldByName("FLIPPER").setBool(true);
            if (!v10) {
                t.fieldByName("GLYPH_ID").setInt(1);
                t.fieldByName("VIEWED").setInt(4);
                t.fieldByName("LAST_VIEWED").setValue(tome::Value::date(day(2005, 6, 7)));
                t.fieldByName("LAST_VIEWED_SELECT").setBool(true);
            }
        });
    }

    // An untouched table.
    OldCollectionBuilder::appendRow(db, CastCrewRow::kTable, [&](Row& t) {
        // Disc 112 is the disc of DVD 12.
        t.fieldByName("DISC_ID").setInt(112);
        text(t, "NAME", QStringLiteral("Al Pacino"));
        text(t, "ROLE", QStringLiteral("Vincent Hanna"));
    });
}

// The fixture's db is shared by makeOld, upgrade and cursor, which opens its tables on the file db
// names.
class CollectionUpgradeTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)).toStdString(); }

    // An old file with the standard rows, connected on `db`.
    void makeOld(OldCollectionBuilder& builder, const std::string& file, bool withRows = true)
    {
        // The file is written first, then db connects to it, and only then are rows appended
        // through db.
        builder.write(file);
        db.setDatabaseName(file);
        db.setPassword(kPassword);
        db.connect();
        if (withRows)
            fillRows(db, builder.versionText() == std::string("1.0") ? OldFormat::V1_0 : OldFormat::V1_01);
    }

    std::optional<QString> upgrade(const char* from, const char* to = "1.02")
    {
        // The callback counts how often the upgrade keeps the window responsive; dates are read in
        // British order.
        return CollectionUpgrade::upgradeCollectionFile(db, QString::fromLatin1(from), QString::fromLatin1(to),
                                                        [this] { ++responsive; }, britishDates());
    }

    // Opens a cursor on a table of `db` in key order (MainIndex when the table has one).
    std::unique_ptr<tome::Table> cursor(const char* table, const char* index = "")
    {
        auto t = std::make_unique<tome::Table>();
        t->setDatabaseName(db.databaseName());
        t->setTableName(table);
        t->setIndexName(index);
        t->open();
        return t;
    }

    static QString text(tome::Table& t, const char* field) { return TextCodec::decode(t.fieldByName(field).bytes()); }
    static std::int64_t integer(tome::Table& t, const char* field) { return t.fieldByName(field).asInt(); }
    // Date fields read as their integer day number, which compares with day().
    static std::int64_t date(tome::Table& t, const char* field) { return t.value(field).asInteger(); }
    static bool flag(tome::Table& t, const char* field) { return t.fieldByName(field).asBool(); }

    // The stored layout and indexes of a table are exactly the current ones.
    void expectCurrentLayout(const char* table)
    {
        SCOPED_TRACE(table);
        auto t = cursor(table);
        // The current layout comes from CollectionSchema, and the stored table is compared against
        // it.
        const CollectionTableDef* def = CollectionSchema::table(table);
        ASSERT_EQ(t->fieldDefs().size(), def->fields.size());
        // Fields are compared by position, so a right field in the wrong place also fails.
        for (std::size_t f = 0; f < def->fields.size(); ++f) {
            EXPECT_EQ(t->fieldDefs()[f].name, def->fields[f].name);
            EXPECT_EQ(static_cast<int>(t->fieldDefs()[f].type), def->fields[f].type) << def->fields[f].name;
            EXPECT_EQ(t->fieldDefs()[f].size, def->fields[f].size) << def->fields[f].name;
            EXPECT_EQ(t->fieldDefs()[f].processing, def->fields[f].processing) << def->fields[f].name;
        }
        ASSERT_EQ(t->indexDefs().size(), def->indexes.size()) << "no automatic index on the key is left";
        // Indexes are compared in order, by name and options.
        for (std::size_t i = 0; i < def->indexes.size(); ++i) {
            EXPECT_EQ(t->indexDefs()[i].name, def->indexes[i].name);
            EXPECT_EQ(t->indexDefs()[i].options, def->indexes[i].options);
        }
    }

    std::set<std::string> tableNames() const
    {
        // Gathered into a set so that the comparison ignores order.
        const auto names = db.tableNames();
        return {names.begin(), names.end()};
    }

    QTemporaryDir dir;
    tome::Database db;
    // Counted by the upgrade's callback and reset before a run.
    int responsive = 0;
};

// The five rebuilt tables and the five the upgrade leaves alone; any leftover temporary table
// would make the sets differ.
const std::set<std::string> kTenTables{"TABLE_DVD",      "TABLE_DISC",     "TABLE_CASTCREW", "TABLE_PURCHASE",
                                       "TABLE_FOLDER",   "TABLE_SECURITY", "TABLE_SETTINGS", "TABLE_LOAN",
                                       "TABLE_CURRENCY", "TABLE_CUSTOM"};

// What both formats share after the upgrade: layouts, keys, references, copied values, joined
// links, the untouched tables and the version text.
TEST_F(CollectionUpgradeTest, BothFormatsGetTheCurrentLayoutWithEveryRowAndKey)
{
    // Both formats run on the same fixture db, so each pass disconnects at its end.
    for (const OldFormat format : {OldFormat::V1_01, OldFormat::V1_0}) {
        OldCollectionBuilder builder(format);
        SCOPED_TRACE(builder.versionText());
        const std::string file = path(format == OldFormat::V1_0 ? "v100.swl" : "v101.swl");
        makeOld(builder, file);
        responsive = 0;

        ASSERT_EQ(outcome(upgrade(builder.versionText())), QStringLiteral("succeeded"));
        // Ten calls: two rows in each of the five rebuilt tables.
        EXPECT_EQ(responsive, 10) << "the window is kept responsive after every copied row";
        EXPECT_EQ(tableNames(), kTenTables) << "no temporary table is left";
        for (const char* table : {LoanRow::kTable, PurchaseRow::kTable, DvdRow::kTable, FolderRow::kTable, DiscRow::kTable})
            expectCurrentLayout(table);
        // The version text is still the old one after the upgrade.
        EXPECT_EQ(db.getComments(), builder.versionText()) << "the next save stamps the version";

        auto loans = cursor(LoanRow::kTable);
        ASSERT_EQ(loans->recordCount(), 2);
        // locate positions the cursor on the row with that key, so the reads below come from it.
        ASSERT_TRUE(loans->locate("LOAN_ID", tome::Value::integer(7)));
        EXPECT_EQ(integer(*loans, "DVD_ID"), 12);
        EXPECT_EQ(integer(*loans, "FOLDER_ID"), -1);
        EXPECT_EQ(text(*loans, "LOAN_NAME"), QStringLiteral("Zoë"));
        EXPECT_EQ(text(*loans, "LOAN_NOTES"), QStringLiteral("back soon"));
        EXPECT_EQ(date(*loans, "LOAN_DATE"), day(2004, 3, 3));
        // LOAN_NAME_ID is new in the current layout and starts at -1; the two new select flags
        // start off.
        EXPECT_EQ(integer(*loans, "LOAN_NAME_ID"), -1);
        EXPECT_FALSE(flag(*loans, "LOAN_DATE_DUE_SELECT"));
        EXPECT_FALSE(flag(*loans, "LOAN_DATE_RETURNED_SELECT"));
        ASSERT_TRUE(loans->locate("LOAN_ID", tome::Value::integer(3)));
        EXPECT_EQ(integer(*loans, "FOLDER_ID"), 5);

        auto purchases = cursor(PurchaseRow::kTable);
        ASSERT_EQ(purchases->recordCount(), 2);
        ASSERT_TRUE(purchases->locate("PURCHASE_ID", tome::Value::integer(4)));
        EXPECT_EQ(integer(*purchases, "DVD_ID"), 12);
        EXPECT_EQ(text(*purchases, "STORE_PURCHASED"), QStringLiteral("Corner shop"));
        EXPECT_EQ(purchases->fieldByName("PURCHASE_PRICE").asDouble(), 12.5);
        EXPECT_EQ(integer(*purchases, "PURCHASE_CURRENCY"), 2);
        EXPECT_EQ(purchases->fieldByName("PURCHASE_RATE").asDouble(), 1.25);
        EXPECT_EQ(text(*purchases, "PURCHASE_NOTES"), QStringLiteral("gift\r\nwrapped"));
        EXPECT_EQ(text(*purchases, "PURCHASE_TYPE"), QStringLiteral("Online"));
        EXPECT_TRUE(flag(*purchases, "OOP"));
        // FREIGHT_PRICE is new and starts at 0.
        EXPECT_EQ(purchases->fieldByName("FREIGHT_PRICE").asDouble(), 0.0);
        EXPECT_EQ(date(*purchases, "ORDER_DATE"), day(2004, 5, 12));
        EXPECT_TRUE(flag(*purchases, "ORDER_DATE_SELECT"));

        auto dvds = cursor(DvdRow::kTable, tables::kMainIndex);
        ASSERT_EQ(dvds->recordCount(), 2);
        ASSERT_TRUE(dvds->locate("DVD_ID", tome::Value::integer(12)));
        EXPECT_EQ(text(*dvds, "TITLE"), QStringLiteral("Heat"));
        EXPECT_EQ(integer(*dvds, "FOLDER_ID"), 5);
        EXPECT_EQ(text(*dvds, "GENRE"), QStringLiteral("Crime|Drama"));
        EXPECT_EQ(dvds->fieldByName("REVIEW").asDouble(), -1.0);
        EXPECT_EQ(dvds->fieldByName("IMAGE_1").bytes(), std::string("\x89PNG\r\n\x1a\n\0\xff", 10));
        // The two old link fields are joined into URL with a "|" between them.
        EXPECT_EQ(text(*dvds, "URL"), QStringLiteral("http://a.example/heat|http://b.example/Ω"));
        // IMDB is new and starts empty.
        EXPECT_EQ(text(*dvds, "IMDB"), QString());
        ASSERT_TRUE(dvds->locate("DVD_ID", tome::Value::integer(2)));
        EXPECT_EQ(text(*dvds, "URL"), QStringLiteral("|")) << "two empty links join to a lone separator";

        auto folders = cursor(FolderRow::kTable, tables::kMainIndex);
        ASSERT_EQ(folders->recordCount(), 2);
        for (folders->first(); !folders->eof(); folders->next()) {
            // Checked on both rows, the plain folder as well as the box set.
            EXPECT_TRUE(flag(*folders, "COUNT_PURCHASE_INFO")) << "every folder and box set counts purchases";
            EXPECT_EQ(text(*folders, "IMDB"), QString());
        }
        ASSERT_TRUE(folders->locate("FOLDER_ID", tome::Value::integer(5)));
        EXPECT_EQ(text(*folders, "NAME"), QStringLiteral("Michael Mann"));
        EXPECT_EQ(integer(*folders, "PARENT_ID"), 8);
        EXPECT_TRUE(flag(*folders, "BOX"));
        EXPECT_EQ(integer(*folders, "LEVEL"), 2);
        EXPECT_EQ(text(*folders, "URL"), QStringLiteral("http://box.example|"));
        ASSERT_TRUE(folders->locate("FOLDER_ID", tome::Value::integer(8)));
        // Folder 8 was written locked, and the flag is kept.
        EXPECT_TRUE(flag(*folders, "LOCKED"));

        auto discs = cursor(DiscRow::kTable, tables::kMainIndex);
        ASSERT_EQ(discs->recordCount(), 2);
        ASSERT_TRUE(discs->locate("DISC_ID", tome::Value::integer(112)));
        EXPECT_EQ(integer(*discs, "DVD_ID"), 12) << "discs still name their DVDs";
        EXPECT_EQ(text(*discs, "DISC_LAYERS"), QStringLiteral("DVD-9 (SS/DL)"));
        EXPECT_EQ(text(*discs, "RUNTIME"), QStringLiteral("171"));
        EXPECT_TRUE(flag(*discs, "FLIPPER"));

        auto cast = cursor(CastCrewRow::kTable);
        ASSERT_EQ(cast->recordCount(), 1);
        EXPECT_EQ(text(*cast, "NAME"), QStringLiteral("Al Pacino"));

        // New rows continue after the highest kept key.
        dvds->append();
        dvds->fieldByName("TITLE").setString("New");
        dvds->post();
        EXPECT_EQ(integer(*dvds, "DVD_ID"), 13);

        // Every cursor is closed before the database disconnects, and the name is cleared so that
        // the next pass connects to its own file.
        loans.reset();
        purchases.reset();
        dvds.reset();
        folders.reset();
        discs.reset();
        cast.reset();
        db.disconnect();
        db.setDatabaseName({});
    }
}

TEST_F(CollectionUpgradeTest, From101TheSharedFieldsAreCopiedAsTheyWere)
{
    OldCollectionBuilder builder(OldFormat::V1_01);
    makeOld(builder, path("v101.swl"));
    ASSERT_EQ(outcome(upgrade("1.01")), QStringLiteral("succeeded"));

    auto loans = cursor(LoanRow::kTable);
    ASSERT_TRUE(loans->locate("LOAN_ID", tome::Value::integer(3)));
    // "1.01" dates are copied, not read from text.
    EXPECT_EQ(date(*loans, "LOAN_DATE"), day(1999, 12, 25));

    auto purchases = cursor(PurchaseRow::kTable);
    ASSERT_TRUE(purchases->locate("PURCHASE_ID", tome::Value::integer(4)));
    EXPECT_EQ(date(*purchases, "SHIP_DATE"), day(2004, 5, 14));
    // A false select flag stays false.
    EXPECT_FALSE(flag(*purchases, "SHIP_DATE_SELECT"));
    EXPECT_EQ(date(*purchases, "RECEIVE_DATE"), day(2004, 5, 20));
    EXPECT_TRUE(flag(*purchases, "RECEIVE_DATE_SELECT"));

    auto dvds = cursor(DvdRow::kTable, tables::kMainIndex);
    // Both DVDs hold glyph 2, so the first row in key order is enough.
    dvds->first();
    EXPECT_EQ(integer(*dvds, "GLYPH_ID"), 2);
    EXPECT_EQ(date(*dvds, "SYS_LAST_UPDATE"), day(2003, 1, 2));

    auto folders = cursor(FolderRow::kTable, tables::kMainIndex);
    folders->first();
    EXPECT_EQ(integer(*folders, "GLYPH_ID"), 3);
    EXPECT_EQ(date(*folders, "SYS_LAST_UPDATE"), day(2003, 1, 2));

    auto discs = cursor(DiscRow::kTable, tables::kMainIndex);
    discs->first();
    EXPECT_EQ(integer(*discs, "GLYPH_ID"), 1);
    EXPECT_EQ(integer(*discs, "VIEWED"), 4);
    EXPECT_EQ(date(*discs, "LAST_VIEWED"), day(2005, 6, 7));
    EXPECT_TRUE(flag(*discs, "LAST_VIEWED_SELECT"));
}

TEST_F(CollectionUpgradeTest, From10DatesAreReadFromTextAndMissingFieldsGetDefaults)
{
    OldCollectionBuilder builder(OldFormat::V1_0);
    makeOld(builder, path("v100.swl"));
    // Today is taken both before and after the upgrade, so a run across midnight still accepts
    // either day.
    const std::int32_t before = today();
    ASSERT_EQ(outcome(upgrade("1.0")), QStringLiteral("succeeded"));
    const std::int32_t after = today();
    auto isToday = [&](std::int64_t d) { return d == before || d == after; };

    auto loans = cursor(LoanRow::kTable);
    ASSERT_TRUE(loans->locate("LOAN_ID", tome::Value::integer(3)));
    EXPECT_TRUE(isToday(date(*loans, "LOAN_DATE"))) << "an unreadable date keeps the new record's date";

    // Order date readable / ship date empty / receive date unreadable; then empty, readable, empty.
    auto purchases = cursor(PurchaseRow::kTable);
    ASSERT_TRUE(purchases->locate("PURCHASE_ID", tome::Value::integer(4)));
    EXPECT_EQ(date(*purchases, "ORDER_DATE"), day(2004, 5, 12));
    EXPECT_TRUE(flag(*purchases, "ORDER_DATE_SELECT"));
    // The empty ship date leaves its flag off and today's date in place, and the unreadable
    // receive date does the same.
    EXPECT_FALSE(flag(*purchases, "SHIP_DATE_SELECT"));
    EXPECT_TRUE(isToday(date(*purchases, "SHIP_DATE")));
    EXPECT_FALSE(flag(*purchases, "RECEIVE_DATE_SELECT"));
    EXPECT_TRUE(isToday(date(*purchases, "RECEIVE_DATE")));
    ASSERT_TRUE(purchases->locate("PURCHASE_ID", tome::Value::integer(9)));
    // An empty order date leaves its flag off.
    EXPECT_FALSE(flag(*purchases, "ORDER_DATE_SELECT"));
    EXPECT_EQ(date(*purchases, "SHIP_DATE"), day(1940, 2, 1));
    EXPECT_TRUE(flag(*purchases, "SHIP_DATE_SELECT"));

    for (const char* table : {DvdRow::kTable, FolderRow::kTable}) {
        auto t = cursor(table);
        for (t->first(); !t->eof(); t->next()) {
            // Fields missing from "1.0" rows get -1 for the glyph and today for the last update.
            EXPECT_EQ(integer(*t, "GLYPH_ID"), -1) << table;
            EXPECT_TRUE(isToday(date(*t, "SYS_LAST_UPDATE"))) << table;
        }
    }
    auto discs = cursor(DiscRow::kTable);
    for (discs->first(); !discs->eof(); discs->next()) {
        EXPECT_EQ(integer(*discs, "GLYPH_ID"), -1);
        // Discs start unviewed, with no last-viewed date selected.
        EXPECT_EQ(integer(*discs, "VIEWED"), 0);
        EXPECT_FALSE(flag(*discs, "LAST_VIEWED_SELECT"));
    }
}

TEST_F(CollectionUpgradeTest, EmptyOldTablesGiveEmptyCurrentTables)
{
    OldCollectionBuilder builder(OldFormat::V1_01);
    // Only the old tables are written, with no rows.
    makeOld(builder, path("empty.swl"), false);
    ASSERT_EQ(outcome(upgrade("1.01")), QStringLiteral("succeeded"));
    // No row was copied, so the callback never ran.
    EXPECT_EQ(responsive, 0);
    for (const char* table : {LoanRow::kTable, PurchaseRow::kTable, DvdRow::kTable, FolderRow::kTable, DiscRow::kTable}) {
        expectCurrentLayout(table);
        EXPECT_TRUE(cursor(table)->isEmpty()) << table;
    }
}

TEST_F(CollectionUpgradeTest, OnlyTheTwoOlderVersionsAreUpgraded)
{
    OldCollectionBuilder builder(OldFormat::V1_01);
    makeOld(builder, path("pair.swl"));
    // Near misses of the two accepted versions are all refused: "1.00", a trailing blank, a comma,
    // another target, an equal version and an empty text.
    const std::pair<const char*, const char*> unsupported[] = {
        {"1.00", "1.02"}, {"1.01 ", "1.02"}, {"1,01", "1.02"}, {"1.01", "1.03"}, {"1.02", "1.02"}, {"", "1.02"}};
    for (const auto& [from, to] : unsupported) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        // A refusal gives an error text that is present but empty; outcome passes it through, so
        // it differs from "succeeded".
        EXPECT_EQ(outcome(upgrade(from, to)), QString()) << "false with an empty error text";
    }
    // The loan table keeps its old count of 6 fields; the current layout has 11.
    EXPECT_EQ(cursor(LoanRow::kTable)->fieldCount(), 6) << "nothing was rebuilt";
}

// A damaged old file: the step that fails names its table; the tables before it stay rebuilt, the
// ones after it are untouched.
struct DamageCase {
    const char* name;
    // Changes the builder before the file is written.
    std::function<void(OldCollectionBuilder&)> damage;
    const char* error;
    int rebuiltBefore;   // how many of loan, purchase, DVD, folder, disc were rebuilt
};

TEST_F(CollectionUpgradeTest, AFailingStepReportsItsMessageAndStops)
{
    // A table with one integer field; each case names it after the temporary table a step would
    // create.
    const OldTable leftover{"", {{"X", tome::FieldType::Integer, 0, 1}}, "", false, {}};
    // Builds a damage step that adds that table under the given name, such as "$_LOAN".
    auto withLeftover = [leftover](const char* name) {
        return [leftover, name](OldCollectionBuilder& b) {
            OldTable t = leftover;
            t.name = name;
            b.addTable(t);
        };
    };
    const DamageCase cases[] = {
        {"no loan table", [](OldCollectionBuilder& b) { b.dropTable(LoanRow::kTable); },
         "The loan data could not be updated.", 0},
        {"leftover temporary loan table", withLeftover("$_LOAN"), "Could not create the temporary loan data.", 0},
        {"purchase without notes", [](OldCollectionBuilder& b) { b.dropField(PurchaseRow::kTable, "PURCHASE_NOTES"); },
         "The purchase data could not be updated.", 1},
        {"leftover temporary purchase table", withLeftover("$_PURCHASE"),
         "Could not create the temporary purchase data.", 1},
        {"DVD without a second link", [](OldCollectionBuilder& b) { b.dropField(DvdRow::kTable, "URL_2"); },
         "The DVD data could not be updated.", 2},
        {"leftover temporary DVD table", withLeftover("$_DVD"), "Could not create the temporary DVD data.", 2},
        {"folder without a box flag", [](OldCollectionBuilder& b) { b.dropField(FolderRow::kTable, "BOX"); },
         "The folder data could not be updated.", 3},
        {"leftover temporary folder table", withLeftover("$_FOLDER"), "Could not create the temporary folder data.", 3},
        {"disc without a viewing count", [](OldCollectionBuilder& b) { b.dropField(DiscRow::kTable, "VIEWED"); },
         "The disc data could not be updated.", 4},
        {"leftover temporary disc table", withLeftover("$_DISC"), "Could not create the temporary disc data.", 4},
    };
    // The order in which the upgrade rebuilds the tables; rebuiltBefore counts along it.
    const char* order[] = {LoanRow::kTable, PurchaseRow::kTable, DvdRow::kTable, FolderRow::kTable, DiscRow::kTable};
    int n = 0;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        OldCollectionBuilder builder(OldFormat::V1_01);
        c.damage(builder);
        // Each case writes its own file, numbered by n.
        const std::string file = path(("damaged" + std::to_string(n++) + ".swl").c_str());
        builder.write(file);
        db.setDatabaseName(file);
        db.setPassword(kPassword);
        db.connect();
        // Rows in every table there is, so that a missing field is read.
        const std::set<std::string> present = tableNames();
        for (const char* table : order) {
            if (present.count(table))
                OldCollectionBuilder::appendRow(db, table, [](tome::Table&) {});
        }

        // The error is the failing step's own text.
        EXPECT_EQ(outcome(upgrade("1.01")), QString::fromLatin1(c.error));
        for (int i = 0; i < 5; ++i) {
            if (!present.count(order[i]))
                continue;
            // A rebuilt table has lost the automatic index on its key that the old one has.
            const auto indexes = cursor(order[i])->indexDefs();
            const std::string key = CollectionSchema::table(order[i])->autoIncField;
            // A table counts as rebuilt when it has no index named after its key field.
            const bool rebuilt = std::none_of(indexes.begin(), indexes.end(), [&](const auto& x) { return x.name == key; });
            // For example, a purchase case has rebuiltBefore 1, so only the loan table is rebuilt
            // and the rest keep their old indexes.
            EXPECT_EQ(rebuilt, i < c.rebuiltBefore) << order[i];
        }
        db.disconnect();
        db.setDatabaseName({});
    }
}

// Through the open of an old file: the notice, the upgrade in the working copy, the messages, and a
// save that stamps the current version.
TEST_F(CollectionUpgradeTest, OpeningAnOldFileUpgradesItsWorkingCopy)
{
    const QString file = QDir(dir.path()).filePath(QStringLiteral("old.swl"));
    {
        OldCollectionBuilder builder(OldFormat::V1_01);
        makeOld(builder, file.toStdString());
        // db lets go of the file before CollectionData opens it.
        db.disconnect();
        db.setDatabaseName({});
    }
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The file's bytes before the open, so that the check below can show it unchanged.
    const QByteArray before = original.readAll();
    original.close();

    test::ScriptedUi ui;
    CollectionData data(ui);
    int notices = 0;
    // The notice handler counts its calls and returns true, agreeing to the upgrade.
    data.setUpgradeHandlers([&] { return ++notices, true; });
    ASSERT_TRUE(data.openCollectionFile(file));
    // One notice for the old version.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("File upgrade completed successfully!")});
    EXPECT_TRUE(data.upgraded());
    EXPECT_EQ(data.ttDVD.recordCount(), 2);
    ASSERT_TRUE(data.ttDVD.locate("DVD_ID", tome::Value::integer(12)));
    EXPECT_EQ(TextCodec::decode(data.ttDVD.fieldByName("URL").bytes()), QStringLiteral("http://a.example/heat|http://b.example/Ω"));
    // The loan table now has the 11 fields of the current layout, against 6 in the old file.
    EXPECT_EQ(data.ttLoan.fieldCount(), 11);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before) << "only the working copy is upgraded";
    original.close();

    const QString saved = QDir(dir.path()).filePath(QStringLiteral("saved.swl"));
    ASSERT_TRUE(data.saveCollectionFile(saved));
    // Closed before the saved file is read through a separate database.
    data.closeCollectionFile();
    tome::Database reader;
    reader.setDatabaseName(saved.toStdString());
    reader.setPassword(kPassword);
    reader.connect();
    // The save stamps the current version, which the upgrade itself left unchanged.
    EXPECT_EQ(reader.getComments(), "1.02");
}

TEST_F(CollectionUpgradeTest, AFailedUpgradeIsShownWithTheSupportSentenceAndAbandonsTheOpen)
{
    const QString file = QDir(dir.path()).filePath(QStringLiteral("broken.swl"));
    OldCollectionBuilder builder(OldFormat::V1_0);
    // The DVD table lacks its title field, which fails the DVD step once a row is read.
    builder.dropField(DvdRow::kTable, "TITLE");
    makeOld(builder, file.toStdString(), false);
    // One empty DVD row, so that the missing field is read during the copy.
    OldCollectionBuilder::appendRow(db, DvdRow::kTable, [](tome::Table&) {});
    db.disconnect();
    db.setDatabaseName({});

    test::ScriptedUi ui;
    CollectionData data(ui);
    data.setUpgradeHandlers([] { return true; });
    EXPECT_FALSE(data.openCollectionFile(file));
    // The step's error text, a CR LF, then the support sentence naming the file.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("The DVD data could not be updated.\r\nPlease contact Shelfwise "
                                                     "support with a copy of the file broken.swl so we can help.")});
    // The failed open leaves no connection and removes the working copy.
    EXPECT_FALSE(data.database().connected());
    EXPECT_FALSE(QFile::exists(CollectionData::workingCopyPath(file)));
}

// "1.00" is older than "1.02" as a number, so the notice is shown, but no upgrade starts from it:
// the error text is empty and only the support sentence is shown.
TEST_F(CollectionUpgradeTest, AnUnsupportedOlderVersionFailsWithAnEmptyErrorText)
{
    const QString file = QDir(dir.path()).filePath(QStringLiteral("odd.swl"));
    OldCollectionBuilder builder(OldFormat::V1_01);
    makeOld(builder, file.toStdString());
    // Only the version text changes; the tables keep the "1.01" layout.
    db.setComments("1.00");
    db.disconnect();
    db.setDatabaseName({});

    test::ScriptedUi ui;
    CollectionData data(ui);
    int notices = 0;
    data.setUpgradeHandlers([&] { return ++notices, true; });
    EXPECT_FALSE(data.openCollectionFile(file));
    EXPECT_EQ(notices, 1);
    // With an empty error text, the message starts with the CR LF before the support sentence.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("\r\nPlease contact Shelfwise support with a copy of the file "
                                                     "odd.swl so we can help.")});
}

} // namespace
} // namespace shelfwise
