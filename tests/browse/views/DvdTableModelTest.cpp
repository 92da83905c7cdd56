// The column view's model without a screen: the order of every kind of column (texts by collation
// with accents and case, numbers and money by value, dates, empty values last, ties by title), the
// shown DVDs, selections following their DVDs through a sort, and the column choice kept in ui.ini.
#include "browse/views/ColumnSet.h"
#include "browse/views/DvdTableModel.h"
#include "program/IniFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace shelfwise;

// Registers DvdColumn with Qt's meta-type system so that QTest::addColumn<DvdColumn> and QFETCH
// can carry it as a data-driven test column.
Q_DECLARE_METATYPE(shelfwise::DvdColumn)

namespace {

// One fixture DVD as plain values. filmRows turns each NaN field into an empty cell. Every
// sortTitle below is empty, so any ordering of "The Abyss" comes from the model itself.
struct Film {
    const char* title;
    const char* sortTitle;
    double year;        // NaN: none
    double runtime;
    const char* genres;
    double price;       // NaN: none
    const char* loanedTo;
    double purchaseDay; // NaN: none
};

// filmRows tests these entries with std::isnan. They therefore come out as empty cells only while
// DvdTableRow::kNoValue is a NaN.
constexpr double kNone = DvdTableRow::kNoValue;

// Titles with an article, accents and case; years with a tie; runtimes whose text order is not
// their order (9 < 95 < 120); prices whose text order is not their order; empty values everywhere.
const Film kFilms[] = {
    {"The Abyss", "", kNone, kNone, "", kNone, "", kNone},
    {"apple", "", 1999, 95, "Drama", 9.5, "Zoë", 100},
    {"Eagle", "", 2010, 120, "", 10, "", 50},
    {"Echo", "", kNone, 9, "comedy", kNone, "ana", kNone},
    {"Éclair", "", 1999, 200, "Action", 100, "Émile", kNone},
    {"Zebra", "", 1985, kNone, "action", 2.5, "", kNone},
};

// Builds one row per kFilms entry, with ids counted from 10 in array order: The Abyss 10, apple
// 11, Eagle 12, Echo 13, Éclair 14 and Zebra 15. Other tests pick DVDs by these ids. Numeric
// columns get both a display text and a separate sort value.
std::vector<DvdTableRow> filmRows()
{
    std::vector<DvdTableRow> rows;
    int id = 10;
    for (const Film& f : kFilms) {
        DvdTableRow r;
        r.dvdId = id++;
        r.set(DvdColumn::Title, QString::fromUtf8(f.title));
        r.set(DvdColumn::SortTitle, QString::fromUtf8(f.sortTitle));
        r.set(DvdColumn::Year, std::isnan(f.year) ? QString() : QString::number(f.year), f.year);
        r.set(DvdColumn::Runtime, std::isnan(f.runtime) ? QString() : QString::number(f.runtime), f.runtime);
        r.set(DvdColumn::Genres, QString::fromUtf8(f.genres));
        // The price is padded to width 6 with two decimals, so 9.5 shows as "$  9.50" and 100 as
        // "$100.00". The number passed beside it is what the sort uses.
        r.set(DvdColumn::PurchasePrice, std::isnan(f.price) ? QString() : QStringLiteral("$%1").arg(f.price, 6, 'f', 2),
              f.price);
        r.set(DvdColumn::LoanedTo, QString::fromUtf8(f.loanedTo));
        r.set(DvdColumn::PurchaseDate, std::isnan(f.purchaseDay) ? QString() : QString::number(f.purchaseDay),
              f.purchaseDay);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Shows every column from dvdcolumns::all(), so each column a data row names, Barcode included,
// has a view position to sort by.
ColumnSet allColumns()
{
    ColumnSet set;
    std::vector<DvdColumn> all;
    for (const DvdColumnInfo& c : dvdcolumns::all())
        all.push_back(c.column);
    set.setShown(all);
    return set;
}

// Reads the Title cell of each view row through data(), top to bottom. The result is the order
// after any sort or DVD filter, not the order the rows were given in.
QStringList titles(const DvdTableModel& model)
{
    QStringList out;
    const int title = model.columns().positionOf(DvdColumn::Title);
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, title).data().toString();
    return out;
}

// Expected orders are written as one '/'-separated string. No fixture title contains '/'.
QStringList split(const char* titles) { return QString::fromUtf8(titles).split(QLatin1Char('/')); }

} // namespace

class DvdTableModelTest : public QObject {
    Q_OBJECT

private slots:
    void sortsEachKindOfColumn_data();
    void sortsEachKindOfColumn();
    void showsOnlyTheDvdsItIsGiven();
    void aSelectionFollowsItsDvdThroughASort();
    void numbersAndDatesLineUpOnTheRight();

