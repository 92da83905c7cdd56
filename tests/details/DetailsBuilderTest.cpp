// The pages the details display builds from a collection's rows: DVD details with disc buttons,
// disc details, cast and crew, additional information, box sets, the summary pages, loans, purchase
// and custom values, images, and the filters left on the detail tables.
#include "details/DetailsBuilder.h"
#include "details/DetailsTestCollection.h"
#include "collection/rows/LoanRow.h"

#include <QFile>
#include <QTest>

using namespace shelfwise;
using shelfwise::test::DetailsTestCollection;

namespace {

// Link bases: a stored number is appended to kNumberUrl; with no number the title goes after
// kSearchUrl with blanks as "+", as the expected cells show.
const QString kNumberUrl = QStringLiteral("https://db.example/Title?");
const QString kSearchUrl = QStringLiteral("https://db.example/Find?title=");

// Options most tests use: both link bases, the C locale so dates and numbers come out the same on
// every machine, and an images folder only the images test sets.
DetailsBuilder::Options options(const QString& imagesDir = {})
{
    DetailsBuilder::Options o;
    o.numberUrl = kNumberUrl;
    o.searchUrl = kSearchUrl;
    o.locale = QLocale::c();
    o.imagesDir = imagesDir;
    return o;
}

// Expected text for a date, in the same C-locale short format options() gives the builder.
QString shortDate(const QDate& d) { return QLocale::c().toString(d, QLocale::ShortFormat); }

} // namespace

// Each slot builds its own DetailsTestCollection, so no test sees another's rows.
class DetailsBuilderTest : public QObject {
    Q_OBJECT

private slots:
    // A slot with a _data twin runs once for each row that twin adds.
    void dvdDetailsCells_data();
    void dvdDetailsCells();
    void oneDiscDvd();
    void fourDiscDvdAndDiscNode();
    void castAndCrew();
    void loanAndPurchase_data();
    void loanAndPurchase();
    void customValues();
    void overdueLoansStandOutInTheHeader_data();
    void overdueLoansStandOutInTheHeader();
    void boxSet_data();
    void boxSet();
    void summaries_data();
    void summaries();
    void images();
    void missingItems();
};

// One DVD with every field set; each case names a cell and the text the Part gives for it.
void DetailsBuilderTest::dvdDetailsCells_data()
{
    // grid names one of the page's four grids, row and column address a cell in it, and expected
    // is the cell's text.
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    // Adds one data row; the name is the tag QtTest prints when that row fails.
    auto cell = [](const char* name, const char* grid, int row, int column, const QString& expected) {
        QTest::newRow(name) << QString::fromLatin1(grid) << row << column << expected;
    };
    cell("edition label", "details", 0, 0, "Edition:");
    // Edition joins the base value and the local one as they stand: "Director's" and " Cut" give
    // "Director's Cut".
    cell("edition and local", "details", 0, 1, "Director's Cut");
    cell("barcode", "details", 0, 3, "5039036");
    cell("case", "details", 1, 1, "Keep Case");
    cell("released escaped", "details", 1, 3, "1999 &amp; later");
    cell("rating local", "details", 2, 1, "R18");
    // Base and local lists are split on "|", empty entries are dropped, and the rest are sorted
    // and joined with ", ": "Fox|Brandywine" and "|Scott Free|" give the three names in order.
    cell("studio list", "details", 2, 3, "Brandywine, Fox, Scott Free");
    cell("region with local country", "details", 3, 1, "2, 4 (Freedonia)");
    cell("distributor", "details", 3, 3, "Fox Video");
    // Genres are merged and sorted the same way, but each one ends with <BR>, including the last.
    cell("genre list", "details", 4, 1, "Horror<BR>Sci-Fi<BR>Thriller<BR>");
    cell("links with imdb number", "details", 4, 3,
         "<a href=\"http://alien.example\">http://alien.example</a><BR><a "
         "href=\"https://db.example/Title?0078748\">https://db.example/Title?0078748</a><BR>");
    cell("description label", "details", 5, 0, "Description:");
    // CRLF in stored notes becomes <BR>; the description value spans the other three columns.
    cell("description spans", "details", 5, 1, "In space<BR>no one can hear you scream.");
    cell("disc released", "disc", 0, 1, "2003");
    cell("disc layers", "disc", 0, 3, "DVD-9 (SS/DL)");
    cell("runtime", "disc", 1, 1, "117 minutes");
    cell("format", "disc", 1, 3, "PAL");
    cell("features", "disc", 2, 1, "Commentary<BR>Trailer<BR>");
    // With the anamorphic and flipper flags set, the ratio is followed by an empty line and the
    // flags joined with ", ".
    cell("aspect", "disc", 2, 3, "2.35:1<BR><BR>Anamorphic, Flipper");
    cell("audio", "disc", 3, 1, "Dolby Digital 5.1<BR>DTS<BR>");
    cell("subtitles", "disc", 3, 3, "English<BR>German<BR>");
    cell("notes label", "disc", 4, 0, "Notes:");
    cell("notes", "disc", 4, 1, "Line one<BR>Line two");
    cell("viewed label", "disc", 5, 0, "Viewed:");
    // One view with a date reads "Once, last on" and the date; a count of 0 reads "0 times", as
    // later tests show.
    cell("viewed", "disc", 5, 1, "Once, last on " + shortDate(QDate(2024, 2, 29)));
    // The review score is written against 10 with a backslash between.
    cell("review", "additional", 0, 1, "8.5 \\ 10");
    cell("awards label", "additional", 0, 2, "Awards:");
    cell("awards", "additional", 0, 3, "Oscar");
    cell("easter eggs", "additional", 1, 1, "Hidden menu");
    cell("notes", "additional", 1, 3, "Boxed");
    cell("cast label", "cast", 0, 0, "Cast:");
    cell("crew label", "cast", 0, 2, "Crew:");
}

