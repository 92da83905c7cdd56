// The cover grid as a widget, offscreen: covers and placeholders drawn, thumbnails loaded only for
// what is shown and kept within the cache budget, late results of an old size dropped, the size
// kept in ui.ini, and the current DVD shared with other views.
#include "browse/views/CoverGrid.h"
#include "browse/views/CoverGridDelegate.h"
#include "browse/views/CoverPlaceholder.h"
#include "program/IniFile.h"

#include "BrowseTestCollection.h"

#include <QBuffer>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace shelfwise;
using namespace shelfwise::test;

namespace {

// Encodes a single-colour picture as JPEG at quality 95; 200x280 by default.
QByteArray jpeg(QColor colour, QSize size = {200, 280})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// Each channel may differ by up to `tolerance` out of 255, since JPEG and scaling shift colours a
// little.
bool near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

using State = CoverGridModel::CoverState;

// The cover state comes through a custom role as an int and is cast back to the enum.
State stateOf(CoverGridModel& model, int row)
{
    return static_cast<State>(model.index(row).data(CoverGridModel::CoverStateRole).toInt());
}

} // namespace

class CoverGridTest : public QObject {
    Q_OBJECT

private slots:
    void coversAndPlaceholdersAreDrawn();
    void aPlaceholderCarriesItsTitle();
    void onlyWhatIsShownIsLoaded();
    void theCacheStaysWithinItsBudget();
    void lateThumbnailsOfAnOldSizeAreDropped();
    void aNewSizeKeepsTheOldCoversUntilTheirReplacementsArrive();
    void theSizeIsKeptInUiIni();
    void coversReadAgainAfterTheFilePagesGoBack();
    void theCurrentDvdIsShared();
};

