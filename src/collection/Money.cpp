#include "collection/Money.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace shelfwise::money {

namespace {

// A value rounded to cents as decimal digits: the whole part's digits followed by the two cent
// digits (at least "000"), and its sign (never negative when every digit is zero).
struct CentDigits {
    bool negative = false;
    std::string digits;

    std::string_view whole() const { return std::string_view(digits).substr(0, digits.size() - 2); }
    std::string_view cents() const { return std::string_view(digits).substr(digits.size() - 2); }
};

// Adds one to the decimal number `digits`.
void incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

CentDigits centDigits(double value)
{
    CentDigits out;
    if (!std::isfinite(value)) {
        out.digits = "000";
        return out;
    }
    // Most prices are whole cents. Below 2^45 a double's neighbourhood (its rounding interval) is
    // narrower than a cent, so when a whole number of cents reads back as the value itself, that
    // number is the shortest decimal form below, with no digits past the cents to round.
    const double magnitude = std::fabs(value);
    if (magnitude < 0x1p45) {
        auto cents = static_cast<std::int64_t>(std::nearbyint(magnitude * 100.0));
        bool known = static_cast<double>(cents) / 100.0 == magnitude;
        // Below 2^30 the shortest decimal lies within 2^-23 of the value and the product within
        // 2^-17 of a hundred times it, so where the part past the cents is more than a thousandth
        // of a cent from a half, it rounds on the same side as the decimal's digits would. Only a
        // value that near a tie (a converted price rarely is) takes the decimal text below.
        if (!known && magnitude < 0x1p30) {
            const double scaled = magnitude * 100.0;
            const double below = std::floor(scaled);
            const double past = scaled - below;
            if (std::fabs(past - 0.5) > 1e-3) {
                cents = static_cast<std::int64_t>(below) + (past > 0.5 ? 1 : 0);
                known = true;
            }
        }
        if (known) {
            std::array<char, 24> buffer{};
            const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), cents).ptr;
            const auto length = static_cast<std::size_t>(end - buffer.data());
            out.digits.assign(length < 3 ? 3 - length : 0, '0');
            out.digits.append(buffer.data(), length);
            out.negative = cents != 0 && std::signbit(value);
            return out;
        }
    }
    // The shortest fixed form that reads back as the same double: the decimal number it stands for.
    // The largest double has 309 whole digits, the smallest some 330 characters.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed);
    const std::string_view text(buffer.data(), error == std::errc() ? static_cast<std::size_t>(end - buffer.data()) : 0);
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);

    out.digits.assign(whole.empty() ? std::string_view("0") : whole);
    out.digits += fraction.size() > 0 ? fraction[0] : '0';
    out.digits += fraction.size() > 1 ? fraction[1] : '0';
    const std::string_view rest = fraction.size() > 2 ? fraction.substr(2) : std::string_view();
    bool up = false;
    if (!rest.empty() && rest[0] > '5') {
        up = true;
    } else if (!rest.empty() && rest[0] == '5') {
        const bool aboveHalf = rest.find_first_not_of('0', 1) != std::string_view::npos;
        up = aboveHalf || (out.digits.back() - '0') % 2 == 1;   // a tie goes to the even cent
    }
    if (up)
        incrementDigits(out.digits);
    const std::size_t firstSignificant = out.digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) {
        out.digits = "000";
        return out;
    }
    out.digits.erase(0, std::min(firstSignificant, out.digits.size() - 3));
    out.negative = std::signbit(value);
    return out;
}

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

// The price's currency differs from the local one (a currency not found counts as local).
bool isForeign(const Currency* currency, const Currency* local)
{
    return currency != nullptr && (local == nullptr || currency->id != local->id);
}

// `amount` converted to the local currency by `rate`, or the amount itself when the rate cannot
// convert it.
double converted(double amount, std::optional<double> rate)
{
    if (!rate || !std::isfinite(*rate) || *rate <= 0.0)
        return amount;
    const double value = amount / *rate;
    return std::isfinite(value) ? value : amount;
}

qsizetype amountLength(const CentDigits& rounded, const QString& point)
{
    const qsizetype length =
        (rounded.negative ? 1 : 0) + static_cast<qsizetype>(rounded.whole().size()) + point.size() + 2;
    return std::max<qsizetype>(length, 5);   // blanks on the left up to five characters
}

QChar* writeAmount(QChar* out, const CentDigits& rounded, const QString& point)
{
    const std::string_view whole = rounded.whole();
    const qsizetype length = (rounded.negative ? 1 : 0) + static_cast<qsizetype>(whole.size()) + point.size() + 2;
    for (qsizetype i = length; i < 5; ++i)
        *out++ = QLatin1Char(' ');
    if (rounded.negative)
        *out++ = QLatin1Char('-');
    for (const char c : whole)
        *out++ = QLatin1Char(c);
    for (const QChar c : point)
        *out++ = c;
    for (const char c : rounded.cents())
        *out++ = QLatin1Char(c);
    return out;
}

qsizetype labelledLength(const Currency& currency, const CentDigits& amount, const QString& point)
{
    return currency.symbol.size() + amountLength(amount, point) + 1 + currency.notation.size();
}