void DetailsBuilderTest::dvdDetailsCells()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);

    DetailsTestCollection c;
    QVERIFY(c.ok);
    // Several fields get both a base and a _LOCAL value, so the expected cells show how each pair
    // is merged.
    const int id = c.dvd({{"TITLE", "Alien"},
                          {"FOLDER_ID", 0},
                          {"DISC_NUMBER", 1},
                          {"EDITION", "Director's"},
                          {"EDITION_LOCAL", " Cut"},
                          {"BARCODE", "5039036"},
                          {"CASE", "Keep Case"},
                          {"RELEASE_DATE", "1999 & later"},
                          {"RATING_LOCAL", "R18"},
                          {"STUDIO", "Fox|Brandywine"},
                          {"STUDIO_LOCAL", "|Scott Free|"},
                          {"REGION", "2|4"},
                          {"COUNTRY_LOCAL", "Freedonia"},
                          {"DISTRIBUTOR", "Fox Video"},
                          {"GENRE", "Sci-Fi|Horror"},
                          {"GENRE_LOCAL", "Thriller"},
                          {"URL", "http://alien.example"},
                          {"IMDB", "0078748"},
                          {"GENERAL_NOTES", "In space\r\nno one can hear you scream."},
                          {"REVIEW", 8.5},
                          {"AWARDS", "Oscar"},
                          {"EASTER_EGGS", "Hidden menu"},
                          {"ADDITIONAL_NOTES", "Boxed"}});
    // DISC_NUMBER 0 is the DVD's first disc, the one the disc grid shows when the page opens.
    c.disc({{"DVD_ID", id},
            {"DISC_NUMBER", 0},
            {"NAME", "Feature"},
            {"YEAR", "2003"},
            {"DISC_LAYERS", "DVD-9 (SS/DL)"},
            {"RUNTIME", "117"},
            {"FORMAT", "PAL"},
            {"STANDARD_FEATURES", "Trailer|Commentary"},
            {"ASPECT_RATIO", "2.35:1"},
            {"ASPECT_ANAMORPHIC", true},
            {"FLIPPER", true},
            {"AUDIO_TRACKS", "DTS"},
            {"AUDIO_TRACKS_LOCAL", "Dolby Digital 5.1"},
            {"SUBTITLES", "German|English"},
            {"FEATURE_NOTES", "Line one\r\nLine two"},
            {"VIEWED", 1},
            {"LAST_VIEWED", QDate(2024, 2, 29)}});

    DetailsBuilder b(c.data);
    b.setOptions(options());
    const auto page = b.page(QStringLiteral("DVD"), id);
    QVERIFY(page);
    QCOMPARE(page->kind, DetailsPage::Kind::Dvd);
    // Six rows each in the details and disc grids and two in the additional grid; customValues
    // shows custom fields adding more.
    QCOMPARE(page->details.rows.size(), 6);
    QCOMPARE(page->disc.disc.rows.size(), 6);
    QCOMPARE(page->additional.rows.size(), 2);
    // Any name other than the first three selects the additional grid.
    const DetailsGrid& g = grid == QLatin1String("details") ? page->details
                           : grid == QLatin1String("disc")  ? page->disc.disc
                           : grid == QLatin1String("cast")  ? page->disc.cast
                                                            : page->additional;
    QCOMPARE(g.cell(row, column), expected);
    // The description and the disc notes and viewed rows span columns 1 to 3.
    QCOMPARE(page->details.rows.at(5).at(1).span, 3);
    QCOMPARE(page->disc.disc.rows.at(4).at(1).span, 3);
    QCOMPARE(page->disc.disc.rows.at(5).at(1).span, 3);
}

