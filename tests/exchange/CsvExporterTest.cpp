// The CSV export: column layout with aligned disc blocks, quoting, sorting, locked folders, the
// wish-list choice, formula protection and the safe write. Golden files are compared byte for byte;
// SHELFWISE_UPDATE_GOLDEN=1 rewrites them.
#include "CsvTestCollection.h"

#include "exchange/CsvExporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace shelfwise {
namespace {

using test::CsvTestCollection;
using test::TestDisc;
using test::TestDvd;

// A fixed UK locale keeps numbers and dates in the golden files the same on every machine.
const QLocale kUk(QLocale::English, QLocale::UnitedKingdom);

// SHELFWISE_TEST_DATA is a build-time path prefix; golden files live in its exchange folder.
QString golden(const char* name)
{
    return QStringLiteral(SHELFWISE_TEST_DATA "/exchange/") + QString::fromLatin1(name);
}

// When SHELFWISE_UPDATE_GOLDEN is set, the written bytes first overwrite the golden file, so the
// comparison that follows passes. Otherwise an empty or absent golden file fails with its name. A
// mismatch prints the written bytes for inspection.
void expectGolden(const QString& written, const char* name)
{
    const QByteArray bytes = CsvTestCollection::fileBytes(written);
    if (qEnvironmentVariableIsSet("SHELFWISE_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden(name)).path());
        QFile out(golden(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const QByteArray expected = CsvTestCollection::fileBytes(golden(name));
    ASSERT_FALSE(expected.isEmpty()) << "missing golden " << name;
    EXPECT_EQ(bytes, expected) << bytes.toStdString();
}

CsvExportOptions ukOptions()
{
    // These are the default options with only the locale replaced.
    CsvExportOptions o;
    o.locale = kUk;
    return o;
}

// Three DVDs in view: one with three discs, one with a single disc and no purchase or loan, one on
// the wish list; one more in a locked folder; a title with quotes and one with a formula-like start.
void seedShelf(CsvTestCollection& c)
{
    // The locked folder "Private" holds the folder "Inner", and "Hidden" is placed in "Inner".
    // "Say \"Hi\"" gets folder -1, which the wish-list test treats as the wish list. Alien's
    // description holds a CRLF break, its genre a "|" list, and one of its cast entries an empty
    // role.
    const int pounds = c.addCurrency(QStringLiteral("GBP"), 1.0);
    const int locked = c.addFolder(QStringLiteral("Private"), 0, true);
    const int inner = c.addFolder(QStringLiteral("Inner"), locked, false, false, 2);
    TestDvd alien{.title = QStringLiteral("Alien"),
                  .edition = QStringLiteral("Director's Cut"),
                  .editionLocal = QStringLiteral("Boxed"),
                  .genre = QStringLiteral("Horror|Science Fiction"),
                  .description = QStringLiteral("In space\r\nno one can hear"),
                  .barcode = QStringLiteral("5039036"),
                  .releaseDate = QStringLiteral("2003"),
                  .review = 9,
                  .rrp = 19.99,
                  .rrpCurrency = pounds};
    alien.discs = {TestDisc{.name = QStringLiteral("Film"), .layers = QStringLiteral("DVD-9 (SS/DL)"),
                            .audio = QStringLiteral("English|French"), .runtime = QStringLiteral("117"),
                            .anamorphic = true,
                            .cast = {QStringLiteral("Sigourney Weaver|Ripley"), QStringLiteral("Tom Skerritt|")},
                            .crew = {QStringLiteral("Ridley Scott|Director")}},
                   TestDisc{.name = QStringLiteral("Extras"), .format = QStringLiteral("NTSC")},
                   TestDisc{.name = QStringLiteral("Soundtrack"), .format = QStringLiteral("CD Audio"), .flipper = true}};
    alien.purchase = test::TestPurchase{.store = QStringLiteral("HMV"), .price = 12.5, .currency = pounds,
                                        .rate = 1, .received = QDate(2004, 3, 1), .notes = QStringLiteral("gift")};
    alien.loan = test::TestLoan{.name = QStringLiteral("Sam"), .date = QDate(2024, 2, 29), .notes = QStringLiteral("back soon")};
    c.add(alien);
    // Brazil has no purchase or loan, so those columns must stay empty on its line.
    c.add(TestDvd{.title = QStringLiteral("Brazil"), .review = 12});
    c.add(TestDvd{.title = QStringLiteral("Say \"Hi\""), .folderId = -1, .genre = QStringLiteral("|Comedy|")});
    c.add(TestDvd{.title = QStringLiteral("Hidden"), .folderId = inner});
    // "=1+1" and "@home" begin with formula characters, for the formula-protection handling.
    c.add(TestDvd{.title = QStringLiteral("=1+1"), .description = QStringLiteral("@home")});
}

TEST(CsvExporter, WritesTheShelfWithAlignedDiscBlocks)
{
    // ok is checked first because the fixture reports a failed setup through it rather than by
    // throwing.
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    seedShelf(c);
    QString error;
    const QString out = c.path(QStringLiteral("all.csv"));
    // Every field with the default delimiter, compared byte for byte with its golden file.
    ASSERT_TRUE(CsvExporter(c.data).write(out, ukOptions(), error)) << error.toStdString();
    expectGolden(out, "export-all-fields.csv");
}

TEST(CsvExporter, SelectedFieldsWithTabsAndLockedFoldersShown)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    seedShelf(c);
    // Only seven fields, tab-separated, and rows in locked folders included, so "Hidden" appears
    // in this golden file.
    CsvExportOptions o = ukOptions();
    o.fields = CsvFieldSet::none();
    for (CsvField f : {CsvField::Title, CsvField::Genre, CsvField::NumberOfDiscs, CsvField::Format, CsvField::Cast,
                       CsvField::PricePaid, CsvField::LoanedTo})
        o.fields.set(f);
    o.delimiter = u'\t';
    o.showLockedFolders = true;
    QString error;
    const QString out = c.path(QStringLiteral("some.csv"));
    ASSERT_TRUE(CsvExporter(c.data).write(out, o, error));
    expectGolden(out, "export-some-fields-tab.csv");
}

// The file is written line by line straight into its bytes; it must be what the records give, for
// every delimiter and with or without formula protection.
TEST(CsvExporter, TheFileHoldsTheRecordsAsTheWriterWritesThem)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    seedShelf(c);
    // "alien" differs from "Alien" only in case, and its description starts with "+" and holds
    // quotes. The other rows bring non-ASCII letters, a tab and a semicolon, and a DVD with no
    // discs.
    c.add(TestDvd{.title = QStringLiteral("alien"), .description = QStringLiteral("+lower case, \"same\" key")});
    c.add(TestDvd{.title = QStringLiteral("Ünïcode ✓"), .description = QStringLiteral("tab\there;semi")});
    c.add(TestDvd{.title = QStringLiteral("No discs"), .discs = {}});
    // Every field, and the disc fields alone, so that some lines start with an empty disc block.
    CsvFieldSet discFields = CsvFieldSet::none();
    discFields.set(CsvField::DiscName);
    discFields.set(CsvField::Format);
    // Two field sets, four delimiters and protection on or off make sixteen runs. Each run writes
    // to the same file name, so every check reads the file that run just wrote.
    for (const CsvFieldSet& fields : {ukOptions().fields, discFields}) {
        // The apostrophe delimiter is the same character that protection puts in front of a
        // formula cell.
        for (const QChar delimiter : {QChar(u','), QChar(u'\t'), QChar(u';'), QChar(u'\'')}) {
            for (const bool protect : {false, true}) {
                CsvExportOptions o = ukOptions();
                o.fields = fields;
                o.delimiter = delimiter;
                o.protectFormulas = protect;
                o.showLockedFolders = true;
                QString error;
                const QString out = c.path(QStringLiteral("same.csv"));
                ASSERT_TRUE(CsvExporter(c.data).write(out, o, error)) << error.toStdString();
                // The expected bytes come from records() passed through a separate CsvWriter, so
                // write() must match the writer's own encoding of the same records.
                const QByteArray expected = CsvWriter(delimiter, protect).bytes(CsvExporter(c.data).records(o));
                EXPECT_EQ(CsvTestCollection::fileBytes(out), expected)
                    << "delimiter " << int(delimiter.unicode()) << " protect " << protect;
            }
        }
    }
}

// Plain ASCII texts go from the stored record into the file without being decoded; every other text
// is decoded first. Both must give the cells the records give: trimmed (Unicode spaces too), one "|"
// dropped at each end and the others made ", ", line breaks removed, then quoted for the delimiter,
// which may itself be a letter outside ASCII. Each text sits in DVD, disc, purchase and loan fields,
// and the lines sort by a first cell taken from a DVD, a disc or a loan field.
TEST(CsvExporter, TextsOfAnyLettersAreCleanedAndQuotedAsTheRecordsSay)
{
    // Padding, "|" at the ends, line breaks, control and Unicode spaces, quotes, formula starts
    // and an empty text. Each one goes into DVD, disc, purchase and loan fields.
    const QStringList texts = {
        QStringLiteral("  padded\t"), QStringLiteral("|Action|Drama|"), QStringLiteral("|"), QStringLiteral("||"),
        QStringLiteral(" | x | "), QStringLiteral("line\r\nbreak"), QStringLiteral("\r\n"),
        QStringLiteral("trailing\n "), QStringLiteral("\vvertical\f"), QString(QChar(0x1c)) + QStringLiteral("unit"),
        QStringLiteral("Caf\u00e9|Cr\u00e8me "), QStringLiteral("\u00a0nbsp\u00a0"), QStringLiteral("\u0141\u00f3d\u017a "),
        QStringLiteral("\u2003em\u2003"), QStringLiteral("say \"hi\", ok"), QStringLiteral("=SUM(A1)"),
        QStringLiteral("-5"), QStringLiteral("@x"), QStringLiteral("'quoted"), QStringLiteral("tab\there;semi"),
        QStringLiteral("\u00a7 sign"), QStringLiteral("\u00e9"), QStringLiteral("a b"), QString()};
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    for (const QString& t : texts) {
        c.add(TestDvd{.title = t,
                      .edition = t,
                      .editionLocal = t.isEmpty() ? QString() : QStringLiteral("local ") + t,
                      .genre = t,
                      .description = QStringLiteral("about ") + t,
                      .barcode = t,
                      .discs = {TestDisc{.name = t, .format = t, .audio = t}, TestDisc{.name = QStringLiteral("x") + t}},
                      .purchase = test::TestPurchase{.store = t, .notes = t},
                      .loan = test::TestLoan{.name = t, .notes = t}});
    }
    CsvFieldSet discFirst = CsvFieldSet::none();
    // A disc field comes first here, and only the loan fields in loanOnly, so the sort key comes
    // from a disc or a loan cell. The full field set gives a DVD field first.
    for (CsvField f : {CsvField::DiscName, CsvField::Format, CsvField::Audio, CsvField::StorePurchased})
        discFirst.set(f);
    CsvFieldSet loanOnly = CsvFieldSet::none();
    loanOnly.set(CsvField::LoanedTo);
    loanOnly.set(CsvField::LoanNotes);
    for (const CsvFieldSet& fields : {ukOptions().fields, discFirst, loanOnly}) {
        // The space, section sign, é and em space also occur inside the texts, so quoting must
        // fire for delimiters outside ASCII too. Six delimiters, three field sets and two
        // protection settings make thirty-six runs.
        for (const QChar delimiter : {QChar(u','), QChar(u';'), QChar(u' '), QChar(0x00a7), QChar(0x00e9), QChar(0x2003)}) {
            for (const bool protect : {false, true}) {
                CsvExportOptions o = ukOptions();
                o.fields = fields;
                o.delimiter = delimiter;
                o.protectFormulas = protect;
                QString error;
                const QString out = c.path(QStringLiteral("letters.csv"));
                ASSERT_TRUE(CsvExporter(c.data).write(out, o, error)) << error.toStdString();
                const QByteArray expected = CsvWriter(delimiter, protect).bytes(CsvExporter(c.data).records(o));
                EXPECT_EQ(CsvTestCollection::fileBytes(out), expected)
                    << "delimiter " << int(delimiter.unicode()) << " protect " << protect;
            }
        }
    }
}

// The file works out its disc-block count before it reads the DVDs; it must count only the DVDs it
// exports. The widest DVDs are left out by the folder lock or the collection/wish-list choice.
TEST(CsvExporter, TheDiscBlocksFollowTheExportedDvdsOnly)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    seedShelf(c);   // Alien, in view, has three discs
    const auto discs = [](int n) {
        std::vector<TestDisc> out;
        for (int i = 1; i <= n; ++i)
            out.push_back(TestDisc{.name = QStringLiteral("Part %1").arg(i)});
        return out;
    };
    // "Locked away" (six discs) sits in a locked folder and "Wished for" (five discs) is on the
    // wish list, while Alien, with three discs, is the widest DVD in the collection.
    const int locked = c.addFolder(QStringLiteral("Vault"), 0, true);
    c.add(TestDvd{.title = QStringLiteral("Locked away"), .folderId = locked, .discs = discs(6)});
    c.add(TestDvd{.title = QStringLiteral("Wished for"), .folderId = -1, .discs = discs(5)});
    using I = CsvExportOptions::Include;
    struct Case {
        I include;
        bool showLocked;
        int blocks;
    };
    // Expected blocks are the most discs among the DVDs exported. Both without locked folders
    // gives max(3, 5) = 5, and with them 6. Collection gives 3, or 6 with locked folders shown.
    // Wishlist gives 5 either way, since the vault is not in the wish list.
    for (const Case& k : {Case{I::Both, false, 5}, Case{I::Both, true, 6}, Case{I::Collection, false, 3},
                          Case{I::Collection, true, 6}, Case{I::Wishlist, false, 5}, Case{I::Wishlist, true, 5}}) {
        CsvExportOptions o = ukOptions();
        o.include = k.include;
        o.showLockedFolders = k.showLocked;
        const std::vector<CsvRecord> records = CsvExporter(c.data).records(o);
        ASSERT_FALSE(records.empty());
        // Each disc block has one "Disc N Name" header. "Disc N Sort Name" also ends in " Name"
        // and is left out of the count.
        const auto names = std::count_if(records[0].cells.cbegin(), records[0].cells.cend(), [](const QString& h) {
            return h.startsWith(QLatin1String("Disc ")) && h.endsWith(QLatin1String(" Name"))
                   && !h.endsWith(QLatin1String(" Sort Name"));
        });
        EXPECT_EQ(names, k.blocks) << "include " << int(k.include) << " locked shown " << k.showLocked;
        QString error;
        const QString out = c.path(QStringLiteral("blocks.csv"));
        ASSERT_TRUE(CsvExporter(c.data).write(out, o, error)) << error.toStdString();
        // The file written for the same options must equal those records as the writer encodes
        // them with formula protection off.
        EXPECT_EQ(CsvTestCollection::fileBytes(out), CsvWriter(o.delimiter, false).bytes(records))
            << "include " << int(k.include) << " locked shown " << k.showLocked;
    }
}

TEST(CsvExporter, AnEmptyCollectionWritesTheHeaderWithoutDiscBlocks)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    CsvExportOptions o = ukOptions();
    o.fields = CsvFieldSet::none();
    o.fields.set(CsvField::Title);
    o.fields.set(CsvField::DiscName);
    o.fields.set(CsvField::LoanNotes);
    // With no DVD the header gets no disc block, so DiscName adds no column and only Title and
    // Loan Notes remain.
    const std::vector<CsvRecord> records = CsvExporter(c.data).records(o);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cells, (QStringList{"Title", "Loan Notes"}));
}

