// The details display as a widget: the information pages and their links, a DVD with four discs and
// its disc buttons, a box set, the panel order and collapsed states, links opened only for web and
// mail addresses, images from the file or the Images folder with missing and undecodable pictures
// shown empty, and thumbnails decoded once at display size.
//
// With SHELFWISE_DETAILS_SHOTS set to a folder, the pages are also saved there as PNG pictures.
#include "details/DetailsGridView.h"
#include "details/DetailsTestCollection.h"
#include "details/DetailsView.h"
#include "program/ProgramSettings.h"
#include "widgets/CollapsiblePanel.h"
#include "widgets/ImageView.h"
#include "widgets/MarkupLabel.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace shelfwise;
using shelfwise::test::DetailsTestCollection;

namespace {

// Builds a test picture in memory: the whole image filled with color, a white frame inset from
// each edge, optional centered text, then encoded to bytes in the named Qt image format. The bytes
// are stored directly in IMAGE fields or written to files in the Images folder.
QByteArray picture(const QColor& color, QSize size, const char* format, const QString& text = {})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.setPen(Qt::white);
    // With the default one-pixel pen, drawRect covers one pixel more than the rectangle, so the
    // right and bottom edges are pulled in by 9 to leave 8 free pixels there too. For a width of
    // 600 the frame runs from 8 to 591, and 592 to 599 stay free.
    p.drawRect(image.rect().adjusted(8, 8, -9, -9));
    if (!text.isEmpty()) {
        QFont f = p.font();
        // The text height follows the picture height: 840 pixels tall gives 105-pixel letters.
        f.setPixelSize(size.height() / 8);
        p.setFont(f);
        p.drawText(image.rect(), Qt::AlignCenter, text);
    }
    // Painting is ended here so all drawing is in the image before it is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Saves a grab of the widget as name.png in the folder named by SHELFWISE_DETAILS_SHOTS, and does
// nothing when that variable is unset or empty, so normal runs write no files.
void shot(QWidget& w, const char* name)
{
    const QString dir = qEnvironmentVariable("SHELFWISE_DETAILS_SHOTS");
    if (dir.isEmpty())
        return;
    w.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

// Each slot runs between init and cleanup, so every test starts from a fresh empty collection, an
// empty Images folder and a new shown view.
class DetailsViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startAndNewCollectionPages();
    void dvdWithFourDiscs();
    void boxSetAndFolder();
    void panelOrderAndCollapse_data();
    void panelOrderAndCollapse();
    void linksOpenOnlyWebAndMail_data();
    void linksOpenOnlyWebAndMail();
    void missingImageInFileMode();
    void keyboardReachesLinksAndButtons();
    void thumbnailsDecodedOnceAtDisplaySize();
    void gridsFitTheVisibleWidth_data();
    void gridsFitTheVisibleWidth();

private:
    // Fills the collection with the sample items and sets the id fields below; tests that skip it
    // see those ids as 0.
    void fillSample();

    std::unique_ptr<DetailsTestCollection> c;
    std::unique_ptr<QTemporaryDir> images;
    std::unique_ptr<DetailsView> view;
    int dvdId = 0;
    int boxId = 0;
    int folderId = 0;
    // Ids of the sample DVD's discs, indexed by their DISC_NUMBER 0 to 3.
    std::array<int, 4> discIds{};
};

// The collection comes first because the view is built on its scripted ui, which records the
// messages and opened links that tests check later.
void DetailsViewTest::init()
{
    c = std::make_unique<DetailsTestCollection>();
    // A failed check here ends the current test function, so no test runs against a collection
    // that could not be created.
    QVERIFY(c->ok);
    images = std::make_unique<QTemporaryDir>();
    view = std::make_unique<DetailsView>(c->ui);
    // A fixed size keeps grid widths and saved shots the same from run to run.
    view->resize(900, 760);
    ProgramSettings settings;
    view->setProgramSettings(settings);
    view->setImagesDir(images->path());
    // The C locale keeps formatted text independent of the machine, so it can be compared with
    // literal strings.
    view->setLocale(QLocale::c());
    view->show();
    // Visibility and geometry checks in the tests need the window to be shown on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

// The view goes first because it was built on the collection's ui and given its data. The Images
// folder, with any pictures written to it, is removed last.
void DetailsViewTest::cleanup()
{
    view.reset();
    c.reset();
    images.reset();
}

void DetailsViewTest::fillSample()
{
    // back.png goes into the Images folder so the DVD's IMAGE_2_DATA name can be found there.
    // gone.jpg is never written, so that slot has no file.
    QFile back(QDir(images->path()).filePath(QStringLiteral("back.png")));
    QVERIFY(back.open(QIODevice::WriteOnly));
    back.write(picture(QColor(0x20, 0x60, 0x20), {600, 840}, "PNG", QStringLiteral("BACK")));
    back.close();
    // A top-level folder: parent 0 at level 1. Its id becomes the parent of the box set below.
    folderId = c->folder({{"NAME", "Science Fiction"}, {"PARENT_ID", 0}, {"LEVEL", 1}});
    // The DVD covers the markup cases: a title with &, < and >, pipe-separated lists, two URLs of
    // which only one becomes a link, notes with CRLF breaks, and four image slots: a stored
    // picture, a file in the Images folder, a missing file, and bytes that are no picture.
    dvdId = c->dvd({{"TITLE", "Alien & Aliens: The <Anthology>"},
                    {"FOLDER_ID", folderId},
                    {"DISC_NUMBER", 4},
                    {"EDITION", "Special Edition"},
                    {"BARCODE", "5039036012345"},
                    {"CASE", "Digipak"},
                    {"RELEASE_DATE", "2003"},
                    {"RATING", "18"},
                    {"STUDIO", "20th Century Fox|Brandywine"},
                    {"REGION", "2|4"},
                    {"COUNTRY", "United Kingdom"},
                    {"DISTRIBUTOR", "Fox Home Entertainment"},
                    {"GENRE", "Science Fiction|Horror|Thriller"},
                    {"URL", "https://alien.example/|javascript:alert(1)"},
                    {"IMDB", "0078748"},
                    {"GENERAL_NOTES", "The crew of a commercial spacecraft encounters a deadly lifeform.\r\nFour discs."},
                    {"REVIEW", 9.0},
                    {"AWARDS", "Academy Award for Best Visual Effects"},
                    {"EASTER_EGGS", "Press up on the main menu."},
                    {"ADDITIONAL_NOTES", "Bought at the midnight sale."},
                    {"IMAGE_1", picture(QColor(0x30, 0x30, 0x80), {600, 840}, "JPEG", QStringLiteral("FRONT"))},
                    {"IMAGE_2_DATA", "back.png"},
                    {"IMAGE_3_DATA", "gone.jpg"},
                    {"IMAGE_4", QByteArray("\xff\xd8\xff garbage that is no picture")}});
    // The second name holds an &, which the disc button shows doubled because a single & in button
    // text marks a shortcut key.
    const char* names[] = {"The Film", "Director's Cut & Extras", "Documentaries", "Gallery"};
    // Disc n gets YEAR 1979+n and RUNTIME 117-20n, so disc 2 shows 1981 and the runtimes run 117,
    // 97, 77, 57. VIEWED counts and last-viewed dates differ per disc.
    for (int n = 0; n < 4; ++n)
        discIds[size_t(n)] = c->disc({{"DVD_ID", dvdId},
                                      {"DISC_NUMBER", n},
                                      {"NAME", names[n]},
                                      {"YEAR", QString::number(1979 + n)},
                                      {"DISC_LAYERS", "DVD-9 (SS/DL)"},
                                      {"RUNTIME", QString::number(117 - n * 20)},
                                      {"FORMAT", "PAL"},
                                      {"STANDARD_FEATURES", "Commentary|Trailer|Deleted Scenes"},
                                      {"ASPECT_RATIO", "2.35:1"},
                                      {"ASPECT_ANAMORPHIC", true},
                                      {"AUDIO_TRACKS", "English Dolby Digital 5.1|English DTS"},
                                      {"SUBTITLES", "English|German|French"},
                                      {"FEATURE_NOTES", "Restored picture.\r\nNew transfer."},
                                      {"VIEWED", n},
                                      {"LAST_VIEWED", QDate(2024, 5, 1 + n)}});
    // Disc 0 gets two cast rows (CREW 0) and one crew row (CREW 1); disc 2 gets only a crew row.
    // The cast grid keeps cast in column 1 and crew in column 3.
    c->castCrew({{"DISC_ID", discIds[0]}, {"NAME", "Sigourney Weaver"}, {"ROLE", "Ripley"}, {"CREW", 0}});
    c->castCrew({{"DISC_ID", discIds[0]}, {"NAME", "Tom Skerritt"}, {"ROLE", "Dallas"}, {"CREW", 0}});
    c->castCrew({{"DISC_ID", discIds[0]}, {"NAME", "Ridley Scott"}, {"ROLE", "Director"}, {"CREW", 1}});
    c->castCrew({{"DISC_ID", discIds[2]}, {"NAME", "Charles de Lauzirika"}, {"ROLE", "Producer"}, {"CREW", 1}});
    // A loan tied to the DVD, with FOLDER_ID -1, makes the header say the DVD is on loan and sets
    // the loan action to CheckIn.
    c->append(c->data.ttLoan, {{"DVD_ID", dvdId}, {"FOLDER_ID", -1}, {"LOAN_NAME", "Sam"}});
    // A box set one level down inside the folder, with a single stored picture, which is why only
    // two of its image slots show.
    boxId = c->folder({{"NAME", "Indiana Jones"},
                       {"PARENT_ID", folderId},
                       {"LEVEL", 2},
                       {"BOX", true},
                       {"EDITION", "Complete Adventures"},
                       {"REGION", "2"},
                       {"NOTES", "Four films in one box."},
                       {"IMAGE_1", picture(QColor(0x80, 0x50, 0x20), {500, 700}, "PNG", QStringLiteral("BOX"))}});
    // Three DVDs placed in the box make its main grid read "3 DVDs".
    for (int i = 0; i < 3; ++i)
        c->dvd({{"TITLE", QStringLiteral("Part %1").arg(i + 1)}, {"FOLDER_ID", boxId}, {"DISC_NUMBER", 1}});
    // A purchase tied to the box (DVD_ID -1) gives the box "Contains purchase information", while
    // the anthology, which has none, reads "No purchase information".
    c->append(c->data.ttPurchase, {{"DVD_ID", -1}, {"FOLDER_ID", boxId}});
    // The view gets the collection only after every row is posted, so it reads the complete
    // sample.
    view->setCollection(&c->data);
}

void DetailsViewTest::startAndNewCollectionPages()
{
    // The spy is set up before the click so the reported anchor is caught.
    QSignalSpy anchors(view.get(), &DetailsView::anchorClicked);
    view->showStartPage();
    QCOMPARE(view->headerMarkup(), DetailsMarkup::header(QStringLiteral("Create or select a collection file...")));
    QVERIFY(view->infoPanel()->isVisible());
    for (DetailPanel p : {DetailPanel::Main, DetailPanel::Disc, DetailPanel::Cast, DetailPanel::Images,
                          DetailPanel::Additional})
        QVERIFY(!view->panel(p)->isVisible());
    // The start page has 4 info rows and displays id 0; the new collection page further down has 8
    // rows and id -1.
    QCOMPARE(view->infoGrid()->rowCount(), 4);
    QCOMPARE(view->displayedId(), 0);
    QVERIFY(view->infoGrid()->height() > 0);
    shot(*view, "start-page");

    // Clicking the first link reports "new".
    const QRect cell = view->infoGrid()->visualRect(view->infoGrid()->model()->index(1, 0));
    // Where a link sits inside the rich-text cell is not known, so the cell is scanned in steps of
    // 4 by 3 pixels. The first point with an anchor is clicked, and the non-empty href then ends
    // both loops, giving exactly one click.
    QString href;
    for (int x = cell.left(); x < cell.right() && href.isEmpty(); x += 4)
        for (int y = cell.top(); y < cell.bottom() && href.isEmpty(); y += 3)
            if (!view->infoGrid()->anchorAt({x, y}).isEmpty()) {
                href = view->infoGrid()->anchorAt({x, y});
                QTest::mouseClick(view->infoGrid()->viewport(), Qt::LeftButton, {}, QPoint(x, y));
            }
    QCOMPARE(href, QStringLiteral("new"));
    QCOMPARE(anchors.size(), 1);
    QCOMPARE(anchors.at(0).at(0).toString(), QStringLiteral("new"));

    view->showNewCollectionPage();
    QCOMPARE(view->headerMarkup(), DetailsMarkup::header(QStringLiteral("New Collection")));
    QCOMPARE(view->infoGrid()->rowCount(), 8);
    QCOMPARE(view->displayedId(), -1);
    shot(*view, "new-collection-page");
}

void DetailsViewTest::dvdWithFourDiscs()
{
    fillSample();
    // Both spies are created before showItem because the signals are sent while the item is
    // displayed; last() takes the final value sent.
    QSignalSpy purchase(view.get(), &DetailsView::purchaseTextChanged);
    QSignalSpy loans(view.get(), &DetailsView::loanActionsChanged);
    QVERIFY(view->showItem(QStringLiteral("DVD"), dvdId));
    QCOMPARE(view->displayedId(), dvdId);
    QCOMPARE(view->displayedKind(), QStringLiteral("DVD"));
    QVERIFY(!view->infoPanel()->isVisible());
    for (DetailPanel p : {DetailPanel::Main, DetailPanel::Disc, DetailPanel::Cast, DetailPanel::Images,
                          DetailPanel::Additional})
        QVERIFY(view->panel(p)->isVisible());
    QCOMPARE(view->panel(DetailPanel::Main)->shownCaption(), QStringLiteral("DVD Details"));
    QCOMPARE(view->panel(DetailPanel::Disc)->shownCaption(), QStringLiteral("Disc Information"));
    QCOMPARE(view->panel(DetailPanel::Cast)->shownCaption(), QStringLiteral("Cast & Crew"));
    QVERIFY(view->headerMarkup().contains(QStringLiteral("Currently on loan to Sam")));
    QVERIFY(view->header()->plainText().contains(QStringLiteral("Alien & Aliens: The <Anthology>")));
    QCOMPARE(purchase.last().at(0).toString(), QStringLiteral("No purchase information"));
    QCOMPARE(loans.last().at(0).value<LoanActions>(), LoanActions::CheckIn);

    QVERIFY(view->discBar()->isVisible());
    // Only the first four of the twenty buttons checked show, one per disc of the sample DVD.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(view->discButton(i)->isVisible(), i < 4);
    QCOMPARE(view->discButton(1)->text(), QStringLiteral("Director's Cut && Extras"));
    QVERIFY(view->discButton(0)->isChecked());
    // pressedDisc reports the disc id from the table, not the button index.
    QCOMPARE(view->pressedDisc(), discIds[0]);
    QCOMPARE(view->grid(DetailPanel::Cast)->item(0, 1)->text(),
             QStringLiteral("Sigourney Weaver - Ripley<BR>Tom Skerritt - Dallas"));
    // Grids are as high as their rows, and the two label columns equally wide.
    auto* main = view->grid(DetailPanel::Main);
    // A grid is as tall as its rows, so the panel shows no inner scroll bar.
    QCOMPARE(main->height(), main->contentHeight());
    QCOMPARE(main->columnWidth(0), main->columnWidth(2));
    // The panels' label columns line up, each as wide as the widest label of the page.
    for (DetailPanel other : {DetailPanel::Disc, DetailPanel::Cast, DetailPanel::Additional})
        QCOMPARE(view->grid(other)->columnWidth(0), main->columnWidth(0));
    QVERIFY(main->columnWidth(0) >= view->grid(DetailPanel::Additional)->naturalLabelWidth());

    // Images: the blob, the file in the Images folder; a missing file and undecodable bytes are empty.
    QVERIFY(view->imageView(0)->hasImage() && view->imageView(0)->isEnabled());
    QVERIFY(view->imageView(1)->hasImage() && view->imageView(1)->isEnabled());
    QVERIFY(!view->imageView(2)->hasImage() && !view->imageView(2)->isEnabled());
    QVERIFY(!view->imageView(3)->hasImage() && !view->imageView(3)->isEnabled());
    for (int i = 0; i < 4; ++i)
        QVERIFY(view->imageView(i)->isVisible());
    shot(*view, "dvd-four-discs");

    // Disc 3 through its button; the cast grid follows.
    QTest::mouseClick(view->discButton(2), Qt::LeftButton);
    QCOMPARE(view->pressedDisc(), discIds[2]);
    QVERIFY(view->discButton(2)->isChecked());
    QVERIFY(!view->discButton(0)->isChecked());
    QCOMPARE(view->grid(DetailPanel::Disc)->item(0, 1)->text(), QStringLiteral("1981"));
    QCOMPARE(view->grid(DetailPanel::Cast)->item(0, 1)->text(), QString());
    QCOMPARE(view->grid(DetailPanel::Cast)->item(0, 3)->text(), QStringLiteral("Charles de Lauzirika - Producer"));
    shot(*view, "dvd-disc-3");

    // A disc node of the same DVD only presses its button.
    QVERIFY(view->showItem(QStringLiteral("DISC"), discIds[3]));
    QCOMPARE(view->pressedDisc(), discIds[3]);
    QVERIFY(view->showItem(QStringLiteral("DISC"), discIds[1]));
    QCOMPARE(view->pressedDisc(), discIds[1]);
    QCOMPARE(view->displayedKind(), QStringLiteral("DISC"));

    // An item that is gone leaves the display as it is.
    QVERIFY(!view->showItem(QStringLiteral("DVD"), 9999));
    QCOMPARE(view->displayedId(), dvdId);
}

void DetailsViewTest::boxSetAndFolder()
{
    fillSample();
    // A box set shows only the main and images panels, and two image slots rather than four.
    QVERIFY(view->showItem(QStringLiteral("BOX"), boxId));
    QCOMPARE(view->displayedKind(), QStringLiteral("BOX"));
    QCOMPARE(view->panel(DetailPanel::Main)->shownCaption(), QStringLiteral("Box Set Details"));
    QVERIFY(view->panel(DetailPanel::Main)->isVisible());
    QVERIFY(view->panel(DetailPanel::Images)->isVisible());
    QVERIFY(!view->panel(DetailPanel::Disc)->isVisible());
    QVERIFY(!view->panel(DetailPanel::Cast)->isVisible());
    QVERIFY(!view->panel(DetailPanel::Additional)->isVisible());
    QVERIFY(view->imageLabel(1)->isVisible());
    QVERIFY(!view->imageLabel(2)->isVisible() && !view->imageLabel(3)->isVisible());
    QVERIFY(view->imageView(0)->hasImage());
    QVERIFY(!view->imageView(2)->isEnabled() && !view->imageView(3)->isEnabled());
    // Only the box set's two slots show; the DVDs' other two do not stand empty beside them.
    QVERIFY(view->imageView(1)->isVisible());
    QVERIFY(!view->imageView(2)->isVisible() && !view->imageView(3)->isVisible());
    QCOMPARE(view->purchaseText(), QStringLiteral("Contains purchase information"));
    // Row 3 of the box set's main grid counts the DVDs placed in it.
    QCOMPARE(view->grid(DetailPanel::Main)->item(3, 1)->text(), QStringLiteral("3 DVDs"));
    shot(*view, "box-set");

    // A folder shows the info page with count sentences and no purchase text.
    QVERIFY(view->showItem(QStringLiteral("FOLDER"), folderId));
    QVERIFY(view->infoPanel()->isVisible());
    QVERIFY(!view->panel(DetailPanel::Main)->isVisible());
    QCOMPARE(view->purchaseText(), QString());
    QCOMPARE(view->infoGrid()->item(1, 0)->text(),
             DetailsMarkup::countSentence(DetailsMarkup::Summary::Folder, {4, 1, 0}));
    shot(*view, "folder-page");

    // MYCOL with id 0 shows the same kind of page for the whole collection.
    QVERIFY(view->showItem(QStringLiteral("MYCOL"), 0));
    QCOMPARE(view->infoGrid()->item(1, 0)->text(),
             DetailsMarkup::countSentence(DetailsMarkup::Summary::Collection, {4, 1, 1}));
}

void DetailsViewTest::panelOrderAndCollapse_data()
{
    // Positions are 1-based slots given per panel in DetailPanel order. In "images first", Images
    // has slot 1, so panel 4 comes first and the rest keep their order. A repeated slot, as in the
    // last row, falls back to the default order.
    QTest::addColumn<QList<int>>("positions"); // by panel: Main, Disc, Cast, Additional, Images
    QTest::addColumn<QList<int>>("shown");     // panels top to bottom
    QTest::newRow("default") << QList<int>{1, 2, 3, 4, 5} << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("images first") << QList<int>{2, 3, 4, 5, 1} << QList<int>{4, 0, 1, 2, 3};
    QTest::newRow("reversed") << QList<int>{5, 4, 3, 2, 1} << QList<int>{4, 3, 2, 1, 0};
    QTest::newRow("invalid positions keep the order") << QList<int>{1, 1, 2, 3, 4} << QList<int>{0, 1, 2, 3, 4};
}

void DetailsViewTest::panelOrderAndCollapse()
{
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, shown);
    fillSample();
    MainWindowLayout layout;
    for (int i = 0; i < 5; ++i)
        layout.positions[size_t(i)] = positions.at(i);
    // Cast is collapsed before the item is shown, so it appears as its caption alone.
    layout.collapsed[size_t(DetailPanel::Cast)] = true;
    view->applyLayout(layout);
    QVERIFY(view->showItem(QStringLiteral("DVD"), dvdId));
    QList<DetailPanel> expected;
    for (int p : shown)
        expected << static_cast<DetailPanel>(p);
    QCOMPARE(view->panelOrder(), expected);
    CollapsiblePanel* cast = view->panel(DetailPanel::Cast);
    QVERIFY(cast->isCollapsed());
    QCOMPARE(cast->height(), CollapsiblePanel::kCaptionHeight);

    QSignalSpy changed(view.get(), &DetailsView::layoutChanged);
    // One click on Main's collapse button sends layoutChanged once. The stored layout then keeps
    // both collapsed panels and leaves the others open.
    QTest::mouseClick(view->panel(DetailPanel::Main)->collapseButton(), Qt::LeftButton);
    QCOMPARE(changed.size(), 1);
    MainWindowLayout stored;
    view->storeLayout(stored);
    QVERIFY(stored.collapsed[size_t(DetailPanel::Main)]);
    QVERIFY(stored.collapsed[size_t(DetailPanel::Cast)]);
    QVERIFY(!stored.collapsed[size_t(DetailPanel::Disc)]);
    // Valid positions are stored back unchanged; invalid ones are stored as the default 1 to 5.
    if (MainWindowLayout::validPositions(layout.positions))
        QCOMPARE(stored.positions, layout.positions);
    else
        QCOMPARE(stored.positions, (std::array<int, 5>{1, 2, 3, 4, 5}));
}

void DetailsViewTest::linksOpenOnlyWebAndMail_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("opened");
    // ftp opens as well as https and mailto; the javascript link, the file link and the plain
    // program path do not.
    QTest::newRow("https") << "https://alien.example/" << true;
    QTest::newRow("mailto") << "mailto:fan@example.org" << true;
    QTest::newRow("ftp") << "ftp://files.example.org/x" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("program") << "/usr/bin/xterm" << false;
}

