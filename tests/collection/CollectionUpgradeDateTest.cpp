// The tolerant reader of hand-written dates used when upgrading "1.0" files.
#include "collection/CollectionUpgrade.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

namespace shelfwise {
namespace {

// Builds the date names by hand with the given short format and English month names, so the cases
// do not depend on the machine's locale.
CollectionUpgrade::DateNames english(const char* shortDateFormat)
{
    CollectionUpgrade::DateNames names;
    names.shortDateFormat = QString::fromLatin1(shortDateFormat);
    names.longMonthNames = QStringList{"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
    names.shortMonthNames =
        QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names;
}

struct DateCase {
    const char* format;
    const char* text;
    QDate expected;   // invalid = the text does not read as a date
};

// Lets googletest name a failing case by its format and text.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.format << " \"" << c.text << '"'; }

class ParseDateTextTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ParseDateTextTest, ReadsTheTextInTheFormatsOrder)
{
    const DateCase& c = GetParam();
    const std::optional<QDate> got = CollectionUpgrade::parseDateText(QString::fromUtf8(c.text), english(c.format));
    if (c.expected.isValid()) {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected);
    } else {
        // googletest builds the message only when the check fails, that is when a date came back,
        // so the dereference reads a value.
        EXPECT_FALSE(got.has_value()) << "read as " << got->toString(Qt::ISODate).toStdString();
    }
}

// A default QDate is invalid, which marks a case whose text must not read as a date.
const QDate kFails;

// The format only decides the order of day, month and year. Two-digit years follow a pivot: 04
// reads as 2004, 39 as 2039, 40 as 1940 and 99 as 1999, while three digits such as 100 are taken
// as they are and 10000 is refused. Six digits alone are split into pairs as day, month and year:
// "251203" is 25 December 2003 even with a month-first format, and "321299" fails on day 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDateTextTest,
    ::testing::Values(
        // Day, month, year.
        DateCase{"dd/MM/yyyy", "3rd March 2004", QDate(2004, 3, 3)},
        DateCase{"dd/MM/yyyy", "21st September 1999", QDate(1999, 9, 21)},
        DateCase{"dd/MM/yyyy", "22nd Feb 2000", QDate(2000, 2, 22)},
        DateCase{"dd/MM/yyyy", "4TH July 1976", QDate(1976, 7, 4)},
        DateCase{"dd/MM/yyyy", "3 Mar 04", QDate(2004, 3, 3)},
        DateCase{"dd/MM/yyyy", "the 3rd of March, 2004", QDate(2004, 3, 3)},
        DateCase{"dd/MM/yyyy", "03-12-2004", QDate(2004, 12, 3)},
        DateCase{"dd/MM/yyyy", "12/05/04", QDate(2004, 5, 12)},
        DateCase{"dd/MM/yyyy", "1/2/39", QDate(2039, 2, 1)},
        DateCase{"dd/MM/yyyy", "1/2/40", QDate(1940, 2, 1)},
        DateCase{"dd/MM/yyyy", "1/2/99", QDate(1999, 2, 1)},
        DateCase{"dd/MM/yyyy", "1/2/100", QDate(100, 2, 1)},
        DateCase{"dd/MM/yyyy", "29/2/2004", QDate(2004, 2, 29)},
        DateCase{"dd/MM/yyyy", "  \t3/4/2005\r\n", QDate(2005, 4, 3)},
        DateCase{"dd/MM/yyyy", "5/13/2004", kFails},          // month 13
        DateCase{"dd/MM/yyyy", "29/2/2003", kFails},          // not a leap year
        DateCase{"dd/MM/yyyy", "3 MARCH 2004", kFails},       // month letters keep the names' case
        DateCase{"dd/MM/yyyy", "March 3rd, 2004", kFails},    // the day reader takes the 3, the month 2004
        DateCase{"dd/MM/yyyy", "3 Ma 2004", kFails},          // no month begins so
        DateCase{"dd/MM/yyyy", "3/3", kFails},                // no year: no date, not a year of 1999
        DateCase{"dd/MM/yyyy", "", kFails},
        DateCase{"dd/MM/yyyy", " \t\r\n", kFails},
        DateCase{"dd/MM/yyyy", "sometime", kFails},
        DateCase{"dd/MM/yyyy", "1/1/10000", kFails},
        DateCase{"dd/MM/yyyy", "99999999999999999999/1/2004", kFails},   // no overflow
        DateCase{"dd/MM/yyyy", "1/99999999999999999999/2004", kFails},
        // Month, day, year.
        DateCase{"M/d/yyyy", "March 3rd, 2004", QDate(2004, 3, 3)},
        DateCase{"M/d/yyyy", "Dec 25 99", QDate(1999, 12, 25)},
        DateCase{"M/d/yyyy", "12/25/1999", QDate(1999, 12, 25)},
        DateCase{"M/d/yyyy", "June 1 05", QDate(2005, 6, 1)},
        // Year first.
        DateCase{"yyyy-MM-dd", "2004-03-12", QDate(2004, 3, 12)},
        DateCase{"yyyy. MM. dd.", "2004. 03. 12.", QDate(2004, 3, 12)},
        // A quoted literal in the format names no part.
        DateCase{"d 'de' MMMM 'de' yyyy", "3 March 2004", QDate(2004, 3, 3)},
        // Six digits: day, month and year in pairs, whatever the format, with the two-digit-year rule.
        DateCase{"M/d/yyyy", "251203", QDate(2003, 12, 25)},
        DateCase{"dd/MM/yyyy", "010199", QDate(1999, 1, 1)},
        DateCase{"dd/MM/yyyy", "010100", QDate(2000, 1, 1)},
        DateCase{"dd/MM/yyyy", "321299", kFails},
        DateCase{"dd/MM/yyyy", "000000", kFails}));

TEST(ParseDateTextLocaleTest, TakesTheOrderAndTheMonthNamesFromTheLocale)
{
    // The United States locale puts the month first, so "3/4/2005" is 4 March.
    const auto us = CollectionUpgrade::DateNames::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CollectionUpgrade::parseDateText(QStringLiteral("Dec 25 99"), us), QDate(1999, 12, 25));
    EXPECT_EQ(CollectionUpgrade::parseDateText(QStringLiteral("3/4/2005"), us), QDate(2005, 3, 4));

    const auto uk = CollectionUpgrade::DateNames::fromLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The United Kingdom locale puts the day first, so the same text is 3 April.
    EXPECT_EQ(CollectionUpgrade::parseDateText(QStringLiteral("3/4/2005"), uk), QDate(2005, 4, 3));

    const auto german = CollectionUpgrade::DateNames::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    // The German month name comes from the locale, and the dot after the day does not stop the
    // read.
    EXPECT_EQ(CollectionUpgrade::parseDateText(QStringLiteral("3. März 2004"), german), QDate(2004, 3, 3));
    // The two-digit year 03 reads as 2003.
    EXPECT_EQ(CollectionUpgrade::parseDateText(QStringLiteral("24.12.03"), german), QDate(2003, 12, 24));
}

} // namespace
} // namespace shelfwise