void DetailsBuilderTest::oneDiscDvd()
{
    DetailsTestCollection c;
    QVERIFY(c.ok);
    // A review of -1 means no review, so the review cell stays empty.
    const int id = c.dvd({{"TITLE", "The Big Sleep"}, {"DISC_NUMBER", 1}, {"REVIEW", -1.0}});
    const int discId = c.disc({{"DVD_ID", id}, {"DISC_NUMBER", 0}, {"NAME", "Main & only"}});
    DetailsBuilder b(c.data);
    b.setOptions(options());
    const auto page = b.page(QStringLiteral("DVD"), id);
    QVERIFY(page);
    // With one disc the disc bar is hidden and the caption names the disc instead; the name stays
    // unescaped in the caption.
    QVERIFY(!page->discBarVisible);
    QCOMPARE(page->discCaption, QStringLiteral("Disc Information - Main & only"));
    QCOMPARE(page->detailsCaption, QStringLiteral("DVD Details"));
    QVERIFY(page->discButtons[0].visible);
    QCOMPARE(page->discButtons[0].discId, discId);
    // Buttons past the DVD's discs stay hidden and hold discId -1.
    for (size_t i = 1; i < page->discButtons.size(); ++i)
        QVERIFY(!page->discButtons[i].visible && page->discButtons[i].discId == -1);
    QCOMPARE(page->disc.discId, discId);
    // No number: the title search, blanks as "+".
    QCOMPARE(page->details.cell(4, 3), QStringLiteral("<a href=\"https://db.example/Find?title=The+Big+Sleep\">https://"
                                                      "db.example/Find?title=The+Big+Sleep</a><BR>"));
    QCOMPARE(page->additional.cell(0, 1), QString()); // review -1
    // No views and no date give "0 times"; an empty RUNTIME gives an empty cell rather than "
    // minutes".
    QCOMPARE(page->disc.disc.cell(5, 1), QStringLiteral("0 times"));
    QCOMPARE(page->disc.disc.cell(1, 1), QString()); // no runtime
    QCOMPARE(page->displayedId, id);
    QCOMPARE(page->displayedKind, QStringLiteral("DVD"));
    // A DVD page has four image slots; a box set page has two.
    QCOMPARE(page->imageSlots, 4);
}

void DetailsBuilderTest::fourDiscDvdAndDiscNode()
{
    DetailsTestCollection c;
    QVERIFY(c.ok);
    // Another DVD and its disc come first, so finding this DVD's discs has to filter by DVD.
    const int other = c.dvd({{"TITLE", "Other"}, {"DISC_NUMBER", 1}});
    c.disc({{"DVD_ID", other}, {"DISC_NUMBER", 0}, {"NAME", "Other disc"}});
    // DISC_NUMBER 4 on the DVD; its four discs fill buttons 0 to 3.
    const int id = c.dvd({{"TITLE", "Box of four"}, {"DISC_NUMBER", 4}});
    int ids[4];
    // Stored out of order: each disc goes on the button of its number.
    for (int n : {2, 0, 3, 1})
        ids[n] = c.disc({{"DVD_ID", id},
                         {"DISC_NUMBER", n},
                         {"NAME", QStringLiteral("Disc %1").arg(n + 1)},
                         {"VIEWED", n},
                         {"LAST_VIEWED", QDate()},
                         {"YEAR", QString::number(2000 + n)}});
    DetailsBuilder b(c.data);
    b.setOptions(options());
    const auto page = b.page(QStringLiteral("DVD"), id);
    QVERIFY(page);
    // More than one disc shows the disc bar and the plain caption.
    QVERIFY(page->discBarVisible);
    QCOMPARE(page->discCaption, QStringLiteral("Disc Information"));
    for (int n = 0; n < 4; ++n) {
        QVERIFY(page->discButtons[size_t(n)].visible);
        QCOMPARE(page->discButtons[size_t(n)].name, QStringLiteral("Disc %1").arg(n + 1));
        QCOMPARE(page->discButtons[size_t(n)].discId, ids[n]);
    }
    QVERIFY(!page->discButtons[4].visible);
    // The disc numbered 0 opens first, whatever order the discs were stored in.
    QCOMPARE(page->disc.discId, ids[0]);
    QCOMPARE(page->disc.disc.cell(0, 1), QStringLiteral("2000"));
    // Building the page leaves ttDisc filtered to this DVD's discs; the filter text is compared
    // exactly.
    QCOMPARE(c.data.ttDisc.filter(), std::string("DVD_ID=2"));

    // Pressing disc 3; a disc of another DVD is not among the buttons and does nothing.
    const auto third = b.discDetails(ids[2]);
    QVERIFY(third);
    QCOMPARE(third->disc.cell(0, 1), QStringLiteral("2002"));
    QCOMPARE(third->disc.cell(5, 1), QStringLiteral("0 times")); // viewed twice, no date
    // An id no button holds gives no disc details.
    QVERIFY(!b.discDetails(9999));

    // A disc node shows its DVD with that disc.
    const auto node = b.page(QStringLiteral("DISC"), ids[3]);
    QVERIFY(node);
    // The page shows the disc's DVD, but displayedKind keeps "DISC" as asked.
    QCOMPARE(node->displayedId, id);
    QCOMPARE(node->displayedKind, QStringLiteral("DISC"));
    QCOMPARE(node->disc.discId, ids[3]);
    QCOMPARE(node->disc.disc.cell(0, 1), QStringLiteral("2003"));
}

