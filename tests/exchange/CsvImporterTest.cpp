// The CSV import: how columns combine into targets, and what each target group writes -- the DVD and
// its disc, cast and crew, purchase and loan, custom values, images, box sets, destinations, the
// wish list, titles already held -- plus the warning log and the export -> import -> export round trip.
#include "CsvTestCollection.h"

#include "collection/TextCodec.h"
#include "collection/rows/CustomRow.h"
#include "storage/Value.h"
#include "exchange/CsvExporter.h"
#include "exchange/CsvImporter.h"

#include <gtest/gtest.h>

#include <QImage>

namespace shelfwise {
namespace {

using test::CsvTestCollection;

// The UK locale makes dates read day first, so 01/03/2004 is 1 March 2004.
const QLocale kUk(QLocale::English, QLocale::UnitedKingdom);

// Builds options with one target per label and every column included; a label that matches no
// target fails the calling test and maps to None. The region list 1, 2 and Free is what region
// values are checked against.
CsvImportOptions mapped(const QStringList& labels)
{
    CsvImportOptions o;
    for (const QString& label : labels) {
        const std::optional<CsvTarget> t = CsvImportTargets::fromLabel(label);
        EXPECT_TRUE(t) << label.toStdString();
        o.targets.push_back(t.value_or(CsvTarget::None));
        o.included.push_back(true);
    }
    o.locale = kUk;
    o.regions = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Free")};
    return o;
}

// Parses the text with a comma separator and runs one import into the collection's data, answering
// questions through its ui.
CsvImportResult import(CsvTestCollection& c, const QString& csv, const CsvImportOptions& o)
{
    return CsvImporter(c.data, c.ui).run(CsvReader::parse(csv, u','), o);
}

// Every row of a table as field -> text, in table order.
std::vector<QHash<QString, QString>> rowsOf(CsvTestCollection& c, const tome::Table& shared)
{
    auto t = c.cursor(shared);
    std::vector<QHash<QString, QString>> out;
    for (t->first(); !t->eof(); t->next()) {
        QHash<QString, QString> row;
        for (const auto& def : t->fieldDefs()) {
            const std::string name = def.name;
            const tome::Value v = t->value(name);
            QString text;
            // Real types are printed with 17 significant digits so equal stored values compare
            // equal as text; integer-like types print as integers and everything else is decoded
            // as text.
            switch (v.type()) {
            case tome::FieldType::Float:
            case tome::FieldType::Currency:
            case tome::FieldType::DateTime: text = QString::number(v.asReal(), 'g', 17); break;
            case tome::FieldType::Smallint:
            case tome::FieldType::Integer:
            case tome::FieldType::Word:
            case tome::FieldType::Boolean:
            case tome::FieldType::Date:
            case tome::FieldType::Time:
            case tome::FieldType::AutoInc: text = QString::number(v.asInteger()); break;
            default: text = TextCodec::decode(v.bytes());
            }
            row.insert(QString::fromStdString(name), text);
        }
        out.push_back(row);
    }
    return out;
}

// Two Title columns join with a space into "Star Wars". The Genre columns split at "%" and store
// their items joined by "|". Easter Eggs takes one value, so the later column's "last" wins. The
// unmapped "x" column is ignored without a warning.
TEST(CsvImporter, ColumnsCombineAsTheirTargetsSay)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    const CsvImportResult r = import(
        c, QStringLiteral("Star,Wars,Action%Drama,Comedy,first,last,x\n"),
        mapped({"Title", "Title", "Genre", "Genre", "Easter Eggs", "Easter Eggs", "<select a field>"}));
    ASSERT_EQ(r.dvds, 1);
    const auto dvds = rowsOf(c, c.data.ttDVD);
    ASSERT_EQ(dvds.size(), 1u);
    EXPECT_EQ(dvds[0].value("TITLE"), "Star Wars");
    EXPECT_EQ(dvds[0].value("GENRE"), "Action|Drama|Comedy");
    EXPECT_EQ(dvds[0].value("EASTER_EGGS"), "last");
    EXPECT_TRUE(r.warnings.empty());
}

TEST(CsvImporter, OnlyIncludedColumnsCountAndRowsWithoutATitleAreSkipped)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    CsvImportOptions o = mapped({"Title", "Genre"});
    // The Genre column is excluded, so Heat's genre stays empty. The row whose title is only
    // blanks is skipped, which leaves the header line and Heat as the two DVDs.
    o.included[1] = false;
    const CsvImportResult r = import(c, QStringLiteral("Title,Genre\nHeat,Crime\n  ,Drama\n"), o);
    EXPECT_EQ(r.dvds, 2);   // the header line is a row like any other
    const auto dvds = rowsOf(c, c.data.ttDVD);
    ASSERT_EQ(dvds.size(), 2u);
    EXPECT_EQ(dvds[0].value("TITLE"), "Title");
    EXPECT_EQ(dvds[1].value("GENRE"), "");
}

