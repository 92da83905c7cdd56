/*
 * Checks the locale-based collator and the text-encoding helpers it uses. The compare tests cover
 * case that counts and case that is ignored, texts read as UTF-8 when valid and as Windows-1252
 * otherwise, long inputs, sort keys whose byte order must agree with compare, and a second locale.
 * One en_US collator is built on first use and shared by every test that calls english(). The last
 * test calls detectTextEncoding, characterCount, characterPrefix and decodeCharacter directly.
 */
#include "storage/CollationIcu.h"
#include "storage/CollationText.h"
#include "storage/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tome {
namespace {

const CollationIcu& english()
{
    // A function-local static is built once, on the first call, and the same object is returned
    // afterwards.
    static const CollationIcu c("en_US");
    return c;
}

TEST(CollationIcuTest, TertiaryAndCaseIgnoring)
{
    const CollationIcu& c = english();
    EXPECT_EQ(c.compare("Genre", "GENRE", true), 0);
    EXPECT_NE(c.compare("Genre", "GENRE", false), 0);
    EXPECT_LT(c.compare("a", "B", false), 0); // alphabet first, not byte values
    // An accented letter sorts after the same base letter without the accent, even though case
    // counts here.
    EXPECT_LT(c.compare("cote", "c\xC3\xB4te", false), 0);
    EXPECT_NE(c.compare("cote", "c\xC3\xB4te", true), 0); // accents still count when case is ignored
    EXPECT_EQ(c.compare("", "", false), 0);
    EXPECT_LT(c.compare("", "a", false), 0);
}

TEST(CollationIcuTest, ReadsWindows1252AndUtf8Alike)
{
    const CollationIcu& c = english();
    // The same letter given as one Windows-1252 byte and as a UTF-8 pair must compare equal.
    EXPECT_EQ(c.compare("caf\xE9", "caf\xC3\xA9", false), 0);
    EXPECT_EQ(c.compare("\x80 5", "\xE2\x82\xAC 5", false), 0); // the euro sign
    EXPECT_EQ(c.compare("CAF\xC9", "caf\xC3\xA9", true), 0);
    // Invalid UTF-8 is Windows-1252: "\xC3(" is two characters, not an error.
    EXPECT_EQ(c.compare("\xC3(", "\xC3\x83(", false), 0);
}

TEST(CollationIcuTest, LongTextsLeaveTheStackBuffer)
{
    const CollationIcu& c = english();
    // The two 1000-character texts differ only in the last character, so the whole input has to
    // reach the comparison.
    const std::string a(1000, 'a');
    std::string b = a;
    b.back() = 'b';
    EXPECT_LT(c.compare(a, b, false), 0);
    // Mixed encodings must still compare equal past a long shared prefix.
    EXPECT_EQ(c.compare(a + "\xE9", a + "\xC3\xA9", false), 0);
}

TEST(CollationIcuTest, SortKeysOrderAsCompare)
{
    const CollationIcu& c = english();
    std::vector<std::string> texts = {"b", "A", "a", "caf\xE9", "cafe", "CAFE", "caf\xC3\xA9s", "", "Zeta", "zeta",
                                      std::string(600, 'q'), "\x80", "1", "10", "9"};
    // Every ordered pair of the texts is checked, first with case counting and then with case
    // ignored.
    for (const bool ignoreCase : {false, true}) {
        SCOPED_TRACE(ignoreCase);
        std::string ka, kb;
        for (const std::string& a : texts) {
            for (const std::string& b : texts) {
                c.sortKey(a, ignoreCase, ka);
                c.sortKey(b, ignoreCase, kb);
                // Maps the byte order of the keys to -1, 0 or 1, so compare must return exactly
                // these three values for the test to pass.
                const int byKey = ka < kb ? -1 : ka > kb ? 1 : 0;
                EXPECT_EQ(byKey, c.compare(a, b, ignoreCase)) << a << " vs " << b;
            }
        }
    }
}

TEST(CollationIcuTest, GermanLocale)
{
    const CollationIcu de("de_DE");
    EXPECT_LT(de.compare("\xC3\xA4pfel", "Birnen", false), 0); // a-umlaut sorts with a
}

TEST(CollationTextTest, EncodingAndCharacters)
{
    EXPECT_EQ(detectTextEncoding("plain"), TextEncoding::Windows1252);
    EXPECT_EQ(detectTextEncoding("caf\xC3\xA9"), TextEncoding::Utf8);
    EXPECT_EQ(detectTextEncoding("caf\xE9"), TextEncoding::Windows1252);
    // One byte that is not valid UTF-8 makes the whole text Windows-1252, even when the bytes
    // before it are valid UTF-8.
    EXPECT_EQ(detectTextEncoding("\xC3\xA9\xE9"), TextEncoding::Windows1252); // one bad byte: all 1252
    EXPECT_EQ(detectTextEncoding("\xED\xA0\x80"), TextEncoding::Windows1252); // no surrogates
    EXPECT_EQ(detectTextEncoding("\xF0\x9F\x8E\xAC"), TextEncoding::Utf8);
    // The UTF-8 pair counts as one character, giving 4, while read as Windows-1252 every byte
    // counts, giving 5.
    EXPECT_EQ(characterCount("caf\xC3\xA9", TextEncoding::Utf8), 4u);
    EXPECT_EQ(characterCount("caf\xC3\xA9", TextEncoding::Windows1252), 5u);
    EXPECT_EQ(characterPrefix("\xC3\xA9\xC3\xA9x", 1, TextEncoding::Utf8), "\xC3\xA9");
    // A prefix longer than the text returns the whole text.
    EXPECT_EQ(characterPrefix("ab", 5, TextEncoding::Utf8), "ab");
    EXPECT_EQ(decodeCharacter("\x80", 0, 1, TextEncoding::Windows1252), U'\u20AC');
    EXPECT_EQ(decodeCharacter("\xF0\x9F\x8E\xAC", 0, 4, TextEncoding::Utf8), U'\U0001F3AC');
}

} // namespace
} // namespace tome
