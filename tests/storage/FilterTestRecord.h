// A record for filter tests: one stored byte string per field, in the record image layout, with a
// count of how often each field was read.
#pragma once

#include "storage/FilterField.h"
#include "storage/FilterRecord.h"
#include "storage/Value.h"
#include "storage/ValueDate.h"

#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tome::test {

// The stored bytes of a value of the given field type.
inline std::string storedBytes(FieldType type, const Value& v)
{
    // Copies the value's bytes as they lie in memory, so multi-byte numbers come out in the host's
    // byte order.
    auto raw = [](const auto& x) { return std::string(reinterpret_cast<const char*>(&x), sizeof x); };
    switch (type) {
    case FieldType::String:
    // Text types get a terminating NUL. For example, "ab" is stored as three bytes.
    case FieldType::FixedChar: return v.bytes() + '\0';
    case FieldType::Blob:
    case FieldType::Memo:
    case FieldType::Graphic:
    // Blob-like types are stored bare, with no terminator.
    case FieldType::FmtMemo: return v.bytes();
    case FieldType::Smallint: return raw(static_cast<std::int16_t>(v.asInteger()));
    case FieldType::Word: return raw(static_cast<std::uint16_t>(v.asInteger()));
    // A Boolean is stored as a 16-bit integer, the same width as Smallint.
    case FieldType::Boolean: return raw(static_cast<std::int16_t>(v.asInteger()));
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    // Date and Time share the 32-bit integer layout of Integer and AutoInc.
    case FieldType::Time: return raw(static_cast<std::int32_t>(v.asInteger()));
    case FieldType::Largeint: return raw(static_cast<std::int64_t>(v.asInteger()));
    case FieldType::Float:
    case FieldType::Currency:
    // These three types are stored as the eight bytes of the double from asReal.
    case FieldType::DateTime: return raw(v.asReal());
    case FieldType::Unknown: break;
    }
    // Unknown, and any type the switch does not list, gives an empty byte string.
    return {};
}

// Builds a timestamp in milliseconds as day number times milliseconds per day, plus the time of
// day. For example, 01:02:03.004 adds ((60+2)*60+3)*1000+4 = 3723004.
inline double stampOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return static_cast<double>(dayNumberFromDate(y, mo, d)) * static_cast<double>(kMillisecondsPerDay)
        + ((h * 60 + mi) * 60 + s) * 1000 + ms;
}

class TestRecord : public FilterRecord {
public:
    // Each slot starts as the stored bytes of an integer zero of its field's type. Every read
    // count starts at 0.
    explicit TestRecord(std::span<const FilterField> fields) : fields_(fields.begin(), fields.end())
    {
        for (const FilterField& f : fields_)
            slots_.push_back(storedBytes(f.type, Value::integer(0, f.type)));
        reads_.assign(fields_.size(), 0);
    }

    // Encodes with the field's own type and returns the record, so calls can be chained. An
    // unknown name throws std::logic_error.
    TestRecord& set(const std::string& name, const Value& v) { return setStored(name, storedBytes(type(name), v)); }
    TestRecord& setStored(const std::string& name, std::string bytes)
    {
        // The bytes are taken as given, with no check against the type, so a test can store any
        // byte string.
        slots_[index(name)] = std::move(bytes);
        return *this;
    }

    // Counts every call for that field. The view points into the slot, so it stays valid only
    // until that field is set again.
    std::string_view fieldBytes(int i) const override
    {
        ++reads_[static_cast<std::size_t>(i)];
        return slots_[static_cast<std::size_t>(i)];
    }

    int reads(const std::string& name) const { return reads_[index(name)]; }

private:
    // Finds the first field with exactly this name, with case significant. A name not found throws
    // instead of returning a position.
    std::size_t index(const std::string& name) const
    {
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].name == name)
                return i;
        throw std::logic_error("no test field " + name);
    }
    FieldType type(const std::string& name) const { return fields_[index(name)].type; }

    std::vector<FilterField> fields_;
    std::vector<std::string> slots_;
    // Mutable so that the const fieldBytes can count reads.
    mutable std::vector<int> reads_;
};

// The fields the filter tests use.
inline const std::vector<FilterField>& testFields()
{
    // A function-local static is built once, so every call returns the same vector.
    static const std::vector<FilterField> fields = {
        {"DVD_ID", FieldType::AutoInc},   {"DISC_ID", FieldType::Integer}, {"CREW", FieldType::Smallint},
        {"TITLE", FieldType::String},     {"LIST_NAME", FieldType::String}, {"BARCODE", FieldType::String},
        {"RELEASED", FieldType::Date},    {"AT_TIME", FieldType::Time},    {"STAMP", FieldType::DateTime},
        {"PRICE", FieldType::Currency},   {"RATING", FieldType::Float},    {"FLAG", FieldType::Boolean},
        {"SEEN", FieldType::Boolean},     {"NOTES", FieldType::Memo},      {"BIG", FieldType::Largeint},
        {"W", FieldType::Word},           {"CODE", FieldType::FixedChar},
    };
    return fields;
}

} // namespace tome::test