void DetailsBuilderTest::castAndCrew()
{
    DetailsTestCollection c;
    QVERIFY(c.ok);
    const int id = c.dvd({{"TITLE", "Alien"}, {"DISC_NUMBER", 1}});
    const int disc = c.disc({{"DVD_ID", id}, {"DISC_NUMBER", 0}});
    // This disc belongs to another DVD id, so its cast entry must stay off the page.
    const int otherDisc = c.disc({{"DVD_ID", id + 100}, {"DISC_NUMBER", 0}});
    // CREW 0 puts an entry in the cast list; any other value, here 1 or 2, puts it in crew.
    c.castCrew({{"DISC_ID", disc}, {"NAME", "Sigourney Weaver"}, {"ROLE", "Ripley"}, {"CREW", 0}});
    c.castCrew({{"DISC_ID", disc}, {"NAME", "Ridley Scott"}, {"ROLE", "Director"}, {"CREW", 1}});
    c.castCrew({{"DISC_ID", otherDisc}, {"NAME", "Someone else"}, {"CREW", 0}});
    c.castCrew({{"DISC_ID", disc}, {"NAME", "Tom Skerritt"}, {"CREW", 0}});
    c.castCrew({{"DISC_ID", disc}, {"ROLE", "Music & <b>"}, {"CREW", 2}});
    DetailsBuilder b(c.data);
    b.setOptions(options());
    const auto page = b.page(QStringLiteral("DVD"), id);
    QVERIFY(page);
    // Both lists share one row: cast in column 1 and crew in column 3, entries in insertion order
    // joined by <BR>, each "name - role", just the name with no role, or just the role with no
    // name, all escaped.
    QCOMPARE(page->disc.cast.rows.size(), 1);
    QCOMPARE(page->disc.cast.cell(0, 1), QStringLiteral("Sigourney Weaver - Ripley<BR>Tom Skerritt"));
    QCOMPARE(page->disc.cast.cell(0, 3), QStringLiteral("Ridley Scott - Director<BR>Music &amp; &lt;b&gt;"));
    // The cast query leaves ttCastCrew filtered to the shown disc.
    QCOMPARE(c.data.ttCastCrew.filter(), std::string("DISC_ID=") + std::to_string(disc));
}

void DetailsBuilderTest::loanAndPurchase_data()
{
    QTest::addColumn<int>("container"); // 0, -1, or 1 (a folder under My Wishlist)
    QTest::addColumn<bool>("loaned");
    QTest::addColumn<bool>("purchased");
    QTest::addColumn<int>("actions");
    QTest::addColumn<bool>("loanLine");
    // A DVD in My Collection can be checked out when free and checked in when on loan; anything in
    // My Wishlist gets Disabled and no loan line even with a loan row present.
    QTest::newRow("collection, free") << 0 << false << false << int(LoanActions::CheckOut) << false;
    QTest::newRow("collection, on loan") << 0 << true << true << int(LoanActions::CheckIn) << true;
    QTest::newRow("wishlist ignores loans") << -1 << true << false << int(LoanActions::Disabled) << false;
    QTest::newRow("folder under the wishlist") << 1 << true << true << int(LoanActions::Disabled) << false;
}

