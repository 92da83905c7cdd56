/*
 * Factories build an owned Value by setting its type and one payload (integer, real or bytes),
 * leaving the other members zero, so that defaulted equality compares like with like; Boolean,
 * Date and Time are integer values and DateTime a real value, each with its type fixed.
 * decodeStoredValue turns a field's stored record bytes into a non-owning ValueView chosen by
 * type.
 */
#include "storage/Value.h"

#include <cstring>

namespace tome {

Value Value::text(std::string_view bytes, FieldType type)
{
    Value v;
    v.type_ = type;
    v.bytes_.assign(bytes);
    return v;
}

// Same construction as text(); only the default type differs.
Value Value::blob(std::string_view bytes, FieldType type) { return text(bytes, type); }

std::string& Value::resetText(FieldType type)
{
    type_ = type;
    // Numeric members are zeroed so the value equals a freshly built text value under the
    // defaulted ==; clear() keeps the string's capacity.
    integer_ = 0;
    real_ = 0;
    bytes_.clear();
    return bytes_;
}

Value Value::integer(std::int64_t i, FieldType type)
{
    Value v;
    v.type_ = type;
    v.integer_ = i;
    return v;
}

Value Value::boolean(bool b) { return integer(b ? 1 : 0, FieldType::Boolean); }

Value Value::real(double d, FieldType type)
{
    Value v;
    v.type_ = type;
    v.real_ = d;
    return v;
}

Value Value::date(std::int32_t dayNumber) { return integer(dayNumber, FieldType::Date); }
Value Value::time(std::int32_t milliseconds) { return integer(milliseconds, FieldType::Time); }
Value Value::dateTime(double stamp) { return real(stamp, FieldType::DateTime); }

namespace {

template <typename T>
T readLittle(std::string_view s)
{
    // A slot too short reads as zero, e.g. one byte for a Smallint gives 0.
    if (s.size() < sizeof(T))
        return T{};
    // Records are little-endian like every machine this engine runs on.
    T v;
    // memcpy avoids unaligned or aliasing reads from the record bytes.
    std::memcpy(&v, s.data(), sizeof(T));
    return v;
}

} // namespace

ValueView decodeStoredValue(FieldType type, std::string_view stored)
{
    ValueView v;
    v.type = type;
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar: {
        // "ab\0\0" as a FixedChar decodes to "ab".
        const auto nul = stored.find('\0');
        v.text = nul == std::string_view::npos ? stored : stored.substr(0, nul);
        break;
    }
    case FieldType::Blob:
    case FieldType::Memo:
    case FieldType::Graphic:
    case FieldType::FmtMemo: v.text = stored; break;
    case FieldType::Smallint: v.integer = readLittle<std::int16_t>(stored); break;
    // Read as unsigned, so bytes FF FF give 65535, not -1.
    case FieldType::Word: v.integer = readLittle<std::uint16_t>(stored); break;
    // Any nonzero stored flag, such as 2, becomes 1.
    case FieldType::Boolean: v.integer = readLittle<std::int16_t>(stored) != 0 ? 1 : 0; break;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: v.integer = readLittle<std::int32_t>(stored); break;
    case FieldType::Largeint: v.integer = readLittle<std::int64_t>(stored); break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: v.real = readLittle<double>(stored); break;
    case FieldType::Unknown: break;
    }
    return v;
}

} // namespace tome