TEST(CsvExporter, ABogusDiscNumberUsesTheRealDiscRows)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    // The stored disc count says 5000, but only two disc rows exist.
    c.add(TestDvd{.title = QStringLiteral("Damaged"), .discs = {TestDisc{.name = QStringLiteral("A")},
                                                                 TestDisc{.name = QStringLiteral("B")}},
                  .storedDiscs = 5000});
    c.add(TestDvd{.title = QStringLiteral("Fine")});
    CsvExportOptions o = ukOptions();
    o.fields = CsvFieldSet::none();
    o.fields.set(CsvField::Title);
    o.fields.set(CsvField::NumberOfDiscs);
    o.fields.set(CsvField::DiscName);
    const std::vector<CsvRecord> records = CsvExporter(c.data).records(o);
    ASSERT_EQ(records.size(), 3u);
    // The header carries "Number of Discs" twice: the stored count, then the count of real disc
    // rows. Only two disc blocks are made, taken from the real rows. For "Fine", with its single
    // disc, this gives "1", "1" and empty names.
    EXPECT_EQ(records[0].cells,
              (QStringList{"Title", "Number of Discs", "Number of Discs", "Disc 1 Name", "Disc 2 Name"}));
    EXPECT_EQ(records[1].cells, (QStringList{"Damaged", "5000", "2", "A", "B"}));
    EXPECT_EQ(records[2].cells, (QStringList{"Fine", "1", "1", "", ""}));
}

