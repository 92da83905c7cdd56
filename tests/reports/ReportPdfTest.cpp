// Reports written to PDF and read back with pdftotext and pdfinfo, as a user sees them.
#include "ReportTestCollection.h"

#include "collection/CollectionSampleGenerator.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace shelfwise::test {
namespace {

// The six report kinds that the every-report checks loop over; a kind left out of this array is
// skipped by the page-number and ink checks.
const ReportKind kAllKinds[] = {ReportKind::Titles, ReportKind::Mini,  ReportKind::Detailed,
                                ReportKind::Loans,  ReportKind::Value, ReportKind::ValueAndRrp};

// The pages of a pdftotext text (pages end with a form feed).
QStringList pagesOf(const QString& text)
{
    // pdftotext ends every page with a form feed, so the split leaves one piece after the last
    // page; that piece is dropped only when it is blank. Example: "a\fb\f" splits into "a", "b"
    // and "", which gives two pages, and an empty text gives none.
    QStringList pages = text.split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The suite builds one collection of generated records before its first test and deletes it after
// its last, so every test here reads the same data; a test that changed the collection would
// change what the later tests see.
class SampleReports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        collection = new ReportTestCollection;
        // A failed assert here leaves SetUpTestSuite before the sample records are filled in.
        ASSERT_TRUE(collection->ok);
        // Fills 60 records, the count that TheCountLineAndTheTotalsMatchTheRecords checks against.
        CollectionSampleGenerator(60, 3).fill(collection->data);
    }
    static void TearDownTestSuite()
    {
        delete collection;
        collection = nullptr;
    }
    static ReportTestCollection* collection;
};
ReportTestCollection* SampleReports::collection = nullptr;

TEST_F(SampleReports, EveryPageOfEveryReportSaysPageNOfM)
{
    // Each kind is written to the same report.pdf in the suite's folder, so each pass overwrites
    // the last.
    for (const ReportKind kind : kAllKinds) {
        int pageCount = 0;
        const QString text = renderedText(collection->build(kind), collection->dir.path(), &pageCount);
        const QStringList pages = pagesOf(text);
        // The paginated count and the pages pdftotext finds must agree before the per-page loop,
        // because the loop takes the expected "of M" from pageCount and indexes the split pages.
        ASSERT_EQ(pages.size(), pageCount) << reportName(kind).toStdString();
        // Page i counts from zero, so with three pages the first is looked for as "Page 1 of 3".
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(pages.at(i).contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pageCount)))
                << reportName(kind).toStdString() << " page " << i + 1;
        // The title box is on the first page only.
        EXPECT_TRUE(pages.first().contains(QStringLiteral("Total DVDs: ")));
        // A one-page report has no second page to check, so the check is skipped rather than
        // indexing past the end.
        if (pages.size() > 1) {
            EXPECT_FALSE(pages.at(1).contains(QStringLiteral("Total DVDs: ")));
        }
    }
}

TEST_F(SampleReports, TheCountLineAndTheTotalsMatchTheRecords)
{
    // The count line must state the number of records the builder gave, which the next check pins
    // at the fixture's 60.
    const ReportData titles = collection->build(ReportKind::Titles);
    const QString text = renderedText(titles, collection->dir.path());
    EXPECT_TRUE(text.contains(QStringLiteral("Total DVDs: %1").arg(titles.records.size())));
    EXPECT_EQ(titles.records.size(), 60u);

    const ReportData value = collection->build(ReportKind::ValueAndRrp);
    const QString purchases = renderedText(value, collection->dir.path());
    EXPECT_TRUE(purchases.contains(QStringLiteral("Total value of all purchased DVD's")));
    // The builder's total strings are compared trimmed, so spaces around the stored total do not
    // have to appear in the text read back.
    EXPECT_TRUE(purchases.contains(value.totalPrice.trimmed())) << value.totalPrice.toStdString();
    EXPECT_TRUE(purchases.contains(value.totalRrp.trimmed())) << value.totalRrp.toStdString();
    // Neither "inf" nor "nan" may appear anywhere in the text read back.
    EXPECT_FALSE(purchases.contains(QStringLiteral("inf")) || purchases.contains(QStringLiteral("nan")));
}

