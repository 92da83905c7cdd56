// The column view as a widget, offscreen: sorting from header clicks, columns shown, hidden, moved
// and resized through the header and kept in ui.ini, and the current DVD shared with other views.
#include "browse/views/ColumnView.h"
#include "program/IniFile.h"

#include "BrowseTestCollection.h"

#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace shelfwise;
using namespace shelfwise::test;

namespace {

// Three DVDs, each with one disc that gives a year and a runtime. uiIni is only a path in the
// temporary folder; the views write the file there.
struct Fixture {
    BrowseTestCollection c;
    int heat = -1, alien = -1, brazil = -1;
    QString uiIni;

    Fixture()
    {
        heat = c.dvd({QStringLiteral("Heat"), {}, QStringLiteral("Crime")});
        alien = c.dvd({QStringLiteral("Alien"), {}, QStringLiteral("Horror")});
        brazil = c.dvd({QStringLiteral("Brazil"), {}, QStringLiteral("Comedy")});
        c.disc(heat, 0, QStringLiteral("1995"), QStringLiteral("170"));
        c.disc(alien, 0, QStringLiteral("1979"), QStringLiteral("117"));
        c.disc(brazil, 0, QStringLiteral("1985"), QStringLiteral("142"));
        uiIni = c.dir.filePath(QStringLiteral("ui.ini"));
    }
};

// The column's current position is looked up before reading its cells, so this works after columns
// are moved or hidden. It returns the display text row by row.
QStringList column(ColumnView& view, DvdColumn c)
{
    QStringList out;
    const int at = view.columns().positionOf(c);
    for (int r = 0; r < view.model()->rowCount(); ++r)
        out << view.model()->index(r, at).data().toString();
    return out;
}

void clickHeader(ColumnView& view, DvdColumn c)
{
    QHeaderView* header = view.horizontalHeader();
    const int section = view.columns().positionOf(c);
    // The click goes to the middle of the section in viewport coordinates. sectionViewportPosition
    // takes scrolling into account.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The text must match exactly, "&" included; nullptr if no entry has it.
QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class ColumnViewTest : public QObject {
    Q_OBJECT

private slots:
    void headerClicksSortAndTurnTheOrder();
    void theHeaderMenuHidesAndShowsColumns();
    void columnsComeBackFromUiIni();
    void movedAndResizedColumnsAreKept();
    void theChooserSetsColumnsAndOrder();
    void theCurrentDvdIsShared();
};

void ColumnViewTest::headerClicksSortAndTurnTheOrder()
{
    Fixture f;
    {
        ColumnView view(f.c.data, f.c.ui);
        view.setUiIni(f.uiIni);
        view.resize(900, 300);
        view.show();
        view.reload();
        // Before any click the rows are in title order.
        QCOMPARE(column(view, DvdColumn::Title), (QStringList{"Alien", "Brazil", "Heat"}));
        // The first click on a header sorts ascending by that column, and a second click on it
        // turns the order to descending.
        clickHeader(view, DvdColumn::Runtime);
        QCOMPARE(column(view, DvdColumn::Runtime), (QStringList{"117", "142", "170"}));
        clickHeader(view, DvdColumn::Runtime);
        QCOMPARE(column(view, DvdColumn::Runtime), (QStringList{"170", "142", "117"}));
        QCOMPARE(view.horizontalHeader()->sortIndicatorSection(), view.columns().positionOf(DvdColumn::Runtime));
        QCOMPARE(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }
    const IniFile ini = IniFile::load(f.uiIni);
    // ui.ini names the sort column by an upper-case key.
    QCOMPARE(ini.readString(QStringLiteral("ColumnView"), QStringLiteral("SortColumn")), QStringLiteral("RUNTIME"));
    QCOMPARE(ini.readBool(QStringLiteral("ColumnView"), QStringLiteral("SortAscending"), true), false);

    ColumnView again(f.c.data, f.c.ui);
    again.setUiIni(f.uiIni);
    again.reload();
    // A new view reading the same ui.ini sorts by runtime, descending again: Heat 170, Brazil 142,
    // Alien 117.
    QCOMPARE(column(again, DvdColumn::Title), (QStringList{"Heat", "Brazil", "Alien"}));
}

void ColumnViewTest::theHeaderMenuHidesAndShowsColumns()
{
    Fixture f;
    ColumnView view(f.c.data, f.c.ui);
    view.setUiIni(f.uiIni);
    view.reload();
    const int before = view.model()->columnCount();
    // buildHeaderMenu returns a menu that the caller owns; unique_ptr deletes it, also when a
    // later reset replaces it.
    std::unique_ptr<QMenu> menu(view.buildHeaderMenu(nullptr));
    QAction* genres = menuEntry(menu.get(), QStringLiteral("Genres"));
    QVERIFY(genres && genres->isChecked());
    genres->trigger();
    QCOMPARE(view.model()->columnCount(), before - 1);
    QVERIFY(!view.columns().isShown(DvdColumn::Genres));
    // Hiding a column is written to ui.ini at once: the Columns entry no longer lists GENRES.
    QVERIFY(!IniFile::load(f.uiIni).readString(QStringLiteral("ColumnView"), QStringLiteral("Columns")).contains(
        QStringLiteral("GENRES")));

    menu.reset(view.buildHeaderMenu(nullptr));
    QAction* barcode = menuEntry(menu.get(), QStringLiteral("Barcode"));
    QVERIFY(barcode && !barcode->isChecked());
    barcode->trigger();
    // A column shown again is put after the columns already shown.
    QCOMPARE(view.columns().shown().back(), DvdColumn::Barcode);
    QCOMPARE(view.model()->headerData(view.model()->columnCount() - 1, Qt::Horizontal).toString(),
             QStringLiteral("Barcode"));

    // The last column left cannot be unchecked.
    view.setColumns([] {
        ColumnSet one;
        one.setShown({DvdColumn::Title});
        return one;
    }());
    menu.reset(view.buildHeaderMenu(nullptr));
    // The entry of the only column still shown is disabled.
    QVERIFY(!menuEntry(menu.get(), QStringLiteral("Title"))->isEnabled());
    menuEntry(menu.get(), QStringLiteral("&Reset Columns"))->trigger();
    // Reset Columns brings back the default ColumnSet's list of shown columns.
    QVERIFY(view.columns().shown() == ColumnSet().shown());
}

void ColumnViewTest::columnsComeBackFromUiIni()
{
    Fixture f;
    IniFile ini;
    // Three columns in the order RATING, TITLE, YEAR, and Title 321 pixels wide: Title should come
    // back at position 1 with that width.
    ini.writeString(QStringLiteral("ColumnView"), QStringLiteral("Columns"), QStringLiteral("RATING,TITLE,YEAR"));
    ini.writeInt(QStringLiteral("ColumnView"), QStringLiteral("Width_TITLE"), 321);
    QVERIFY(ini.save(f.uiIni));
    ColumnView view(f.c.data, f.c.ui);
    view.setUiIni(f.uiIni);
    view.reload();
    QCOMPARE(view.model()->columnCount(), 3);
    QCOMPARE(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Title"));
    QCOMPARE(view.horizontalHeader()->sectionSize(1), 321);
    // No sort is stored, so the rows keep title order, which here is also year order: 1979, 1985,
    // 1995.
    QCOMPARE(column(view, DvdColumn::Year), (QStringList{"1979", "1985", "1995"}));
}

void ColumnViewTest::movedAndResizedColumnsAreKept()
{
    Fixture f;
    {
        ColumnView view(f.c.data, f.c.ui);
        view.setUiIni(f.uiIni);
        view.resize(900, 300);
        view.show();
        view.reload();
        QHeaderView* header = view.horizontalHeader();
        // moveSection only changes the header's visual order; the view then moves the column in
        // its ColumnSet and model.
        header->moveSection(0, 2);   // what dragging the Title header past two others does
        // QTRY_COMPARE runs the event loop while it waits, so the move may be applied in a later
        // event.
        QTRY_COMPARE(view.columns().at(2), DvdColumn::Title);
        QCOMPARE(view.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Title"));
        // Visual index 2 is logical index 2 again: the header's mapping was reset once the model
        // took the new order.
        QCOMPARE(header->visualIndex(2), 2);   // the header follows the model again
        header->resizeSection(2, 123);
        QCOMPARE(view.columns().width(DvdColumn::Title), 123);
    }
    // ColumnSet::load reads the saved order and widths back from ui.ini.
    const ColumnSet kept = ColumnSet::load(f.uiIni);
    QCOMPARE(kept.at(2), DvdColumn::Title);
    QCOMPARE(kept.width(DvdColumn::Title), 123);
}

void ColumnViewTest::theChooserSetsColumnsAndOrder()
{
    Fixture f;
    ColumnView view(f.c.data, f.c.ui);
    view.setUiIni(f.uiIni);
    view.reload();
    ColumnSet offered;
    // The picker is handed the current set; returning an empty optional means the user cancelled.
    view.setColumnPicker([&](const ColumnSet& current, QWidget*) -> std::optional<ColumnSet> {
        offered = current;
        ColumnSet chosen = current;
        chosen.setShown({DvdColumn::Year, DvdColumn::Title});
        return chosen;
    });
    view.chooseColumns();
    QVERIFY(offered.shown() == ColumnSet().shown());
    QCOMPARE(view.model()->columnCount(), 2);
    QCOMPARE(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Year"));
    // The chosen columns are saved in ui.ini in the order chosen, Year before Title.
    QVERIFY(ColumnSet::load(f.uiIni).shown() == (std::vector<DvdColumn>{DvdColumn::Year, DvdColumn::Title}));

    view.setColumnPicker([](const ColumnSet&, QWidget*) { return std::optional<ColumnSet>(); });
    view.chooseColumns();   // cancelled: nothing changes
    QCOMPARE(view.model()->columnCount(), 2);
}

void ColumnViewTest::theCurrentDvdIsShared()
{
    Fixture f;
    ColumnView view(f.c.data, f.c.ui);
    view.resize(900, 300);
    view.show();
    view.reload();
    QSignalSpy changed(&view, &ColumnView::currentDvdChanged);
    const QRect second = view.visualRect(view.model()->index(1, 0));
    // Row 1 in title order is Brazil.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), f.brazil);

    // selectDvd comes from outside, so it changes the current DVD without emitting
    // currentDvdChanged.
    view.selectDvd(f.heat);   // another view moved: no signal back
    QCOMPARE(changed.count(), 0);
    QCOMPARE(view.currentDvd(), f.heat);
    // Heat is row 2 in title order.
    QVERIFY(view.selectionModel()->isRowSelected(2, {}));

    // Sorting by year gives Alien 1979, Brazil 1985, Heat 1995, so Heat stays in row 2.
    clickHeader(view, DvdColumn::Year);   // the current DVD stays current through a sort
    QCOMPARE(view.currentDvd(), f.heat);
    QCOMPARE(view.currentIndex().row(), 2);

    QSignalSpy activated(&view, &ColumnView::dvdActivated);
    // Return activates the current DVD, Heat.
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.takeFirst().at(0).toInt(), f.heat);

    // Heat is still among the DVDs shown, so it stays current.
    view.setShownDvds(std::vector<int>{f.alien, f.heat});
    QCOMPARE(view.model()->rowCount(), 2);
    QCOMPARE(view.currentDvd(), f.heat);
    view.setShownDvds(std::vector<int>{f.alien});
    // Once the current DVD is filtered out, there is no current DVD (-1), and still no signal is
    // emitted.
    QCOMPARE(view.currentDvd(), -1);
    QCOMPARE(changed.count(), 0);
}

QTEST_MAIN(ColumnViewTest)
#include "ColumnViewTest.moc"
