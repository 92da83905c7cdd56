// The column view and the cover grid side by side in a small host window (as the browse pane will
// hold them), under a real X server: header clicks sort, the header's menu opens "Choose Columns"
// which is driven at the keys, a click on a cover selects the DVD in both views, and the choices are
// read back from ui.ini.
//
// With SHELFWISE_SCREENSHOT_DIR set, the window is saved there as columns.png and covers.png.
#include "browse/views/ColumnPickerDialog.h"
#include "browse/views/ColumnView.h"
#include "browse/views/CoverGrid.h"
#include "program/IniFile.h"

#include "browse/views/BrowseTestCollection.h"
#include "e2e/ModalDriver.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QtTest>

using namespace shelfwise;

namespace {

// Builds a 300×420 JPEG cover, quality 90, in memory: a gradient with "FILM n" drawn on it. Hues
// step by 47 degrees mod 360, so neighbouring covers differ; n = 2 gives a top hue of 94 and a
// bottom hue of 154.
QByteArray jpeg(int n)
{
    QImage image(300, 420, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 300, 420);
    g.setColorAt(0, QColor::fromHsv((n * 47) % 360, 200, 230));
    g.setColorAt(1, QColor::fromHsv((n * 47 + 60) % 360, 220, 70));
    p.fillRect(image.rect(), g);
    QFont font;
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(10, 30, 280, 200), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("FILM %1").arg(n));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// One test DVD. Year and runtime are text because they go to `c.disc` as strings; `cover` false
// stores an empty image.
struct Film {
    const char* title;
    const char* year;
    const char* runtime;
    const char* genre;
    bool cover;
};

// Twelve films with accented titles and multi-genre entries joined by '|'. Sorted by year,
// Metropolis (1927) comes first ascending and Café Lumière (2003) first descending, as the header
// clicks expect.
const Film kFilms[] = {
    {"Alien", "1979", "117", "Horror|Science Fiction", true},
    {"Brazil", "1985", "142", "Comedy", true},
    {"Café Lumière", "2003", "103", "Drama", false},
    {"Das Boot", "1981", "149", "War", true},
    {"Heat", "1995", "170", "Crime", true},
    {"The Éternel Retour", "1943", "111", "Drama|Romance", false},
    {"Ikiru", "1952", "143", "Drama", true},
    {"Jaws", "1975", "124", "Thriller", true},
    {"Kes", "1969", "110", "Drama", false},
    {"Local Hero", "1983", "111", "Comedy", true},
    {"Metropolis", "1927", "153", "Science Fiction", true},
    {"Nashville", "1975", "160", "Drama|Music", true},
};

// Screenshots are taken only when `SHELFWISE_SCREENSHOT_DIR` is set; otherwise this does nothing.
void saveShot(QWidget& window, const char* name)
{
    const QString dir = qEnvironmentVariable("SHELFWISE_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window.grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
}

} // namespace

class BrowseViewsEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void sortChooseColumnsAndSelectACover()
    {
        test::BrowseTestCollection c;
        QVERIFY(c.ok);
        std::vector<int> ids;
        // `n` is the film's index. It picks the cover colours, and it gives a purchase to every
        // third film (n = 0, 3, 6, 9) and a loan to films 1, 5 and 9. A purchase's price is 4.99 +
        // n, so film 3 costs 7.99.
        int n = 0;
        for (const Film& f : kFilms) {
            const int id = c.dvd({QString::fromUtf8(f.title), {}, QString::fromUtf8(f.genre), 1,
                                  f.cover ? jpeg(n) : QByteArray()});
            c.disc(id, 0, QString::fromUtf8(f.year), QString::fromUtf8(f.runtime), QStringLiteral("PAL"));
            if (n % 3 == 0)
                c.purchase(id, 4.99 + n, test::dayOf(2015 + n, 1 + n, 10), QStringLiteral("Market Stall"));
            if (n % 4 == 1)
                c.loan(id, QStringLiteral("Chloé Martin"));
            ids.push_back(id);
            ++n;
        }
        // Both views write their settings to the same ui.ini, which is read back at the end.
        const QString uiIni = c.dir.filePath(QStringLiteral("ui.ini"));

        QWidget window;
        window.setWindowTitle(QStringLiteral("Browse views"));
        // The splitter owns both views, so deleting it later destroys them before ui.ini is read.
        auto* splitter = new QSplitter(&window);
        auto* columns = new ColumnView(c.data, c.ui, splitter);
        auto* covers = new CoverGrid(c.data, c.ui, splitter);
        columns->setUiIni(uiIni);
        covers->setUiIni(uiIni);
        splitter->addWidget(columns);
        splitter->addWidget(covers);
        splitter->setSizes({760, 620});
        (new QHBoxLayout(&window))->addWidget(splitter);
        // Each view's current-DVD signal drives the other view's `selectDvd`, which is what keeps
        // the selection shared in both directions.
        connect(columns, &ColumnView::currentDvdChanged, covers, &CoverGrid::selectDvd);
        connect(covers, &CoverGrid::currentDvdChanged, columns, &ColumnView::selectDvd);
        window.resize(1380, 700);
        window.show();
        // The window must be exposed and active before the views load and before any synthetic
        // clicks reach it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::activate(&window);
        columns->reload();
        covers->reload();

