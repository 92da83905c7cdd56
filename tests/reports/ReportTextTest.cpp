#include "reports/ReportText.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

TEST(ReportText, RegionJoinsItsLastOneCharacterValueWithAnAmpersand)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"1|2|4", "1, 2 & 4"}, {"2", "2"}, {"", ""}, {"1|2", "1 & 2"},
        {"1|ALL", "1, ALL"},   // a last value longer than one character keeps its comma
        {"A|B|C", "A, B & C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportText::regionText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

TEST(ReportText, ListTextTakesTheValuesThenTheLocalOnes)
{
    EXPECT_EQ(ReportText::listText(QStringLiteral("Drama|Comedy"), QStringLiteral("Noir")),
              QStringLiteral("Drama, Comedy, Noir"));
    EXPECT_EQ(ReportText::listText({}, QStringLiteral("Noir|")), QStringLiteral("Noir"));
    EXPECT_EQ(ReportText::listText({}, {}), QString());
    // The genre's last-pair rule tests a length over 2.
    EXPECT_EQ(ReportText::lastPair(QStringLiteral("A, B"), 2), QStringLiteral("A & B"));
}

TEST(ReportText, DiscValuesKeepBlanksAndLoseACommaAtEitherEnd)
{
    EXPECT_EQ(ReportText::discValues({QStringLiteral("PAL"), QStringLiteral("NTSC")}), QStringLiteral("PAL, NTSC"));
    EXPECT_EQ(ReportText::discValues({QStringLiteral("PAL"), QString()}), QStringLiteral("PAL"));
    // Only one comma goes at either end: a leading blank value keeps its place.
    EXPECT_EQ(ReportText::discValues({QString(), QStringLiteral("PAL")}), QStringLiteral(", PAL"));
    EXPECT_EQ(ReportText::discValues({QStringLiteral("PAL"), QString(), QStringLiteral("NTSC")}),
              QStringLiteral("PAL, , NTSC"));
    EXPECT_EQ(ReportText::discValues({}), QString());
}

TEST(ReportText, SortKeysFoldOnlyAToZ)
{
    EXPECT_TRUE(ReportText::keyLess(QStringLiteral("apple"), QStringLiteral("Banana")));
    EXPECT_FALSE(ReportText::keyLess(QStringLiteral("APPLE"), QStringLiteral("apple")));
    EXPECT_FALSE(ReportText::keyLess(QStringLiteral("apple"), QStringLiteral("APPLE")));
    // Characters other than a-z compare as they are: "_" (0x5F) sorts after "Z", and so after "a".
    EXPECT_TRUE(ReportText::keyLess(QStringLiteral("Z"), QStringLiteral("_")));
    EXPECT_TRUE(ReportText::keyLess(QStringLiteral("a"), QStringLiteral("_")));
    EXPECT_EQ(ReportText::sortKey({}, QStringLiteral("Title")), QStringLiteral("Title"));
    EXPECT_EQ(ReportText::sortKey(QStringLiteral("Sort"), QStringLiteral("Title")), QStringLiteral("Sort"));
}

} // namespace
} // namespace shelfwise