void DetailsBuilderTest::loanAndPurchase()
{
    QFETCH(int, container);
    QFETCH(bool, loaned);
    QFETCH(bool, purchased);
    QFETCH(int, actions);
    QFETCH(bool, loanLine);
    DetailsTestCollection c;
    QVERIFY(c.ok);
    int folder = container;
    // A folder with PARENT_ID -1 sits in My Wishlist; the DVD goes in its child, so it counts as
    // wishlist through its ancestor, not its direct parent.
    if (container == 1) {
        const int top = c.folder({{"NAME", "Wanted"}, {"PARENT_ID", -1}, {"LEVEL", 1}});
        folder = c.folder({{"NAME", "Later"}, {"PARENT_ID", top}, {"LEVEL", 2}});
    }
    const int id = c.dvd({{"TITLE", "Heat"}, {"FOLDER_ID", folder}, {"DISC_NUMBER", 1}});
    // A loan and a purchase of a box set with the same number must not count for the DVD.
    c.append(c.data.ttLoan, {{"DVD_ID", -1}, {"FOLDER_ID", id}, {"LOAN_NAME", "Wrong"}});
    c.append(c.data.ttPurchase, {{"DVD_ID", -1}, {"FOLDER_ID", id}});
    if (loaned)
        c.append(c.data.ttLoan, {{"DVD_ID", id}, {"FOLDER_ID", -1}, {"LOAN_NAME", "Sam <3"}});
    if (purchased)
        c.append(c.data.ttPurchase, {{"DVD_ID", id}, {"FOLDER_ID", -1}});
    DetailsBuilder b(c.data);
    b.setOptions(options());
    const auto page = b.page(QStringLiteral("DVD"), id);
    QVERIFY(page);
    QCOMPARE(int(page->loan), actions);
    // The header is the title in bold white; a loan adds a second orange line with the borrower's
    // name escaped.
    QString expectedHeader = QStringLiteral("<B><FONT color=\"#FFFFFF\" size=\"13\"> Heat</FONT></B>");
    if (loanLine)
        expectedHeader += QStringLiteral("<BR><B><FONT color=\"#FF8000\">  Currently on loan to Sam &lt;3</FONT></B>");
    QCOMPARE(page->header, expectedHeader);
    // Only purchase rows keyed by this DVD's DVD_ID count.
    QCOMPARE(page->purchaseText, purchased ? QStringLiteral("Contains purchase information")
                                           : QStringLiteral("No purchase information"));
}

void DetailsBuilderTest::overdueLoansStandOutInTheHeader_data()
{
    QTest::addColumn<QDate>("due");
    QTest::addColumn<bool>("returned");
    QTest::addColumn<bool>("overdue");
    QTest::newRow("no due date") << QDate() << false << false;
    // Dates are relative to the day the test runs: due today is not overdue, due yesterday is,
    // unless marked returned.
    const QDate today = QDate::currentDate();
    QTest::newRow("due tomorrow") << today.addDays(1) << false << false;
    QTest::newRow("due today") << today << false << false;
    QTest::newRow("due yesterday") << today.addDays(-1) << false << true;
    QTest::newRow("marked as returned") << today.addDays(-1) << true << false;
}

void DetailsBuilderTest::overdueLoansStandOutInTheHeader()
{
    QFETCH(QDate, due);
    QFETCH(bool, returned);
    QFETCH(bool, overdue);
    DetailsTestCollection c;
    QVERIFY(c.ok);
    const int id = c.dvd({{"TITLE", "Heat"}, {"FOLDER_ID", 0}, {"DISC_NUMBER", 1}});
    // The loan is appended, filled through LoanRow, then posted; the due date is set only when the
    // case has one, and its select flag says whether it is set.
    c.data.ttLoan.append();
    LoanRow loan(c.data.ttLoan);
    loan.setDvdId(id);
    loan.setFolderId(-1);
    loan.setLoanName(QStringLiteral("Sam"));
    loan.setLoanDateDueSelect(due.isValid());
    if (due.isValid())
        loan.setLoanDateDue(static_cast<std::int32_t>(QDate(1, 1, 1).daysTo(due) + 1));
    loan.setLoanDateReturnedSelect(returned);
    c.data.ttLoan.post();
    DetailsBuilder b(c.data);
    DetailsBuilder::Options o = options();
    o.locale = QLocale::c();
    b.setOptions(o);
    const auto page = b.page(QStringLiteral("DVD"), id);
    QVERIFY(page);
    const QString line = QStringLiteral(" <B><FONT color=\"#C00000\">(overdue since ") +
                         QLocale::c().toString(due, QLocale::ShortFormat) + QStringLiteral(")</FONT></B>");
    // The red overdue note with the due date closes the header only in the overdue cases; the loan
    // line is present in every case.
    QCOMPARE(page->header.endsWith(line), overdue);
    QVERIFY(page->header.contains(QStringLiteral("Currently on loan to Sam</FONT></B>")));
}