// symbol + amount + " " + notation.
QChar* writeLabelled(QChar* out, const Currency& currency, const CentDigits& amount, const QString& point)
{
    out = std::copy(currency.symbol.cbegin(), currency.symbol.cend(), out);
    out = writeAmount(out, amount, point);
    *out++ = QLatin1Char(' ');
    return std::copy(currency.notation.cbegin(), currency.notation.cend(), out);
}

// The number rounded digits stand for.
double valueOf(CentDigits rounded)
{
    // Up to 15 digits the cents are a whole double, and dividing them by 100 rounds the quotient
    // to the nearest double just as reading the decimal text does.
    if (rounded.digits.size() <= 15) {
        std::int64_t cents = 0;
        std::from_chars(rounded.digits.data(), rounded.digits.data() + rounded.digits.size(), cents);
        const double result = static_cast<double>(cents) / 100.0;
        return rounded.negative ? -result : result;
    }
    // The digits with the point put back before the cents, in place.
    rounded.digits.insert(rounded.digits.size() - 2, 1, '.');
    double result = 0.0;
    std::from_chars(rounded.digits.data(), rounded.digits.data() + rounded.digits.size(), result);
    return rounded.negative ? -result : result;
}

} // namespace

double roundToCents(double value) { return valueOf(centDigits(value)); }

QString amountText(double amount, const QLocale& locale)
{
    return PriceFormat(locale).amountText(amount);
}

double localAmount(const Price& price, bool multipleCurrencies, const Currency* currency, const Currency* local)
{
    double amount = finiteOrZero(price.amount);
    if (multipleCurrencies && amount != 0.0 && isForeign(currency, local))
        amount = converted(amount, price.rate);
    return roundToCents(amount);
}

QString priceText(const Price& price, bool multipleCurrencies, const Currency* currency, const Currency* local,
                  PriceLayout layout, const QLocale& locale)
{
    return PriceFormat(locale).priceText(price, multipleCurrencies, currency, local, layout);
}

PriceFormat::PriceFormat(const QLocale& locale) : m_decimalPoint(locale.decimalPoint()) {}

QString PriceFormat::amountText(double amount) const
{
    const CentDigits rounded = centDigits(amount);
    // Made at its final width at once.
    QString text(amountLength(rounded, m_decimalPoint), Qt::Uninitialized);
    writeAmount(text.data(), rounded, m_decimalPoint);
    return text;
}

QString PriceFormat::priceText(const Price& price, bool multipleCurrencies, const Currency* currency,
                               const Currency* local, PriceLayout layout) const
{
    return shown(price, multipleCurrencies, currency, local, layout).text;
}

PriceFormat::Shown PriceFormat::shown(const Price& price, bool multipleCurrencies, const Currency* currency,
                                      const Currency* local, PriceLayout layout) const
{
    const double amount = finiteOrZero(price.amount);
    if (amount == 0.0)
        return {QString(), roundToCents(amount)};
    const bool foreign = isForeign(currency, local);
    if (!multipleCurrencies) {
        const CentDigits rounded = centDigits(amount);
        QString text(1 + amountLength(rounded, m_decimalPoint), Qt::Uninitialized);
        text[0] = QLatin1Char('$');
        writeAmount(text.data() + 1, rounded, m_decimalPoint);
        return {std::move(text), valueOf(rounded)};
    }
    if (!foreign && !local)
        return {QString(), roundToCents(amount)};
    // symbol + amount + " " + notation, and for a foreign price its local equivalent after it: the
    // whole text is measured first and written into one string.
    const Currency& own = foreign ? *currency : *local;
    const CentDigits rounded = centDigits(amount);
    if (foreign && !local) {
        QString text(labelledLength(own, rounded, m_decimalPoint), Qt::Uninitialized);
        writeLabelled(text.data(), own, rounded, m_decimalPoint);
        return {std::move(text), roundToCents(converted(amount, price.rate))};
    }
    if (!foreign) {
        QString text(labelledLength(own, rounded, m_decimalPoint), Qt::Uninitialized);
        writeLabelled(text.data(), own, rounded, m_decimalPoint);
        return {std::move(text), valueOf(rounded)};
    }
    const CentDigits equivalent = centDigits(converted(amount, price.rate));
    const bool inlineLayout = layout == PriceLayout::Inline;
    const qsizetype length = labelledLength(own, rounded, m_decimalPoint) +
                             labelledLength(*local, equivalent, m_decimalPoint) + (inlineLayout ? 3 : 2);
    QString text(length, Qt::Uninitialized);
    QChar* out = writeLabelled(text.data(), own, rounded, m_decimalPoint);
    *out++ = QLatin1Char(inlineLayout ? ' ' : '\r');
    *out++ = QLatin1Char(inlineLayout ? '(' : '\n');
    out = writeLabelled(out, *local, equivalent, m_decimalPoint);
    if (inlineLayout)
        *out++ = QLatin1Char(')');
    return {std::move(text), valueOf(equivalent)};
}

} // namespace shelfwise::money