void DetailsViewTest::linksOpenOnlyWebAndMail()
{
    QFETCH(QString, href);
    QFETCH(bool, opened);
    fillSample();
    QVERIFY(view->showItem(QStringLiteral("DVD"), dvdId));
    // The grid reports whatever anchor a cell holds; the view decides what is opened.
    emit view->grid(DetailPanel::Main)->anchorClicked(href);
    QCOMPARE(c->ui.urls, opened ? QStringList{href} : QStringList{});
    // The stored javascript link is no anchor at all.
    QVERIFY(!view->grid(DetailPanel::Main)->item(4, 3)->text().contains(QStringLiteral("href=\"javascript")));
}

// Tab reaches the links of a grid one by one, Enter follows the one it is on, and the disc and
// collapse buttons take the focus from Tab (not from a click).
void DetailsViewTest::keyboardReachesLinksAndButtons()
{
    fillSample();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QVERIFY(view->showItem(QStringLiteral("DVD"), dvdId));
    DetailsGridView* main = view->grid(DetailPanel::Main);
    // Grids with links take focus from Tab only, so a mouse click does not move focus onto them.
    QCOMPARE(main->focusPolicy(), Qt::TabFocus);
    main->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(main->hasFocus());
    // Focus enters on the first link, the URL field's web address. Tab moves to the link built
    // from the IMDB number, and Return opens that one.
    QCOMPARE(main->focusedLink(), QStringLiteral("https://alien.example/"));
    QTest::keyClick(main, Qt::Key_Tab);
    QCOMPARE(main->focusedLink(), QStringLiteral("https://www.imdb.com/Title?0078748"));
    QTest::keyClick(main, Qt::Key_Return);
    QCOMPARE(c->ui.urls, QStringList{QStringLiteral("https://www.imdb.com/Title?0078748")});
    QTest::keyClick(main, Qt::Key_Backtab);
    QCOMPARE(main->focusedLink(), QStringLiteral("https://alien.example/"));
    // After returning to the first link, two Tabs pass the IMDB link and leave the grid, showing
    // that the main grid holds just two links.
    QTest::keyClick(main, Qt::Key_Tab);
    QTest::keyClick(main, Qt::Key_Tab);
    QVERIFY(!main->hasFocus());
    // A grid without links is passed over.
    QCOMPARE(view->grid(DetailPanel::Cast)->focusPolicy(), Qt::NoFocus);
    QCOMPARE(view->discButton(0)->focusPolicy(), Qt::TabFocus);
    for (const QToolButton* b : view->panel(DetailPanel::Main)->findChildren<QToolButton*>())
        QCOMPARE(b->focusPolicy(), Qt::TabFocus);
}