TEST_F(SampleReports, HeaderAndFooterCanBeLeftOut)
{
    // The report is a copy, so turning its header and footer off leaves the shared collection
    // untouched.
    ReportData report = collection->build(ReportKind::Titles);
    report.request.header = false;
    report.request.footer = false;
    int withoutPages = 0;
    const QString text = renderedText(report, collection->dir.path(), &withoutPages);
    // With both off, the page footer, the title box's count and the "File: " line are all gone.
    EXPECT_FALSE(text.contains(QStringLiteral("Page 1 of")));
    EXPECT_FALSE(text.contains(QStringLiteral("Total DVDs:")));
    EXPECT_FALSE(text.contains(QStringLiteral("File: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Title")));   // the column headings stay
    // Turning only the footer back on brings the page numbers back while the title box stays out.
    report.request.footer = true;
    const QString footerOnly = renderedText(report, collection->dir.path());
    EXPECT_TRUE(footerOnly.contains(QStringLiteral("Page 1 of")));
    EXPECT_FALSE(footerOnly.contains(QStringLiteral("Total DVDs:")));
}

// Which 8 x 8 pixel cells of `image` hold dark ink, row by row.
std::vector<std::vector<bool>> inkCells(const QImage& image)
{
    // Each cell is 8 by 8 pixels; the grid has one row and column beyond the whole cells so that
    // pixels in a partial cell at the right or bottom edge still have a slot. Example: 612 pixels
    // wide gives 612 / 8 + 1 = 77 columns, and x = 611 falls in column 76.
    constexpr int kCell = 8;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<std::vector<bool>> cells(static_cast<std::size_t>(grey.height() / kCell + 1),
                                         std::vector<bool>(static_cast<std::size_t>(grey.width() / kCell + 1)));
    for (int y = 0; y < grey.height(); ++y) {
        // A grey value below 128 counts as ink; one dark pixel is enough to mark its whole cell.
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (line[x] < 128)
                cells[static_cast<std::size_t>(y / kCell)][static_cast<std::size_t>(x / kCell)] = true;
    }
    return cells;
}