void DetailsBuilderTest::customValues()
{
    DetailsTestCollection c;
    QVERIFY(c.ok);
    // Custom data is on, with labels for general fields 1, 2 and 3 and disc field 2;
    // readCollectionSettings must then run so the new settings are read.
    c.append(c.data.ttSettings, {{"CUSTOM_DATA_MODE", true},
                                 {"CUSTOM_GENERAL_FIELD1", "Shelf"},
                                 {"CUSTOM_GENERAL_FIELD2", "Unused"},
                                 {"CUSTOM_GENERAL_FIELD3", "Owner <me>"},
                                 {"CUSTOM_DISC_FIELD2", "Condition"}});
    c.data.readCollectionSettings();
    const int id = c.dvd({{"TITLE", "Heat"}, {"DISC_NUMBER", 1}});
    const int disc = c.disc({{"DVD_ID", id}, {"DISC_NUMBER", 0}});
    // Each custom row is keyed by whichever of DVD_ID, FOLDER_ID and DISC_ID is not -1: one row
    // for the disc, one for the DVD.
    c.append(c.data.ttCustom, {{"DVD_ID", -1}, {"FOLDER_ID", -1}, {"DISC_ID", disc}, {"DATA2", "Scratched"}});
    c.append(c.data.ttCustom, {{"DVD_ID", id}, {"FOLDER_ID", -1}, {"DISC_ID", -1}, {"DATA1", "B4"}, {"DATA3", "Jo & Al"}});
    DetailsBuilder b(c.data);
    b.setOptions(options());
    auto page = b.page(QStringLiteral("DVD"), id);
    QVERIFY(page);
    // Two rows follow the six standard ones, one each for fields 1 and 3; field 2 has a label but
    // no DVD value and gets no row. Labels and values are escaped and each value spans three
    // columns.
    QCOMPARE(page->details.rows.size(), 8);
    QCOMPARE(page->details.cell(6, 0), QStringLiteral("Shelf:"));
    QCOMPARE(page->details.cell(6, 1), QStringLiteral("B4"));
    QCOMPARE(page->details.rows.at(6).at(1).span, 3);
    QCOMPARE(page->details.cell(7, 0), QStringLiteral("Owner &lt;me&gt;:"));
    QCOMPARE(page->details.cell(7, 1), QStringLiteral("Jo &amp; Al"));
    QCOMPARE(page->disc.disc.rows.size(), 7);
    // The disc grid gains one row for disc field 2, after its six standard rows.
    QCOMPARE(page->disc.disc.cell(6, 0), QStringLiteral("Condition:"));
    QCOMPARE(page->disc.disc.cell(6, 1), QStringLiteral("Scratched"));

    // With custom data off nothing is listed, though the rows stay.
    c.data.ttSettings.first();
    c.data.ttSettings.edit();
    c.data.ttSettings.fieldByName("CUSTOM_DATA_MODE").setBool(false);
    c.data.ttSettings.post();
    // Settings are read again after the edit so the builder sees custom data turned off.
    c.data.readCollectionSettings();
    page = b.page(QStringLiteral("DVD"), id);
    QVERIFY(page);
    // Back to the standard row counts though the custom rows are still stored.
    QCOMPARE(page->details.rows.size(), 6);
    QCOMPARE(page->disc.disc.rows.size(), 6);
}

void DetailsBuilderTest::boxSet_data()
{
    QTest::addColumn<int>("dvds");
    QTest::addColumn<QString>("contains");
    // The count of DVDs in the box: "DVD" for one, "DVDs" otherwise, including 0.
    QTest::newRow("empty box set") << 0 << "0 DVDs";
    QTest::newRow("one") << 1 << "1 DVD";
    QTest::newRow("three") << 3 << "3 DVDs";
}

void DetailsBuilderTest::boxSet()
{
    QFETCH(int, dvds);
    QFETCH(QString, contains);
    DetailsTestCollection c;
    QVERIFY(c.ok);
    // A box set is a folder row with BOX set; its fields fill the box set details grid.
    const int box = c.folder({{"NAME", "Alien Quadrilogy"},
                              {"PARENT_ID", 0},
                              {"LEVEL", 1},
                              {"BOX", true},
                              {"EDITION", "Special"},
                              {"BARCODE", "123"},
                              {"CASE_LOCAL", "Digipak"},
                              {"RELEASE_DATE", "2003"},
                              {"REGION", "2"},
                              {"COUNTRY", "UK"},
                              {"NOTES", "Four films"}});
    for (int i = 0; i < dvds; ++i)
        c.dvd({{"TITLE", QStringLiteral("Part %1").arg(i)}, {"FOLDER_ID", box}});
    // A DVD outside the box, which must not be counted.
    c.dvd({{"TITLE", "Elsewhere"}, {"FOLDER_ID", 0}});
    // A loan keyed by FOLDER_ID with DVD_ID -1 belongs to the box set.
    c.append(c.data.ttLoan, {{"DVD_ID", -1}, {"FOLDER_ID", box}, {"LOAN_NAME", "Kim"}});
    DetailsBuilder b(c.data);
    b.setOptions(options());
    const auto page = b.page(QStringLiteral("BOX"), box);
    QVERIFY(page);
    QCOMPARE(page->kind, DetailsPage::Kind::BoxSet);
    QCOMPARE(page->detailsCaption, QStringLiteral("Box Set Details"));
    const DetailsGrid& g = page->details;
    // Six rows: a title row spanning all four columns, four label and value rows, and the
    // description.
    QCOMPARE(g.rows.size(), 6);
    QCOMPARE(g.rows.at(0).size(), 1);
    QCOMPARE(g.rows.at(0).at(0).span, 4);
    // The case comes from the local value, the region gets its country in brackets, the link is a
    // title search since there is no number, and the region row's right half is blank.
    const QStringList expected[] = {
        {"Edition:", "Special", "Barcode:", "123"},
        {"Case:", "Digipak", "Released:", "2003"},
        {"Contains:", contains, "Web links:",
         "<a href=\"https://db.example/Find?title=Alien+Quadrilogy\">https://db.example/Find?title=Alien+Quadrilogy</a><BR>"},
        {"Region:", "2 (UK)", "", ""},
    };
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            QCOMPARE(g.cell(r + 1, col), expected[r].at(col));
    QCOMPARE(g.cell(5, 0), QStringLiteral("Description:"));
    QCOMPARE(g.cell(5, 1), QStringLiteral("Four films"));
    QCOMPARE(page->imageSlots, 2);
    QCOMPARE(page->loan, LoanActions::CheckIn);
    QVERIFY(page->header.endsWith(QStringLiteral("Currently on loan to Kim</FONT></B>")));
    QCOMPARE(page->purchaseText, QStringLiteral("No purchase information"));
    QCOMPARE(page->displayedId, box);
    QCOMPARE(page->displayedKind, QStringLiteral("BOX"));
    // ttFolder stays on the box set for the actions that work on it.
    QCOMPARE(c.data.ttFolder.fieldByName("FOLDER_ID").asInt(), box);
}

