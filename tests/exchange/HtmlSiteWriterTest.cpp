// The HTML site as written: every tag's value, escaping, the menu, frames, areas, thumbnails,
// cancel, and the failures that must stop the export before or while it writes.
#include "HtmlTestCollection.h"
#include "HtmlTestPrinters.h"

#include "exchange/HtmlSiteWriter.h"
#include "images/ImageDecoder.h"
#include "storage/FilterBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using test::HtmlTestCollection;
using Outcome = HtmlSiteWriter::Outcome;
using Include = HtmlExportOptions::Include;

// The value written between "[KEY:" and the "]" that ends its line.
QString field(const QString& page, const QString& key)
{
    // The test templates write each value as "[KEY:value]" on a line of its own.
    const QString open = QLatin1Char('[') + key + QLatin1Char(':');
    const qsizetype at = page.indexOf(open);
    // A missing key gives a readable placeholder, so EXPECT_EQ shows which key was not found
    // instead of failing on an empty string.
    if (at < 0)
        return QStringLiteral("<no %1>").arg(key);
    const qsizetype start = at + open.size();
    // Only the first occurrence is read. On a page with several discs this gives the first disc's
    // value.
    return page.mid(start, page.indexOf(QLatin1String("]\n"), start) - start);
}

QByteArray jpeg(int width, int height)
{
    // A solid-colour picture of the given size, so the thumbnail size can be checked against it.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return ImageDecoder::encodeJpeg(image);
}

class HtmlSiteWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(c.ok); }

    // A new writer for each run, so no state is carried from one run into the next.
    HtmlSiteWriter::Result run(const HtmlExportOptions& options)
    {
        HtmlSiteWriter writer(c.data, options);
        return writer.run();
    }

    HtmlTestCollection c;
};

