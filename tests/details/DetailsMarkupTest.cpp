// The markup texts of the details display built from plain values: header, information pages,
// count sentences, lists, links (only openable schemes become anchors), viewed and review texts,
// and the escaping of every data value.
#include "details/DetailsMarkup.h"
#include "widgets/MarkupParser.h"

#include <QTest>

using namespace shelfwise;

// Checks, through Qt Test data-driven slots, that the DetailsMarkup static functions turn plain
// values into the exact markup strings the details display expects. Each _data slot fills a table
// of named rows, and its paired slot fetches the columns with QFETCH and compares one call's
// output with the expected text, so every row must stream values matching the added columns in
// count and type. Two slots go beyond string equality: informationPages and
// dataValuesNeverBecomeTags run the built markup through MarkupParser and inspect the resulting
// blocks and runs. This ties the builder's output to how the parser reads anchors, pictures and
// text.
class DetailsMarkupTest : public QObject {
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void informationPages();
    void countSentence_data();
    void countSentence();
    void lists_data();
    void lists();
    void regionText_data();
    void regionText();
    void linkList_data();
    void linkList();
    void openableUrls_data();
    void openableUrls();
    void aspectText_data();
    void aspectText();
    void viewedText_data();
    void viewedText();
    void reviewAndRuntime();
    void castLine_data();
    void castLine();
    void dataValuesNeverBecomeTags();
};

// The loanName column is read only when onLoan is true; the plain row's empty name never reaches
// header, because the test passes nullptr instead. The other rows show the loan line appended
// after a <BR>, with both title and name escaped (& to &amp;, < and > to &lt; and &gt;).
void DetailsMarkupTest::header_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("onLoan");
    QTest::addColumn<QString>("loanName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Alien" << false << ""
                           << "<B><FONT color=\"#FFFFFF\" size=\"13\"> Alien</FONT></B>";
    QTest::newRow("on loan") << "Alien" << true << "Sam"
                             << "<B><FONT color=\"#FFFFFF\" size=\"13\"> Alien</FONT></B><BR><B><FONT "
                                "color=\"#FF8000\">  Currently on loan to Sam</FONT></B>";
    QTest::newRow("ampersand and tags escaped")
        << "Tom & Jerry <B>" << true << "Ann <i>&"
        << "<B><FONT color=\"#FFFFFF\" size=\"13\"> Tom &amp; Jerry &lt;B&gt;</FONT></B><BR><B><FONT "
           "color=\"#FF8000\">  Currently on loan to Ann &lt;i&gt;&amp;</FONT></B>";
}

void DetailsMarkupTest::header()
{
    QFETCH(QString, title);
    QFETCH(bool, onLoan);
    QFETCH(QString, loanName);
    QFETCH(QString, expected);
    // header takes the loan name by pointer, with nullptr meaning not on loan; loanName outlives
    // the call, so the pointer stays valid while header reads it.
    QCOMPARE(DetailsMarkup::header(title, onLoan ? &loanName : nullptr), expected);
}