// How many inked cells of `a` have no inked cell of `b` at or next to them.
int unmatchedCells(const std::vector<std::vector<bool>>& a, const std::vector<std::vector<bool>>& b)
{
    int unmatched = 0;
    // The lookup is done in signed arithmetic and checks both bounds, so a neighbour above row 0
    // or left of column 0 is treated as blank instead of wrapping, and `b` may be smaller than
    // `a`.
    const auto inked = [&](std::size_t row, std::size_t column, int dy, int dx) {
        const auto r = static_cast<std::ptrdiff_t>(row) + dy;
        const auto c = static_cast<std::ptrdiff_t>(column) + dx;
        return r >= 0 && c >= 0 && static_cast<std::size_t>(r) < b.size()
               && static_cast<std::size_t>(c) < b[static_cast<std::size_t>(r)].size()
               && b[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    };
    // An inked cell of `a` counts as matched when any of the nine cells at or around it is inked
    // in `b`. Example: a at (5,5) is matched by b at (6,4), but not by b at (7,5), which is two
    // rows away.
    for (std::size_t row = 0; row < a.size(); ++row)
        for (std::size_t column = 0; column < a[row].size(); ++column) {
            if (!a[row][column])
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = inked(row, column, dy, dx);
            unmatched += !near;
        }
    return unmatched;
}

// The PDF is written in finer units than the preview paints in: page 1 read back from the PDF has
// ink wherever the preview paints text, frames and bars, for every report (renderers differ in
// hinting and anti-aliasing, so ink is compared in cells, give or take a cell).
TEST_F(SampleReports, APdfPageHasItsInkWhereThePreviewPaintsIt)
{
    for (const ReportKind kind : kAllKinds) {
        ReportPages pages(collection->build(kind), ReportPages::defaultPageLayout());
        ASSERT_TRUE(pages.paginate());
        // Every kind writes to ink.pdf and ink.png in the suite's folder, overwriting the previous
        // kind's files.
        const QString pdf = QDir(collection->dir.path()).filePath(QStringLiteral("ink.pdf"));
        ASSERT_TRUE(pages.writePdf(pdf));
        const QString png = QDir(collection->dir.path()).filePath(QStringLiteral("ink"));
        QProcess raster;
        // pdftoppm renders only page 1 at 72 dpi; with -singlefile it adds ".png" to the given
        // name without a page number, which is why the image is loaded from png + ".png".
        raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                  QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, png});
        ASSERT_TRUE(raster.waitForFinished(60000));
        const QImage fromPdf(png + QStringLiteral(".png"));
        ASSERT_FALSE(fromPdf.isNull());

        // The preview image is made the same size as the rendered page and scaled from the
        // layout's dpi down to 72, so both images share one pixel grid and their cells line up.
        QImage preview(fromPdf.size(), QImage::Format_RGB32);
        preview.fill(Qt::white);
        {
            // The painter lives in its own scope so its painting is finished before the preview's
            // pixels are read.
            QPainter painter(&preview);
            painter.scale(72.0 / pages.dpi(), 72.0 / pages.dpi());
            pages.paintPage(painter, 0);
        }
        const auto expected = inkCells(preview);
        const auto actual = inkCells(fromPdf);
        int inked = 0;
        for (const auto& row : expected)
            inked += static_cast<int>(std::count(row.begin(), row.end(), true));
        // More than 50 inked cells are required so that a blank preview, which would match
        // trivially, fails instead.
        EXPECT_GT(inked, 50) << int(kind);
        // Every cell the preview inks is inked in the PDF too. (Not the other way round: the PDF
        // renderer draws hairlines at least a pixel wide and dark, where the preview greys them.)
        EXPECT_EQ(unmatchedCells(expected, actual), 0) << int(kind);
    }
}