void CoverGridTest::coversAndPlaceholdersAreDrawn()
{
    BrowseTestCollection c;
    QVERIFY(c.ok);
    // Cover files are looked up in the Images folder, which is set on the grid on the next lines.
    QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("Images")));
    const QString images = c.dir.filePath(QStringLiteral("Images"));
    QFile file(QDir(images).filePath(QStringLiteral("blue.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg(Qt::blue));
    file.close();
    // Five covers: a blob, a file in Images/, none at all, bytes that are not a picture, and a
    // file name that climbs out of Images/. Only the first two are expected to show a cover.
    c.dvd({QStringLiteral("1 Red"), {}, {}, 1, jpeg(Qt::red)});
    c.dvd({QStringLiteral("2 Blue file"), {}, {}, 1, {}, QStringLiteral("blue.jpg")});
    c.dvd({QStringLiteral("3 Nothing"), {}, {}, 1});
    c.dvd({QStringLiteral("4 Broken"), {}, {}, 1, QByteArray("not a picture")});
    c.dvd({QStringLiteral("5 Escaping"), {}, {}, 1, {}, QStringLiteral("../blue.jpg")});

    CoverGrid grid(c.data, c.ui);
    grid.setImagesDir(images);
    grid.resize(900, 500);
    grid.show();
    grid.reload();
    CoverGridModel& model = grid.gridModel();
    QCOMPARE(model.rowCount(), 5);
    // Covers load asynchronously, so the test waits until all five are done.
    QTRY_VERIFY(model.loadedCount() == 5);
    const State expected[] = {State::Cover, State::Cover, State::Placeholder, State::Placeholder, State::Placeholder};
    for (int row = 0; row < 5; ++row)
        QCOMPARE(stateOf(model, row), expected[row]);

    // The viewport is grabbed after loading, so the colours are read from what was actually
    // painted.
    const QImage shot = grid.view()->viewport()->grab().toImage();
    const auto centreOf = [&](int row) {
        const QRect cell = grid.view()->visualRect(model.index(row));
        // The colour is sampled in the cell's middle column, 30 pixels below the top margin,
        // inside the cover.
        return shot.pixelColor(cell.center().x(), cell.top() + CoverGridDelegate::kMargin + 30);
    };
    QVERIFY(near(centreOf(0), Qt::red));
    QVERIFY(near(centreOf(1), Qt::blue));
    // The placeholder's card: its title's colour, darker towards the foot.
    const QColor card = CoverPlaceholder::colourFor(QStringLiteral("3 Nothing"));
    // Near the top, the card is its title's colour lightened by 135; the tolerance is 40 because
    // of the gradient.
    QVERIFY(near(centreOf(2), card.lighter(135), 40));
}

void CoverGridTest::aPlaceholderCarriesItsTitle()
{
    const QSize size(120, 168);
    const QImage one = CoverPlaceholder::paint(QStringLiteral("Wild Strawberries"), size);
    const QImage blank = CoverPlaceholder::paint(QStringLiteral("Wild Strawberries"), size);
    QCOMPARE(one.size(), size);
    // Painting is deterministic: the same title and size give the same image.
    QCOMPARE(one, blank);   // the same title, the same picture
    int white = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            white += one.pixelColor(x, y) == QColor(Qt::white);
    // Pixels that are exactly white are taken as the title's lettering.
    QVERIFY2(white > 50, "the title is written on the card");
    QVERIFY(CoverPlaceholder::colourFor(QStringLiteral("Wild Strawberries"))
            != CoverPlaceholder::colourFor(QStringLiteral("The Seventh Seal")));
}

void CoverGridTest::onlyWhatIsShownIsLoaded()
{
    BrowseTestCollection c;
    QVERIFY(c.ok);
    // Titles are zero-padded to three digits, so title order is index order, from "Title 000" to
    // "Title 299".
    for (int i = 0; i < 300; ++i)
        c.dvd({QStringLiteral("Title %1").arg(i, 3, 10, QLatin1Char('0'))});
    CoverGrid grid(c.data, c.ui);
    grid.resize(600, 400);
    grid.show();
    grid.reload();
    CoverGridModel& model = grid.gridModel();
    QTRY_VERIFY(model.loadedCount() > 0);
    // Nothing may still be loading within the 5000 limit before the counts are read.
    QVERIFY(model.waitForIdle(5000));
    const int first = model.loadedCount();
    // Out of 300 DVDs, fewer than 60 loaded: only the cells near the view were asked for.
    QVERIFY2(first < 60, qPrintable(QString::number(first)));
    // A DVD without a cover is still in the Placeholder state once it is loaded.
    QCOMPARE(stateOf(model, 0), State::Placeholder);
    // The last row was never asked for, so nothing of it is cached.
    QCOMPARE(model.cachedCover(299), QImage());

    // Scrolling to the bottom brings the last rows into view, and they are then requested.
    grid.view()->verticalScrollBar()->setValue(grid.view()->verticalScrollBar()->maximum());
    QTRY_VERIFY(!model.cachedCover(299).isNull());
    QVERIFY(model.waitForIdle(5000));
    // The second screenful loads about as many as the first, with 10 to spare, so the rows
    // scrolled past were not all loaded.
    QVERIFY(model.loadedCount() < 2 * first + 10);
}

void CoverGridTest::theCacheStaysWithinItsBudget()
{
    CoverGridModel model;
    std::vector<CoverGridModel::Entry> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back({i + 1, QStringLiteral("Film %1").arg(i)});
    model.setEntries(entries);
    model.setCoverSize({100, 140});
    // One thumbnail's bytes in the premultiplied ARGB format; the budget holds five of them.
    const qint64 one = QImage(100, 140, QImage::Format_ARGB32_Premultiplied).sizeInBytes();
    model.setCacheBudget(5 * one);
    // Each row is requested and then waited for, so the cache fills in request order and each new
    // entry pushes out the oldest.
    for (int row = 0; row < model.rowCount(); ++row) {
        model.request(row);
        QVERIFY(model.waitForIdle(5000));
        QVERIFY(model.cachedBytes() <= model.cacheBudget());
    }
    QCOMPARE(model.loadedCount(), 40);
    // All 40 were loaded but only 5 are kept, those of rows 35 to 39.
    QCOMPARE(model.cachedCount(), 5);
    // The most recent stay; the first went.
    QVERIFY(!model.cachedCover(39).isNull());
    QVERIFY(model.cachedCover(0).isNull());
}

void CoverGridTest::lateThumbnailsOfAnOldSizeAreDropped()
{
    CoverGridModel model;
    std::vector<CoverGridModel::Entry> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back({i + 1, QStringLiteral("Film %1").arg(i)});
    model.setEntries(entries);
    model.setCoverSize({100, 140});
    for (int row = 0; row < 20; ++row)
        model.request(row);
    // All 20 requests are still pending at the old size; their results are thrown away when they
    // arrive.
    model.setCoverSize({64, 90});   // before any of them is back
    // Only the even rows are asked for again at 64x90. That leaves 10 covers cached, and an empty
    // image with size 0x0 for each odd row.
    for (int row = 0; row < 20; row += 2)
        model.request(row);
    QVERIFY(model.waitForIdle(5000));
    QCOMPARE(model.cachedCount(), 10);
    for (int row = 0; row < 20; ++row)
        QCOMPARE(model.cachedCover(row).size(), row % 2 == 0 ? QSize(64, 90) : QSize(0, 0));
}

void CoverGridTest::aNewSizeKeepsTheOldCoversUntilTheirReplacementsArrive()
{
    CoverGridModel model;
    model.setEntries({{1, QStringLiteral("One")}, {2, QStringLiteral("Two")}});
    model.setCoverSize({100, 140});
    model.request(0);
    model.request(1);
    QVERIFY(model.waitForIdle(5000));
    model.setCoverSize({64, 90});
    // After the size change the row is Stale, and nothing is cached yet at the new size.
    QCOMPARE(stateOf(model, 0), State::Stale);
    QCOMPARE(model.cachedCover(0), QImage());
    // Painting shows the old picture and asks for the new one.
    QCOMPARE(model.index(0).data(Qt::DecorationRole).value<QImage>().size(), QSize(100, 140));
    QVERIFY(model.waitForIdle(5000));
    // These entries have no cover, so once the new size arrives the row is a Placeholder again.
    QCOMPARE(stateOf(model, 0), State::Placeholder);
    QCOMPARE(model.cachedCover(0).size(), QSize(64, 90));
    QCOMPARE(stateOf(model, 1), State::Stale);   // not painted since: not asked for
}

void CoverGridTest::theSizeIsKeptInUiIni()
{
    BrowseTestCollection c;
    QVERIFY(c.ok);
    const QString uiIni = c.dir.filePath(QStringLiteral("ui.ini"));
    {
        CoverGrid grid(c.data, c.ui);
        grid.setUiIni(uiIni);
        QCOMPARE(grid.coverWidth(), CoverGrid::kDefaultWidth);
        grid.sizeSlider()->setValue(200);
        // The height follows the width at the 5:7 ratio: 200 gives 280, as 100 gives 140.
        QCOMPARE(grid.gridModel().coverSize(), QSize(200, 280));
        // The slider does not go past its maximum, so 5000 ends at kMaxWidth.
        grid.sizeSlider()->setValue(5000);
        QCOMPARE(grid.coverWidth(), CoverGrid::kMaxWidth);
    }
    // The width that is kept is the limited one, kMaxWidth, not 5000.
    QCOMPARE(IniFile::load(uiIni).readInt(QStringLiteral("CoverGrid"), QStringLiteral("CoverWidth"), 0),
             CoverGrid::kMaxWidth);
    CoverGrid again(c.data, c.ui);
    again.setUiIni(uiIni);
    QCOMPARE(again.coverWidth(), CoverGrid::kMaxWidth);
}

void CoverGridTest::theCurrentDvdIsShared()
{
    BrowseTestCollection c;
    QVERIFY(c.ok);
    const int alien = c.dvd({QStringLiteral("Alien")});
    const int brazil = c.dvd({QStringLiteral("Brazil")});
    const int heat = c.dvd({QStringLiteral("Heat")});
    CoverGrid grid(c.data, c.ui);
    grid.resize(900, 500);
    grid.show();
    grid.reload();
    QSignalSpy changed(&grid, &CoverGrid::currentDvdChanged);
    const QRect second = grid.view()->visualRect(grid.gridModel().index(1));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), brazil);

    QSignalSpy activated(&grid, &CoverGrid::dvdActivated);
    // A double click on Brazil activates it once.
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.takeFirst().at(0).toInt(), brazil);

    // A DVD chosen from outside changes the current one without emitting currentDvdChanged.
    grid.selectDvd(heat);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(grid.currentDvd(), heat);
    grid.setShownDvds(std::vector<int>{alien, heat});
    QCOMPARE(grid.gridModel().rowCount(), 2);
    QCOMPARE(grid.currentDvd(), heat);
    QCOMPARE(changed.count(), 0);
    grid.reload();   // the collection changed: the current DVD stays
    QCOMPARE(grid.currentDvd(), heat);
}

