// The two rules of the advanced search on single stored values, and the basic search's text test.
#include "search/BasicSearch.h"
#include "search/EntryMatcher.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

// One row of the rule table: the rule, the ticked entries, the stored value and the expected
// answer; name becomes the test's suffix and is streamed on failure.
struct RuleCase {
    const char* name;
    MatchRule rule;
    QStringList ticked;
    QString value;
    bool expected;
};

// Each RuleCase runs as its own test, named by RuleCase::name through the lambda closing the
// instantiation.
class EntryMatcherTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(EntryMatcherTest, Satisfies)
{
    const RuleCase& c = GetParam();
    // A fresh matcher is built for every row, so nothing carries from one row to the next.
    EXPECT_EQ(EntryMatcher(c.rule, c.ticked).satisfies(c.value), c.expected) << c.name;
}

const MatchRule kOnly = MatchRule::Only;
const MatchRule kIncl = MatchRule::Including;

// The Only rows show the value split on '|' and compared with the ticked set in any order and
// letter case: a trailing empty piece is dropped, while a leading one counts and fails the match.
// The Including rows pass when any ticked entry is found in the value, even inside a longer name
// such as "Action Comedy". An empty value fails under both rules.
INSTANTIATE_TEST_SUITE_P(
    Rules, EntryMatcherTest,
    ::testing::Values(
        RuleCase{"only_single_equal", kOnly, {"Action"}, "Action", true},
        RuleCase{"only_other_case", kOnly, {"Action"}, "aCTION", true},
        RuleCase{"only_value_has_second_piece", kOnly, {"Action"}, "Action|Drama", false},
        RuleCase{"only_both_ticked_any_order", kOnly, {"Action", "Drama"}, "Drama|Action", true},
        // Sorting raw texts puts "Drama" before "action" but "ACTION" before "drama": the keys are
        // folded before sorting so both sides line up.
        RuleCase{"only_folded_before_sorting", kOnly, {"action", "Drama"}, "drama|ACTION", true},
        RuleCase{"only_two_ticked_one_held", kOnly, {"Action", "Drama"}, "Action", false},
        RuleCase{"only_empty_value", kOnly, {"Action"}, "", false},
        RuleCase{"only_trailing_separator_dropped", kOnly, {"Action"}, "Action|", true},
        RuleCase{"only_leading_empty_piece_counts", kOnly, {"Action"}, "|Action", false},
        RuleCase{"only_longer_word", kOnly, {"Action"}, "Action Comedy", false},
        RuleCase{"including_longer_word", kIncl, {"Action"}, "Action Comedy", true},
        RuleCase{"including_other_case", kIncl, {"action"}, "Drama|ACTION", true},
        RuleCase{"including_none_held", kIncl, {"War"}, "Drama", false},
        RuleCase{"including_one_of_several", kIncl, {"Drama", "War"}, "Sci-Fi|War", true},
        RuleCase{"including_empty_value", kIncl, {"x"}, "", false}),
    [](const ::testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.name); });

// Emptiness depends only on the ticks, not the rule: no ticks is empty, and one tick is enough to
// make it non-empty.
TEST(EntryMatcherTest, NothingTickedIsEmpty)
{
    EXPECT_TRUE(EntryMatcher(kOnly, {}).empty());
    EXPECT_FALSE(EntryMatcher(kIncl, {QStringLiteral("PAL")}).empty());
}

struct TextCase {
    const char* name;
    QString text;
    QString value;
    bool expected;
};

class BasicMatchTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BasicMatchTest, Matches)
{
    const TextCase& c = GetParam();
    // matches() tests one value on its own, with no collection involved; every row uses the Title
    // field.
    EXPECT_EQ(BasicSearch(c.text, BasicSearch::Field::Title).matches(c.value), c.expected) << c.name;
}

// These rows show a substring test that ignores letter case and crosses word boundaries ("RIX re"
// in "The Matrix Reloaded"). An empty value never matches, and neither does an empty search text.
INSTANTIATE_TEST_SUITE_P(
    Texts, BasicMatchTest,
    ::testing::Values(TextCase{"inside_longer_word_other_case", "matrix", "The Matrix Reloaded", true},
                      TextCase{"across_words", "RIX re", "The Matrix Reloaded", true},
                      TextCase{"absent", "alien", "The Matrix", false},
                      TextCase{"empty_value_never_matches", "a", "", false},
                      TextCase{"empty_text_matches_nothing", "", "The Matrix", false},
                      // Capitals are ASCII capitals: other letters compare as they are.
                      TextCase{"non_ascii_letters_as_stored", QString::fromUtf8("\xc3\xa9t\xc3\xa9"),
                               QString::fromUtf8("L'\xc3\x89T\xc3\x89"), false},
                      TextCase{"non_ascii_same_case", QString::fromUtf8("\xc3\xa9t\xc3\xa9"),
                               QString::fromUtf8("Un \xc3\xa9T\xc3\xa9"), true}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace shelfwise
