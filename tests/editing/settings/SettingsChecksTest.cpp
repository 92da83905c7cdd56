// The settings dialog's OK checks in their order, and the currency list's rules and checks.
#include "editing/settings/CurrencyList.h"
#include "editing/settings/SettingsChecks.h"

#include "SettingsTestCollection.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using Focus = SettingsChecks::Focus;

struct CheckCase {
    const char* name;
    SettingsForm form;
    // Focus is None for the currency failures below.
    std::optional<SettingsPage> page;   // nothing: the form passes
    Focus focus;
    QString message;
};

SettingsForm withPassword(const QString& one, const QString& two)
{
    SettingsForm f;
    f.protection = true;
    f.password1 = one;
    f.password2 = two;
    return f;
}

SettingsForm withCurrencies(bool ticked)
{
    SettingsForm f;
    f.multipleCurrencies = true;
    // One currency with id 7. Passing 7 as the local id ticks it; -1 leaves no row ticked.
    f.currencies = CurrencyList::load({{7, "Pound", "GBP", "£", 1.0}}, ticked ? 7 : -1);
    return f;
}

SettingsForm withCustom(const QString& tab)
{
    SettingsForm f;
    f.customData = true;
    f.generalTabName = tab;
    return f;
}

// Protection is on with blank passwords, multiple currencies is on with an empty list, and custom
// data is on with the default tab name. The last two cases use it to pin the order: password
// first, then currencies once protection is off.
SettingsForm everythingWrong()
{
    SettingsForm f = withPassword("", "");
    f.multipleCurrencies = true;
    f.customData = true;
    return f;
}

class SettingsCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SettingsCheckTest, GivesTheFirstFailureWithItsPageAndField)
{
    const CheckCase& c = GetParam();
    // check returns only the first failure, or nothing when the form passes.
    const auto failure = SettingsChecks::check(c.form);
    ASSERT_EQ(failure.has_value(), c.page.has_value());
    if (!failure)
        return;
    EXPECT_EQ(failure->page, *c.page);
    EXPECT_EQ(failure->focus, c.focus);
    EXPECT_EQ(failure->message, c.message);
}

