// Values of the site's tags: escaped texts, combined lists, notes and links.
#include "HtmlTestPrinters.h"

#include "exchange/HtmlText.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

TEST(HtmlText, EscapesMarkup)
{
    EXPECT_EQ(HtmlText::escape(QStringLiteral("<script>alert('x&y')</script> \"q\"")),
              QStringLiteral("&lt;script&gt;alert(&#39;x&amp;y&#39;)&lt;/script&gt; &quot;q&quot;"));
}

struct CombinedCase {
    const char* value;
    const char* local;
    const char* separator;
    const char* expected;
};

class HtmlTextCombined : public ::testing::TestWithParam<CombinedCase> {};

TEST_P(HtmlTextCombined, JoinsValueAndLocal)
{
    const CombinedCase& c = GetParam();
    EXPECT_EQ(HtmlText::combined(QString::fromUtf8(c.value), QString::fromUtf8(c.local), QString::fromUtf8(c.separator)),
              QString::fromUtf8(c.expected));
}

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

TEST(HtmlText, CastLines)
{
    EXPECT_EQ(HtmlText::castLine(QStringLiteral("Ann"), QStringLiteral("Eve")), QStringLiteral("Ann - Eve"));
    EXPECT_EQ(HtmlText::castLine(QStringLiteral("Ann"), {}), QStringLiteral("Ann"));
    EXPECT_EQ(HtmlText::castLine({}, QStringLiteral("<Eve>")), QStringLiteral("&lt;Eve&gt;"));
    EXPECT_EQ(HtmlText::castLine({}, {}), QString());
}

} // namespace
} // namespace shelfwise