// Cast and crew lists are built while their rows are read: stored letters of either encoding come
// out as they went in, and a row belongs to its own disc even when rows of other discs come between.
TEST(CsvExporter, CastAndCrewListsKeepTheirLettersAndTheirDiscs)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    c.add(TestDvd{.title = QStringLiteral("Heat"),
                  .discs = {TestDisc{.name = QStringLiteral("A"),
                                     .cast = {QStringLiteral("Zoë|Ann"), QStringLiteral("Łukasz|"),
                                              QStringLiteral("|Bob")},
                                     .crew = {QStringLiteral("Mann|Director")}},
                            TestDisc{.name = QStringLiteral("B"), .cast = {QStringLiteral("Plain|Role")}}}});
    std::vector<int> discIds;
    // The disc ids are read back in table order; the first belongs to disc A and the second to
    // disc B.
    auto discs = c.cursor(c.data.ttDisc);
    for (discs->first(); !discs->eof(); discs->next())
        discIds.push_back(DiscRow(*discs).discId());
    ASSERT_EQ(discIds.size(), 2u);
    // Rows added later, alternating between the two discs.
    for (const auto& [disc, name] : {std::pair{discIds[0], "Late A"}, {discIds[1], "Late B"}, {discIds[0], "Last A"}}) {
        CastCrewRow p(c.data.ttCastCrew);
        c.data.ttCastCrew.append();
        p.setDiscId(disc);
        p.setName(QString::fromUtf8(name));
        p.setRole(QString());
        // Crew 0 makes these rows cast entries.
        p.setCrew(0);
        c.data.ttCastCrew.post();
    }
    CsvExportOptions o = ukOptions();
    o.fields = CsvFieldSet::none();
    o.fields.set(CsvField::Title);
    o.fields.set(CsvField::Cast);
    o.fields.set(CsvField::Crew);
    const std::vector<CsvRecord> records = CsvExporter(c.data).records(o);
    ASSERT_EQ(records.size(), 2u);
    // The cells are Title, then cast and crew for disc A, then cast and crew for disc B.
    // "Name|Role" becomes "Name - Role", an empty role leaves only the name, and "|Bob" becomes
    // "Bob". Disc B has no crew, so its last cell is empty.
    EXPECT_EQ(records[1].cells, (QStringList{"Heat", "Zoë - Ann, Łukasz, Bob, Late A, Last A", "Mann - Director",
                                             "Plain - Role, Late B", ""}));
}