        // A click on the Year header sorts by year; a second click turns the order.
        QHeaderView* header = columns->horizontalHeader();
        // Finds where the column currently sits with `positionOf`, then clicks the middle of that
        // header section in viewport coordinates. This keeps working after columns have been
        // reordered.
        const auto clickHeader = [&](DvdColumn col) {
            const int s = columns->columns().positionOf(col);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(s) + header->sectionSize(s) / 2, header->height() / 2));
        };
        // Reads the title in the first visible row, so the result reflects the current sort.
        const auto firstTitle = [&] { return columns->model()->index(0, columns->columns().positionOf(DvdColumn::Title)).data().toString(); };
        // The first click sorts by year ascending (1927 first); the second turns it to descending
        // (2003 first).
        clickHeader(DvdColumn::Year);
        QCOMPARE(firstTitle(), QStringLiteral("Metropolis"));
        clickHeader(DvdColumn::Year);
        QCOMPARE(firstTitle(), QStringLiteral("Café Lumière"));

        // The header's menu -> Choose Columns: Genres unchecked with the space bar, Runtime moved to
        // the front with Move Up.
        bool chose = false;
        // The handler is registered before the menu is clicked, because the dialog runs modally
        // from inside that click. `chose` records that the handler actually ran.
        test::whenModal<ColumnPickerDialog>([&](ColumnPickerDialog& dialog) {
            QListWidget* list = dialog.list();
            // Returns the row whose text matches, or -1 when there is none.
            const auto rowOf = [&](const QString& text) {
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text() == text)
                        return i;
                return -1;
            };
            // Clicking Genres makes it the current row; Space then toggles its check box off.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(rowOf(QStringLiteral("Genres")))).center());
            QTest::keyClick(list, Qt::Key_Space);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(rowOf(QStringLiteral("Runtime")))).center());
            auto* up = dialog.findChild<QPushButton*>(QStringLiteral("btnUp"));
            // Up is clicked until Runtime reaches row 0, however far down it started.
            while (list->currentRow() > 0)
                QTest::mouseClick(up, Qt::LeftButton);
            // Return accepts the dialog through its default button.
            QTest::keyClick(&dialog, Qt::Key_Return);
            chose = true;
        });
        // The context-menu event is sent straight to the header viewport at section 0. The global
        // position is mapped from the same point.
        const QPoint at(header->sectionViewportPosition(0) + 20, header->height() / 2);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header->viewport(), &menuEvent);
        QMenu* menu = nullptr;
        // `QTRY_VERIFY` polls until the popup menu has actually appeared.
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QAction* choose = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("&Choose Columns..."))
                choose = a;
        QVERIFY(choose);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(choose).center());
        // Waits until the dialog handler has finished before checking the new column setup.
        QTRY_VERIFY(chose);
        QCOMPARE(columns->columns().at(0), DvdColumn::Runtime);
        QVERIFY(!columns->columns().isShown(DvdColumn::Genres));
        // The header text follows the reordered model, so column 0 is now titled Runtime.
        QCOMPARE(columns->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Runtime"));

        // Every cover loaded; a click on one selects its DVD in both views.
        QVERIFY(covers->gridModel().waitForIdle(10000));
        saveShot(window, "columns.png");
        QListView* grid = covers->view();
        // `ids` follows the order of `kFilms`, so index 4 is Heat.
        const int row = covers->gridModel().rowOfDvd(ids[4]);   // Heat
        QVERIFY(row >= 0);
        // The cover is scrolled into view first so its visual rectangle can be clicked.
        grid->scrollTo(covers->gridModel().index(row));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(covers->gridModel().index(row)).center());
        QCOMPARE(covers->currentDvd(), ids[4]);
        QCOMPARE(columns->currentDvd(), ids[4]);
        QVERIFY(columns->selectionModel()->isRowSelected(columns->currentIndex().row(), {}));

        // And back: a row clicked in the table moves the grid.
        const int alienRow = columns->tableModel().rowOfDvd(ids[0]);
        QTest::mouseClick(columns->viewport(), Qt::LeftButton, {},
                          columns->visualRect(columns->model()->index(alienRow, 1)).center());
        QCOMPARE(covers->currentDvd(), ids[0]);
        covers->setCoverWidth(150);
        // The poll waits until cover 0 has been cached again at the new width.
        QTRY_VERIFY(!covers->gridModel().cachedCover(0).isNull());   // painted at the new size
        QVERIFY(covers->gridModel().waitForIdle(10000));
        saveShot(window, "covers.png");

        window.close();
        delete splitter;   // the views write ui.ini as they go
        const IniFile ini = IniFile::load(uiIni);
        // Two year-header clicks leave sort column YEAR, descending. `readBool` defaults to true,
        // so a missing key also fails the check. The column list must start with Runtime, followed
        // by the remaining columns in their order.
        QCOMPARE(ini.readString(QStringLiteral("ColumnView"), QStringLiteral("SortColumn")), QStringLiteral("YEAR"));
        QCOMPARE(ini.readBool(QStringLiteral("ColumnView"), QStringLiteral("SortAscending"), true), false);
        QVERIFY(ini.readString(QStringLiteral("ColumnView"), QStringLiteral("Columns")).startsWith(QStringLiteral("RUNTIME,TITLE,YEAR,RATING")));
        // The default of 0 makes a missing CoverWidth fail the check against 150.
        QCOMPARE(ini.readInt(QStringLiteral("CoverGrid"), QStringLiteral("CoverWidth"), 0), 150);
    }
};

QTEST_MAIN(BrowseViewsEndToEndTest)
#include "BrowseViewsEndToEndTest.moc"