void DetailsMarkupTest::informationPages()
{
    // The start page has four rows, with empty rows at indexes 0 and 2 and the two action rows at
    // 1 and 3.
    const QStringList start = DetailsMarkup::startPageRows();
    QCOMPARE(start.size(), 4);
    QVERIFY(start.at(0).isEmpty() && start.at(2).isEmpty());
    QCOMPARE(start.at(1), QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:0\"><FONT size=\"10\">  <A href=\"new\">Click "
                                         "here if you would like to create a new DVD database</A><BR><ind "
                                         "x:=\"30\"><FONT size=\"10\">(or select the <B>File</B> menu and click "
                                         "<B>New</B>)"));
    QCOMPARE(start.at(3), QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:1\"><FONT size=\"10\">  <A href=\"open\">Click "
                                         "here if you would like to open an existing database</A><BR><ind "
                                         "x:=\"30\"><FONT size=\"10\">(or select the <B>File</B> menu and click "
                                         "<B>Open</B>)"));

    const QStringList fresh = DetailsMarkup::newCollectionPageRows();
    // The new-collection page follows the same pattern with eight rows: every even index is empty,
    // and the four action rows sit at 1, 3, 5 and 7.
    QCOMPARE(fresh.size(), 8);
    for (int i = 0; i < 8; i += 2)
        QVERIFY(fresh.at(i).isEmpty());
    QCOMPARE(fresh.at(1), QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:4\"><FONT size=\"10\">  <A href=\"newdvd\">Click "
                                         "here to add a new DVD to the database</A><BR><ind x:=\"30\">(or select the "
                                         "<B>Collection</B> menu and click <B>New DVD</B>)"));
    QCOMPARE(fresh.at(3), QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:20\"><FONT size=\"10\">  <A "
                                         "href=\"newboxset\">Click here to create a DVD box set</A><BR><ind "
                                         "x:=\"30\">(or select the <B>Collection</B> menu and click <B>New Box "
                                         "set</B>)"));
    QCOMPARE(fresh.at(5), QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:3\"><FONT size=\"10\">  <A "
                                         "href=\"newfolder\">Click here to create a new folder</A><BR><ind "
                                         "x:=\"30\">(or select the <B>Collection</B> menu and click <B>New "
                                         "Folder</B>)"));
    QCOMPARE(fresh.at(7), QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:26\"><FONT size=\"10\">  <A "
                                         "href=\"import\">Click here to import data from another file</A><BR><ind "
                                         "x:=\"30\">(or select the <B>Collection</B> menu and click <B>Import && "
                                         "Export</B>)"));

    // The anchors are the actions the page offers, in order.
    QStringList hrefs;
    // An href is added only when it differs from the last one collected, so an anchor whose text
    // the parser splits into several runs counts once; two neighbouring anchors with the same href
    // would also collapse into one entry.
    for (const QString& row : start + fresh)
        for (const MarkupBlock& b : MarkupParser::parse(row))
            for (const MarkupRun& r : b.runs)
                if (!r.style.href.isEmpty() && (hrefs.isEmpty() || hrefs.last() != r.style.href))
                    hrefs << r.style.href;
    // The order is the start rows followed by the fresh rows, because the loop iterates start +
    // fresh in that sequence.
    QCOMPARE(hrefs, (QStringList{"new", "open", "newdvd", "newboxset", "newfolder", "import"}));
}

void DetailsMarkupTest::countSentence_data()
{
    QTest::addColumn<int>("summary");
    QTest::addColumn<int>("dvds");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("folders");
    QTest::addColumn<QString>("expected");
    const QString open = QStringLiteral("<ind x:=\"30\"><FONT color=\"clWindowText\" size=\"10\">");
    // Nouns are singular only for exactly 1: here 1 DVD and 1 folder stay singular while 0 box
    // sets is plural.
    QTest::newRow("collection, ones and zero")
        << int(DetailsMarkup::Summary::Collection) << 1 << 0 << 1
        << open + "Your collection contains 1 DVD, 0 box sets and 1 folder.</FONT>";
    QTest::newRow("wishlist, plurals") << int(DetailsMarkup::Summary::Wishlist) << 2 << 1 << 3
                                       << open + "Your wishlist contains 2 DVDs, 1 box set and 3 folders.</FONT>";
    // The Folder summary opens with "This folder" and says sub-folder, where Collection and
    // Wishlist say "Your collection" or "Your wishlist" and folder.
    QTest::newRow("folder says sub-folder")
        << int(DetailsMarkup::Summary::Folder) << 0 << 0 << 1
        << open + "This folder contains 0 DVDs, 0 box sets and 1 sub-folder.</FONT>";
    // 20000 appears with no group separator, so the counts are not locale-formatted.
    QTest::newRow("folder, many sub-folders")
        << int(DetailsMarkup::Summary::Folder) << 20000 << 12 << 0
        << open + "This folder contains 20000 DVDs, 12 box sets and 0 sub-folders.</FONT>";
}

void DetailsMarkupTest::countSentence()
{
    QFETCH(int, summary);
    QFETCH(int, dvds);
    QFETCH(int, boxes);
    QFETCH(int, folders);
    QFETCH(QString, expected);
    // The summary kind is stored as an int in the data table and cast back to the enum here.
    const auto s = static_cast<DetailsMarkup::Summary>(summary);
    QCOMPARE(DetailsMarkup::countSentence(s, {dvds, boxes, folders}), expected);
    // summaryRows wraps the same sentence between two empty rows, giving three rows in all.
    QCOMPARE(DetailsMarkup::summaryRows(s, {dvds, boxes, folders}), (QStringList{QString(), expected, QString()}));
}