    void columnSetRoundTripsThroughUiIni();
    void columnSetReadsForgivingly_data();
    void columnSetReadsForgivingly();
    void theLastColumnStays();
    void savingKeepsTheRestOfUiIni();
};

void DvdTableModelTest::sortsEachKindOfColumn_data()
{
    QTest::addColumn<DvdColumn>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");
    // "The Abyss" sorts as "Abyss", so it comes first. Éclair lands after Echo because its letters
    // decide it (h before l), not its accent.
    QTest::newRow("title: article dropped, accents beside their letter, case ignored")
        << DvdColumn::Title << true << split("The Abyss/apple/Eagle/Echo/Éclair/Zebra");
    QTest::newRow("title descending") << DvdColumn::Title << false << split("Zebra/Éclair/Echo/Eagle/apple/The Abyss");
    // Ascending: Zebra 1985, then the 1999 tie broken by title (apple before Éclair), then Eagle
    // 2010. The two empty years, The Abyss and Echo, come last in title order.
    QTest::newRow("year: ties by title, empty last")
        << DvdColumn::Year << true << split("Zebra/apple/Éclair/Eagle/The Abyss/Echo");
    // Only the values reverse. The 1999 tie keeps apple before Éclair, and the empty years stay at
    // the bottom in ascending title order.
    QTest::newRow("year descending: ties still by title, empty still last")
        << DvdColumn::Year << false << split("Eagle/apple/Éclair/Zebra/The Abyss/Echo");
    // The values run 9 (Echo), 95 (apple), 120 (Eagle), 200 (Éclair), then the empty runtimes. As
    // text, "120" would sort before "9".
    QTest::newRow("runtime by value, not text") << DvdColumn::Runtime << true
                                                << split("Echo/apple/Eagle/Éclair/The Abyss/Zebra");
    // "Action" and "action" compare equal, so Éclair and Zebra are ordered by title. Then come
    // comedy and Drama, with the two empty genres last.
    QTest::newRow("genres ignoring case, equal genres by title")
        << DvdColumn::Genres << true << split("Éclair/Zebra/Echo/apple/The Abyss/Eagle");
    // Descending puts Drama, then comedy, then the case-insensitive action tie. That tie still
    // runs Éclair then Zebra, and the empties stay last.
    QTest::newRow("genres descending") << DvdColumn::Genres << false << split("apple/Echo/Éclair/Zebra/The Abyss/Eagle");
    QTest::newRow("loaned to: accented and lower-case names in place")
        << DvdColumn::LoanedTo << true << split("Echo/Éclair/apple/The Abyss/Eagle/Zebra");
    QTest::newRow("price by value") << DvdColumn::PurchasePrice << true
                                    << split("Zebra/apple/Eagle/Éclair/The Abyss/Echo");
    QTest::newRow("price descending") << DvdColumn::PurchasePrice << false
                                      << split("Éclair/Eagle/apple/Zebra/The Abyss/Echo");
    QTest::newRow("purchase date descending") << DvdColumn::PurchaseDate << false
                                              << split("apple/Eagle/The Abyss/Echo/Éclair/Zebra");
    QTest::newRow("a column with no values at all: by title")
        << DvdColumn::Barcode << false << split("The Abyss/apple/Eagle/Echo/Éclair/Zebra");
}

void DvdTableModelTest::sortsEachKindOfColumn()
{
    QFETCH(DvdColumn, column);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);
    DvdTableModel model;
    model.setColumns(allColumns());
    model.setRows(filmRows());
    // sort() takes a view position, so the column is mapped through positionOf. Afterwards the
    // column set must record the sorted column by identity.
    model.sort(model.columns().positionOf(column), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    QCOMPARE(titles(model), expected);
    QCOMPARE(model.columns().sortColumn(), column);
}

void DvdTableModelTest::showsOnlyTheDvdsItIsGiven()
{
    DvdTableModel model;
    model.setRows(filmRows());
    // The shown rows follow the model's own order, not the order of this list: apple (11) comes
    // before Zebra (15). The unknown id 99 is simply dropped.
    model.setShownDvds(std::vector<int>{15, 11, 99});   // Zebra, apple, and one no longer there
    QCOMPARE(titles(model), split("apple/Zebra"));
    QCOMPARE(model.rowOfDvd(15), 1);
    // Eagle (12) is loaded but not shown, so it has no view row.
    QCOMPARE(model.rowOfDvd(12), -1);
    model.sort(0, Qt::DescendingOrder);
    // The sort applies to the shown subset alone.
    QCOMPARE(titles(model), split("Zebra/apple"));
    model.setShownDvds(std::nullopt);
    // Passing nullopt lifts the restriction. All six rows return and keep the descending order
    // already chosen.
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(titles(model).first(), QStringLiteral("Zebra"));   // the sort stays
}

void DvdTableModelTest::aSelectionFollowsItsDvdThroughASort()
{
    DvdTableModel model;
    model.setRows(filmRows());
    // In the default title order Eagle is the third row, after The Abyss and apple.
    const QPersistentModelIndex eagle = model.index(model.rowOfDvd(12), 1);
    QCOMPARE(eagle.row(), 2);
    // The persistent index moves only if the model remaps persistent indexes while sorting.
    // Eagle's 2010 is the latest year, so it must end up in row 0, in the same column, and
    // DvdIdRole must still give 12.
    model.sort(model.columns().positionOf(DvdColumn::Year), Qt::DescendingOrder);
    QCOMPARE(eagle.row(), 0);
    QCOMPARE(eagle.column(), 1);
    QCOMPARE(eagle.data(DvdTableModel::DvdIdRole).toInt(), 12);
}

void DvdTableModelTest::numbersAndDatesLineUpOnTheRight()
{
    DvdTableModel model;
    model.setRows(filmRows());
    const auto align = [&](DvdColumn c) {
        // Masking with AlignHorizontal_Mask ignores any vertical flag the model adds. Row 0 is
        // enough because alignment is decided per column.
        return model.index(0, model.columns().positionOf(c)).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(align(DvdColumn::Title), Qt::AlignLeft);
    QCOMPARE(align(DvdColumn::Year), Qt::AlignRight);
    QCOMPARE(align(DvdColumn::PurchasePrice), Qt::AlignRight);
    QCOMPARE(align(DvdColumn::PurchaseDate), Qt::AlignRight);
}

void DvdTableModelTest::columnSetRoundTripsThroughUiIni()
{
    ColumnSet set;
    QVERIFY(set.hide(DvdColumn::Genres));
    set.show(DvdColumn::Barcode, 1);
    // Barcode was inserted at position 1. move(0, 3) then carries the first column to position 3,
    // which gives the first four names checked below.
    set.move(0, 3);
    set.setWidth(DvdColumn::Barcode, 333);
    set.setWidth(DvdColumn::Studios, 77);   // a hidden column keeps its width
    set.setSort(DvdColumn::PurchasePrice, Qt::DescendingOrder);
    IniFile ini;
    set.write(ini);
    // section(',', 0, 3) keeps fields 0 to 3, which are the first four column names as written.
    QCOMPARE(ini.readString(ColumnSet::section(), QStringLiteral("Columns")).section(QLatin1Char(','), 0, 3),
             QStringLiteral("BARCODE,YEAR,RATING,TITLE"));
    // Going through toText and fromText tests the text form itself, not just the in-memory
    // IniFile.
    const ColumnSet back = ColumnSet::read(IniFile::fromText(ini.toText()));
    QVERIFY(back == set);
    QCOMPARE(back.width(DvdColumn::Studios), 77);
    QCOMPARE(back.sortOrder(), Qt::DescendingOrder);
}

void DvdTableModelTest::columnSetReadsForgivingly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("titleWidth");
    QTest::addColumn<DvdColumn>("sortColumn");
    // The default list comes from a fresh ColumnSet, so these cases follow whatever the defaults
    // are.
    const QStringList defaults = [] {
        QStringList out;
        const ColumnSet set;
        for (DvdColumn c : set.shown())
            out << dvdcolumns::name(c);
        return out;
    }();
    const int defaultWidth = dvdcolumns::info(DvdColumn::Title).defaultWidth;
    QTest::newRow("nothing kept") << QString() << defaults << defaultWidth << DvdColumn::Title;
    QTest::newRow("unknown names and repeats skipped, case ignored")
        << "[ColumnView]\nColumns=year, bogus,YEAR,title\nWidth_TITLE=300\nSortColumn=runtime\n"
        << QStringList{"YEAR", "TITLE"} << 300 << DvdColumn::Runtime;
    QTest::newRow("no known column: the defaults")
        << "[ColumnView]\nColumns=bogus\nSortColumn=bogus\n" << defaults << defaultWidth << DvdColumn::Title;
    QTest::newRow("an empty list: the defaults") << "[ColumnView]\nColumns=\n" << defaults << defaultWidth
                                                 << DvdColumn::Title;
    // A width below some minimum is refused, and Title keeps its default width. Each kept value
    // falls back on its own, independently of the others.
    QTest::newRow("a width too small") << "[ColumnView]\nWidth_TITLE=3\n" << defaults << defaultWidth
                                       << DvdColumn::Title;
    QTest::newRow("a width that is no number") << "[ColumnView]\nWidth_TITLE=wide\n" << defaults << defaultWidth
                                               << DvdColumn::Title;
}

void DvdTableModelTest::columnSetReadsForgivingly()
{
    QFETCH(QString, text);
    QFETCH(QStringList, columns);
    QFETCH(int, titleWidth);
    QFETCH(DvdColumn, sortColumn);
    const ColumnSet set = ColumnSet::read(IniFile::fromText(text));
    QStringList names;
    for (DvdColumn c : set.shown())
        names << dvdcolumns::name(c);
    QCOMPARE(names, columns);
    QCOMPARE(set.width(DvdColumn::Title), titleWidth);
    QCOMPARE(set.sortColumn(), sortColumn);
}

void DvdTableModelTest::theLastColumnStays()
{
    ColumnSet set;
    // setShown and hide return false and change nothing when they would leave no column shown.
    QVERIFY(set.setShown({DvdColumn::Year}));
    QVERIFY(!set.hide(DvdColumn::Year));
    QCOMPARE(set.count(), 1);
    QVERIFY(!set.setShown({}));
    QCOMPARE(set.at(0), DvdColumn::Year);
}

void DvdTableModelTest::savingKeepsTheRestOfUiIni()
{
    // QTemporaryDir deletes the directory and ui.ini when it goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ui.ini"));
    IniFile other;
    // Another section is written first, so ColumnSet::save must merge into the existing file
    // rather than replace it.
    other.writeInt(QStringLiteral("LoanManager"), QStringLiteral("Width"), 640);
    QVERIFY(other.save(path));
    ColumnSet set;
    set.setShown({DvdColumn::Rating, DvdColumn::Title});
    QVERIFY(set.save(path));
    QVERIFY(ColumnSet::load(path) == set);
    QCOMPARE(IniFile::load(path).readInt(QStringLiteral("LoanManager"), QStringLiteral("Width"), 0), 640);
    // An empty path gives a default ColumnSet rather than a failure.
    QVERIFY(ColumnSet::load(QString()) == ColumnSet());
}

QTEST_GUILESS_MAIN(DvdTableModelTest)
#include "DvdTableModelTest.moc"
