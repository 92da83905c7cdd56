// Table, field and index names compare without regard to letter case by one rule: ASCII letters and
// the letters of Windows-1252 fold to upper case, every other byte compares as itself. Every place
// that looks a name up (table header, cursor fields, index choice, filter parser, the filter's
// equality fast path) must follow that one rule, or a name found by one path is missed by another.
#include "CursorTestSupport.h"

#include "storage/CursorEqualityTerms.h"
#include "storage/NameText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tome {
namespace {

struct NameCase {
    const char* what;
    std::string a;
    std::string b;
    bool same;
};

class SameNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SameNameTest, FoldsAsciiAndWindows1252Letters)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(sameName(c.a, c.b), c.same) << c.what;
    EXPECT_EQ(sameName(c.b, c.a), c.same) << c.what << " (swapped)";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameNameTest,
    ::testing::Values(
        NameCase{"ascii letters", "Dvd_Id", "DVD_ID", true},
        NameCase{"different letter", "abc", "abd", false},
        NameCase{"different length", "ab", "abc", false},
        NameCase{"empty names", "", "", true},
        NameCase{"digits and signs stay", "A1_.", "a1_.", true},
        NameCase{"bracket is not a folded backslash", "[", "{", false},
        NameCase{"a-umlaut", "Titel\xE4", "TITEL\xC4", true},
        NameCase{"a-grave to A-grave", "\xE0", "\xC0", true},
        NameCase{"thorn", "\xFE", "\xDE", true},
        NameCase{"division sign is no letter", "\xF7", "\xD7", false},
        NameCase{"sharp s has no upper case", "Stra\xDF" "e", "STRA\xDF" "E", true},
        NameCase{"sharp s is not SS", "\xDF", "SS", false},
        NameCase{"s-caron", "\x9A", "\x8A", true},
        NameCase{"oe ligature", "\x9C", "\x8C", true},
        NameCase{"z-caron", "\x9E", "\x8E", true},
        NameCase{"y-diaeresis", "\xFF", "\x9F", true},
        NameCase{"micro sign stays", "\xB5", "\xB5", true},
        NameCase{"no fold from high byte to ascii", "\xC1", "A", false},
        NameCase{"utf-8 a-umlaut pair: code-page bytes that do not fold", "\xC3\xA4", "\xC3\x84", false},
        NameCase{"control bytes compare exactly", "\x01", "\x21", false}),
    [](const ::testing::TestParamInfo<NameCase>& p) { return "case" + std::to_string(p.index); });

// One table whose table, field and index names hold a Windows-1252 letter, looked up in the other
// letter case by every path that takes a name.
TEST(NameLookupTest, EveryLookupFollowsTheSameRule)
{
    testing::CursorDatabase data;
    ASSERT_TRUE(data.db.createTable("B\xC4R", {{"ID", FieldType::AutoInc}, {"GR\xD6SSE", FieldType::Integer}}));
    ASSERT_TRUE(data.db.createIndex("B\xC4R", "NACH_GR\xD6SSE", {"GR\xD6SSE"}, 0));

    auto t = data.cursor("b\xE4r", "nach_gr\xF6sse");
    t->open();
    EXPECT_EQ(t->activeIndexName(), "NACH_GR\xD6SSE");
    for (int size : {3, 1, 2}) {
        t->append();
        t->fieldByName("gr\xF6sse").setInt(size);
        t->post();
    }
    EXPECT_EQ(t->fieldIndex("Gr\xF6\x53se"), 1);
    EXPECT_EQ(t->fieldIndex("GR\xF7SSE"), -1);

    t->setFilter("[gr\xF6sse] = 2");   // the equality fast path
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 1);
    t->setFilter("gr\xF6sse > 1");   // the general parser
    EXPECT_EQ(t->recordCount(), 2);

    const std::vector<FieldEntry> fields{{"GR\xD6SSE", FieldType::Integer, 0, 0}};
    const auto terms = cursorEqualityTerms("[gr\xF6sse]=5", fields, false);
    ASSERT_TRUE(terms.has_value());
    EXPECT_EQ(terms->at(0).field, 0);
}

} // namespace
} // namespace tome
