/*
 * Tests FilterBuilder, which writes filter text from field names and values. Its output is
 * compared with fixed strings, and the text is also parsed by Filter and matched against test
 * records. fieldName brackets names that could read as something else and throws for a name
 * containing ]. Hostile values are checked to keep their meaning in two locales. One en_US ICU
 * collation is shared by every Filter built here.
 */
#include "FilterTestRecord.h"

#include "storage/CollationIcu.h"
#include "storage/Filter.h"
#include "storage/FilterBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tome {
namespace {

using test::TestRecord;
using test::testFields;

// Built once on first use and kept for the program's life, so the ICU collator is not rebuilt for
// each Filter.
const Collation& collation()
{
    static const CollationIcu c("en_US");
    return c;
}

TEST(FilterBuilderTest, WritesTheProgramsShapes)
{
    EXPECT_EQ(FilterBuilder().intEquals("DVD_ID", 12).text(), "DVD_ID=12");
    // Conditions are joined with AND; integers are written in plain decimal with a leading minus
    // for negatives.
    EXPECT_EQ(FilterBuilder().intEquals("DISC_ID", 7).intEquals("CREW", 0).text(), "DISC_ID=7 AND CREW=0");
    EXPECT_EQ(FilterBuilder().intEquals("FOLDER_ID", -1).text(), "FOLDER_ID=-1");
    EXPECT_EQ(FilterBuilder().intEquals("X", 1234567).text(), "X=1234567"); // never "1,234,567"
    EXPECT_EQ(FilterBuilder().textEquals("list_name", "Genre").text(), "list_name='Genre'");
    // Booleans are written as words: true becomes True.
    EXPECT_EQ(FilterBuilder().boolEquals("BOX", true).text(), "BOX=True");
    // A prefix match is written as the value with * appended inside the quotes.
    EXPECT_EQ(FilterBuilder().textStartsWith("TITLE", "Star").text(), "TITLE='Star*'");
}

TEST(FilterBuilderTest, FieldNamesThatCouldReadOtherwiseAreBracketed)
{
    EXPECT_EQ(FilterBuilder::fieldName("SORT_NAME"), "SORT_NAME");
    // Operator words, constants, names with spaces, names starting with a digit and the empty name
    // are all put in brackets.
    EXPECT_EQ(FilterBuilder::fieldName("and"), "[and]");
    EXPECT_EQ(FilterBuilder::fieldName("True"), "[True]");
    EXPECT_EQ(FilterBuilder::fieldName("MY FIELD"), "[MY FIELD]");
    EXPECT_EQ(FilterBuilder::fieldName("1ST"), "[1ST]");
    EXPECT_EQ(FilterBuilder::fieldName(""), "[]");
    // A ] inside a name cannot be bracketed, so fieldName throws.
    EXPECT_THROW(FilterBuilder::fieldName("A]B"), std::invalid_argument);
    // A * inside a prefix value would act as a wildcard, so it is refused.
    EXPECT_THROW(FilterBuilder().textStartsWith("TITLE", "a*b"), std::invalid_argument);
}

// Whatever a value holds, the built filter selects exactly the records holding that value, with
// and without partial comparison, and in a decimal-comma locale.
TEST(FilterBuilderTest, NoValueChangesWhatTheFilterDoes)
{
    // Quotes, wildcards, operator text, brackets, separators, a date, UTF-8 and an embedded zero
    // byte.
    const std::string hostile[] = {
        "Genre", "it's", "'", "''", "x' OR 'a'='a", "Star*", "*", "a*b", "', 'x", "' OR LIST_NAME LIKE '%",
        "/*", "*/", "[LIST_NAME]", "", " ", "1,5", "12/31/2003", "caf\xC3\xA9", std::string("a\0b", 3),
    };
    Locale comma;
    comma.decimalSeparator = ',';
    // The comma locale checks that text such as "1,5" is still matched as text.
    for (const Locale& locale : {Locale{}, comma}) {
        for (const std::string& value : hostile) {
            SCOPED_TRACE("value: " + value);
            // DVD_ID -3 checks that a negative integer keeps its sign.
            const std::string text = FilterBuilder().intEquals("DVD_ID", -3).textEquals("LIST_NAME", value).text();
            Filter f(text, testFields(), collation(), locale, 0);
            for (const FilterOptions options : {FilterOptions{false, false}, FilterOptions{false, true}}) {
                TestRecord record(testFields());
                record.set("DVD_ID", Value::integer(-3));
                for (const std::string& other : hostile) {
                    // Records store text with a terminating zero, so a value with an embedded zero
                    // is seen only up to that zero.
                    record.setStored("LIST_NAME", other + '\0');
                    const std::string visible = other.substr(0, other.find('\0'));
                    const std::string wanted = value.substr(0, value.find('\0'));
                    // A match is expected exactly when both texts agree up to their first zero
                    // byte, with partial comparison on or off.
                    EXPECT_EQ(f.matches(record, options), visible == wanted) << "record value: " << other;
                }
                record.setStored("LIST_NAME", value + '\0');
                record.set("DVD_ID", Value::integer(3));
                // With DVD_ID changed to 3, the LIST_NAME match alone must not select the record.
                EXPECT_FALSE(f.matches(record, options));
            }
        }
    }
}

TEST(FilterBuilderTest, PrefixMatchOnlyWhenAskedFor)
{
    TestRecord record(testFields());
    record.set("TITLE", Value::text("Star Wars"));
    // Written by textStartsWith, Star* matches any title that begins with Star.
    Filter prefix(FilterBuilder().textStartsWith("TITLE", "Star").text(), testFields(), collation(), Locale{}, 0);
    EXPECT_TRUE(prefix.matches(record, {}));
    // Written by textEquals, the * is literal: Star Wars fails and only the exact text Star*
    // matches.
    Filter exact(FilterBuilder().textEquals("TITLE", "Star*").text(), testFields(), collation(), Locale{}, 0);
    EXPECT_FALSE(exact.matches(record, {}));
    record.set("TITLE", Value::text("Star*"));
    EXPECT_TRUE(exact.matches(record, {}));
}

} // namespace
} // namespace tome