TEST(CsvImporter, GeneralFieldsWithTheirConversionsAndWarnings)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    const int pounds = c.addCurrency(QStringLiteral("GBP"), 0.8);
    // Row 1 carries a description with a "~" line break, a region list with one unknown value, a
    // review that isn't a number and a lower-case currency code. Row 2 carries a price that isn't
    // a number and a running time. Row 3 carries an unknown currency.
    const QString csv = QStringLiteral(
        "Alien,SE,,line one~line two,1%all%9,abc,19.99,gbp,,local ed\n"
        "Brazil,,Boxed,,,7.5,twelve,GBP,120,\n"
        "Cobra,,,,,,5,XXX,,\n");
    const CsvImportResult r = import(
        c, csv,
        mapped({"Title", "Edition", "Case (local only)", "Description", "Region", "Review (x/10)", "RRP", "RRP Currency",
                "Running Time", "Edition (local only)"}));
    ASSERT_EQ(r.dvds, 3);
    const auto dvds = rowsOf(c, c.data.ttDVD);
    EXPECT_EQ(dvds[0].value("EDITION"), "SE");
    // "SE" and "local ed" both target the edition, and only EDITION is filled.
    EXPECT_EQ(dvds[0].value("EDITION_LOCAL"), "");   // the field wins over its local companion
    EXPECT_EQ(dvds[0].value("GENERAL_NOTES"), "line one\rline two");
    // From "1%all%9", "1" is kept and "all" gives "Free"; only "9" draws a warning.
    EXPECT_EQ(dvds[0].value("REGION"), "1|Free");
    EXPECT_EQ(dvds[0].value("REVIEW").toDouble(), -1);
    EXPECT_EQ(dvds[0].value("RRP_PRICE").toDouble(), 19.99);
    // "gbp" finds the GBP currency without regard to case, and the DVD takes that currency's rate
    // of 0.8.
    EXPECT_EQ(dvds[0].value("RRP_CURRENCY").toInt(), pounds);
    EXPECT_EQ(dvds[0].value("RRP_RATE").toDouble(), 0.8);
    EXPECT_EQ(dvds[0].value("DISC_NUMBER"), "1");
    EXPECT_EQ(dvds[1].value("CASE_LOCAL"), "Boxed");
    EXPECT_EQ(dvds[1].value("REVIEW").toDouble(), 7.5);
    // RRP "twelve" cannot be read, so the price is stored as 0 along with a warning.
    EXPECT_EQ(dvds[1].value("RRP_PRICE").toDouble(), 0);
    EXPECT_EQ(dvds[2].value("RRP_CURRENCY"), "-1");
    const auto discs = rowsOf(c, c.data.ttDisc);
    ASSERT_EQ(discs.size(), 3u);
    // Running Time is a disc field, so Brazil's 120 lands on its disc row. Each imported title
    // gets one disc, named "Disc 1", with disc number 0.
    EXPECT_EQ(discs[1].value("RUNTIME"), "120");
    EXPECT_EQ(discs[0].value("NAME"), "Disc 1");
    EXPECT_EQ(discs[0].value("DISC_NUMBER"), "0");

    // Warnings are numbered from 1 by row and by column, and name the target and the raw cell.
    ASSERT_EQ(r.warnings.size(), 4u) << r.warningLog().toStdString();
    EXPECT_EQ(r.warnings[0].text(), "Row 1, column 5 (Region): '1%all%9' - not in the Region list: 9");
    EXPECT_EQ(r.warnings[1].text(), "Row 1, column 6 (Review (x/10)): 'abc' - not a number");
    EXPECT_EQ(r.warnings[2].text(), "Row 2, column 7 (RRP): 'twelve' - not a number");
    EXPECT_EQ(r.warnings[3].text(), "Row 3, column 8 (RRP Currency): 'XXX' - no such currency");
    EXPECT_EQ(r.summary(), "The items were imported with 4 warnings.");
}

