/*
 * Checks that decodeStoredValue turns the raw bytes of each field type into its integer, real or
 * text. It also checks that an owning Value converts to a ValueView, and that the date helpers
 * convert between calendar dates, day numbers and milliseconds, including their edge cases.
 */
#include "storage/Value.h"
#include "storage/ValueDate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tome {
namespace {

template <typename T>
std::string bytesOf(T v)
{
    // Copies the object representation, so the bytes are in host byte order.
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

TEST(ValueTest, DecodesStoredSlots)
{
    EXPECT_EQ(decodeStoredValue(FieldType::Smallint, bytesOf<std::int16_t>(-2)).integer, -2);
    EXPECT_EQ(decodeStoredValue(FieldType::Word, bytesOf<std::uint16_t>(65535)).integer, 65535);
    EXPECT_EQ(decodeStoredValue(FieldType::Integer, bytesOf<std::int32_t>(-7)).integer, -7);
    EXPECT_EQ(decodeStoredValue(FieldType::AutoInc, bytesOf<std::int32_t>(9)).integer, 9);
    EXPECT_EQ(decodeStoredValue(FieldType::Largeint, bytesOf<std::int64_t>(1LL << 40)).integer, 1LL << 40);
    // The int16 value 256 has a zero low byte and a one high byte; any non-zero slot decodes as 1.
    EXPECT_EQ(decodeStoredValue(FieldType::Boolean, bytesOf<std::int16_t>(256)).integer, 1); // non-zero is true
    EXPECT_EQ(decodeStoredValue(FieldType::Date, bytesOf<std::int32_t>(693594)).integer, 693594);
    EXPECT_EQ(decodeStoredValue(FieldType::Float, bytesOf(2.5)).real, 2.5);
    EXPECT_EQ(decodeStoredValue(FieldType::DateTime, bytesOf(7.0)).real, 7.0);
    // A String stops at its first NUL, giving "ab". A Memo keeps all five bytes, the NUL included.
    EXPECT_EQ(decodeStoredValue(FieldType::String, std::string("ab\0cd", 5)).text, "ab");
    EXPECT_EQ(decodeStoredValue(FieldType::Memo, std::string("ab\0cd", 5)).text, std::string_view("ab\0cd", 5));
    // Too short: zero, never a read past the end.
    EXPECT_EQ(decodeStoredValue(FieldType::Integer, "\x01\x02").integer, 0);
    EXPECT_EQ(decodeStoredValue(FieldType::Float, "").real, 0.0);
}

TEST(ValueTest, OwningValueViews)
{
    const Value v = Value::text("hello", FieldType::FixedChar);
    const ValueView view = v;
    EXPECT_EQ(view.type, FieldType::FixedChar);
    EXPECT_EQ(view.text, "hello");
    EXPECT_TRUE(Value::boolean(true).asBoolean());
    EXPECT_EQ(Value::date(5).type(), FieldType::Date);
}

TEST(ValueDateTest, DayNumbers)
{
    EXPECT_EQ(dayNumberFromDate(1, 1, 1), 1);
    EXPECT_EQ(dayNumberFromDate(1899, 12, 30), kZeroDateDay);
    EXPECT_EQ(dayNumberFromDate(9999, 12, 31), kLastValidDay);
    // Each day number in the list must come back unchanged after conversion to a date and back
    // again.
    for (const std::int32_t day : {1, 59, 60, 693594, 730119, 730120, kLastValidDay}) {
        const auto d = dateFromDayNumber(day);
        ASSERT_TRUE(d);
        EXPECT_EQ(dayNumberFromDate(d->year, d->month, d->day), day);
    }
    EXPECT_FALSE(dateFromDayNumber(0));
    EXPECT_FALSE(dateFromDayNumber(kLastValidDay + 1));
    EXPECT_TRUE(isValidDate(2000, 2, 29));
    // 1900 is divisible by 100 but not by 400, so it is not a leap year; 2000 is divisible by 400,
    // so it is.
    EXPECT_FALSE(isValidDate(1900, 2, 29));
    // Minus one millisecond wraps to the last millisecond of the day before: 23:59:59.999.
    const auto t = timeFromMilliseconds(-1);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.millisecond, 999);
    // A value this large is outside any valid day, so no split is returned.
    EXPECT_FALSE(splitDateTime(1e300));
    // 693594 whole days of 86,400,000 ms each, plus 5 ms, split back into that day and 5 ms.
    const auto s = splitDateTime(693594.0 * 86400000.0 + 5);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->dayNumber, 693594);
    EXPECT_EQ(s->milliseconds, 5);
}

} // namespace
} // namespace tome