TEST_F(HtmlSiteWriterTest, EveryDvdAndDiscTagBetweenItsMarkers)
{
    // Values with '|' show how each multi-value field is joined. Edition and rating are joined to
    // their local value with nothing between. Studio, audio, genre and notes put each part on its
    // own "<br />" line. Region and subtitles are joined with ", ". Line breaks in notes become
    // "<br />".
    const int id = c.addDvd(QStringLiteral("Heat"), 0, [](DvdRow& r) {
        r.setEdition(QStringLiteral("Special|"));
        r.setEditionLocal(QStringLiteral("Own"));
        r.setBarcode(QStringLiteral("012345"));
        r.setCaseName(QStringLiteral("Keep case"));
        r.setReleaseDate(QStringLiteral("1996"));
        r.setRating(QStringLiteral("R"));
        r.setRatingLocal(QStringLiteral("16"));
        r.setStudio(QStringLiteral("Warner|Regency"));
        r.setStudioLocal(QStringLiteral("Own studio"));
        r.setRegion(QStringLiteral("1|2"));
        r.setDistributor(QStringLiteral("D1"));
        r.setGenre(QStringLiteral("Crime|Drama"));
        r.setGeneralNotes(QStringLiteral("Line 1\r\nLine 2"));
        r.setUrl(QStringLiteral("https://example.org/heat|javascript:alert(1)"));
    });
    const int disc = c.addDisc(id, [](DiscRow& d) {
        d.setName(QStringLiteral("Main feature"));
        d.setYear(QStringLiteral("1995"));
        d.setDiscLayers(QStringLiteral("DVD-9"));
        d.setRuntime(QStringLiteral("170"));
        d.setFormat(QStringLiteral("PAL"));
        d.setStandardFeatures(QStringLiteral("Menus|Scenes"));
        d.setAspectRatio(QStringLiteral("2.35:1"));
        d.setAudioTracks(QStringLiteral("English|French"));
        d.setAudioTracksLocal(QStringLiteral("Commentary"));
        d.setSubtitles(QStringLiteral("EN|FR"));
        d.setFeatureNotes(QStringLiteral("a\r\nb"));
    });
    c.addCast(disc, QStringLiteral("Al Pacino"), QStringLiteral("Hanna"), false);
    c.addCast(disc, QStringLiteral("Robert De Niro"), {}, false);
    c.addCast(disc, QStringLiteral("Michael Mann"), QStringLiteral("Director"), true);
    // A second disc that sets only its name.
    c.addDisc(id, [](DiscRow& d) { d.setName(QStringLiteral("Extras")); });

    const auto result = run(c.options());
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message.toStdString();
    const QString page = c.page(QStringLiteral("dvd_%1.html").arg(id));
    // Only the https entry of the URL becomes a link. The javascript: entry is printed as plain
    // text, and each entry ends in "<br />". Images are off by default, so the image tags are
    // empty. The runtime gets " minutes". A cast member without a role is shown by name alone, and
    // a crew row goes to CREW, not CAST.
    const std::pair<const char*, const char*> expected[] = {
        {"DVD.TITLE", "Heat"},
        {"DVD.EDITION", "SpecialOwn"},
        {"DVD.BARCODE", "012345"},
        {"DVD.CASE", "Keep case"},
        {"DVD.RELEASE_DATE", "1996"},
        {"DVD.RATING", "R16"},
        {"DVD.STUDIO", "Warner<br />Regency<br />Own studio"},
        {"DVD.REGION", "1, 2"},
        {"DVD.DISTRIBUTOR", "D1"},
        {"DVD.GENRE", "Crime<br />Drama"},
        {"DVD.DESCRIPTION", "Line 1<br />Line 2"},
        {"DVD.URL", "<a href=\"https://example.org/heat\" target=\"_blank\" rel=\"noopener\">https://example.org/heat</a>"
                    "<br />javascript:alert(1)<br />"},
        {"DVD.IMAGE1", ""},
        {"DVD.IMAGE4", ""},
        {"DISC.TITLE", "Main feature"},
        {"DISC.RELEASED", "1995"},
        {"DISC.LAYERS", "DVD-9"},
        {"DISC.RUNTIME", "170 minutes"},
        {"DISC.FORMAT", "PAL"},
        {"DISC.FEATURES", "Menus<br />Scenes"},
        {"DISC.ASPECT", "2.35:1"},
        {"DISC.AUDIO", "English<br />French<br />Commentary"},
        {"DISC.SUBTITLES", "EN, FR"},
        {"DISC.NOTES", "a<br />b"},
        {"DISC.CAST", "Al Pacino - Hanna<br />Robert De Niro"},
        {"DISC.CREW", "Michael Mann - Director"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(field(page, QString::fromLatin1(key)), QString::fromUtf8(value)) << key;
    // Both discs follow the DVD, in table order, each after a "<br />" line.
    EXPECT_EQ(page.count(QLatin1String("\n<br />\n[DISC.TITLE:")), 2);
    EXPECT_LT(page.indexOf(QLatin1String("Main feature")), page.indexOf(QLatin1String("[DISC.TITLE:Extras]")));
    // The page shell around the record: the collection's name escaped, the date, the menu.
    EXPECT_EQ(field(page, QStringLiteral("NAME")), QStringLiteral("My &lt;DVDs&gt;"));
    EXPECT_EQ(field(page, QStringLiteral("DATE")), QStringLiteral("13/12/2026"));
}

TEST_F(HtmlSiteWriterTest, TextsAreEscapedAndTagsInValuesArePrintedAsText)
{
    // A title holding markup must come out escaped, both in its record and in its option in the
    // menu.
    const int evil = c.addDvd(QStringLiteral("<script>alert(1)</script>"), 0,
                              [](DvdRow& r) { r.setGeneralNotes(QStringLiteral("real notes")); });
    // Text that looks like template tags is printed as written. Values are not scanned again for
    // tags, so the page still holds exactly one RECORD.
    const int tagged = c.addDvd(QStringLiteral("#FIELD.DVD.DESCRIPTION# #TEMPLATE.RECORD#"), 0,
                                [](DvdRow& r) { r.setGeneralNotes(QStringLiteral("#FIELD.DVD.TITLE#")); });
    // The third argument makes the folder a box set. Its name goes through the same escaping: '&'
    // becomes "&amp;".
    const int box = c.addFolder(QStringLiteral("#FIELD.BOX.CONTAINS# & co"), 0, true);
    c.addDvd(QStringLiteral("Inside"), box);

    const auto result = run(c.options());
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message.toStdString();
    const QString evilPage = c.page(QStringLiteral("dvd_%1.html").arg(evil));
    EXPECT_FALSE(evilPage.contains(QLatin1String("<script>")));
    EXPECT_EQ(field(evilPage, QStringLiteral("DVD.TITLE")), QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_TRUE(evilPage.contains(QStringLiteral(">&lt;script&gt;alert(1)&lt;/script&gt;</option>")));

    const QString taggedPage = c.page(QStringLiteral("dvd_%1.html").arg(tagged));
    EXPECT_EQ(field(taggedPage, QStringLiteral("DVD.TITLE")), QStringLiteral("#FIELD.DVD.DESCRIPTION# #TEMPLATE.RECORD#"));
    EXPECT_EQ(field(taggedPage, QStringLiteral("DVD.DESCRIPTION")), QStringLiteral("#FIELD.DVD.TITLE#"));
    EXPECT_EQ(taggedPage.count(QLatin1String("[RECORD:")), 1);

    const QString boxPage = c.page(QStringLiteral("box_%1.html").arg(box));
    EXPECT_EQ(field(boxPage, QStringLiteral("BOX.NAME")), QStringLiteral("#FIELD.BOX.CONTAINS# &amp; co"));
    // The DVD inside the box set appears once, on the box set's page.
    EXPECT_EQ(boxPage.count(QLatin1String("[DVD.TITLE:Inside]")), 1);
}

TEST_F(HtmlSiteWriterTest, NoFramesMenuSelectsEachPagesOwnEntry)
{
    const int matrix = c.addDvd(QStringLiteral("The Matrix"));
    const int alien = c.addDvd(QStringLiteral("Alien"));
    const int box = c.addFolder(QStringLiteral("Trilogy"), 0, true);
    const int inBox = c.addDvd(QStringLiteral("Part 1"), box);

    const auto result = run(c.options());
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message.toStdString();
    // Three items are written: two DVDs and the box set. The DVD inside the box set is not an
    // item.
    EXPECT_EQ(result.itemsWritten, 3);
    // Menu options are sorted by key, ALIEN before MATRIX before TRILOGY, and a box set gets "
    // [Box Set]" after its name.
    const QString lines = QStringLiteral("<option value=\"dvd_%1.html\">Alien</option>\n"
                                         "<option value=\"dvd_%2.html\">The Matrix</option>\n"
                                         "<option value=\"box_%3.html\">Trilogy [Box Set]</option>")
                              .arg(alien)
                              .arg(matrix)
                              .arg(box);
    // The template puts the menu tag between line breaks, hence the leading "\n" and the "\n"
    // before ":MENU".
    EXPECT_EQ(field(c.page(QStringLiteral("index.html")), QStringLiteral("MENU")), QLatin1Char('\n') + lines + QStringLiteral("\n:MENU"));
    // index.html carries an empty record: the value is only the closing ":RECORD".
    EXPECT_EQ(field(c.page(QStringLiteral("index.html")), QStringLiteral("RECORD")), QStringLiteral(":RECORD"));

    const QString matrixPage = c.page(QStringLiteral("dvd_%1.html").arg(matrix));
    // Each page marks only its own option as selected.
    EXPECT_EQ(matrixPage.count(QLatin1String("selected=\"selected\"")), 1);
    EXPECT_TRUE(matrixPage.contains(QStringLiteral("<option value=\"dvd_%1.html\" selected=\"selected\">The Matrix</option>").arg(matrix)));
    const QString boxPage = c.page(QStringLiteral("box_%1.html").arg(box));
    EXPECT_TRUE(boxPage.contains(QStringLiteral("<option value=\"box_%1.html\" selected=\"selected\">").arg(box)));
    EXPECT_EQ(boxPage.count(QLatin1String("selected=\"selected\"")), 1);

    // A DVD in a box set has no page of its own; its record is on the box set's page.
    EXPECT_FALSE(QFile::exists(QDir(c.site()).filePath(QStringLiteral("dvd_%1.html").arg(inBox))));
    // A site without frames has index.html, one page per item and the two style sheets, under
    // fixed names. The list is sorted to match siteFiles.
    QStringList files = {QStringLiteral("box_%1.html").arg(box), QStringLiteral("dvd_%1.html").arg(alien),
                         QStringLiteral("dvd_%1.html").arg(matrix), QStringLiteral("iewintextsizefix.css"),
                         QStringLiteral("index.html"), QStringLiteral("shelfwise.css")};
    files.sort();
    EXPECT_EQ(c.siteFiles(), files);
    // The main sheet of the default style, BlueGray, is copied as shelfwise.css; its text is that
    // of the test template.
    EXPECT_EQ(c.page(QStringLiteral("shelfwise.css")), QStringLiteral("/* bg main */\n"));
}

TEST_F(HtmlSiteWriterTest, FramesWithBothAreas)
{
    const int a = c.addDvd(QStringLiteral("Alpha"));
    // A folder of -1 puts Bravo in the wishlist.
    const int b = c.addDvd(QStringLiteral("Bravo"), -1);
    const int box = c.addFolder(QStringLiteral("Charlie"), 0, true);
    c.addDvd(QStringLiteral("In box 1"), box);
    c.addDvd(QStringLiteral("In box 2"), box);
    HtmlExportOptions o = c.options();
    o.frames = true;
    o.include = Include::Both;
    o.style = HtmlExportOptions::Style::Grayscale;

    const auto result = run(o);
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message.toStdString();
    // Both menus carry the same links to both areas.
    const QString links = QStringLiteral("[ <a href=\"menu.html\">Collection</a> ] [ <a href=\"wishlistmenu.html\">Wishlist</a> ]");
    const QString menu = c.page(QStringLiteral("menu.html"));
    const QString wish = c.page(QStringLiteral("wishlistmenu.html"));
    EXPECT_EQ(field(menu, QStringLiteral("LINKS")), links);
    EXPECT_EQ(field(wish, QStringLiteral("LINKS")), links);
    // Rows alternate by their place in the whole index: Alpha 0, Bravo 1, Charlie 2.
    EXPECT_EQ(field(menu, QStringLiteral("ITEMS")),
              QStringLiteral("\n<tr><td class=\"dark\"><a href=\"dvd_%1.html\" target=\"data\">Alpha</a></td></tr>\n"
                             "<tr><td class=\"dark\"><a href=\"box_%2.html\" target=\"data\">Charlie [Box Set]</a></td></tr>\n:ITEMS")
                  .arg(a)
                  .arg(box));
    EXPECT_EQ(field(wish, QStringLiteral("ITEMS")),
              QStringLiteral("\n<tr><td class=\"lite\"><a href=\"dvd_%1.html\" target=\"data\">Bravo</a></td></tr>\n:ITEMS").arg(b));
    const QString header = c.page(QStringLiteral("header.html"));
    // DVDS counts both areas and the DVDs inside the box set: Alpha, Bravo and the two in Charlie.
    // The box set itself counts only under BOXES.
    EXPECT_EQ(field(header, QStringLiteral("DVDS")), QStringLiteral("4"));
    EXPECT_EQ(field(header, QStringLiteral("BOXES")), QStringLiteral("1"));
    EXPECT_EQ(field(c.page(QStringLiteral("index.html")), QStringLiteral("NAME")), QStringLiteral("My &lt;DVDs&gt;"));
    // The default data page holds an empty record.
    EXPECT_EQ(c.page(QStringLiteral("data_default.html")), QStringLiteral("[RECORD::RECORD]\n"));
    const QString page = c.page(QStringLiteral("dvd_%1.html").arg(a));
    // In a frames site a record page starts with the record itself and carries no menu.
    EXPECT_TRUE(page.startsWith(QLatin1String("[RECORD:[DVD.TITLE:Alpha]")));
    EXPECT_FALSE(page.contains(QLatin1String("<option")));
    // With Grayscale chosen, that style's iefix sheet is the one copied.
    EXPECT_EQ(c.page(QStringLiteral("iewintextsizefix.css")), QStringLiteral("/* gs iefix */\n"));
}

TEST_F(HtmlSiteWriterTest, EmptyWishlistStillWritesTheSiteFrame)
{
    // The only DVD is in the collection, so the wishlist is empty.
    c.addDvd(QStringLiteral("Owned"));
    for (const bool frames : {false, true}) {
        for (const QString& name : c.siteFiles())
            QFile::remove(QDir(c.site()).filePath(name));
        HtmlExportOptions o = c.options();
        o.include = Include::Wishlist;
        o.frames = frames;
        const auto result = run(o);
        ASSERT_EQ(result.outcome, Outcome::Done) << result.message.toStdString();
        EXPECT_EQ(result.itemsWritten, 0);
        // With frames, only the wishlist menu is wanted and it is written as menu.html: there is
        // no wishlistmenu.html, and it lists no items.
        if (frames) {
            EXPECT_EQ(c.siteFiles(), (QStringList{"data_default.html", "header.html", "iewintextsizefix.css", "index.html",
                                                  "menu.html", "shelfwise.css"}));
            EXPECT_EQ(field(c.page(QStringLiteral("header.html")), QStringLiteral("DVDS")), QStringLiteral("0"));
            EXPECT_EQ(field(c.page(QStringLiteral("menu.html")), QStringLiteral("ITEMS")), QStringLiteral("\n:ITEMS"));
        } else {
            // Without frames, index.html still has the menu tag, with nothing between its line
            // breaks.
            EXPECT_EQ(c.siteFiles(), (QStringList{"iewintextsizefix.css", "index.html", "shelfwise.css"}));
            EXPECT_EQ(field(c.page(QStringLiteral("index.html")), QStringLiteral("MENU")), QStringLiteral("\n\n:MENU"));
        }
    }
}

TEST_F(HtmlSiteWriterTest, ThumbnailsOnlyForPicturesThatExist)
{
    // Writes into an Images folder of the collection's folder. The ASSERT fails if the fixture did
    // not create that folder.
    QFile file(QDir(c.dir.path()).filePath(QStringLiteral("Images/back.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg(300, 600));
    file.close();
    // The DVD image slots 0 to 3 show up as IMAGE1 to IMAGE4. Slot 0 holds the picture's bytes.
    // Slots 1 to 3 name files: one that is missing, one bare name in Images/, and a path that is
    // not a bare name, which is not used.
    const int id = c.addDvd(QStringLiteral("Pictured"), 0, [](DvdRow& r) {
        const QByteArray front = jpeg(400, 300);
        r.setImage(0, std::string_view(front.constData(), std::size_t(front.size())));
        r.setImageData(1, QStringLiteral("gone.jpg"));        // image 2: its file is missing
        r.setImageData(2, QStringLiteral("back.jpg"));        // image 3: a file in Images/
        r.setImageData(3, QStringLiteral("../back.jpg"));     // image 4: not a bare name
    });
    // Folder image slot 1 shows up as BOX.IMAGE2.
    const int box = c.addFolder(QStringLiteral("Boxed"), 0, true, [](FolderRow& r) {
        const QByteArray front = jpeg(200, 100);
        r.setImage(1, std::string_view(front.constData(), std::size_t(front.size())));
    });
    const int inside = c.addDvd(QStringLiteral("Inside"), box, [](DvdRow& r) {
        const QByteArray front = jpeg(100, 100);
        r.setImage(0, std::string_view(front.constData(), std::size_t(front.size())));
    });

    // Images off: no picture written, every image tag empty.
    HtmlExportOptions o = c.options();
    // images is off in the default options, so no thumbnail is written and the image tags stay
    // empty.
    ASSERT_EQ(run(o).outcome, Outcome::Done);
    EXPECT_TRUE(c.siteFiles().filter(QStringLiteral(".jpeg")).isEmpty());
    EXPECT_EQ(field(c.page(QStringLiteral("dvd_%1.html").arg(id)), QStringLiteral("DVD.IMAGE1")), QString());

    o.images = true;
    const auto result = run(o);
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message.toStdString();
    // Thumbnails are named after the record kind, the 1-based slot and the id. The list is in
    // sorted order, so box_ comes first and img1 before img3.
    EXPECT_EQ(c.siteFiles().filter(QStringLiteral(".jpeg")),
              (QStringList{QStringLiteral("box_img2_%1.jpeg").arg(box), QStringLiteral("dvd_img1_%1.jpeg").arg(id),
                           QStringLiteral("dvd_img1_%1.jpeg").arg(inside), QStringLiteral("dvd_img3_%1.jpeg").arg(id)}));
    const QString page = c.page(QStringLiteral("dvd_%1.html").arg(id));
    EXPECT_EQ(field(page, QStringLiteral("DVD.IMAGE1")),
              QStringLiteral("<img src=\"dvd_img1_%1.jpeg\" alt=\"Front\" loading=\"lazy\" />").arg(id));
    EXPECT_EQ(field(page, QStringLiteral("DVD.IMAGE2")), QString());
    EXPECT_TRUE(field(page, QStringLiteral("DVD.IMAGE3")).contains(QStringLiteral("dvd_img3_%1.jpeg").arg(id)));
    EXPECT_EQ(field(page, QStringLiteral("DVD.IMAGE4")), QString());
    const QString boxPage = c.page(QStringLiteral("box_%1.html").arg(box));
    EXPECT_EQ(field(boxPage, QStringLiteral("BOX.IMAGE1")), QString());
    EXPECT_TRUE(field(boxPage, QStringLiteral("BOX.IMAGE2")).contains(QStringLiteral("box_img2_%1.jpeg").arg(box)));
    // The DVD inside the box set gets its thumbnail too, and it is referenced from the box set's
    // page.
    EXPECT_TRUE(boxPage.contains(QStringLiteral("dvd_img1_%1.jpeg").arg(inside)));

    // 150 pixels high, the width in proportion.
    const std::pair<QString, QSize> sizes[] = {{QStringLiteral("dvd_img1_%1.jpeg").arg(id), QSize(200, 150)},
                                               {QStringLiteral("dvd_img3_%1.jpeg").arg(id), QSize(75, 150)},
                                               {QStringLiteral("box_img2_%1.jpeg").arg(box), QSize(300, 150)}};
    for (const auto& [name, size] : sizes) {
        QImageReader reader(QDir(c.site()).filePath(name));
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << name.toStdString();
        EXPECT_EQ(reader.size(), size) << name.toStdString();
    }
}

// The discs and cast rows of two DVDs interleaved in their tables, as a collection edited over time
// has them: each page shows its own discs in table order, each disc its own cast and crew in table
// order, and a row with neither name nor role is left out.
TEST_F(HtmlSiteWriterTest, InterleavedRowsLandOnTheirOwnPages)
{
    // Makes a disc callback that sets only the name.
    auto named = [](const char* name) { return [name](DiscRow& d) { d.setName(QString::fromLatin1(name)); }; };
    // B is added before A, so table order and title order disagree.
    const int b = c.addDvd(QStringLiteral("B title"));
    const int a = c.addDvd(QStringLiteral("A title"));
    const int b1 = c.addDisc(b, named("B1"));
    const int a1 = c.addDisc(a, named("A1"));
    c.addCast(a1, QStringLiteral("Crew A"), QStringLiteral("Director"), true);
    c.addCast(b1, QStringLiteral("Cast B"), {}, false);
    const int b2 = c.addDisc(b, named("B2"));
    // Neither name nor role: this row is left out of A1's cast.
    c.addCast(a1, {}, {}, false);
    c.addCast(a1, QStringLiteral("Cast A"), QStringLiteral("Hero"), false);
    // A role with no name is printed alone, as "Narrator" on B2's page.
    c.addCast(b2, {}, QStringLiteral("Narrator"), false);
    c.addCast(b1, QStringLiteral("Second B"), QStringLiteral("Role"), false);
    c.addCast(a1, QStringLiteral("Second crew A"), {}, true);

    const auto result = run(c.options());
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message.toStdString();
    const QString pageA = c.page(QStringLiteral("dvd_%1.html").arg(a));
    EXPECT_EQ(pageA.count(QLatin1String("[DISC.TITLE:")), 1);
    EXPECT_EQ(field(pageA, QStringLiteral("DISC.TITLE")), QStringLiteral("A1"));
    EXPECT_EQ(field(pageA, QStringLiteral("DISC.CAST")), QStringLiteral("Cast A - Hero"));
    EXPECT_EQ(field(pageA, QStringLiteral("DISC.CREW")), QStringLiteral("Crew A - Director<br />Second crew A"));
    const QString pageB = c.page(QStringLiteral("dvd_%1.html").arg(b));
    EXPECT_EQ(pageB.count(QLatin1String("[DISC.TITLE:")), 2);
    EXPECT_EQ(field(pageB, QStringLiteral("DISC.TITLE")), QStringLiteral("B1"));
    EXPECT_EQ(field(pageB, QStringLiteral("DISC.CAST")), QStringLiteral("Cast B<br />Second B - Role"));
    // B1 has no crew rows, so its CREW value is empty.
    EXPECT_EQ(field(pageB, QStringLiteral("DISC.CREW")), QString());
    const QString second = pageB.mid(pageB.indexOf(QLatin1String("[DISC.TITLE:B2]")));
    EXPECT_EQ(field(second, QStringLiteral("DISC.CAST")), QStringLiteral("Narrator"));
}

// Record templates need not name every tag, and may name one twice: each value still lands where
// its tag stands, on its own record's page, whatever order the rows were added in.
TEST_F(HtmlSiteWriterTest, RecordTemplatesThatLeaveTagsOutOrRepeatThemGetTheirOwnValues)
{
    // A private copy of the test templates, so that two of them can be replaced without touching
    // the shared test data.
    QTemporaryDir templates;
    for (const QString& name : QDir(QStringLiteral(SHELFWISE_TEST_DATA "/html-templates")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(SHELFWISE_TEST_DATA "/html-templates/") + name, QDir(templates.path()).filePath(name));
    auto write = [&templates](const char* name, const char* text) {
        QFile f(QDir(templates.path()).filePath(QString::fromLatin1(name)));
        // Removed first, so the copied file is replaced rather than partly overwritten. f closes
        // when the lambda returns, which writes the text out.
        f.remove();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Title named twice, genre once, and no disc name, so the "never shown" disc names must not
    // appear.
    write("dvd.htp", "<T:#FIELD.DVD.TITLE#|G:#FIELD.DVD.GENRE#|T:#FIELD.DVD.TITLE#>");
    write("disc.htp", "<N:#FIELD.DISC.NOTES#|C:#FIELD.DISC.CREW#|N:#FIELD.DISC.NOTES#|A:#FIELD.DISC.AUDIO#>");

    // A title with '&' must come out escaped at both places the tag stands.
    const int b = c.addDvd(QStringLiteral("B & title"), 0, [](DvdRow& r) { r.setGenre(QStringLiteral("Crime|Drama")); });
    const int a = c.addDvd(QStringLiteral("A title"));
    auto disc = [](const char* notes, const char* audio) {
        return [notes, audio](DiscRow& d) {
            d.setFeatureNotes(QString::fromLatin1(notes));
            d.setAudioTracks(QString::fromLatin1(audio));
            d.setName(QStringLiteral("never shown"));
        };
    };
    const int b1 = c.addDisc(b, disc("b1\nnotes", "EN"));
    const int a1 = c.addDisc(a, disc("", "FR|DE"));
    c.addDisc(b, disc("b2 <notes>", ""));
    c.addCast(a1, QStringLiteral("Crew A"), QStringLiteral("Director"), true);
    c.addCast(b1, QStringLiteral("Cast B"), {}, false);
    c.addCast(b1, QStringLiteral("Crew B"), {}, true);

    HtmlExportOptions o = c.options();
    o.templatesDir = templates.path();
    const auto result = run(o);
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message.toStdString();
    // A has no genre and A1 has no notes, so those tags are empty. A1's "FR|DE" is shown on two
    // lines.
    EXPECT_TRUE(c.page(QStringLiteral("dvd_%1.html").arg(a))
                    .contains(QLatin1String("<T:A title|G:|T:A title>"
                                            "\n<br />\n<N:|C:Crew A - Director|N:|A:FR<br />DE>")));
    // Each record is preceded by a "<br />" line. B1 shows only its crew because the template has
    // no cast tag. B2's notes are escaped, and its empty audio leaves "A:" bare.
    EXPECT_TRUE(c.page(QStringLiteral("dvd_%1.html").arg(b))
                    .contains(QLatin1String("<T:B &amp; title|G:Crime<br />Drama|T:B &amp; title>"
                                            "\n<br />\n<N:b1<br />notes|C:Crew B|N:b1<br />notes|A:EN>"
                                            "\n<br />\n<N:b2 &lt;notes&gt;|C:|N:b2 &lt;notes&gt;|A:>")));
}

TEST_F(HtmlSiteWriterTest, CancelStopsBeforeTheNextItemPage)
{
    for (int i = 0; i < 6; ++i)
        c.addDvd(QStringLiteral("Title %1").arg(i));
    // k is how many cancel checks return false before one returns true. With 0 the run stops
    // before the first page.
    for (const int k : {0, 1, 4}) {
        for (const QString& name : c.siteFiles())
            QFile::remove(QDir(c.site()).filePath(name));
        HtmlSiteWriter writer(c.data, c.options());
        int asked = 0;
        QList<int> progress;
        // Returns true only on call number k, counting from 0.
        writer.setCancelCheck([&] { return asked++ == k; });
        writer.setProgress([&](int done, int total) {
            EXPECT_EQ(total, 6);
            progress << done;
        });
        const auto result = writer.run();
        EXPECT_EQ(result.outcome, Outcome::Cancelled);
        EXPECT_EQ(result.itemsWritten, k);
        // Progress is reported once per page written, so a run stopped at k reports k times.
        EXPECT_EQ(progress.size(), k);
        EXPECT_EQ(c.siteFiles().filter(QStringLiteral("dvd_")).size(), k);
        // index.html exists even when the run is cancelled before any item page.
        EXPECT_TRUE(c.siteFiles().contains(QStringLiteral("index.html")));
    }
}

TEST_F(HtmlSiteWriterTest, MissingTemplateIsFoundBeforeAnythingIsWritten)
{
    c.addDvd(QStringLiteral("Any"));
    QTemporaryDir partial;
    for (const QString& name : QDir(QStringLiteral(SHELFWISE_TEST_DATA "/html-templates")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(SHELFWISE_TEST_DATA "/html-templates/") + name, QDir(partial.path()).filePath(name));
    // Each case removes one file that the chosen site kind and style need.
    struct Case {
        const char* removed;
        bool frames;
        HtmlExportOptions::Style style;
    };
    // The YellowOrange iefix sheet is needed only when that style is chosen.
    const Case cases[] = {{"disc.htp", false, HtmlExportOptions::Style::BlueGray},
                          {"nf_menu.htp", false, HtmlExportOptions::Style::BlueGray},
                          {"f_header.htp", true, HtmlExportOptions::Style::BlueGray},
                          {"style_yo_iefix.css", false, HtmlExportOptions::Style::YellowOrange}};
    for (const Case& k : cases) {
        const QString path = QDir(partial.path()).filePath(QString::fromLatin1(k.removed));
        // Renamed aside rather than deleted, so it can be put back for the next case.
        QFile(path).rename(path + QStringLiteral(".away"));
        HtmlExportOptions o = c.options();
        o.templatesDir = partial.path();
        o.frames = k.frames;
        o.style = k.style;
        const auto result = run(o);
        EXPECT_EQ(result.outcome, Outcome::Failed) << k.removed;
        EXPECT_EQ(result.message, HtmlSiteWriter::missingFileText(path)) << k.removed;
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(k.removed)));
        // The missing file is found before anything is written, so the site folder stays empty.
        EXPECT_TRUE(c.siteFiles().isEmpty()) << k.removed;
        QFile(path + QStringLiteral(".away")).rename(path);
    }
    // A template the other kind of site does not use is not asked for.
    QFile::remove(QDir(partial.path()).filePath(QStringLiteral("f_menu.htp")));
    HtmlExportOptions o = c.options();
    o.templatesDir = partial.path();
    EXPECT_EQ(run(o).outcome, Outcome::Done);
}

TEST_F(HtmlSiteWriterTest, FirstWriteErrorStopsTheExport)
{
    for (int i = 0; i < 5; ++i)
        c.addDvd(QStringLiteral("Title %1").arg(i));
    // failing is the number of writes that succeed before the hook reports an error: 0 fails the
    // first file, 5 the sixth.
    for (const int failing : {0, 2, 5}) {
        HtmlSiteWriter writer(c.data, c.options());
        QStringList written;
        QString failedPath;
        writer.setFileWriter([&](const QString& path, const QByteArray& bytes) -> std::optional<QString> {
            if (written.size() == failing) {
                failedPath = path;
                return QStringLiteral("No space left on device");
            }
            written << path;
            // Any other write goes to the real saveFile, so the files before the failure really
            // exist.
            return HtmlSiteWriter::saveFile(path, bytes);
        });
        const auto result = writer.run();
        EXPECT_EQ(result.outcome, Outcome::Failed);
        // The message names the path that failed and the error text the hook returned.
        EXPECT_EQ(result.message, HtmlSiteWriter::writeErrorText(failedPath, QStringLiteral("No space left on device")));
        EXPECT_EQ(written.size(), failing); // nothing written after the failure
    }
}

TEST_F(HtmlSiteWriterTest, RealWriteErrorAndMissingFolder)
{
    const int id = c.addDvd(QStringLiteral("Blocked"));
    // A folder where the page should go: the rename over it fails, whoever runs the test.
    ASSERT_TRUE(QDir(c.site()).mkdir(QStringLiteral("dvd_%1.html").arg(id)));
    auto result = run(c.options());
    EXPECT_EQ(result.outcome, Outcome::Failed);
    // The path in the message uses the platform's separators.
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Could not write \"%1\": Is a directory")
                                              .arg(QDir::toNativeSeparators(QDir(c.site()).filePath(QStringLiteral("dvd_%1.html").arg(id))))))
        << result.message.toStdString();
    // No temporary file is left behind.
    EXPECT_EQ(QDir(c.site()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")), QStringList());

    HtmlExportOptions o = c.options();
    // A folder that does not exist is reported with noFolderText and its own path.
    o.outputDir = QDir(c.dir.path()).filePath(QStringLiteral("nowhere"));
    result = run(o);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.message, HtmlSiteWriter::noFolderText(o.outputDir));
}

// A page is written whole under its name: a new one, one over a page of an earlier export, an
// empty one, with no temporary file left beside them.
TEST_F(HtmlSiteWriterTest, SavedPagesReplaceEarlierOnesWhole)
{
    const QDir site(c.site());
    // saveFile gives an empty optional on success and error text otherwise.
    const QString page = site.filePath(QStringLiteral("page.html"));
    // The 70000 bytes replace a shorter file, and the empty page then replaces those bytes. A file
    // that kept a tail of the earlier content would fail the comparison.
    const std::pair<const char*, QByteArray> steps[] = {
        {"a new page", QByteArray("first version\n")},
        {"over the earlier page", QByteArray(70000, 'x')},
        {"an empty page", QByteArray()},
    };
    for (const auto& [what, bytes] : steps) {
        EXPECT_FALSE(HtmlSiteWriter::saveFile(page, bytes).has_value()) << what;
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << what;
        EXPECT_EQ(f.readAll(), bytes) << what;
    }
    // The listing includes hidden files, so a temporary file left beside the page would show up
    // here.
    EXPECT_EQ(site.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.html")});
}

TEST_F(HtmlSiteWriterTest, LargeSitesWithoutFramesAreEstimatedBeforeWriting)
{
    for (int i = 0; i < 40; ++i)
        c.addDvd(QStringLiteral("A title long enough to count %1").arg(i));
    HtmlSiteWriter writer(c.data, c.options());
    // prepare checks and estimates without writing anything. It gives a false value when nothing
    // stops the run.
    ASSERT_FALSE(writer.prepare());
    const qint64 estimate = writer.estimatedBytes();
    EXPECT_TRUE(c.siteFiles().isEmpty());
    ASSERT_EQ(writer.write().outcome, Outcome::Done);
    qint64 total = 0;
    for (const QString& name : c.siteFiles())
        total += QFileInfo(QDir(c.site()).filePath(name)).size();
    // The estimate must fall within a factor of two of the bytes actually written.
    EXPECT_GT(estimate, total / 2);
    EXPECT_LT(estimate, total * 2);
    // Forty DVDs stay below the size at which frames are suggested.
    EXPECT_FALSE(writer.suggestsFrames());
    // 3 << 30 bytes is exactly 3 GiB, so the question must give the size in GiB.
    EXPECT_TRUE(HtmlSiteWriter::largeSiteQuestion(3LL << 30).contains(QLatin1String("GiB")));
}


// The search result view filters the program's DVD cursor; the site still holds every DVD, and the
// program's cursors keep their filter and row.
TEST_F(HtmlSiteWriterTest, SearchFilterNeitherHidesDvdsNorIsLost)
{
    // Only Found is marked for the filter used below.
    const int found = c.addDvd(QStringLiteral("Found"), 0, [](DvdRow& r) { r.setFilter(1); });
    const int other = c.addDvd(QStringLiteral("Other"));
    tome::Table& dvds = c.data.ttDVD;
    // The collection's shared DVD cursor is filtered to one row and put on it, the way the search
    // result view leaves it.
    dvds.setFilter(tome::FilterBuilder().intEquals(DvdRow::kFilter, 1).text());
    dvds.setFiltered(true);
    dvds.first();
    ASSERT_EQ(dvds.recordCount(), 1);

    ASSERT_EQ(run(c.options()).outcome, Outcome::Done);
    // Other is outside the filter, yet its page is written.
    EXPECT_TRUE(QFile::exists(QDir(c.site()).filePath(QStringLiteral("dvd_%1.html").arg(other))));
    // After the run the shared cursor is still filtered, holds one row and is on Found.
    EXPECT_TRUE(dvds.filtered());
    EXPECT_EQ(dvds.recordCount(), 1);
    EXPECT_EQ(DvdRow(dvds).dvdId(), found);
}


// A picture that does not decode, or whose header claims more pixels than the decoder's limit, is
// a missing picture: no thumbnail, an empty tag, and the export goes on.
TEST_F(HtmlSiteWriterTest, UndecodablePicturesAreMissingPictures)
{
    // A valid 8x8 JPEG whose size fields are then changed.
    QByteArray huge = jpeg(8, 8);
    // The JPEG's frame header (SOF0) claims 60000 x 60000 pixels.
    const qsizetype sof = huge.indexOf(QByteArray("\xff\xc0", 2));
    ASSERT_GT(sof, 0);
    huge[sof + 5] = char(0xea);
    huge[sof + 6] = char(0x60);
    huge[sof + 7] = char(0xea);
    huge[sof + 8] = char(0x60);
    const int id = c.addDvd(QStringLiteral("Broken pictures"), 0, [&huge](DvdRow& r) {
        // Slot 0 holds bytes that are no picture at all, and slot 1 the JPEG with the oversized
        // header.
        r.setImage(0, "not a picture at all");
        r.setImage(1, std::string_view(huge.constData(), std::size_t(huge.size())));
    });
    HtmlExportOptions o = c.options();
    o.images = true;
    const auto result = run(o);
    ASSERT_EQ(result.outcome, Outcome::Done) << result.message.toStdString();
    // Neither picture gives a thumbnail, yet the run is done.
    EXPECT_TRUE(c.siteFiles().filter(QStringLiteral(".jpeg")).isEmpty());
    const QString page = c.page(QStringLiteral("dvd_%1.html").arg(id));
    EXPECT_EQ(field(page, QStringLiteral("DVD.IMAGE1")), QString());
    EXPECT_EQ(field(page, QStringLiteral("DVD.IMAGE2")), QString());
}

} // namespace
} // namespace shelfwise