void DetailsBuilderTest::summaries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("lockedHidden");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("sentence");
    // Each count sentence is wrapped in this indent and font markup.
    const QString open = QStringLiteral("<ind x:=\"30\"><FONT color=\"clWindowText\" size=\"10\">");
    // My Collection counts every level: DVDs Top, In films, One, Two and the two secrets make 6,
    // folders Films, Empty and Private make 3, and the box set is not a folder. Hiding locked
    // folders drops Private and its 2 DVDs.
    QTest::newRow("my collection") << "MYCOL" << false << "My Collection"
                                   << open + "Your collection contains 6 DVDs, 1 box set and 3 folders.</FONT>";
    QTest::newRow("my collection, locked hidden")
        << "MYCOL" << true << "My Collection" << open + "Your collection contains 4 DVDs, 1 box set and 2 folders.</FONT>";
    QTest::newRow("my wishlist") << "MYWISH" << false << "My Wishlist"
                                 << open + "Your wishlist contains 1 DVD, 0 box sets and 1 folder.</FONT>";
    // Films counts the DVDs inside its box set too (1 + 2 = 3), and "Empty" is its one sub-folder.
    QTest::newRow("folder") << "FOLDER" << false << "Films & <more>"
                            << open + "This folder contains 3 DVDs, 1 box set and 1 sub-folder.</FONT>";
}

void DetailsBuilderTest::summaries()
{
    QFETCH(QString, kind);
    QFETCH(bool, lockedHidden);
    QFETCH(QString, header);
    QFETCH(QString, sentence);
    DetailsTestCollection c;
    QVERIFY(c.ok);
    // My Collection: 1 DVD, folder "Films" (1 DVD, box set with 2 DVDs, sub-folder with 0),
    // locked folder with 2 DVDs. My Wishlist: folder with 1 DVD.
    c.dvd({{"TITLE", "Top"}, {"FOLDER_ID", 0}});
    const int films = c.folder({{"NAME", "Films & <more>"}, {"PARENT_ID", 0}, {"LEVEL", 1}});
    c.dvd({{"TITLE", "In films"}, {"FOLDER_ID", films}});
    const int box = c.folder({{"NAME", "Trilogy"}, {"PARENT_ID", films}, {"LEVEL", 2}, {"BOX", true}});
    c.dvd({{"TITLE", "One"}, {"FOLDER_ID", box}});
    c.dvd({{"TITLE", "Two"}, {"FOLDER_ID", box}});
    c.folder({{"NAME", "Empty"}, {"PARENT_ID", films}, {"LEVEL", 2}});
    const int locked = c.folder({{"NAME", "Private"}, {"PARENT_ID", 0}, {"LEVEL", 1}, {"LOCKED", true}});
    c.dvd({{"TITLE", "Secret 1"}, {"FOLDER_ID", locked}});
    c.dvd({{"TITLE", "Secret 2"}, {"FOLDER_ID", locked}});
    const int wish = c.folder({{"NAME", "Someday"}, {"PARENT_ID", -1}, {"LEVEL", 1}});
    c.dvd({{"TITLE", "Wanted"}, {"FOLDER_ID", wish}});

    DetailsBuilder b(c.data);
    DetailsBuilder::Options o = options();
    o.lockedFoldersHidden = lockedHidden;
    b.setOptions(o);
    // Only the folder page needs an id; the two root pages are asked for with 0.
    const auto page = b.page(kind, kind == QLatin1String("FOLDER") ? films : 0);
    QVERIFY(page);
    QCOMPARE(page->kind, DetailsPage::Kind::Information);
    QCOMPARE(page->header, DetailsMarkup::header(header));
    // Info rows are a blank line, the sentence, and a blank line.
    QCOMPARE(page->infoRows, (QStringList{QString(), sentence, QString()}));
    QCOMPARE(page->displayedId, 0);
    // Summary pages offer no loan actions and no purchase text.
    QCOMPARE(page->loan, LoanActions::None);
    QVERIFY(page->purchaseText.isEmpty());
    // The program's own DVD cursor is not filtered by the counting.
    QVERIFY(!c.data.ttDVD.filtered());

    // The tree's counts win when it gives them.
    b.setCountProvider([](const QString&, int) { return DetailsMarkup::Counts{7, 0, 1}; });
    QVERIFY(b.page(kind, kind == QLatin1String("FOLDER") ? films : 0)->infoRows.at(1).contains("contains 7 DVDs"));
}