void CoverGridTest::coversReadAgainAfterTheFilePagesGoBack()
{
    BrowseTestCollection c;
    QVERIFY(c.ok);
    // A 300000-byte blob of varied bytes, so that a read from the wrong place, or a short read,
    // would not compare equal.
    QByteArray big(300'000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 251);
    const int id = c.dvd({QStringLiteral("Big"), {}, {}, 1, big});
    tome::Table& t = c.data.ttDVD;
    QVERIFY(t.locate(DvdRow::kDvdId, tome::Value::integer(id)));
    // The image bytes are copied into a std::string before the mapped pages are released.
    const std::string first = DvdRow(t).image(0);
    // After releasing the mapped pages, locating the row again and reading the blob must read the
    // file once more.
    t.releaseMappedPages();
    QVERIFY(t.locate(DvdRow::kDvdId, tome::Value::integer(id)));
    const std::string again = DvdRow(t).image(0);
    // The second read has the same length and bytes as the first, and as the blob that was
    // written.
    QCOMPARE(again.size(), std::size_t(big.size()));
    QVERIFY(again == first);
    QVERIFY(QByteArray(again.data(), static_cast<qsizetype>(again.size())) == big);
    // A Table built on the collection alone is not expected to hold mapped pages.
    tome::Table closed(&c.data);
    closed.releaseMappedPages();   // nothing to give back
}

QTEST_MAIN(CoverGridTest)
#include "CoverGridTest.moc"