TEST(CsvImporter, DiscFieldsCastAndCrew)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    const QString csv = QStringLiteral(
        "Heat,dvd9,PAL,Y,yes,no,English%French, German ,Pacino^Hanna%De Niro^McCauley%Kilmer,Mann^Director\n"
        "Ran,weird,pal,,,,,,^Hidetora% ,\n");
    CsvImportOptions o = mapped({"Title", "Layers", "Format - PAL/NTSC/CD Audio/DVD Audio", "Flipper?",
                                 "Video - Anamorphic?", "Video - Full Frame?", "Audio Tracks", "Audio Tracks", "Cast",
                                 "Crew"});
    const CsvImportResult r = import(c, csv, o);
    const auto discs = rowsOf(c, c.data.ttDisc);
    ASSERT_EQ(discs.size(), 2u);
    // "dvd9" is recognised as the dual-layer value "DVD-9 (SS/DL)". "Y", "yes" and "no" become 1,
    // 1 and 0.
    EXPECT_EQ(discs[0].value("DISC_LAYERS"), "DVD-9 (SS/DL)");
    EXPECT_EQ(discs[0].value("FORMAT"), "PAL");
    EXPECT_EQ(discs[0].value("FLIPPER"), "1");
    EXPECT_EQ(discs[0].value("ASPECT_ANAMORPHIC"), "1");
    EXPECT_EQ(discs[0].value("ASPECT_FULLFRAME"), "0");
    // Both Audio Tracks columns feed one list, and " German " is trimmed.
    EXPECT_EQ(discs[0].value("AUDIO_TRACKS"), "English|French|German");
    EXPECT_EQ(discs[1].value("DISC_LAYERS"), "");
    EXPECT_EQ(discs[1].value("FORMAT"), "");
    const auto people = rowsOf(c, c.data.ttCastCrew);
    // Heat's three cast entries and one crew entry make four people, and Ran's "^Hidetora" makes a
    // fifth; the blank item after "%" adds nobody.
    ASSERT_EQ(people.size(), 5u);
    EXPECT_EQ(people[0].value("NAME"), "Pacino");
    EXPECT_EQ(people[0].value("ROLE"), "Hanna");
    EXPECT_EQ(people[2].value("NAME"), "Kilmer");
    // "Kilmer" has no delimiter, so the whole entry is the name and the role is empty.
    EXPECT_EQ(people[2].value("ROLE"), "");
    EXPECT_EQ(people[3].value("CREW"), "1");
    EXPECT_EQ(people[4].value("NAME"), "");
    EXPECT_EQ(people[4].value("ROLE"), "Hidetora");
    ASSERT_EQ(r.warnings.size(), 2u);
    // Both warnings come from row 2. "pal" is rejected while "PAL" passes. The Format warning
    // comes before the Layers warning although its column comes later.
    EXPECT_EQ(r.warnings[0].target, "Format - PAL/NTSC/CD Audio/DVD Audio");
    EXPECT_EQ(r.warnings[1].target, "Layers");

    // Role first.
    CsvTestCollection d;
    // With nameFirst off, "Hanna^Pacino" is read role first.
    o.nameFirst = false;
    import(d, QStringLiteral("Heat,,,,,,,,Hanna^Pacino,\n"), o);
    const auto reversed = rowsOf(d, d.data.ttCastCrew);
    ASSERT_EQ(reversed.size(), 1u);
    EXPECT_EQ(reversed[0].value("NAME"), "Pacino");
    EXPECT_EQ(reversed[0].value("ROLE"), "Hanna");
}

// List values split at the multi-value delimiter (of any length, or none) and at "|"; items are
// trimmed and empty ones dropped. A cast entry is cut at the first cast/crew delimiter before it is
// trimmed, so a blank delimiter still cuts at a leading blank.
struct ListCase {
    // The case's name, which also names the generated test.
    const char* name;
    // The multi-value delimiter under test.
    QString multi;
    // The cast/crew delimiter under test.
    QString castCrew;
    // The raw Genre cell.
    QString genre;
    // The raw Cast cell.
    QString cast;
    // The GENRE value expected after splitting.
    QString storedGenre;
    std::vector<std::pair<QString, QString>> people;   // name, role
};

class CsvImporterLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(CsvImporterLists, SplitAsTheDelimitersSay)
{
    const ListCase& lc = GetParam();
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    CsvImportOptions o = mapped({"Title", "Genre", "Cast"});
    o.multiValueDelimiter = lc.multi;
    o.castCrewDelimiter = lc.castCrew;
    // The table is built by hand so cells with leading blanks, bars and empty delimiters reach the
    // importer unchanged.
    CsvTable table;
    table.rows.push_back(QStringList{QStringLiteral("Heat"), lc.genre, lc.cast});
    table.columnCount = 3;
    const CsvImportResult r = CsvImporter(c.data, c.ui).run(table, o);
    EXPECT_EQ(r.dvds, 1);
    const auto dvds = rowsOf(c, c.data.ttDVD);
    ASSERT_EQ(dvds.size(), 1u);
    EXPECT_EQ(dvds[0].value("GENRE"), lc.storedGenre);
    const auto people = rowsOf(c, c.data.ttCastCrew);
    ASSERT_EQ(people.size(), lc.people.size());
    for (std::size_t i = 0; i < people.size(); ++i) {
        EXPECT_EQ(people[i].value("NAME"), lc.people[i].first) << i;
        EXPECT_EQ(people[i].value("ROLE"), lc.people[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CsvImporter, CsvImporterLists,
    ::testing::Values(
        ListCase{"percent", "%", "^", "Action% Drama |Comedy%%", "A^a% |B ^ b", "Action|Drama|Comedy",
                 {{"A", "a"}, {"B", "b"}}},
        ListCase{"twoCharacters", "::", "^", "Action::Drama|Comedy", "A^a::B", "Action|Drama|Comedy",
                 {{"A", "a"}, {"B", ""}}},
        ListCase{"barsInTheDelimiter", "||", "^", "a|||b", "A|||B", "a|b", {{"A", ""}, {"B", ""}}},
        ListCase{"halfADelimiter", ";;", "^", " ; ;x;;;y", "A;;;B", "; ;x|;y", {{"A", ""}, {";B", ""}}},
        ListCase{"none", "", "^", "Action%Drama| Comedy", "A%B^b", "Action%Drama|Comedy", {{"A%B", "b"}}},
        ListCase{"blankCastCrewDelimiter", "%", " ", "Drama", "Pacino Hanna% Kilmer", "Drama",
                 {{"Pacino", "Hanna"}, {"", "Kilmer"}}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Rows that repeat the values of the row above -- lists, numbers, dates, texts, bad values -- or
// leave them out import as each row does on its own: the same records in every table and the same
// warnings, whether the file is imported at once or one row per import.
TEST(CsvImporter, ARowReadsAsItsOwnWhateverTheRowAboveHeld)
{
    // Brazil repeats Alien exactly. Cobra leaves every cell empty. Dune has a padded studio, a bad
    // review and a bad date. Eraser has a bar before "%", "DVD-9" and several blanks. Gandhi
    // repeats Fargo, SECAM included.
    const QStringList lines = {
        QStringLiteral("Alien,Action%Drama,Studio X,7.5,9.99,01/03/2004,Shop,PAL,\"desc, long\",Actor^Hero%Other^Foe,DVD9,Y"),
        QStringLiteral("Brazil,Action%Drama,Studio X,7.5,9.99,01/03/2004,Shop,PAL,\"desc, long\",Actor^Hero%Other^Foe,DVD9,Y"),
        QStringLiteral("Cobra,,,,,,,,,,,"),
        QStringLiteral("Dune,Action%Drama, Studio X ,abc,9.99,someday,Shop,PAL,desc,Actor^Hero,DVD9,N"),
        QStringLiteral("Eraser,Action|%Drama,Studio X,abc,,someday,,NTSC,,,DVD-9,Y"),
        QStringLiteral("Fargo,Action%Drama,Studio X,7.5,9.99,01/03/2004,Shop,SECAM,desc,Actor^Hero,DVD9,Y"),
        QStringLiteral("Gandhi,Action%Drama,Studio X,7.5,9.99,01/03/2004,Shop,SECAM,desc,Actor^Hero,DVD9,Y"),
    };
    const CsvImportOptions o =
        mapped({"Title", "Genre", "Studio", "Review (x/10)", "Purchase Price", "Purchase Date", "Purchase Store",
                "Format - PAL/NTSC/CD Audio/DVD Audio", "Description", "Cast", "Layers", "Video - Anamorphic?"});
    CsvTestCollection atOnce;
    CsvTestCollection oneByOne;
    ASSERT_TRUE(atOnce.ok && oneByOne.ok);
    // The whole file goes into one collection in a single run.
    const CsvImportResult all = import(atOnce, lines.join(u'\n'), o);
    std::vector<CsvImportWarning> single;
    // Each line is its own import into a second collection, and the warnings are gathered in
    // order.
    for (const QString& line : lines) {
        const CsvImportResult r = import(oneByOne, line, o);
        single.insert(single.end(), r.warnings.begin(), r.warnings.end());
    }
    EXPECT_EQ(all.dvds, lines.size());
    ASSERT_EQ(all.warnings.size(), single.size()) << all.warningLog().toStdString();
    EXPECT_GE(single.size(), 6u);
    // Row numbers are not compared, because each single-line import counts its only row as row 1.
    for (std::size_t i = 0; i < single.size(); ++i) {
        EXPECT_EQ(all.warnings[i].column, single[i].column);
        EXPECT_EQ(all.warnings[i].raw, single[i].raw);
        EXPECT_EQ(all.warnings[i].reason, single[i].reason);
    }
    const std::pair<const tome::Table*, const tome::Table*> tables[] = {
        {&atOnce.data.ttDVD, &oneByOne.data.ttDVD},
        {&atOnce.data.ttDisc, &oneByOne.data.ttDisc},
        {&atOnce.data.ttCastCrew, &oneByOne.data.ttCastCrew},
        {&atOnce.data.ttPurchase, &oneByOne.data.ttPurchase}};
    // The rows are compared in full, generated ids included, so both ways must also number their
    // records alike.
    for (const auto& [table, same] : tables) {
        SCOPED_TRACE(table->tableName());
        EXPECT_EQ(rowsOf(atOnce, *table), rowsOf(oneByOne, *same));
    }
    const auto dvds = rowsOf(atOnce, atOnce.data.ttDVD);
    // Brazil gets its own genre, and Cobra's empty cell does not inherit it.
    EXPECT_EQ(dvds[1].value("GENRE"), "Action|Drama");
    EXPECT_EQ(dvds[2].value("GENRE"), "");
    EXPECT_EQ(dvds[3].value("STUDIO"), "Studio X");
    // Dune's padded studio is trimmed, and its review "abc" stores -1.
    EXPECT_EQ(dvds[3].value("REVIEW").toDouble(), -1);
}

TEST(CsvImporter, PurchaseAndLoanRowsAndTheWishList)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    const int pounds = c.addCurrency(QStringLiteral("GBP"), 1);
    // Heat carries a full purchase and loan. Ran has an impossible date and a loan date that can't
    // be read. Zelig is marked for the wish list. Yojimbo has a borrower but no loan date.
    const QString csv = QStringLiteral(
        "Heat,HMV,9.99,GBP,01/03/2004,Sam,20/05/2024,mind~it,\n"
        "Ran,,,,31/02/2004,Kim,someday,,\n"
        "Zelig,Amazon,5,,01/01/2020,Lee,01/01/2024,,wishlist\n"
        "Yojimbo,,,,,Joe,,,N\n");
    const CsvImportResult r = import(c, csv,
                                     mapped({"Title", "Purchase Store", "Purchase Price", "Purchase Price Currency",
                                             "Purchase Date", "Loaned To", "Loan Date", "Loan Notes", "Wishlist?"}));
    ASSERT_EQ(r.dvds, 4);
    const auto dvds = rowsOf(c, c.data.ttDVD);
    // "wishlist" puts Zelig in the wish list, with FOLDER_ID -1, while "N" leaves Yojimbo at 0.
    EXPECT_EQ(dvds[2].value("FOLDER_ID"), "-1");
    EXPECT_EQ(dvds[3].value("FOLDER_ID"), "0");
    const auto purchases = rowsOf(c, c.data.ttPurchase);
    // Heat's and Ran's purchases are recorded. Zelig, on the wish list, gets none even though it
    // has a store and a price.
    ASSERT_EQ(purchases.size(), 2u);   // the wish-list item has none
    EXPECT_EQ(purchases[0].value("STORE_PURCHASED"), "HMV");
    EXPECT_EQ(purchases[0].value("PURCHASE_CURRENCY").toInt(), pounds);
    // The purchase belongs to a DVD, so its folder link is -1.
    EXPECT_EQ(purchases[0].value("FOLDER_ID"), "-1");
    EXPECT_EQ(purchases[0].value("RECEIVE_DATE_SELECT"), "1");
    EXPECT_EQ(purchases[0].value("RECEIVE_DATE").toInt(), CsvValues::dayOf(QDate(2004, 3, 1)));
    // Ran's date is 31 February, so its purchase is kept with no received date.
    EXPECT_EQ(purchases[1].value("RECEIVE_DATE_SELECT"), "0");
    const auto loans = rowsOf(c, c.data.ttLoan);
    // Only Heat's loan is recorded. Ran's loan date is bad, Yojimbo has no date, and Zelig, on the
    // wish list, gets none.
    ASSERT_EQ(loans.size(), 1u);   // a bad date or a missing name records no loan
    EXPECT_EQ(loans[0].value("LOAN_NAME"), "Sam");
    // The "~" in "mind~it" becomes "\r".
    EXPECT_EQ(loans[0].value("LOAN_NOTES"), "mind\rit");
    EXPECT_EQ(loans[0].value("LOAN_NAME_ID"), "-1");
    ASSERT_EQ(r.warnings.size(), 2u) << r.warningLog().toStdString();
    EXPECT_EQ(r.warnings[0].text(), "Row 2, column 5 (Purchase Date): '31/02/2004' - not a date");
    EXPECT_EQ(r.warnings[1].text(), "Row 2, column 7 (Loan Date): 'someday' - not a date; no loan recorded");
}

TEST(CsvImporter, CustomValuesOfTheTitleAndTheDisc)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    import(c, QStringLiteral("Heat,a,,b\nRan,,,\n"),
           mapped({"Title", "General - Custom 1", "General - Custom 2", "Disc - Custom 5"}));
    const auto custom = rowsOf(c, c.data.ttCustom);
    ASSERT_EQ(custom.size(), 2u);   // none for the row without values
    const auto dvds = rowsOf(c, c.data.ttDVD);
    const auto discs = rowsOf(c, c.data.ttDisc);
    // The disc's custom row comes first, with DVD_ID -1 and the disc's id. The title's row
    // follows, with DISC_ID -1. The empty Custom 2 cell adds nothing.
    EXPECT_EQ(custom[0].value("DISC_ID"), discs[0].value("DISC_ID"));
    EXPECT_EQ(custom[0].value("DVD_ID"), "-1");
    EXPECT_EQ(custom[0].value("DATA5"), "b");
    EXPECT_EQ(custom[1].value("DVD_ID"), dvds[0].value("DVD_ID"));
    EXPECT_EQ(custom[1].value("DISC_ID"), "-1");
    EXPECT_EQ(custom[1].value("DATA1"), "a");
}

TEST(CsvImporter, BoxSetsAndDestinations)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    const int shelf = c.addFolder(QStringLiteral("Shelf"), 0, false, false, 1);
    CsvImportOptions o = mapped({"Title", "Box Set?", "Purchase Store", "Genre", "Region"});
    // Only "Free" is allowed, so the box set's "free" must match it without regard to case.
    o.regions = {QStringLiteral("Free")};
    o.destination = CsvImportOptions::Destination::Folder;
    o.folderId = shelf;
    const CsvImportResult r =
        import(c, QStringLiteral("Trilogy,yes,HMV,Drama,free\nSingle,no,,,\n"), o);
    // A box set counts as a box set and not as a DVD, so Trilogy and Single are one of each.
    EXPECT_EQ(r.boxSets, 1);
    EXPECT_EQ(r.dvds, 1);
    const auto folders = rowsOf(c, c.data.ttFolder);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1].value("NAME"), "Trilogy");
    EXPECT_EQ(folders[1].value("BOX"), "1");
    EXPECT_EQ(folders[1].value("PARENT_ID").toInt(), shelf);
    // The box set becomes a folder under the chosen Shelf folder, one level deeper.
    EXPECT_EQ(folders[1].value("LEVEL"), "2");
    EXPECT_EQ(folders[1].value("REGION"), "Free");   // a box set's region ignores case
    const auto purchases = rowsOf(c, c.data.ttPurchase);
    ASSERT_EQ(purchases.size(), 1u);
    // A box set's purchase is tied to its folder, with DVD_ID -1.
    EXPECT_EQ(purchases[0].value("DVD_ID"), "-1");
    EXPECT_EQ(purchases[0].value("FOLDER_ID"), folders[1].value("FOLDER_ID"));
    EXPECT_EQ(rowsOf(c, c.data.ttDVD).at(0).value("FOLDER_ID").toInt(), shelf);
    EXPECT_TRUE(rowsOf(c, c.data.ttDisc).size() == 1u);   // a box set has no disc

    // A new folder, and the wish list as the destination.
    o.destination = CsvImportOptions::Destination::NewFolder;
    o.newFolderName = QStringLiteral("Imported");
    // NewFolder first creates "Imported" at level 1 and returns its id in newFolderId; the box set
    // goes inside it at level 2.
    const CsvImportResult n = import(c, QStringLiteral("Box,Y,,,\n"), o);
    const auto after = rowsOf(c, c.data.ttFolder);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2].value("NAME"), "Imported");
    EXPECT_EQ(after[2].value("LEVEL"), "1");
    EXPECT_EQ(after[3].value("PARENT_ID").toInt(), n.newFolderId);
    EXPECT_EQ(after[3].value("LEVEL"), "2");

    o.destination = CsvImportOptions::Destination::Wishlist;
    import(c, QStringLiteral("Wanted box,Y,HMV,,\n"), o);
    const auto wished = rowsOf(c, c.data.ttFolder).back();
    EXPECT_EQ(wished.value("PARENT_ID"), "-1");
    EXPECT_EQ(wished.value("LEVEL"), "1");
    EXPECT_EQ(rowsOf(c, c.data.ttPurchase).size(), 1u);   // no purchase on the wish list
}

