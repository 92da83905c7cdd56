// Money: how a price of the collection is counted in the local currency and shown as text.
//
// A price is an amount in its own currency, that currency's id and the exchange rate stored with
// the price when it was entered (how many units of its currency make one local unit). The
// functions here are pure: the caller finds the price's currency and the local currency in the
// currency list (CollectionSettingsStore does) and hands them in, null when not found.
//
// Rules:
//   - Amounts are rounded to cents half to even, on the decimal number the double stands for (its
//     shortest round-trip form): 2.675 is 2.68 and 2.665 is 2.66, whatever binary noise the double
//     carries, and both the text and the local amount use the same rounding.
//   - Amount text: two decimals with the locale's decimal separator, no group separators, padded
//     with blanks on the left to at least five characters ("%5.2f"); an amount that rounds to zero
//     shows no minus sign.
//   - A price in the local currency, with no currency, or with a currency no longer in the list
//     counts and shows as a local price: relabelled, never converted.
//   - A rate that cannot convert (missing, 0, negative, not a number, or one that would overflow
//     the amount) never divides: the local value is the amount itself, as for an unknown currency.
//   - An amount that is not a finite number counts as 0. No text ever holds "inf" or "nan".
#pragma once

#include <QString>

#include <optional>

class QLocale;

namespace shelfwise {

// One currency of the collection's list.
struct Currency {
    int id = -1;
    QString name;
    QString notation;   // written after amounts
    QString symbol;     // written before amounts
    double rate = 1.0;  // units of this currency per local unit

    friend bool operator==(const Currency&, const Currency&) = default;
};

// A stored price: amount, currency id (-1 = local) and the rate stored with it.
struct Price {
    double amount = 0.0;
    int currency = -1;
    std::optional<double> rate;
};

// Where the local equivalent of a foreign price goes: in brackets after it, or on a line of its own.
enum class PriceLayout { Inline, TwoLine };

namespace money {

// `value` rounded to two decimals, halves to the even neighbour; 0 for a value that is no finite
// number.
double roundToCents(double value);

// `amount` as "%5.2f" with the decimal separator of `locale`.
QString amountText(double amount, const QLocale& locale);

// amountText() and priceText() with the locale's decimal separator taken once: a list that shows
// thousands of prices asks the locale for it once instead of once per price.
class PriceFormat {
public:
    explicit PriceFormat(const QLocale& locale);

    QString amountText(double amount) const;
    QString priceText(const Price& price, bool multipleCurrencies, const Currency* currency, const Currency* local,
                      PriceLayout layout) const;

    // priceText() and localAmount() of one price together: an amount rounded for the text is not
    // rounded again for the value.
    struct Shown {
        QString text;
        double localValue = 0.0;
    };
    Shown shown(const Price& price, bool multipleCurrencies, const Currency* currency, const Currency* local,
                PriceLayout layout) const;

private:
    QString m_decimalPoint;
};

// The price in the local currency, rounded to cents. `currency` is the price's currency as found in
// the list, `local` the local currency as found (null: not found).
double localAmount(const Price& price, bool multipleCurrencies, const Currency* currency, const Currency* local);

// The price as display text: empty for an amount of 0; "$" + amount with multiple currencies off;
// symbol + amount + " " + notation of its currency otherwise, followed for a foreign price by the
// local equivalent (in brackets, or on a new line after CR LF) when the local currency is found.
QString priceText(const Price& price, bool multipleCurrencies, const Currency* currency, const Currency* local,
                  PriceLayout layout, const QLocale& locale);

} // namespace money
} // namespace shelfwise