void DetailsMarkupTest::lists_data()
{
    QTest::addColumn<QString>("global");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("lines");
    // Values are split on |, global and local pieces are merged, and blank or whitespace-only
    // pieces are dropped. The merged list is sorted, then commaList joins it with ", " while
    // lineList ends every item, including the last, with <BR>.
    QTest::newRow("empty") << "" << "" << "" << "";
    QTest::newRow("global and local merged and sorted")
        << "Warner|Columbia" << "anchor Bay" << "anchor Bay, Columbia, Warner"
        << "anchor Bay<BR>Columbia<BR>Warner<BR>";
    QTest::newRow("blank pieces and trailing separator dropped")
        << "Drama||Comedy|" << " |Action" << "Action, Comedy, Drama" << "Action<BR>Comedy<BR>Drama<BR>";
    QTest::newRow("values escaped") << "R&B|<Horror>" << "" << "&lt;Horror&gt;, R&amp;B"
                                    << "&lt;Horror&gt;<BR>R&amp;B<BR>";
}

void DetailsMarkupTest::lists()
{
    QFETCH(QString, global);
    QFETCH(QString, local);
    QFETCH(QString, comma);
    QFETCH(QString, lines);
    QCOMPARE(DetailsMarkup::commaList({global, local}), comma);
    QCOMPARE(DetailsMarkup::lineList({global, local}), lines);
}

void DetailsMarkupTest::regionText_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("countryLocal");
    QTest::addColumn<QString>("expected");
    // Regions are joined with ", " in their given order. A country follows in parentheses after
    // one space, and the item-local country is used when the global one is empty.
    QTest::newRow("regions only") << "2|4" << "" << "" << "2, 4";
    QTest::newRow("global country") << "2" << "Germany" << "" << "2 (Germany)";
    QTest::newRow("item-local country still shown") << "1|2" << "" << "Freedonia" << "1, 2 (Freedonia)";
    // With no region, the leading space before the parenthesis stays, giving " (UK)".
    QTest::newRow("country without region") << "" << "UK" << "" << " (UK)";
    QTest::newRow("escaped") << "<2>" << "A&B" << "" << "&lt;2&gt; (A&amp;B)";
}

void DetailsMarkupTest::regionText()
{
    QFETCH(QString, region);
    QFETCH(QString, country);
    QFETCH(QString, countryLocal);
    QFETCH(QString, expected);
    QCOMPARE(DetailsMarkup::regionText(region, country, countryLocal), expected);
}

void DetailsMarkupTest::linkList_data()
{
    QTest::addColumn<QString>("urls");
    QTest::addColumn<QString>("imdb");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("numberUrl");
    QTest::addColumn<QString>("searchUrl");
    QTest::addColumn<QString>("expected");
    const QString num = QStringLiteral("https://db.example/Title?");
    const QString search = QStringLiteral("https://db.example/Find?title=");
    QTest::newRow("imdb number")
        << "https://b.example|http://a.example" << "0078748" << "Alien" << num << search
        << "<a href=\"http://a.example\">http://a.example</a><BR><a href=\"https://b.example\">https://b.example</a><BR>"
           "<a href=\"https://db.example/Title?0078748\">https://db.example/Title?0078748</a><BR>";
    // Without a number, the title is appended to searchUrl with each blank replaced by +, so "The
    // Big Sleep" becomes The+Big+Sleep.
    QTest::newRow("no imdb number: title search with + for blanks")
        << "" << "" << "The Big Sleep" << num << search
        << "<a href=\"https://db.example/Find?title=The+Big+Sleep\">https://db.example/Find?title=The+Big+Sleep</a><BR>";
    // The five-character value "12345" is not used as a number, and the title search is built
    // instead.
    QTest::newRow("number of the wrong length searches")
        << "" << "12345" << "Up" << num << search
        << "<a href=\"https://db.example/Find?title=Up\">https://db.example/Find?title=Up</a><BR>";
    QTest::newRow("no number address searches") << "" << "0078748" << "Up" << "" << search
                                                << "<a href=\"https://db.example/Find?title=Up\">https://db.example/"
                                                   "Find?title=Up</a><BR>";
    // With both base addresses empty, no movie-database link is produced, even though a number and
    // a title are given.
    QTest::newRow("both addresses empty: no movie-database link") << "" << "0078748" << "Up" << "" << "" << "";
    // Sorting places file, javascript and mailto in alphabetical order. Only mailto passes
    // isOpenableUrl and becomes an anchor; the others stay as escaped plain text followed by <BR>.
    QTest::newRow("unopenable schemes are plain text")
        << "javascript:alert(1)|file:///etc/passwd|mailto:me@example.org" << "" << "" << "" << ""
        << "file:///etc/passwd<BR>javascript:alert(1)<BR><a href=\"mailto:me@example.org\">mailto:me@example.org</a><BR>";
    // Quotes become &quot; and & < > are escaped in both the href attribute and the visible text.
    QTest::newRow("quotes and tags in a link are escaped")
        << "http://x.example/?a=\"b\"&c=<d>" << "" << "" << "" << ""
        << "<a href=\"http://x.example/?a=&quot;b&quot;&amp;c=&lt;d&gt;\">http://x.example/?a=&quot;b&quot;&amp;c=&lt;"
           "d&gt;</a><BR>";
}

