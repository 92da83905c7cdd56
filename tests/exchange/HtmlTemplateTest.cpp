// The template filler: one scan of the template, values never scanned again.
#include "exchange/HtmlTemplate.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

// Checks that HtmlTemplate swaps each #TAG# from kTags for the value at that tag's index in one
// pass over the template. Text that is not a known tag, including CSS colours and lone hashes, is
// kept as it is, and a value is never scanned for tags itself. The nested test drives appendFilled
// with callbacks that write into a single shared buffer, then checks uses and literalSize.
const QStringList kTags = {QStringLiteral("A"), QStringLiteral("FIELD.DVD.TITLE"), QStringLiteral("FIELD.DVD.DESCRIPTION")};

struct FillCase {
    const char* name;
    const char* text;
    // Indexed by tag position in kTags, so "A" is 0, the title is 1 and the description is 2.
    std::vector<QByteArray> values;
    const char* expected;
};

class HtmlTemplateFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(HtmlTemplateFill, FillsEachTagOnce)
{
    const FillCase& c = GetParam();
    const HtmlTemplate t(QString::fromUtf8(c.text), kTags);
    EXPECT_EQ(t.fill(c.values), QByteArray(c.expected));
}

// Each case's name doubles as the gtest parameter name, so names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlTemplateFill,
    ::testing::Values(
        FillCase{"EveryOccurrence", "<#A#|#A#>", {"x"}, "<x|x>"},
        FillCase{"ValueHoldingATagIsNotExpanded",
                 "<h1>#FIELD.DVD.TITLE#</h1><p>#FIELD.DVD.DESCRIPTION#</p>",
                 {"", "#FIELD.DVD.DESCRIPTION#", "notes"},
                 "<h1>#FIELD.DVD.DESCRIPTION#</h1><p>notes</p>"},
        FillCase{"ValueHoldingItsOwnTag", "#FIELD.DVD.TITLE#", {"", "#FIELD.DVD.TITLE##FIELD.DVD.TITLE#"},
                 "#FIELD.DVD.TITLE##FIELD.DVD.TITLE#"},
        FillCase{"UnknownTagStays", "#TEMPLATE.RECORD#-#A#", {"v"}, "#TEMPLATE.RECORD#-v"},
        FillCase{"TagAfterAnUnknownOneSharingItsHash", "#X#A#", {"v"}, "#Xv"},
        FillCase{"CssColoursAndLoneHashes", "a{color:#fff} #  ## #A", {"v"}, "a{color:#fff} #  ## #A"},
        FillCase{"MissingValueIsEmpty", "[#FIELD.DVD.DESCRIPTION#]", {"only A"}, "[]"},
        FillCase{"Utf8", "Caf\xc3\xa9 #A#", {"Lumi\xc3\xa8re"}, "Caf\xc3\xa9 Lumi\xc3\xa8re"}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

TEST(HtmlTemplate, NestedFillWritesIntoOneBuffer)
{
    const HtmlTemplate outer(QStringLiteral("<body>#A#</body>"), kTags);
    const HtmlTemplate inner(QStringLiteral("<nav>#A#</nav>"), kTags);
    QByteArray out;
    // The inner callback adds a literal "#A#", which stays unexpanded because written values are
    // not rescanned.
    outer.appendFilled(out, [&](QByteArray& o, int) { inner.appendFilled(o, [](QByteArray& i, int) { i += "#A#"; }); });
    EXPECT_EQ(out, QByteArray("<body><nav>#A#</nav></body>"));
    EXPECT_TRUE(outer.uses(0));
    EXPECT_FALSE(outer.uses(1));
    // Only "<body>" (6) and "</body>" (7) are literal text, giving 13.
    EXPECT_EQ(outer.literalSize(), qsizetype(13));
}

} // namespace
} // namespace shelfwise