// The blank checks ignore surrounding blanks ("   " counts as blank), but the two passwords are
// compared as typed: "abc" and "abc " differ, while " abc " and " abc " match.
INSTANTIATE_TEST_SUITE_P(
    Checks, SettingsCheckTest,
    ::testing::Values(
        CheckCase{"NothingTicked", SettingsForm{}, std::nullopt, Focus::None, {}},
        CheckCase{"BlankPasswords", withPassword("", ""), SettingsPage::Security, Focus::Password1, "Your password cannot be blank."},
        CheckCase{"OnlyBlanks", withPassword("   ", "   "), SettingsPage::Security, Focus::Password1, "Your password cannot be blank."},
        CheckCase{"Different", withPassword("abc", "abd"), SettingsPage::Security, Focus::Password1,
                  "Passwords do not match, please make sure they are identical."},
        CheckCase{"TrailingBlankIsAnotherPassword", withPassword("abc", "abc "), SettingsPage::Security, Focus::Password1,
                  "Passwords do not match, please make sure they are identical."},
        CheckCase{"SameWithBlanks", withPassword(" abc ", " abc "), std::nullopt, Focus::None, {}},
        CheckCase{"MultipleWithoutCurrency", [] { SettingsForm f; f.multipleCurrencies = true; return f; }(),
                  SettingsPage::Currencies, Focus::None,
                  "You must have at least one currency entered to enable multiple currency mode."},
        CheckCase{"MultipleWithoutLocal", withCurrencies(false), SettingsPage::Currencies, Focus::None,
                  "You must tick the local currency to enable multiple currency mode."},
        CheckCase{"MultipleWithLocal", withCurrencies(true), std::nullopt, Focus::None, {}},
        CheckCase{"BlankTabName", withCustom("  "), SettingsPage::CustomData, Focus::GeneralTabName,
                  "The DVD & box-set tab name cannot be blank."},
        CheckCase{"TabName", withCustom("Extra"), std::nullopt, Focus::None, {}},
        CheckCase{"PasswordComesFirst", everythingWrong(), SettingsPage::Security, Focus::Password1,
                  "Your password cannot be blank."},
        CheckCase{"CurrenciesBeforeCustomData", [] { SettingsForm f = everythingWrong(); f.protection = false; return f; }(),
                  SettingsPage::Currencies, Focus::None,
                  "You must have at least one currency entered to enable multiple currency mode."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the currency list -------------------------------------------------------------------------------------

Currency typed(const QString& name, const QString& notation = "N", const QString& symbol = "S")
{
    // An id of -1 marks a currency not yet written. The rate is 1.0.
    return {-1, name, notation, symbol, 1.0};
}

TEST(CurrencyListTest, TheFirstCurrencyAddedBecomesLocalAndOnlyOneRowIsTicked)
{
    CurrencyList list;
    EXPECT_TRUE(list.holdsNoCurrency());
    // The first currency added becomes local. Adding another does not move the tick; tick(1) moves
    // it and clears row 0.
    list.add(typed("Pound"));
    EXPECT_EQ(list.localRow(), 0);
    list.add(typed("Dollar"));
    EXPECT_EQ(list.localRow(), 0);
    list.tick(1);
    EXPECT_EQ(list.localRow(), 1);
    EXPECT_FALSE(list.rows()[0].local);
    EXPECT_EQ(list.rows()[1].currency.id, -1);   // added here: no id until written
}

TEST(CurrencyListTest, TheLocalCurrencyCannotBeDeleted)
{
    // Local id 2 puts the tick on row 1. Removing row 1 is refused; removing row 0 leaves Dollar
    // alone at row 0, still local.
    CurrencyList list = CurrencyList::load({{1, "Pound", "GBP", "£", 1.0}, {2, "Dollar", "USD", "$", 1.5}}, 2);
    EXPECT_EQ(list.remove(1), CurrencyList::Removal::LocalCurrency);
    EXPECT_EQ(list.remove(0), CurrencyList::Removal::Removed);
    ASSERT_EQ(list.rows().size(), 1U);
    EXPECT_EQ(list.rows()[0].currency.id, 2);
    EXPECT_TRUE(list.rows()[0].local);
}

TEST(CurrencyListTest, DialogChecksInOrderAndRefuseADuplicateNameWhenAddingOrEditing)
{
    CurrencyList list = CurrencyList::load({{1, "Pound", "GBP", "£", 1.0}, {2, "Dollar", "USD", "$", 1.5}}, 1);
    struct Case {
        Currency currency;
        int editedRow;
        std::optional<QString> message;
        CurrencyList::Field field;
    };
    using F = CurrencyList::Field;
    // Fields holding only blanks count as empty, and they are checked in the order Name, Notation,
    // Symbol. An editedRow of -1 means adding. A duplicate name is refused when adding or when
    // editing another row, but editing row 1 with its own name passes. "dollar" passes for row 0,
    // so names are compared with case.
    for (const Case& c : {Case{typed(" ", " ", " "), -1, "Please enter the Currency Name.", F::Name},
                          Case{typed("Euro", "  ", ""), -1, "Please enter the Currency Notation.", F::Notation},
                          Case{typed("Euro", "EUR", " "), -1, "Please enter the Currency Symbol.", F::Symbol},
                          Case{typed("Dollar"), -1, "A currency with this name already exists.", F::Name},
                          Case{typed("Dollar"), 0, "A currency with this name already exists.", F::Name},
                          Case{typed("Dollar"), 1, std::nullopt, F::Name},   // its own name
                          Case{typed("dollar"), 0, std::nullopt, F::Name},
                          Case{typed("Euro"), -1, std::nullopt, F::Name}}) {
        const auto problem = list.check(c.currency, c.editedRow);
        SCOPED_TRACE(c.currency.name.toStdString() + " row " + std::to_string(c.editedRow));
        ASSERT_EQ(problem.has_value(), c.message.has_value());
        if (problem) {
            EXPECT_EQ(problem->message, *c.message);
            EXPECT_EQ(problem->field, c.field);
        }
    }
}

} // namespace
} // namespace shelfwise