void DetailsMarkupTest::linkList()
{
    QFETCH(QString, urls);
    QFETCH(QString, imdb);
    QFETCH(QString, title);
    QFETCH(QString, numberUrl);
    QFETCH(QString, searchUrl);
    QFETCH(QString, expected);
    QCOMPARE(DetailsMarkup::linkList(urls, imdb, title, numberUrl, searchUrl), expected);
}

void DetailsMarkupTest::openableUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("openable");
    // The scheme check ignores case, as the HTTPS row shows. http, https and ftp need a host, and
    // mailto needs something after the colon.
    QTest::newRow("http") << "http://example.org/x" << true;
    QTest::newRow("https upper case") << "HTTPS://example.org" << true;
    QTest::newRow("ftp") << "ftp://files.example.org/a" << true;
    QTest::newRow("mailto") << "mailto:someone@example.org" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("no scheme") << "www.example.org" << false;
    QTest::newRow("local path") << "/usr/bin/xterm" << false;
    QTest::newRow("http without host") << "http:///x" << false;
    QTest::newRow("empty mailto") << "mailto:" << false;
    QTest::newRow("smb") << "smb://host/share" << false;
}

void DetailsMarkupTest::openableUrls()
{
    QFETCH(QString, url);
    QFETCH(bool, openable);
    QCOMPARE(DetailsMarkup::isOpenableUrl(url), openable);
}

void DetailsMarkupTest::aspectText_data()
{
    QTest::addColumn<QString>("ratios");
    // The bits are masked with 1, 2, 4, 8 and 16 in the listed order. For example, 0b00101 = 5
    // sets anamorphic (1) and full frame (4).
    QTest::addColumn<int>("flags"); // bits: anamorphic, auto pan & scan, full frame, pan & scan, flipper
    QTest::addColumn<QString>("expected");
    // Ratios are sorted and each one ends with <BR>. When any flag is set, one more <BR> and the
    // comma-joined flag names follow, with no trailing break.
    QTest::newRow("ratios only") << "2.35:1|1.33:1" << 0 << "1.33:1<BR>2.35:1<BR>";
    QTest::newRow("ratios and flags") << "16:9" << 0b00101 << "16:9<BR><BR>Anamorphic, Full Frame";
    // With no ratios, the <BR> before the flag names still appears at the start.
    QTest::newRow("every flag") << "" << 0b11111
                                << "<BR>Anamorphic, Auto Pan && Scan, Full Frame, Pan && Scan, Flipper";
}

void DetailsMarkupTest::aspectText()
{
    QFETCH(QString, ratios);
    QFETCH(int, flags);
    QFETCH(QString, expected);
    // Each masked value is nonzero or zero and converts to the bool argument; the second list part
    // is empty because only one ratio source is tested here.
    QCOMPARE(DetailsMarkup::aspectText({ratios, QString()}, flags & 1, flags & 2, flags & 4, flags & 8, flags & 16),
             expected);
}

void DetailsMarkupTest::viewedText_data()
{
    QTest::addColumn<qint64>("viewed");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("expected");
    const QDate d(2024, 3, 9);
    // The expected date text comes from the same QLocale::c() short format that viewedText
    // receives, so the rows do not depend on how that format looks.
    const QString shown = QLocale::c().toString(d, QLocale::ShortFormat);
    QTest::newRow("never") << qint64(0) << QDate() << "0 times";
    QTest::newRow("never, with a date") << qint64(0) << d << "0 times";
    // A count of exactly 1 is written as "Once" instead of "1 times".
    QTest::newRow("once") << qint64(1) << d << "Once, last on " + shown;
    QTest::newRow("three times") << qint64(3) << d << "3 times, last on " + shown;
    // A count and a date are shown only when the count is positive and the date is valid. A count
    // of 2 without a date, a zero count with a date, and a negative count all give "0 times".
    QTest::newRow("twice without a date") << qint64(2) << QDate() << "0 times";
    QTest::newRow("negative count") << qint64(-4) << d << "0 times";
}

