// Values of the site's tags: escaped texts, combined lists, notes and links.
#include "HtmlTestPrinters.h"

#include "exchange/HtmlText.h"

#include "collection/TextCodec.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

// The five characters < > & ' and " are each expected to become an entity. The apostrophe becomes
// the numeric &#39;, and the & inside the text is escaped once, not twice.
TEST(HtmlText, EscapesMarkup)
{
    EXPECT_EQ(HtmlText::escape(QStringLiteral("<script>alert('x&y')</script> \"q\"")),
              QStringLiteral("&lt;script&gt;alert(&#39;x&amp;y&#39;)&lt;/script&gt; &quot;q&quot;"));
}

// One row of the parameterised combined() check. value and local are '|'-separated lists,
// separator goes between output items, and expected is the whole HTML result. The fields are plain
// C strings so rows can be written as aggregate literals; the test body converts them with
// fromUtf8.
struct CombinedCase {
    const char* value;
    const char* local;
    const char* separator;
    const char* expected;
};

// An empty fixture that only gives TEST_P its parameter type.
class HtmlTextCombined : public ::testing::TestWithParam<CombinedCase> {};

TEST_P(HtmlTextCombined, JoinsValueAndLocal)
{
    const CombinedCase& c = GetParam();
    EXPECT_EQ(HtmlText::combined(QString::fromUtf8(c.value), QString::fromUtf8(c.local), QString::fromUtf8(c.separator)),
              QString::fromUtf8(c.expected));
}

// The rows expect local's items after value's ("1|2" + "3" gives "123"). Blank edge items of "
// |Drama| " and "|Local|" vanish, yet the empty middle item of "a||b" stays as a doubled
// separator. CR and LF are dropped. Items are escaped but the separator is not, and two empty
// lists give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlTextCombined,
    ::testing::Values(CombinedCase{"Drama|Comedy", "", "<br />", "Drama<br />Comedy"},
                      CombinedCase{" |Drama| ", "|Local|", ", ", "Drama, Local"},
                      CombinedCase{"", "Own", "", "Own"},
                      CombinedCase{"1|2", "3", "", "123"},
                      CombinedCase{"a||b", "", "/", "a//b"},
                      CombinedCase{"Line\r\nBreak", "", ",", "LineBreak"},
                      CombinedCase{"<b>|R&D", "", "<br />", "&lt;b&gt;<br />R&amp;D"},
                      CombinedCase{"", "", "<br />", ""}));

// CRLF, a lone LF and a lone CR each become exactly one <br />, so "one\r\ntwo" gives one break,
// not two. Everything else is escaped.
TEST(HtmlText, NotesKeepTheirLineBreaks)
{
    EXPECT_EQ(HtmlText::lines(QStringLiteral("one\r\ntwo\nthree\rfour <i>")),
              QStringLiteral("one<br />two<br />three<br />four &lt;i&gt;"));
}

TEST(HtmlText, OnlyWebAndMailLinksBecomeLinks)
{
    const QString out = HtmlText::links(QStringLiteral(
        "https://example.org/a?b=1&c=2|javascript:alert(1)||ftp://files.example.org/x|mailto:me@example.org|"
        "data:text/html,<b>x</b>|http://x.org/\"onmouseover=\"alert(1)|www.example.org"));
    // The & of the query appears as &amp; both in href and in the shown text.
    EXPECT_EQ(out, QStringLiteral("<a href=\"https://example.org/a?b=1&amp;c=2\" target=\"_blank\" rel=\"noopener\">"
                                  "https://example.org/a?b=1&amp;c=2</a><br />"
                                  "javascript:alert(1)<br />"
                                  "<a href=\"ftp://files.example.org/x\" target=\"_blank\" rel=\"noopener\">"
                                  "ftp://files.example.org/x</a><br />"
                                  "<a href=\"mailto:me@example.org\" target=\"_blank\" rel=\"noopener\">"
                                  "mailto:me@example.org</a><br />"
                                  "data:text/html,&lt;b&gt;x&lt;/b&gt;<br />"
                                  "http://x.org/&quot;onmouseover=&quot;alert(1)<br />"
                                  "www.example.org<br />"));
}

// " - " is put in only when both names are present. One name alone is escaped and shown alone, and
// two empty names give a null QString.
TEST(HtmlText, CastLines)
{
    EXPECT_EQ(HtmlText::castLine(QStringLiteral("Ann"), QStringLiteral("Eve")), QStringLiteral("Ann - Eve"));
    EXPECT_EQ(HtmlText::castLine(QStringLiteral("Ann"), {}), QStringLiteral("Ann"));
    EXPECT_EQ(HtmlText::castLine({}, QStringLiteral("<Eve>")), QStringLiteral("&lt;Eve&gt;"));
    EXPECT_EQ(HtmlText::castLine({}, {}), QString());
}