TEST(CsvImporter, ImagesAreFilesBesideTheCsvThatDecode)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(c.path(QStringLiteral("front.png"))));
    QFile text(c.path(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture here");
    text.close();
    // The cells name a real picture, a text file with a picture's extension, a directory with a
    // picture's extension, and a file that doesn't exist.
    QDir(c.dir.path()).mkdir(QStringLiteral("folder.jpg"));
    CsvImportOptions o = mapped({"Title", "Image - Front", "Image - Back", "Image - Other 1", "Image - Other 2"});
    // Image names in the cells are looked up in fileFolder.
    o.fileFolder = c.dir.path();
    const CsvImportResult r =
        import(c, QStringLiteral("Heat,front.png,notes.jpg,folder.jpg,missing.png\n"), o);
    const auto dvds = rowsOf(c, c.data.ttDVD);
    ASSERT_EQ(dvds.size(), 1u);
    auto t = c.cursor(c.data.ttDVD);
    t->first();
    const DvdRow row(*t);
    // Image slots 0 to 3 follow the Front, Back, Other 1 and Other 2 columns. Only the front
    // decoded.
    EXPECT_FALSE(row.image(0).empty());   // stored inside the collection (the default mode)
    EXPECT_TRUE(row.image(1).empty());
    EXPECT_TRUE(row.image(2).empty());
    EXPECT_TRUE(row.image(3).empty());
    ASSERT_EQ(r.warnings.size(), 3u);
    EXPECT_EQ(r.warnings[0].text(), "Row 1, column 3 (Image - Back): 'notes.jpg' - not a picture");
    EXPECT_EQ(r.warnings[1].text(), "Row 1, column 4 (Image - Other 1): 'folder.jpg' - not a regular file");
    EXPECT_EQ(r.warnings[2].text(), "Row 1, column 5 (Image - Other 2): 'missing.png' - no such file");
}

TEST(CsvImporter, TitlesAlreadyHeldAreAddedSkippedOrAskedAbout)
{
    // The collection already holds "Heat". The file gives heat, Ran, Ran, Heat and Ran.
    const QString csv = QStringLiteral("heat\nRan\nRan\nHeat\nRan\n");
    struct Case {
        CsvImportOptions::IfExists mode;
        QList<MessageResult> answers;
        int dvds;
        int questions;
    };
    const std::vector<Case> cases = {
        {CsvImportOptions::IfExists::Add, {}, 5, 0},
        {CsvImportOptions::IfExists::Skip, {}, 1, 0},   // only the first Ran is new
        {CsvImportOptions::IfExists::Ask, {MessageResult::Yes, MessageResult::No, MessageResult::NoToAll}, 2, 3},
        {CsvImportOptions::IfExists::Ask, {MessageResult::No, MessageResult::YesToAll}, 4, 2},
    };
    for (const Case& k : cases) {
        CsvTestCollection c;
        ASSERT_TRUE(c.ok);
        c.add(test::TestDvd{.title = QStringLiteral("Heat")});
        c.ui.answers.append(k.answers);
        CsvImportOptions o = mapped({"Title"});
        o.ifExists = k.mode;
        const CsvImportResult r = import(c, csv, o);
        EXPECT_EQ(r.dvds, k.dvds);
        EXPECT_EQ(r.skippedExisting, 5 - k.dvds);
        ASSERT_EQ(c.ui.messages.size(), k.questions);
        if (k.questions > 0) {
            EXPECT_EQ(c.ui.messages[0].buttons, MessageButtons::YesNoAll);
            // The question quotes the title as spelled in the file and breaks its line with
            // "\r\n".
            EXPECT_EQ(c.ui.messages[0].text,
                      "The collection already holds an item called 'heat'.\r\nDo you want to import this row as well?");
        }
    }
}

TEST(CsvImporter, LeadingArticlesAreMovedWhenTheOptionSaysSo)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    CsvImportOptions o = mapped({"Title"});
    // Reordering with reorderAlways off asks once for each title that starts with an article. The
    // answers Yes and No are used in that order.
    o.reorder = true;
    o.reorderAlways = false;
    c.ui.answers.append({MessageResult::Yes, MessageResult::No});
    import(c, QStringLiteral("The Thing\na Bug's Life\nAlien\n"), o);
    const auto dvds = rowsOf(c, c.data.ttDVD);
    EXPECT_EQ(dvds[0].value("TITLE"), "Thing, The");
    // The article is found whatever its case, and the proposed title capitalises it ("Bug's Life,
    // A"); the No answer keeps the title as written.
    EXPECT_EQ(dvds[1].value("TITLE"), "a Bug's Life");
    EXPECT_EQ(dvds[2].value("TITLE"), "Alien");
    EXPECT_EQ(c.ui.texts(), (QStringList{"Would you like to change the title from 'The Thing' to 'Thing, The'?",
                                         "Would you like to change the title from 'a Bug's Life' to 'Bug's Life, A'?"}));
}