TEST(CsvExporter, IncludeChoosesCollectionOrWishList)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    // A folder whose parent is -1 belongs to the wish list, so "Wanted too" counts as wished for
    // just like "Wanted" with folder -1.
    const int wishFolder = c.addFolder(QStringLiteral("Someday"), -1);
    c.add(TestDvd{.title = QStringLiteral("Owned")});
    c.add(TestDvd{.title = QStringLiteral("Wanted"), .folderId = -1});
    c.add(TestDvd{.title = QStringLiteral("Wanted too"), .folderId = wishFolder});
    CsvExportOptions o = ukOptions();
    o.fields = CsvFieldSet::none();
    o.fields.set(CsvField::Title);
    // The lambda changes o in place and collects the first cell of each record, the header "Title"
    // included.
    const auto titles = [&](CsvExportOptions::Include include) {
        o.include = include;
        QStringList out;
        for (const CsvRecord& r : CsvExporter(c.data).records(o))
            out << r.cells.value(0);
        return out;
    };
    EXPECT_EQ(titles(CsvExportOptions::Include::Collection), (QStringList{"Title", "Owned"}));
    EXPECT_EQ(titles(CsvExportOptions::Include::Wishlist), (QStringList{"Title", "Wanted", "Wanted too"}));
    EXPECT_EQ(titles(CsvExportOptions::Include::Both), (QStringList{"Title", "Owned", "Wanted", "Wanted too"}));
}

