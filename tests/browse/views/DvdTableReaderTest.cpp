// What the column view reads from a collection: each column's text and sort value, from the DVD,
// its discs, its purchase and its loan.
#include "browse/views/DvdTableRow.h"

#include "BrowseTestCollection.h"

#include <QTest>

using namespace shelfwise;
using namespace shelfwise::test;

class DvdTableReaderTest : public QObject {
    Q_OBJECT

private slots:
    void readsEveryColumnFromItsTable();
    void aDvdWithNothingElseHasEmptyColumns();
    void readsRowsTheSearchFilterHides();
};

namespace {

// Linear search by dvdId. A missing id returns a static empty row, so the comparisons that follow
// fail instead of reading a dangling reference.
const DvdTableRow& rowOf(const std::vector<DvdTableRow>& rows, int dvdId)
{
    for (const DvdTableRow& r : rows)
        if (r.dvdId == dvdId)
            return r;
    static const DvdTableRow none;
    return none;
}

} // namespace

void DvdTableReaderTest::readsEveryColumnFromItsTable()
{
    BrowseTestCollection c;
    QVERIFY(c.ok);
    // The genres are stored '|'-separated. The reader shows them joined with ", ", and the local
    // genre set below is appended at the end.
    const int id = c.dvd({QStringLiteral("Heat"), QStringLiteral("Heat, The"), QStringLiteral("Crime|Drama"), 2});
    // The second disc is written first: the year and format still come from disc 0.
    c.disc(id, 1, QStringLiteral("1996"), QStringLiteral("30"), QStringLiteral("NTSC"));
    c.disc(id, 0, QStringLiteral("1995"), QStringLiteral("170"), QStringLiteral("PAL"));
    // The purchase day comes from the test helper dayOf. The reader must give that same number as
    // the date's sort value.
    c.purchase(id, 9.5, dayOf(2020, 3, 14), QStringLiteral("Market Stall"));
    c.purchase(id, 20, dayOf(2021, 1, 1));   // a second purchase is not the one shown
    c.loan(id, QStringLiteral("Chloé Martin"));
    {
        // DvdRow works on the table's current record. That is why locate must succeed before edit,
        // and why post writes the changes before the read.
        DvdRow row(c.data.ttDVD);
        QVERIFY(c.data.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)));
        c.data.ttDVD.edit();
        row.setGenreLocal(QStringLiteral("Film Noir"));
        row.setReview(7.5);
        row.setRrpPrice(0);
        c.data.ttDVD.post();
    }

    // The C locale keeps the number and date text the same on every machine. The expected date
    // text is produced through the same locale.
    const QLocale locale = QLocale::c();
    const std::vector<DvdTableRow> rows = DvdTableReader::read(c.data, locale);
    QCOMPARE(rows.size(), std::size_t(1));
    const DvdTableRow& r = rowOf(rows, id);
    QCOMPARE(r.textOf(DvdColumn::Title), QStringLiteral("Heat"));
    QCOMPARE(r.textOf(DvdColumn::SortTitle), QStringLiteral("Heat, The"));
    QCOMPARE(r.textOf(DvdColumn::Year), QStringLiteral("1995"));
    QCOMPARE(r.valueOf(DvdColumn::Year), 1995.0);
    QCOMPARE(r.textOf(DvdColumn::Format), QStringLiteral("PAL"));
    // Runtime adds up the discs, 170 + 30 = 200, while year and format come from disc 0 alone.
    QCOMPARE(r.valueOf(DvdColumn::Runtime), 200.0);
    QCOMPARE(r.textOf(DvdColumn::Genres), QStringLiteral("Crime, Drama, Film Noir"));
    // The Discs value is the disc count given in the dvd() call, not the number of disc records
    // written.
    QCOMPARE(r.valueOf(DvdColumn::Discs), 2.0);
    QCOMPARE(r.textOf(DvdColumn::PurchasePrice), QStringLiteral("$ 9.50"));
    QCOMPARE(r.valueOf(DvdColumn::PurchasePrice), 9.5);
    QCOMPARE(r.valueOf(DvdColumn::PurchaseDate), double(dayOf(2020, 3, 14)));
    QCOMPARE(r.textOf(DvdColumn::PurchaseDate), locale.toString(QDate(2020, 3, 14), QLocale::ShortFormat));
    QCOMPARE(r.textOf(DvdColumn::Store), QStringLiteral("Market Stall"));
    QCOMPARE(r.textOf(DvdColumn::LoanedTo), QStringLiteral("Chloé Martin"));
    QCOMPARE(r.textOf(DvdColumn::Review), QStringLiteral("7.5"));
    QVERIFY(r.isEmpty(DvdColumn::RetailPrice));   // a price of 0 shows as none
}

void DvdTableReaderTest::aDvdWithNothingElseHasEmptyColumns()
{
    BrowseTestCollection c;
    QVERIFY(c.ok);
    const int id = c.dvd({QStringLiteral("Alone"), {}, {}, 0});
    const std::vector<DvdTableRow> rows = DvdTableReader::read(c.data, QLocale::c());
    const DvdTableRow& r = rowOf(rows, id);
    for (DvdColumn col : {DvdColumn::Year, DvdColumn::Runtime, DvdColumn::Genres, DvdColumn::PurchaseDate,
                          DvdColumn::PurchasePrice, DvdColumn::LoanedTo, DvdColumn::Review})
        QVERIFY2(r.isEmpty(col), qPrintable(dvdcolumns::name(col)));
    // A zero disc count still shows as "0" rather than an empty cell.
    QCOMPARE(r.textOf(DvdColumn::Discs), QStringLiteral("0"));
}

void DvdTableReaderTest::readsRowsTheSearchFilterHides()
{
    BrowseTestCollection c;
    QVERIFY(c.ok);
    const int shown = c.dvd({QStringLiteral("Found")});
    c.dvd({QStringLiteral("Not found")});
    // The reader works on this same shared table cursor, so the filter set here is active when
    // read() runs.
    tome::Table& t = c.data.ttDVD;
    QVERIFY(t.locate(DvdRow::kDvdId, tome::Value::integer(shown)));
    t.edit();
    // Only the "Found" record gets FILTER=1, so the table filter below hides "Not found".
    DvdRow(t).setFilter(1);
    t.post();
    t.setFilter("FILTER=1");
    t.setFiltered(true);
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(DvdTableReader::read(c.data).size(), std::size_t(2));
    QVERIFY(t.filtered());   // the shared cursor is left as it was
}

QTEST_GUILESS_MAIN(DvdTableReaderTest)
#include "DvdTableReaderTest.moc"