void DetailsViewTest::missingImageInFileMode()
{
    fillSample();
    // A settings row with IMAGE_SAVE_MODE 0 is read into the collection before the DVD is shown,
    // and this test depends on that mode.
    c->append(c->data.ttSettings, {{"IMAGE_SAVE_MODE", 0}});
    c->data.readCollectionSettings();
    QSignalSpy clicked(view.get(), &DetailsView::imageClicked);
    QVERIFY(view->showItem(QStringLiteral("DVD"), dvdId));
    QVERIFY(view->imageView(1)->isEnabled());
    // The back cover file is deleted after it was shown.
    QVERIFY(QFile::remove(QDir(images->path()).filePath(QStringLiteral("back.png"))));
    QTest::mouseClick(view->imageView(1), Qt::LeftButton);
    // Clicking it shows the not-found message through ui instead of sending imageClicked.
    QCOMPARE(clicked.size(), 0);
    QCOMPARE(c->ui.texts(),
             QStringList{"The full size image file was not found. It may have been deleted or moved."});
    // The front cover is inside the file: the viewer gets it.
    QTest::mouseClick(view->imageView(0), Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    // The viewer gets the slot number, its caption and the full stored picture at 600 by 840, not
    // the scaled thumbnail.
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    QCOMPARE(clicked.at(0).at(1).toString(), QStringLiteral("Front"));
    QCOMPARE(clicked.at(0).at(2).value<QImage>().size(), QSize(600, 840));
    // A disabled (missing) view does nothing.
    QTest::mouseClick(view->imageView(2), Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(c->ui.messages.size(), 1);
}

void DetailsViewTest::thumbnailsDecodedOnceAtDisplaySize()
{
    fillSample();
    QVERIFY(view->showItem(QStringLiteral("DVD"), dvdId));
    // The count is read after the first display; showing the box set adds decodes for its
    // pictures.
    const int decodes = view->thumbnails().decodeCount();
    const QSize area = view->imageView(0)->imageRect().size();
    QVERIFY(view->imageView(0)->image().width() <= area.width());
    QVERIFY(view->imageView(0)->image().height() <= area.height());
    // The shown thumbnail fits the image area and is smaller than the 600-pixel-wide source.
    QVERIFY(view->imageView(0)->image().width() < 600);
    // Showing another item and coming back reuses the decoded thumbnails.
    QVERIFY(view->showItem(QStringLiteral("BOX"), boxId));
    const int afterBox = view->thumbnails().decodeCount();
    QVERIFY(view->showItem(QStringLiteral("DVD"), dvdId));
    // Coming back to the DVD adds no decodes, so its thumbnails are reused.
    QCOMPARE(view->thumbnails().decodeCount(), afterBox);
    QVERIFY(decodes > 0);

    // Undecodable bytes give a null image, once.
    ThumbnailCache cache;
    QVERIFY(cache.thumbnail(QByteArray("junk"), {}, {100, 100}, true).isNull());
    QVERIFY(cache.thumbnail(QByteArray("junk"), {}, {100, 100}, true).isNull());
    QCOMPARE(cache.decodeCount(), 1);
    QVERIFY(cache.thumbnail({}, QStringLiteral("/nonexistent/x.jpg"), {100, 100}, true).isNull());
}

void DetailsViewTest::gridsFitTheVisibleWidth_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("large") << QSize(1100, 900);
    // The small size is below the page's content size, so the page scrolls and the grids must
    // still fit the visible width.
    QTest::newRow("small, page scrolls") << QSize(520, 380);
}

void DetailsViewTest::gridsFitTheVisibleWidth()
{
    QFETCH(QSize, size);
    fillSample();
    view->resize(size);
    QVERIFY(view->showItem(QStringLiteral("DVD"), dvdId));
    // Pending layout events run here so column widths are final before they are summed.
    QCoreApplication::processEvents();
    for (DetailPanel p : {DetailPanel::Main, DetailPanel::Disc, DetailPanel::Cast, DetailPanel::Additional}) {
        DetailsGridView* g = view->grid(p);
        int sum = 0;
        for (int col = 0; col < g->columnCount(); ++col)
            sum += g->columnWidth(col);
        // One pixel of slack allows for rounding when the width is divided among the columns.
        QVERIFY2(sum <= g->width() + 1, qPrintable(QStringLiteral("%1 > %2").arg(sum).arg(g->width())));
        QCOMPARE(g->height(), g->contentHeight());
    }
    shot(*view, size.width() < 600 ? "dvd-small-window" : "dvd-large-window");
}

// Creates the application object and runs every private slot in order, with init and cleanup
// around each one.
QTEST_MAIN(DetailsViewTest)
#include "DetailsViewTest.moc"