// always forces quotes around the cell. protect puts an apostrophe in front of a cell that starts
// with =, +, - or @.
struct QuoteCase {
    const char* name;
    QString cell;
    bool always;
    bool protect;
    QString written;
};

class CsvWriterField : public ::testing::TestWithParam<QuoteCase> {};

// The second half checks appendUtf8Field the same way. It must append after the existing "x"
// rather than replace it, and produce the same bytes as field() encoded in UTF-8.
TEST_P(CsvWriterField, QuotesAsTheFileFormatSays)
{
    const QuoteCase& q = GetParam();
    EXPECT_EQ(CsvWriter(u',', q.protect).field(q.cell, q.always), q.written) << q.name;
    // The same field written from the cell's UTF-8 straight into bytes.
    QByteArray bytes("x");
    const QByteArray cell = q.cell.toUtf8();
    CsvWriter(u',', q.protect).appendUtf8Field(bytes, std::string_view(cell.constData(), static_cast<std::size_t>(cell.size())), q.always);
    EXPECT_EQ(bytes, "x" + q.written.toUtf8()) << q.name;
}

// The name of each case becomes the name of its test instance.
INSTANTIATE_TEST_SUITE_P(
    Cells, CsvWriterField,
    ::testing::Values(QuoteCase{"plain", QStringLiteral("Alien"), false, false, QStringLiteral("Alien")},
                      QuoteCase{"empty", QString(), false, false, QStringLiteral("\"\"")},
                      QuoteCase{"delimiter", QStringLiteral("a, b"), false, false, QStringLiteral("\"a, b\"")},
                      QuoteCase{"quotesDoubled", QStringLiteral("say \"x\""), false, false,
                                QStringLiteral("\"say \"\"x\"\"\"")},
                      QuoteCase{"always", QStringLiteral("2003"), true, false, QStringLiteral("\"2003\"")},
                      QuoteCase{"formulaKeptByDefault", QStringLiteral("=SUM(A1)"), false, false,
                                QStringLiteral("=SUM(A1)")},
                      QuoteCase{"formulaProtected", QStringLiteral("=SUM(A1)"), false, true,
                                QStringLiteral("'=SUM(A1)")},
                      QuoteCase{"plusProtected", QStringLiteral("+1"), false, true, QStringLiteral("'+1")},
                      QuoteCase{"minusProtected", QStringLiteral("-1"), false, true, QStringLiteral("'-1")},
                      QuoteCase{"atProtectedAndQuoted", QStringLiteral("@a,b"), false, true,
                                QStringLiteral("\"'@a,b\"")},
                      QuoteCase{"innerEqualsUntouched", QStringLiteral("a=b"), false, true, QStringLiteral("a=b")},
                      QuoteCase{"protectedWithQuotesDoubled", QStringLiteral("=\"x\""), false, true,
                                QStringLiteral("\"'=\"\"x\"\"\"")},
                      QuoteCase{"lineBreakQuoted", QStringLiteral("a\nb"), false, false, QStringLiteral("\"a\nb\"")},
                      QuoteCase{"protectedAndAlwaysQuoted", QStringLiteral("-3"), true, true, QStringLiteral("\"'-3\"")}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

TEST(CsvExporter, AFailedWriteLeavesTheOldFileAsItWas)
{
    CsvTestCollection c;
    ASSERT_TRUE(c.ok);
    c.add(TestDvd{.title = QStringLiteral("New")});
    QString error;
    // The target's folder is a file: nothing can be created there.
    const QString notAFolder = c.path(QStringLiteral("plain-file"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    EXPECT_FALSE(CsvExporter(c.data).write(notAFolder + QStringLiteral("/out.csv"), ukOptions(), error));
    EXPECT_FALSE(error.isEmpty());

    // The root user ignores folder permissions, so the read-only half could not fail and is
    // skipped.
    if (geteuid() == 0)
        GTEST_SKIP() << "a read-only folder binds no one running as root";
    const QString folder = c.path(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/out.csv");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\n");
    }
    // With read and execute but no write permission, nothing can be created in the folder. Write
    // permission is restored before the checks, so the temporary folder can still be removed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(CsvExporter(c.data).write(target, ukOptions(), error));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The old file must be unchanged, and the folder may hold nothing else, hidden files included:
    // no temporary file is left behind.
    EXPECT_EQ(CsvTestCollection::fileBytes(target), QByteArray("old contents\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

} // namespace
} // namespace shelfwise
