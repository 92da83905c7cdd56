/*
 * Checks MarkupParser::parse against a table of markup strings, each reduced by describe to one
 * line of text, so a row's whole expected result (blocks, alignment, runs and styles) fits in a
 * single string. parses_data supplies the rows and parses compares them. escapedDataStaysText
 * wraps escapeMarkup's output in bold text and in an href, and checks that both parse back to the
 * original value. escapeMarkupText pins escapeMarkup's exact output.
 */
#include "widgets/MarkupParser.h"

#include <QtTest>

using namespace shelfwise;

namespace {

// A compact text form of parsed markup: blocks separated by " / ", each "L:", "C:" or "R:" followed by
// its runs separated by "|": text as 'text' with its style in brackets, BR, IMG<n>, IND<n>.
QString describe(const QList<MarkupBlock>& blocks)
{
    // The style keys are always listed in the order b, i, c=, s=, a=, so the expected strings in
    // parses_data depend on this order.
    QStringList out;
    for (const MarkupBlock& block : blocks) {
        QStringList runs;
        for (const MarkupRun& run : block.runs) {
            QStringList style;
            if (run.style.bold)
                style << QStringLiteral("b");
            if (run.style.italic)
                style << QStringLiteral("i");
            if (!run.style.color.isEmpty())
                style << QStringLiteral("c=") + run.style.color;
            // A size of 0 counts as unset and is left out, so "L:'x'" means no size was parsed.
            if (run.style.size)
                style << QStringLiteral("s=%1").arg(run.style.size);
            if (!run.style.href.isEmpty())
                style << QStringLiteral("a=") + run.style.href;
            // A run with no style gets no brackets at all, so plain text reads as 'x' rather than
            // 'x'[].
            const QString suffix = style.isEmpty() ? QString() : QStringLiteral("[%1]").arg(style.join(QLatin1Char(',')));
            switch (run.kind) {
            case MarkupRun::Kind::Text: runs << QStringLiteral("'%1'").arg(run.text) + suffix; break;
            // Line breaks and indents are written without a style suffix, even when a style is
            // active around them.
            case MarkupRun::Kind::LineBreak: runs << QStringLiteral("BR"); break;
            case MarkupRun::Kind::Image: runs << QStringLiteral("IMG%1").arg(run.value) + suffix; break;
            case MarkupRun::Kind::Indent: runs << QStringLiteral("IND%1").arg(run.value); break;
            }
        }
        // Any alignment other than Center or Right is written as "L:".
        const char* align = block.align == MarkupAlign::Center ? "C:" : block.align == MarkupAlign::Right ? "R:" : "L:";
        out << QLatin1String(align) + runs.join(QLatin1Char('|'));
    }
    return out.join(QStringLiteral(" / "));
}

} // namespace