TEST(CsvImporter, ExportThenImportThenExportGivesTheSameFile)
{
    CsvTestCollection source;
    ASSERT_TRUE(source.ok);
    const int pounds = source.addCurrency(QStringLiteral("GBP"), 1);
    test::TestDvd heat{.title = QStringLiteral("Heat"), .edition = QStringLiteral("Special"),
                       .genre = QStringLiteral("Crime|Drama"), .description = QStringLiteral("Say \"yes\", or no"),
                       .barcode = QStringLiteral("0123"), .releaseDate = QStringLiteral("1999"), .review = 8.5,
                       .rrp = 14.99, .rrpCurrency = pounds};
    heat.discs = {test::TestDisc{.name = QStringLiteral("Disc 1"), .layers = QStringLiteral("DVD-9 (SS/DL)"),
                                 .audio = QStringLiteral("English|French"), .runtime = QStringLiteral("170"),
                                 .anamorphic = true, .cast = {QStringLiteral("Al Pacino|Hanna"), QStringLiteral("Val Kilmer|")},
                                 .crew = {QStringLiteral("Michael Mann|Director")}}};
    heat.purchase = test::TestPurchase{.store = QStringLiteral("HMV"), .price = 9.99, .currency = pounds, .rate = 1,
                                       .received = QDate(2004, 3, 1)};
    heat.loan = test::TestLoan{.name = QStringLiteral("Sam"), .date = QDate(2024, 2, 29), .notes = QStringLiteral("soon")};
    source.add(heat);
    // "=Ran" and a description holding quotes and a comma test how the export quotes cells; a
    // review of -1 is the unset value.
    source.add(test::TestDvd{.title = QStringLiteral("=Ran"), .review = -1,
                             .discs = {test::TestDisc{.name = QStringLiteral("Disc 1"), .format = QStringLiteral("NTSC")}}});

    CsvExportOptions e;
    e.locale = kUk;
    e.fields = CsvFieldSet::none();
    for (CsvField field : {CsvField::Title, CsvField::Edition, CsvField::DvdReleased, CsvField::Genre, CsvField::Barcode,
                           CsvField::Description, CsvField::MyReview, CsvField::Layers, CsvField::Format,
                           CsvField::Runtime, CsvField::Audio, CsvField::Anamorphic, CsvField::Cast, CsvField::Crew,
                           CsvField::RrpPrice, CsvField::RrpCurrency, CsvField::StorePurchased, CsvField::PricePaid,
                           CsvField::PricePaidCurrency, CsvField::DateReceived, CsvField::LoanedTo,
                           CsvField::LoanDate, CsvField::LoanNotes})
        e.fields.set(field);
    QString error;
    const QString first = source.path(QStringLiteral("first.csv"));
    ASSERT_TRUE(CsvExporter(source.data).write(first, e, error));

    // The columns of the file, in the export's order, mapped to their import targets.
    const std::optional<CsvTable> table = CsvReader::readFile(first, u',');
    ASSERT_TRUE(table);
    QStringList labels;
    for (const QString& header : table->rows.at(0)) {
        // Maps each export header to the import target that refills that field.
        static const QHash<QString, QString> byHeader = {
            {"Title", "Title"}, {"Edition", "Edition"}, {"DVD Released", "DVD/Box Release Date"}, {"Genre", "Genre"},
            {"Barcode", "Barcode"}, {"Description", "Description"}, {"My Review", "Review (x/10)"},
            {"Disc 1 Layers", "Layers"}, {"Disc 1 Format", "Format - PAL/NTSC/CD Audio/DVD Audio"},
            {"Disc 1 Runtime (mins)", "Running Time"}, {"Disc 1 Audio", "Audio Tracks"},
            {"Disc 1 Anamorphic", "Video - Anamorphic?"}, {"Disc 1 Cast", "Cast"}, {"Disc 1 Crew", "Crew"},
            {"Rec Retail Price", "RRP"}, {"Rec Retail Currency", "RRP Currency"}, {"Store Purchased", "Purchase Store"},
            {"Price Paid", "Purchase Price"}, {"Price Paid Currency", "Purchase Price Currency"},
            {"Date Received", "Purchase Date"}, {"Loaned To", "Loaned To"}, {"Loan Date", "Loan Date"},
            {"Loan Notes", "Loan Notes"}};
        // Headers without an entry map to the none label, so those columns are ignored.
        labels << byHeader.value(header, CsvImportTargets::noneLabel());
    }
    CsvTestCollection copy;
    ASSERT_TRUE(copy.ok);
    // The copy needs a GBP currency too, so the currency columns resolve instead of drawing
    // warnings.
    copy.addCurrency(QStringLiteral("GBP"), 1);
    CsvImportOptions o = mapped(labels);
    // These delimiters match how the export writes list items and cast entries, so they split back
    // into the same values.
    o.multiValueDelimiter = QStringLiteral(",");
    o.castCrewDelimiter = QStringLiteral("-");
    CsvTable rows = *table;
    // Every row imports as data, so the header row is removed first.
    rows.removeRow(0);
    const CsvImportResult r = CsvImporter(copy.data, copy.ui).run(rows, o);
    EXPECT_EQ(r.dvds, 2);
    EXPECT_TRUE(r.warnings.empty()) << r.warningLog().toStdString();
    const QString second = copy.path(QStringLiteral("second.csv"));
    ASSERT_TRUE(CsvExporter(copy.data).write(second, e, error));
    // The second export must match the first byte for byte, quoting and date formats included.
    EXPECT_EQ(CsvTestCollection::fileBytes(second).toStdString(), CsvTestCollection::fileBytes(first).toStdString());
}

} // namespace
} // namespace shelfwise
