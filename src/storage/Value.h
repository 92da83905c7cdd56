// Typed values of the TomeDB engine.
//
// A value carries one of the field types a table may hold, in the form the engine computes with:
//   - text (String, FixedChar) and blob kinds (Blob, Memo, Graphic, FmtMemo): bytes, as stored;
//   - integer kinds (Smallint, Integer, Word, AutoInc, Largeint): a 64-bit integer;
//   - Boolean: a truth value held as 0 or 1 in the integer member;
//   - Float, Currency: a double;
//   - Date: the day number (0001-01-01 is day 1) in the integer member;
//   - Time: milliseconds since midnight in the integer member;
//   - DateTime: day number * 86,400,000 + milliseconds since midnight, as a double.
//
// ValueView is the non-owning form the comparison and the filter evaluator work on: its text points
// at bytes owned by someone else (a record, a constant, a scratch buffer). Value owns its bytes.
#pragma once

#include "storage/FieldType.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tome {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Kinds of field types, as the comparison and the filter's type rules group them.
constexpr bool isIntegerType(FieldType t)
{
    return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Word
        || t == FieldType::AutoInc || t == FieldType::Largeint;
}
constexpr bool isFloatType(FieldType t) { return t == FieldType::Float || t == FieldType::Currency; }
constexpr bool isNumericType(FieldType t) { return isIntegerType(t) || isFloatType(t); }
constexpr bool isTextLikeType(FieldType t) { return isTextType(t) || isBlobType(t); }
constexpr bool isDateTimeType(FieldType t)
{
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

struct ValueView {
    FieldType type = FieldType::Unknown;
    std::int64_t integer = 0; // integer kinds, Boolean (0/1), Date (day number), Time (milliseconds)
    double real = 0;          // Float, Currency, DateTime
    std::string_view text;    // text and blob kinds
};

class Value {
public:
    Value() = default;

    static Value text(std::string_view bytes, FieldType type = FieldType::String);
    static Value blob(std::string_view bytes, FieldType type = FieldType::Blob);
    static Value integer(std::int64_t v, FieldType type = FieldType::Integer);
    static Value boolean(bool v);
    static Value real(double v, FieldType type = FieldType::Float);
    static Value date(std::int32_t dayNumber);
    static Value time(std::int32_t milliseconds);
    static Value dateTime(double stamp);

    FieldType type() const { return type_; }
    std::int64_t asInteger() const { return integer_; }
    double asReal() const { return real_; }
    bool asBoolean() const { return integer_ != 0; }
    const std::string& bytes() const { return bytes_; }

    // Makes this an empty value of a text or blob type and hands out its bytes to be filled: they keep
    // the room of the bytes held before.
    std::string& resetText(FieldType type);
    // Makes this the value of those parts in place (as text(), integer() or real() would make it);
    // its bytes keep the room of the bytes held before.
    void assign(FieldType type, std::int64_t integer, double real, std::string_view bytes)
    {
        type_ = type;
        integer_ = integer;
        real_ = real;
        bytes_.assign(bytes);
    }

    ValueView view() const { return ValueView{type_, integer_, real_, bytes_}; }
    operator ValueView() const { return view(); } // NOLINT: a Value is usable wherever a view is

    bool operator==(const Value&) const = default;

private:
    FieldType type_ = FieldType::Unknown;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string bytes_;
};

// Decodes the stored bytes of a field (the record image layout: little-endian slots; text slots
// NUL-terminated; blob kinds the whole content) into a view. Bytes shorter than the slot
// read as zero; a text slot without NUL ends at the end of the bytes. The view's text points into
// `stored`.
ValueView decodeStoredValue(FieldType type, std::string_view stored);

} // namespace tome