class MarkupParserTest : public QObject {
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const char* markup, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(markup) << QString::fromUtf8(expected);
        };
        row("plain", "Shelfwise", "L:'Shelfwise'");
        // Empty markup still yields one left-aligned block with no runs, written "L:".
        row("empty", "", "L:");
        // A tag that is never closed keeps its style to the end of the text.
        row("status bold without close", "<B>Opening...", "L:'Opening...'[b]");
        row("nested bold and italic", "a<b>b<I>c</i>d</B>e", "L:'a'|'b'[b]|'c'[b,i]|'d'[b]|'e'");
        // Closing tags with nothing open are dropped and leave no empty runs behind.
        row("stray closing tags", "</B></FONT></A>x", "L:'x'");
        // The inner FONT changes only the colour and inherits size 13. Closing it restores the
        // outer colour, and closing the outer FONT leaves 'd' unstyled.
        row("font stack", "<FONT color=\"#FFFFFF\" size=\"13\">a<FONT color=\"clGrayText\">b</FONT>c</FONT>d",
            "L:'a'[c=#FFFFFF,s=13]|'b'[c=clGrayText,s=13]|'c'[c=#FFFFFF,s=13]|'d'");
        row("font unquoted and single quotes", "<font color=red size='10'>x", "L:'x'[c=red,s=10]");
        // A size that is not a number is dropped, so the run has size 0 and shows no s=.
        row("bad font size ignored", "<FONT size=\"big\">x", "L:'x'");
        row("header markup", "<B><FONT color=\"#FFFFFF\" size=\"13\"> Alien &amp; Co</FONT></B><BR><B>"
                             "<FONT color=\"#FF8000\">  Currently on loan to Ann</FONT></B>",
            "L:' Alien & Co'[b,c=#FFFFFF,s=13]|BR|'  Currently on loan to Ann'[b,c=#FF8000]");
        row("anchor", "<A href=\"new\">Click</A> here", "L:'Click'[a=new]|' here'");
        row("anchor lower case", "<a href=\"http://x/?a=1&amp;b=2\">l</a>", "L:'l'[a=http://x/?a=1&b=2]");
        row("start page line",
            "<ind x:=\"10\"><IMG src=\"idx:0\"><FONT size=\"10\">  <A href=\"new\">New</A><BR><ind x:=\"30\">"
            "<FONT size=\"10\">(or <B>File</B>)",
            "L:IND10|IMG0|'  '[s=10]|'New'[s=10,a=new]|BR|IND30|'(or '[s=10]|'File'[b,s=10]|')'[s=10]");
        row("image in anchor", "<A href=\"open\"><IMG src=\"idx:26\"></A>", "L:IMG26[a=open]");
        // Only "idx:" with a non-negative number yields an image. A file name, idx:-1 and a bare
        // IMG all produce no run.
        row("image without idx", "<IMG src=\"cover.jpg\"><IMG src=\"idx:-1\"><IMG>x", "L:'x'");
        row("paragraph centre", "<P align=\"center\"><FONT color=\"clGrayText\">No summary data to display</FONT></P>",
            "C:'No summary data to display'[c=clGrayText]");
        // Each P starts a new block, and so does the text after </p>. An unclosed <P> at the end
        // still makes its own block.
        row("paragraphs", "a<p align=\"right\">b</p>c<P>d", "L:'a' / R:'b' / L:'c' / L:'d'");
        row("line break forms", "a<BR>b<br/>c<Br />d", "L:'a'|BR|'b'|BR|'c'|BR|'d'");
        // Tags the parser does not know are removed, but their text is kept and merged into one
        // run.
        row("unknown tags dropped", "<U>a</U><TABLE border=1>b<script>c", "L:'abc'");
        // Entity names match regardless of case (&AMP;). An unknown entity such as &copy; and a
        // lone & stay literal.
        row("entities", "&lt;B&gt; &quot;q&quot; &AMP; &copy; &", "L:'<B> \"q\" & &copy; &'");
        // Each "&&" becomes "&". So "&&&" turns its first pair into "&" and keeps the last "&",
        // giving "&&".
        row("doubled ampersand", "Pan && Scan &&& x", "L:'Pan & Scan && x'");
        // A '<' that does not start a tag name stays as text.
        row("less-than that is no tag", "a < b <3 <", "L:'a < b <3 <'");
        row("unterminated tag is text", "a <B b", "L:'a <B b'");
        row("unterminated quote is text", "<A href=\"x>y", "L:'<A href=\"x>y'");
        row("quoted greater-than", "<A href=\"a>b\">t</A>", "L:'t'[a=a>b]");
        // CR and LF in the source are dropped; only BR makes a line break.
        row("line breaks in text dropped", "a\r\nb<BR>\r\nc", "L:'ab'|BR|'c'");
        row("spaces kept", "  two  spaces  ", "L:'  two  spaces  '");
        // An indent of 999999 is capped at 4096.
        row("huge indent capped", "<ind x=\"999999\">", "L:IND4096");
    }

    void parses()
    {
        QFETCH(QString, markup);
        QFETCH(QString, expected);
        QCOMPARE(describe(MarkupParser::parse(markup)), expected);
    }

    void escapedDataStaysText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("tags") << QStringLiteral("<B>not bold</B><A href=\"x\">");
        QTest::newRow("entities") << QStringLiteral("&amp; &lt; && &");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\" 'there'");
        QTest::newRow("plain") << QStringLiteral("The Movie, A");
    }

    void escapedDataStaysText()
    {
        QFETCH(QString, value);
        // Bold around the escaped value must produce exactly one bold run whose text equals the
        // value, so no tag or entity inside it took effect.
        const QString markup = QStringLiteral("<B>") + escapeMarkup(value) + QStringLiteral("</B>");
        const QList<MarkupBlock> blocks = MarkupParser::parse(markup);
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0].runs.size(), 1);
        QCOMPARE(blocks[0].runs[0].text, value);
        QVERIFY(blocks[0].runs[0].style.bold);
        QVERIFY(blocks[0].runs[0].style.href.isEmpty());
        // Inside an attribute value too.
        const QList<MarkupBlock> anchor =
            MarkupParser::parse(QStringLiteral("<A href=\"%1\">t</A>").arg(escapeMarkup(value)));
        // An escaped value placed in a quoted attribute must decode back to the same href.
        QCOMPARE(anchor[0].runs[0].style.href, value);
    }

    void escapeMarkupText()
    {
        // The single quote is left as it is; only &, <, > and " are escaped.
        QCOMPARE(escapeMarkup(QStringLiteral("a&b<c>d\"e'f")), QStringLiteral("a&amp;b&lt;c&gt;d&quot;e'f"));
    }
};

QTEST_APPLESS_MAIN(MarkupParserTest)
#include "MarkupParserTest.moc"