TEST(ReportPdf, AnEmptySelectionStillGivesOnePageWithCountAndTotalsZero)
{
    // The collection holds one owned DVD and the report asks for the wishlist only, so no record
    // qualifies while one page with the count and footer is still expected.
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    c.addDvd({.title = QStringLiteral("Owned")});
    int pages = 0;
    const QString wish = renderedText(c.build(ReportKind::Titles, ReportInclude::Wishlist), c.dir.path(), &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(wish.contains(QStringLiteral("Total DVDs: 0")));
    EXPECT_TRUE(wish.contains(QStringLiteral("Page 1 of 1")));
    EXPECT_FALSE(wish.contains(QStringLiteral("Owned")));

    ReportTestCollection empty;
    ASSERT_TRUE(empty.ok);
    const QString value = renderedText(empty.build(ReportKind::ValueAndRrp), empty.dir.path(), &pages);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(value.contains(QStringLiteral("Total DVDs: 0")));
    // In the empty collection's purchase report, "0.00" must occur exactly twice in the whole
    // text.
    EXPECT_EQ(value.count(QStringLiteral("0.00")), 2) << value.toStdString();
}

TEST(ReportPdf, DataPrintsAsPlainTextWithOneAmpersand)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    // The title mixes a bare ampersand, markup and an entity; every report must print it verbatim,
    // and "&&" must never appear, so the ampersand is not doubled.
    c.addDvd({.title = QStringLiteral("Tom & Jerry <b>Bold</b> &amp;")});
    for (const ReportKind kind : {ReportKind::Titles, ReportKind::Mini, ReportKind::Detailed, ReportKind::Value}) {
        const QString text = renderedText(c.build(kind), c.dir.path());
        EXPECT_TRUE(text.contains(QStringLiteral("Tom & Jerry <b>Bold</b> &amp;"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("&&")));
    }
}

TEST(ReportPdf, APriceInTwoCurrenciesGetsARowTallEnoughForBothLines)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    // Two currencies are added with Pound as the local one (index 0), and Euro is given a rate of
    // 2.
    const std::vector<int> ids = c.useCurrencies(
        {{.name = QStringLiteral("Pound"), .notation = QStringLiteral("GBP"), .symbol = QStringLiteral("£")},
         {.name = QStringLiteral("Euro"), .notation = QStringLiteral("EUR"), .symbol = QStringLiteral("€"), .rate = 2}},
        0);
    const int a = c.addDvd({.title = QStringLiteral("Alpha")});
    c.addDvd({.title = QStringLiteral("Beta")});
    // A purchase of 10 Euro at rate 2 shows as "€10.00 EUR" and, divided by the rate, as "£ 5.00
    // GBP" on the next line down.
    c.addPurchase(a, -1, QStringLiteral("Shop"), price(10, ids.at(1), 2));
    const QStringList lines = renderedText(c.build(ReportKind::Value), c.dir.path()).split(QLatin1Char('\n'));
    // Gives the index of the first text line that contains `needle`, or -1 when none does.
    const auto lineOf = [&](const QString& needle) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).contains(needle))
                return i;
        return qsizetype{-1};
    };
    const qsizetype alpha = lineOf(QStringLiteral("Alpha"));
    const qsizetype foreign = lineOf(QStringLiteral("€10.00 EUR"));
    const qsizetype local = lineOf(QStringLiteral("£ 5.00 GBP"));
    const qsizetype beta = lineOf(QStringLiteral("Beta"));
    ASSERT_GE(alpha, 0);
    // The foreign price is on the title's own line and the local one below it.
    EXPECT_EQ(foreign, alpha);
    EXPECT_GT(local, foreign);
    // The next row starts below the second price line: nothing overlaps.
    EXPECT_GT(beta, local);
}

TEST(ReportPdf, TwoThousandRecordsPaginateIntoTheSamePagesThePdfHas)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    // 2,000 generated records in a collection of its own, so the shared sample collection is not
    // changed.
    CollectionSampleGenerator(2000, 7).fill(c.data);
    const ReportData report = c.build(ReportKind::Titles);
    ASSERT_EQ(report.records.size(), 2000u);
    ReportPages pages(report, ReportPages::defaultPageLayout());
    ASSERT_TRUE(pages.paginate());
    const QString pdf = QDir(c.dir.path()).filePath(QStringLiteral("big.pdf"));
    ASSERT_TRUE(pages.writePdf(pdf));
    // One line per record: about 45 rows a page, so 2,000 records take 40 to 60 pages.
    EXPECT_GE(pages.pageCount(), 40);
    EXPECT_LE(pages.pageCount(), 60);
    // The page count pdfinfo reads from the written file must equal the count the pagination
    // produced.
    EXPECT_EQ(pdfPageCount(pdf), pages.pageCount());
    // Both placeholders take the one argument, so with 48 pages the text looked for is "Page 48 of
    // 48".
    const QString last = QStringLiteral("Page %1 of %1").arg(pages.pageCount());
    QProcess text;
    // Only the last page is extracted, so finding the text proves the footer on that page carries
    // the final count.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                             QString::number(pages.pageCount()), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(last));
}

TEST(ReportPdf, AnUnwritableTargetSaysSo)
{
    ReportTestCollection c;
    ASSERT_TRUE(c.ok);
    ReportPages pages(c.build(ReportKind::Titles), ReportPages::defaultPageLayout());
    ASSERT_TRUE(pages.paginate());
    QString error;
    // The folder does not exist, so the write fails; the error text must name the path that could
    // not be written.
    EXPECT_FALSE(pages.writePdf(QDir(c.dir.path()).filePath(QStringLiteral("no/such/folder/x.pdf")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no/such/folder/x.pdf"))) << error.toStdString();
}

} // namespace
} // namespace shelfwise::test