void DetailsMarkupTest::viewedText()
{
    QFETCH(qint64, viewed);
    QFETCH(QDate, last);
    QFETCH(QString, expected);
    QCOMPARE(DetailsMarkup::viewedText(viewed, last, QLocale::c()), expected);
}

void DetailsMarkupTest::reviewAndRuntime()
{
    // A negative score gives an empty string, while 0 is still shown. The "\\" in these literals
    // is a single backslash in the text.
    QCOMPARE(DetailsMarkup::reviewText(-1, QLocale::c()), QString());
    QCOMPARE(DetailsMarkup::reviewText(0, QLocale::c()), QStringLiteral("0 \\ 10"));
    QCOMPARE(DetailsMarkup::reviewText(7.5, QLocale::c()), QStringLiteral("7.5 \\ 10"));
    // The decimal separator comes from the locale passed in, so German gives 7,5. Whole scores
    // such as 10 show no decimal part.
    QCOMPARE(DetailsMarkup::reviewText(7.5, QLocale(QLocale::German)), QStringLiteral("7,5 \\ 10"));
    QCOMPARE(DetailsMarkup::reviewText(10, QLocale::c()), QStringLiteral("10 \\ 10"));
    QCOMPARE(DetailsMarkup::runtimeText(QString()), QString());
    // Empty runtime text stays empty; any other text gets " minutes" appended unchanged.
    QCOMPARE(DetailsMarkup::runtimeText(QStringLiteral("117")), QStringLiteral("117 minutes"));
}

void DetailsMarkupTest::castLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("expected");
    // The " - " separator appears only when both the name and the role are non-empty; otherwise
    // the one present value is shown alone.
    QTest::newRow("both") << "Sigourney Weaver" << "Ripley" << "Sigourney Weaver - Ripley";
    QTest::newRow("name only") << "Ridley Scott" << "" << "Ridley Scott";
    QTest::newRow("role only") << "" << "Director" << "Director";
    QTest::newRow("escaped") << "A & B" << "<C>" << "A &amp; B - &lt;C&gt;";
}

void DetailsMarkupTest::castLine()
{
    QFETCH(QString, name);
    QFETCH(QString, role);
    QFETCH(QString, expected);
    QCOMPARE(DetailsMarkup::castLine(name, role), expected);
}

void DetailsMarkupTest::dataValuesNeverBecomeTags()
{
    // Whatever a value holds, the parsed markup shows it as text: no anchor, picture or indent.
    const QString hostile = QStringLiteral("<A href=\"file:///x\">click</A><IMG src=\"idx:0\"><ind x=50>&&\r\nline");
    // The builders that take free text all receive the same value. For linkList it goes in as the
    // URL list, where isOpenableUrl rejects it because it has no scheme, so it must stay plain
    // text.
    const QStringList built{
        DetailsMarkup::text(hostile),
        DetailsMarkup::commaList({hostile}),
        DetailsMarkup::lineList({hostile}),
        DetailsMarkup::castLine(hostile, hostile),
        DetailsMarkup::regionText(hostile, hostile, {}),
        DetailsMarkup::linkList(hostile, {}, {}, {}, {}),
    };
    for (const QString& markup : built) {
        QString shown;
        for (const MarkupBlock& b : MarkupParser::parse(markup)) {
            for (const MarkupRun& r : b.runs) {
                // LineBreak runs are allowed because the \r\n inside the value is expected to
                // become a line break; any anchor, picture or indent run fails the check.
                QVERIFY2(r.kind == MarkupRun::Kind::Text || r.kind == MarkupRun::Kind::LineBreak, qPrintable(markup));
                QVERIFY2(r.style.href.isEmpty(), qPrintable(markup));
                shown += r.text;
            }
        }
        // The escaped tags must come back from the parser as the original literal characters, so
        // escaping and parsing round-trip the value; the "&&" is checked to survive as two
        // characters.
        QVERIFY2(shown.contains(QStringLiteral("<A href=\"file:///x\">click</A>")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("&&")), qPrintable(shown));
    }
    // A line break inside a value shows as a line break.
    QCOMPARE(DetailsMarkup::text(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a<BR>b<BR>c<BR>d"));
}

// QTEST_GUILESS_MAIN runs every private slot with only a core application object, which is enough
// because no widgets are created.
QTEST_GUILESS_MAIN(DetailsMarkupTest)
#include "DetailsMarkupTest.moc"