// The forms built straight from stored bytes give the bytes of the QString forms on the decoded
// text: plain ASCII, markup, line breaks, list bars and spaces to trim, Windows-1252 bytes (a
// no-break space, curly quotes, the euro sign), UTF-8 with spaces QString trims that ASCII has not,
// and bytes that are no UTF-8.
TEST(HtmlText, StoredFormsGiveWhatTheTextFormsGive)
{
    using namespace std::string_view_literals;
    // The sv literals keep the embedded NUL of "x\0y" inside the view's size instead of ending the
    // string there.
    const std::string_view texts[] = {
        ""sv, "Drama"sv, "  Drama |Comedy| "sv, "|"sv, "||"sv, " | "sv, "a||b"sv, "<b>R&D</b> 'x' \"y\""sv,
        "one\r\ntwo\nthree\rfour"sv, "\t\v\f 12 \r\n"sv, "x\0y"sv, "\xA0" "Caf\xE9\xA0|\x93Q\x94 \x80"sv,
        "\x85\x81"sv, "Caf\xC3\xA9 <i>"sv, "\xC2\xA0 N\xC3\xBC |\xE2\x80\x83"sv, "\xE2\x80\xA6|\xC3"sv,
        "http://example.org/?a=1&b=2| mailto:x@y.org |javascript:alert(1)"sv, "\xC2\x85 x \xC2\x85"sv,
    };
    // Reference path: decode the stored bytes once, run the QString form, and compare its UTF-8
    // with the bytes the stored form appended.
    auto text = [](std::string_view bytes) { return TextCodec::decode(bytes); };
    // Hex dump of one or two inputs for the failure message, since many inputs are not printable;
    // b is empty for the single-input checks.
    auto show = [](std::string_view a, std::string_view b) {
        return QByteArray(a.data(), qsizetype(a.size())).toHex(' ').toStdString() + " / " +
               QByteArray(b.data(), qsizetype(b.size())).toHex(' ').toStdString();
    };
    // appendUtf8 is checked first as the baseline the other stored forms build on.
    for (const std::string_view a : texts) {
        QByteArray out;
        TextCodec::appendUtf8(out, a);
        EXPECT_EQ(out, text(a).toUtf8()) << show(a, {});
        out.clear();
        HtmlText::appendStoredEscaped(out, a);
        EXPECT_EQ(out, HtmlText::escape(text(a)).toUtf8()) << show(a, {});
        out.clear();
        HtmlText::appendStoredLines(out, a);
        EXPECT_EQ(out, HtmlText::lines(text(a)).toUtf8()) << show(a, {});
        out.clear();
        HtmlText::appendStoredLinks(out, a);
        EXPECT_EQ(out, HtmlText::links(text(a)).toUtf8()) << show(a, {});
        out.clear();
        // The trimmed form appends the escaped trimmed text plus the suffix, or nothing at all
        // when the trimmed text is empty. So "\t\v\f 12 \r\n" gives "12 minutes" and "" gives no
        // bytes.
        HtmlText::appendStoredTrimmed(out, a, " minutes");
        const QString trimmed = text(a).trimmed();
        EXPECT_EQ(out, trimmed.isEmpty() ? QByteArray() : (HtmlText::escape(trimmed) + QStringLiteral(" minutes")).toUtf8())
            << show(a, {});
        // Every ordered pair of the 18 inputs, a with itself included: 324 castLine checks and,
        // with three separators each, 972 combined checks.
        for (const std::string_view b : texts) {
            out.clear();
            HtmlText::appendStoredCastLine(out, a, b);
            EXPECT_EQ(out, HtmlText::castLine(text(a), text(b)).toUtf8()) << show(a, b);
            // No separator, raw markup that must pass through unescaped, and plain punctuation.
            for (const char* separator : {"", "<br />", ", "}) {
                out.clear();
                HtmlText::appendStoredCombined(out, a, b, separator);
                EXPECT_EQ(out, HtmlText::combined(text(a), text(b), QString::fromUtf8(separator)).toUtf8())
                    << show(a, b) << " with \"" << separator << '"';
            }
        }
    }
}

// Plain web links are told apart from the other addresses without parsing them as URLs: for each of
// these addresses (and near misses), alone and among others, the stored form decides as the text
// form does.
TEST(HtmlText, StoredLinksDecideAsTheTextFormDoes)
{
    using namespace std::string_view_literals;
    // The list includes near misses: hyphens at label ends, empty labels, a trailing dot, an octet
    // above 255, bad percent escapes, a space, an underscore, a punycode label and one very long
    // label. The test requires only that both forms agree, not any particular outcome.
    const std::string_view urls[] = {
        "https://example.org/films/12"sv, "http://a-b.example.org"sv, "ftp://files.example.org/pub/x_y.z~"sv,
        "HTTPS://Example.ORG/"sv, "http://-a.org/"sv, "http://a-.org/"sv, "http://a..org/"sv, "http://.org/"sv,
        "http://example.org./"sv, "http://1.2.3.4/x"sv, "http://999.1.1.1/"sv, "http://1.2.3.a4/"sv, "http://h/"sv,
        "http://"sv, "http:///x"sv, "https://example.org:8080/x"sv, "https://user@example.org/"sv,
        "https://example.org/a%20b"sv, "https://example.org/a%zz"sv, "https://example.org/a b"sv,
        "http://a_b.org/"sv, "http://xn--bcher-kva.example/"sv, "https://example.org/..//./"sv,
        "https://example.org/?q=1&r=<2>"sv, "https://example.org/#top"sv, "file:///etc/passwd"sv, "mailto:"sv,
        "mailto:someone@example.org"sv, "www.example.org"sv, "javascript:alert(1)"sv, "http:example.org"sv,
        "https://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.org/"sv,
    };
    for (const std::string_view url : urls) {
        // Each address is tried alone and inside a list: padded with spaces, followed by a plain
        // item, repeated, and closed with a trailing bar. This also exercises the trimming and
        // splitting around it.
        for (const std::string& stored : {std::string(url), " " + std::string(url) + " |x|" + std::string(url) + "|"}) {
            QByteArray out;
            HtmlText::appendStoredLinks(out, stored);
            EXPECT_EQ(out, HtmlText::links(TextCodec::decode(stored)).toUtf8()) << stored;
        }
    }
}

} // namespace
} // namespace shelfwise
