// A prepared LIKE pattern decides the usual shapes by byte searches; they must agree with the
// character-by-character rule for every text, in both encodings and with both letter options.
#include "storage/LikePattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tome {
namespace {

std::string randomText(std::mt19937& rng, const std::vector<std::string>& pieces, int maxPieces)
{
    std::string s;
    const int n = static_cast<int>(rng() % static_cast<unsigned>(maxPieces + 1));
    for (int i = 0; i < n; ++i)
        s += pieces[rng() % pieces.size()];
    return s;
}

TEST(LikePattern, ByteSearchesAgreeWithTheCharacterRule)
{
    // ASCII letters of both cases, a Windows-1252 letter, a UTF-8 letter, a byte that is not UTF-8.
    const std::vector<std::string> textPieces{"a", "A", "b", "B", "ab", "\xE9", "\xC3\xA9", "\x80", " "};
    const std::vector<std::string> corePieces{"a", "A", "b", "ab", "Ab", " "};
    std::mt19937 rng(42);
    int decidedBySearch = 0;
    for (int round = 0; round < 20'000; ++round) {
        std::string pattern;
        const unsigned shape = rng() % 4;
        if (shape & 1U)
            pattern += rng() % 3 == 0 ? "%%" : "%";
        pattern += randomText(rng, corePieces, 3);
        if (shape & 2U)
            pattern += "%";
        const std::string text = randomText(rng, textPieces, 6);
        const LikePattern prepared(pattern);
        for (const bool ci : {false, true}) {
            ASSERT_EQ(prepared.matches(text, ci), LikePattern::matchCharacters(text, pattern, ci))
                << "text '" << text << "' pattern '" << pattern << "' ci " << ci;
            decidedBySearch += prepared.matches(text, ci) ? 1 : 0;
        }
    }
    EXPECT_GT(decidedBySearch, 1000) << "the cases must include matches";
}

TEST(LikePattern, OtherPatternsFollowTheCharacterRule)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool ci;
        bool matches;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", "caf_", false, true},       // "_" is one UTF-8 character
        {"caf\xE9", "caf_", false, true},           // and one Windows-1252 character
        {"caf\xC3\xA9", "%\xC3\xA9", false, true},  // a non-ASCII pattern
        {"abXcbYc", "%b_c", false, true},
        {"abc", "a%c%", false, true},
        {"ABC", "a%c", true, true},
        {"ABC", "a%c", false, false},
        {"", "%", false, true},
        {"", "", false, true},
        {"a", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
        EXPECT_EQ(LikePattern(c.pattern).matches(c.text, c.ci), c.matches);
    }
}

} // namespace
} // namespace tome