void DetailsBuilderTest::images()
{
    DetailsTestCollection c;
    QVERIFY(c.ok);
    QTemporaryDir images;
    QVERIFY(images.isValid());
    // A real file and a subfolder in the images folder, so names that resolve to them can be told
    // apart from missing ones.
    QFile f(QDir(images.path()).filePath(QStringLiteral("back.jpg")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not really a jpeg");
    f.close();
    QDir(images.path()).mkdir(QStringLiteral("sub"));
    // Image bytes stored in the row win over the file name given for the same slot.
    const int id = c.dvd({{"TITLE", "Pictures"},
                          {"IMAGE_1", QByteArray("front bytes")},
                          {"IMAGE_1_DATA", "ignored.jpg"},
                          {"IMAGE_2_DATA", "back.jpg"},
                          {"IMAGE_3_DATA", "../back.jpg"},
                          {"IMAGE_4_DATA", "missing.jpg"}});
    // Each name here points at something that exists, even the same file slot 2 found, yet none is
    // accepted.
    const int outside = c.dvd({{"TITLE", "Outside"},
                               {"IMAGE_1_DATA", f.fileName()},
                               {"IMAGE_2_DATA", "sub"},
                               {"IMAGE_3_DATA", "sub/../back.jpg"}});
    DetailsBuilder b(c.data);
    b.setOptions(options(images.path()));
    QVERIFY(b.page(QStringLiteral("DVD"), id));
    // Read after page(): the sources come from the item that page() last built.
    auto src = b.images(DetailsPage::Kind::Dvd);
    QCOMPARE(src[0].bytes, QByteArray("front bytes"));
    QVERIFY(src[0].filePath.isEmpty());
    // A bare file name resolves inside imagesDir.
    QCOMPARE(src[1].filePath, f.fileName());
    QVERIFY(!src[2].present()); // not a bare name
    QVERIFY(!src[3].present()); // no such file

    QVERIFY(b.page(QStringLiteral("DVD"), outside));
    src = b.images(DetailsPage::Kind::Dvd);
    for (const ThumbnailSource& s : src)
        QVERIFY(!s.present()); // an absolute path, a folder, a path with separators, nothing
}

void DetailsBuilderTest::missingItems()
{
    DetailsTestCollection c;
    QVERIFY(c.ok);
    DetailsBuilder b(c.data);
    b.setOptions(options());
    // The collection is empty, so id 42 finds nothing and every kind gives no page; an unknown
    // kind gives none even for id 0.
    for (const char* kind : {"DVD", "DISC", "BOX", "FOLDER"})
        QVERIFY2(!b.page(QString::fromLatin1(kind), 42), kind);
    QVERIFY(!b.page(QStringLiteral("UNKNOWN"), 0));
    // Both pages are static and need no collection; the start page has displayedId 0, the
    // new-collection page -1.
    const DetailsPage start = DetailsBuilder::startPage();
    QCOMPARE(start.header, DetailsMarkup::header(QStringLiteral("Create or select a collection file...")));
    QCOMPARE(start.displayedId, 0);
    const DetailsPage fresh = DetailsBuilder::newCollectionPage();
    QCOMPARE(fresh.header, DetailsMarkup::header(QStringLiteral("New Collection")));
    QCOMPARE(fresh.displayedId, -1);
    QCOMPARE(fresh.infoRows, DetailsMarkup::newCollectionPageRows());
}

QTEST_GUILESS_MAIN(DetailsBuilderTest)
#include "DetailsBuilderTest.moc"
