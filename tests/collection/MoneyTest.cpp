// Prices counted in the local currency and shown as text: cent rounding half to even on the
// decimal the user typed, the "%5.2f" amount text in the given locale, the four price-text cases,
// and rates that cannot convert (missing, 0, negative, NaN, overflowing) never dividing.
#include "collection/Money.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

namespace shelfwise {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const QLocale kC = QLocale::c();
const QLocale kGerman{QLocale::German, QLocale::Germany};

// --- Rounding and amount text ---------------------------------------------------------------------

struct AmountCase {
    const char* name;
    double amount;
    double cents;        // roundToCents
    const char* text;    // amountText, C locale
};

class AmountTextTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountTextTest, RoundsHalfToEvenAndPadsToFive)
{
    const AmountCase& c = GetParam();
    EXPECT_EQ(money::roundToCents(c.amount), c.cents);
    EXPECT_EQ(money::amountText(c.amount, kC), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountTextTest,
    ::testing::Values(AmountCase{"nine_and_a_half", 9.5, 9.5, " 9.50"}, AmountCase{"zero", 0.0, 0.0, " 0.00"},
                      AmountCase{"negative", -9.5, -9.5, "-9.50"}, AmountCase{"five_wide", 15.0, 15.0, "15.00"},
                      // Ties go to the even cent, decided on the decimal number, not the binary one.
                      AmountCase{"tie_down_exact_binary", 0.125, 0.12, " 0.12"},
                      AmountCase{"tie_up_exact_binary", 0.375, 0.38, " 0.38"},
                      AmountCase{"tie_up_binary_below", 2.675, 2.68, " 2.68"},
                      AmountCase{"tie_down_binary_above", 2.665, 2.66, " 2.66"},
                      AmountCase{"tie_to_even_whole", 1.005, 1.0, " 1.00"},
                      AmountCase{"tie_carries", 9.995, 10.0, "10.00"},
                      AmountCase{"tie_carries_a_new_digit", 99.995, 100.0, "100.00"},
                      AmountCase{"above_tie", 0.12500001, 0.13, " 0.13"},
                      AmountCase{"negative_tie", -0.125, -0.12, "-0.12"},
                      AmountCase{"negative_rounding_to_zero_has_no_sign", -0.004, 0.0, " 0.00"},
                      AmountCase{"tiny", 5e-324, 0.0, " 0.00"},
                      AmountCase{"no_group_separators", 1234567.891, 1234567.89, "1234567.89"},
                      AmountCase{"large", 1e20, 1e20, "100000000000000000000.00"},
                      AmountCase{"not_a_number", kNaN, 0.0, " 0.00"},
                      AmountCase{"infinite", kInf, 0.0, " 0.00"},
                      AmountCase{"negative_infinite", -kInf, 0.0, " 0.00"}),
    [](const ::testing::TestParamInfo<AmountCase>& p) { return std::string(p.param.name); });

TEST(AmountText, UsesTheGivenLocalesDecimalSeparatorWithoutGroups)
{
    EXPECT_EQ(money::amountText(9.5, kGerman), QStringLiteral(" 9,50"));
    EXPECT_EQ(money::amountText(1234.5, kGerman), QStringLiteral("1234,50"));
    EXPECT_EQ(money::amountText(-0.125, kGerman), QStringLiteral("-0,12"));
    EXPECT_EQ(money::amountText(1234.5, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("1234.50"));
}

// Away from ties the text is printf's "%5.2f"; on a tie of the typed decimal the cent is even.
TEST(AmountText, MatchesPrintfExceptOnTiesWhichGoToTheEvenCent)
{
    for (int k = -200000; k <= 200000; k += 7) {
        const double value = k / 1000.0;
        int cents = (k < 0 ? -k : k) / 10;
        const int rest = (k < 0 ? -k : k) % 10;
        QString expected;
        if (rest == 5) {
            if (cents % 2 == 1)
                ++cents;
            expected = QString::asprintf("%s%d.%02d", k < 0 && cents != 0 ? "-" : "", cents / 100, cents % 100)
                           .rightJustified(5);
        } else {
            expected = QString::asprintf("%5.2f", value);
            if (expected.trimmed() == QStringLiteral("-0.00"))
                expected = QStringLiteral(" 0.00");
        }
        ASSERT_EQ(money::amountText(value, kC), expected) << "k = " << k;
        ASSERT_EQ(money::roundToCents(value), expected.trimmed().toDouble()) << "k = " << k;
    }
}

// Converted prices are seldom whole cents. Away from a tie of the decimal they round as printf's
// "%5.2f" does, also just outside and just inside a thousandth of a cent from a half, at every
// size up to a billion.
TEST(AmountText, ConvertedPricesAndValuesNearAHalfCentRoundAsTheirDecimal)
{
    const auto check = [](double value) {
        QString expected = QString::asprintf("%5.2f", value);
        if (expected.trimmed() == QStringLiteral("-0.00"))
            expected = QStringLiteral(" 0.00");
        ASSERT_EQ(money::amountText(value, kC), expected) << QString::number(value, 'g', 17).toStdString();
        ASSERT_EQ(money::roundToCents(value), expected.trimmed().toDouble()) << QString::number(value, 'g', 17).toStdString();
    };
    for (const double rate : {0.853, 1.1, 1.327, 3.7, 7.45, 110.2, 1234.567}) {
        for (int cents = -30000; cents <= 30000; cents += 13)
            check((cents / 100.0) / rate);
    }
    for (const double base : {0.0, 1.0, 12.34, 1e4, 1e7, 1e9}) {
        for (const double offset : {0.00499, 0.004989, 0.004991, 0.00501, 0.005011, 0.005009, 0.00337, 0.00871}) {
            check(base + offset);
            check(-(base + offset));
        }
    }
}

// Whole cents read back as themselves at every size a cent can still be told apart; past that a
// value rounds its shortest decimal, which can be shorter than the nearest whole cent.
TEST(AmountText, WholeCentsAndValuesPastCentPrecisionFollowTheShortestDecimal)
{
    for (const double base : {0.0, 1e3, 1e9, 1e13, 0x1p45 - 1000.0}) {
        for (int k = -1500; k <= 1500; k += 3) {
            const double value = (base * 100.0 + k) / 100.0;
            const QString expected = QString::asprintf("%5.2f", value);
            ASSERT_EQ(money::amountText(value, kC), expected == QStringLiteral("-0.00") ? QStringLiteral(" 0.00") : expected)
                << "base = " << base << ", k = " << k;
            ASSERT_EQ(money::roundToCents(value), value) << "base = " << base << ", k = " << k;
            // The neighbours of a whole cent are no cents themselves but round to it (while they
            // lie well within half a cent of it).
            if (base > 1e9)
                continue;
            ASSERT_EQ(money::roundToCents(std::nextafter(value, kInf)), value) << "base = " << base << ", k = " << k;
            ASSERT_EQ(money::roundToCents(std::nextafter(value, -kInf)), value) << "base = " << base << ", k = " << k;
        }
    }
    const std::pair<double, const char*> large[] = {
        {0x1p45 - 0.0078125, "35184372088831.99"},    // shortest decimal ...831.992
        {0x1p45 + 0.0078125, "35184372088832.01"},
        {0x1p46 + 0.015625, "70368744177664.02"},
        {0x1p48 + 0.125, "281474976710656.10"},       // shortest ...656.1, nearest cent ...656.12
        {-(0x1p49 + 0.375), "-562949953421312.40"},   // shortest ...312.4, nearest cent ...312.38
    };
    for (const auto& [value, text] : large) {
        EXPECT_EQ(money::amountText(value, kC), QString::fromLatin1(text)) << text;
        EXPECT_EQ(money::roundToCents(value), QString::fromLatin1(text).toDouble()) << text;
    }
}

// --- Price text and local amount ------------------------------------------------------------------

// The local currency is pounds; dollars' current rate is 2 but prices keep the rate they were
// stored with (1.5 below), which is the one used.
const Currency kPounds{1, QStringLiteral("Pound"), QStringLiteral("GBP"), QStringLiteral("£"), 1.0};
const Currency kDollars{2, QStringLiteral("Dollar"), QStringLiteral("USD"), QStringLiteral("$"), 2.0};

enum class Known { Pounds, Dollars, None };

const Currency* known(Known k)
{
    switch (k) {
    case Known::Pounds:
        return &kPounds;
    case Known::Dollars:
        return &kDollars;
    default:
        return nullptr;
    }
}

struct PriceCase {
    const char* name;
    bool multiple;
    double amount;
    int currency;
    std::optional<double> rate;
    Known own;      // the price's currency as found in the list
    Known local;    // the local currency as found in the list
    const char* inlineText;
    const char* twoLineText;
    double localValue;   // localAmount
};

class PriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceTest, TextAndLocalAmount)
{
    const PriceCase& c = GetParam();
    const Price price{c.amount, c.currency, c.rate};
    EXPECT_EQ(money::priceText(price, c.multiple, known(c.own), known(c.local), PriceLayout::Inline, kC),
              QString::fromUtf8(c.inlineText));
    EXPECT_EQ(money::priceText(price, c.multiple, known(c.own), known(c.local), PriceLayout::TwoLine, kC),
              QString::fromUtf8(c.twoLineText));
    EXPECT_EQ(money::localAmount(price, c.multiple, known(c.own), known(c.local)), c.localValue);
    // One formatter shared by every case, as a list uses it for all its rows.
    static const money::PriceFormat format(kC);
    EXPECT_EQ(format.priceText(price, c.multiple, known(c.own), known(c.local), PriceLayout::Inline),
              QString::fromUtf8(c.inlineText));
    EXPECT_EQ(format.priceText(price, c.multiple, known(c.own), known(c.local), PriceLayout::TwoLine),
              QString::fromUtf8(c.twoLineText));
    // The text and the value worked out together give what the two functions give apart.
    for (const auto& [layout, text] : {std::pair{PriceLayout::Inline, c.inlineText}, std::pair{PriceLayout::TwoLine, c.twoLineText}}) {
        const money::PriceFormat::Shown shown = format.shown(price, c.multiple, known(c.own), known(c.local), layout);
        EXPECT_EQ(shown.text, QString::fromUtf8(text));
        EXPECT_EQ(shown.localValue, c.localValue);
    }
}

constexpr auto P = Known::Pounds;
constexpr auto D = Known::Dollars;
constexpr auto N = Known::None;

INSTANTIATE_TEST_SUITE_P(
    Prices, PriceTest,
    ::testing::Values(
        // Multiple currencies off: "$" and the amount, whatever the currency columns hold.
        PriceCase{"single_currency", false, 9.5, -1, 0.0, N, N, "$ 9.50", "$ 9.50", 9.5},
        PriceCase{"single_currency_zero", false, 0.0, -1, 0.0, N, N, "", "", 0.0},
        PriceCase{"single_currency_ignores_columns", false, 15.0, 2, 1.5, D, P, "$15.00", "$15.00", 15.0},
        // Local prices: the local currency's signs, no conversion.
        PriceCase{"zero", true, 0.0, 2, 1.5, D, P, "", "", 0.0},
        PriceCase{"local", true, 9.5, 1, 1.0, P, P, "£ 9.50 GBP", "£ 9.50 GBP", 9.5},
        PriceCase{"no_currency", true, 15.0, -1, 0.0, N, P, "£15.00 GBP", "£15.00 GBP", 15.0},
        PriceCase{"deleted_currency_is_relabelled", true, 15.0, 2, 1.5, N, P, "£15.00 GBP", "£15.00 GBP", 15.0},
        PriceCase{"local_currency_missing", true, 15.0, -1, 0.0, N, N, "", "", 15.0},
        // Foreign prices: converted by the rate stored with the price, not the currency's.
        PriceCase{"foreign", true, 15.0, 2, 1.5, D, P, "$15.00 USD (£10.00 GBP)", "$15.00 USD\r\n£10.00 GBP", 10.0},
        PriceCase{"foreign_negative", true, -15.0, 2, 1.5, D, P, "$-15.00 USD (£-10.00 GBP)",
                  "$-15.00 USD\r\n£-10.00 GBP", -10.0},
        PriceCase{"foreign_rounds_to_even", true, 1.0, 2, 8.0, D, P, "$ 1.00 USD (£ 0.12 GBP)",
                  "$ 1.00 USD\r\n£ 0.12 GBP", 0.12},
        PriceCase{"foreign_rounds_up_to_even", true, 3.0, 2, 8.0, D, P, "$ 3.00 USD (£ 0.38 GBP)",
                  "$ 3.00 USD\r\n£ 0.38 GBP", 0.38},
        PriceCase{"foreign_repeating", true, 10.0, 2, 3.0, D, P, "$10.00 USD (£ 3.33 GBP)",
                  "$10.00 USD\r\n£ 3.33 GBP", 3.33},
        PriceCase{"foreign_without_local_currency", true, 15.0, 2, 1.5, D, N, "$15.00 USD", "$15.00 USD", 10.0},
        // A rate that cannot convert never divides: the local value is the amount.
        PriceCase{"rate_zero", true, 15.0, 2, 0.0, D, P, "$15.00 USD (£15.00 GBP)", "$15.00 USD\r\n£15.00 GBP", 15.0},
        PriceCase{"rate_missing", true, 15.0, 2, std::nullopt, D, P, "$15.00 USD (£15.00 GBP)",
                  "$15.00 USD\r\n£15.00 GBP", 15.0},
        PriceCase{"rate_negative", true, 15.0, 2, -1.5, D, P, "$15.00 USD (£15.00 GBP)",
                  "$15.00 USD\r\n£15.00 GBP", 15.0},
        PriceCase{"rate_not_a_number", true, 15.0, 2, kNaN, D, P, "$15.00 USD (£15.00 GBP)",
                  "$15.00 USD\r\n£15.00 GBP", 15.0},
        PriceCase{"rate_infinite", true, 15.0, 2, kInf, D, P, "$15.00 USD (£15.00 GBP)",
                  "$15.00 USD\r\n£15.00 GBP", 15.0},
        PriceCase{"rate_overflows_the_amount", true, 1e10, 2, 1e-300, D, P, "$10000000000.00 USD (£10000000000.00 GBP)",
                  "$10000000000.00 USD\r\n£10000000000.00 GBP", 1e10}),
    [](const ::testing::TestParamInfo<PriceCase>& p) { return std::string(p.param.name); });

TEST(PriceText, NoInfinityOrNotANumberEverShows)
{
    const double nasty[] = {kNaN, kInf, -kInf, 1e308, -1e308, 5e-324, 0.0};
    for (const double amount : nasty) {
        for (const double rate : nasty) {
            for (const PriceLayout layout : {PriceLayout::Inline, PriceLayout::TwoLine}) {
                const Price price{amount, 2, rate};
                const QString text = money::priceText(price, true, &kDollars, &kPounds, layout, kC);
                EXPECT_FALSE(text.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << text.toStdString();
                EXPECT_TRUE(std::isfinite(money::localAmount(price, true, &kDollars, &kPounds)));
                const money::PriceFormat::Shown shown = money::PriceFormat(kC).shown(price, true, &kDollars, &kPounds, layout);
                EXPECT_EQ(shown.text, text);
                EXPECT_EQ(shown.localValue, money::localAmount(price, true, &kDollars, &kPounds));
            }
        }
    }
}

TEST(PriceText, CommaDecimalLocale)
{
    const Price price{15.0, 2, 1.5};
    EXPECT_EQ(money::priceText(price, true, &kDollars, &kPounds, PriceLayout::Inline, kGerman),
              QStringLiteral("$15,00 USD (£10,00 GBP)"));
    EXPECT_EQ(money::priceText({9.5, -1, 0.0}, false, nullptr, nullptr, PriceLayout::Inline, kGerman),
              QStringLiteral("$ 9,50"));
}

TEST(PriceFormat, OneFormatterWritesEachAmountAsAFreshLocaleWould)
{
    // Long, short, negative and padded amounts in turn: nothing of one text shows in the next, and
    // a separator outside Latin-1 is written whole.
    const double amounts[] = {1234567.891, 0.5, -0.125, 9.995, -1e10, 0.0, 12.0};
    const QLocale arabic{QLocale::Arabic, QLocale::Egypt};
    for (const QLocale& locale : {kC, kGerman, arabic}) {
        const money::PriceFormat format(locale);
        for (const double amount : amounts) {
            QString expected = money::amountText(amount, kC);
            expected.replace(QLatin1Char('.'), locale.decimalPoint());
            EXPECT_EQ(format.amountText(amount), expected) << amount << " " << locale.name().toStdString();
            EXPECT_EQ(format.priceText({amount, 2, 1.5}, true, &kDollars, &kPounds, PriceLayout::Inline),
                      money::priceText({amount, 2, 1.5}, true, &kDollars, &kPounds, PriceLayout::Inline, locale));
        }
    }
}

} // namespace
} // namespace shelfwise
