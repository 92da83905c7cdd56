/*
 * Maps a table's fields onto a fixed-size record image and converts between stored slots and
 * Values. The constructor lays the slots end to end. encodeSlot writes one field through encodeAt,
 * and decodeSlot and decodeSlotInto read one back through viewSlot. normalize encodes into a
 * scratch slot and decodes it, yielding the value a field would really hold after storing. The
 * StoresBackAsIs checks tell whether a slot's bytes would come back unchanged from decoding and
 * re-encoding.
 */
#include "storage/RecordLayout.h"

#include "storage/CollationText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tome {

RecordLayout::RecordLayout(const std::vector<FieldEntry>& fields) : m_fields(fields)
{
    m_offsets.reserve(fields.size());
    // Offsets are running sums of slot sizes: slots of 4, 8 and 2 bytes sit at 0, 4 and 12 in a
    // 14-byte record. Only the first AutoInc field is remembered.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        m_offsets.push_back(m_recordSize);
        m_recordSize += fields[i].slotSize();
        if (fields[i].type == FieldType::AutoInc && m_autoInc < 0)
            m_autoInc = static_cast<int>(i);
    }
}

std::string_view cutText(std::string_view text, int size)
{
    // Text ends at its first NUL, whatever the limit.
    const auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    if (size < 0 || text.size() <= static_cast<std::size_t>(size))
        return text;
    if (detectTextEncoding(text) == TextEncoding::Utf8) {
        std::size_t end = static_cast<std::size_t>(size);
        // In text detected as UTF-8, this backs off over continuation bytes so no character is
        // split: 'a' followed by a two-byte character, cut to 2, keeps just 'a'.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        return text.substr(0, end);
    }
    return text.substr(0, static_cast<std::size_t>(size));
}

namespace {

std::int64_t integerOf(const Value& v)
{
    if (isFloatType(v.type()) || v.type() == FieldType::DateTime) {
        const double d = v.asReal();
        // Non-finite values give 0 and values beyond the 64-bit range clamp to its ends, since
        // llround has no defined result for them; the rest round half away from zero, 2.5 to 3.
        if (!std::isfinite(d))
            return 0;
        if (d >= 9.2e18)
            return std::numeric_limits<std::int64_t>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(std::llround(d));
    }
    return v.asInteger();
}

double realOf(const Value& v)
{
    if (isFloatType(v.type()) || v.type() == FieldType::DateTime)
        return v.asReal();
    return static_cast<double>(v.asInteger());
}

template <typename T>
void put(std::uint8_t* at, T v)
{
    std::memcpy(at, &v, sizeof v);
}

} // namespace

namespace {

// Writes `value` into the slot of field `f` at `at` (a non-blob field), zero-filled first.
void encodeAt(const FieldEntry& f, const Value& value, std::uint8_t* at)
{
    const int size = f.slotSize();
    // The zero fill leaves the bytes after short text, and blob slots, as zeros.
    std::memset(at, 0, static_cast<std::size_t>(size));
    switch (f.type) {
    case FieldType::String:
    case FieldType::FixedChar: {
        const std::string_view text = cutText(value.bytes(), f.size);
        std::memcpy(at, text.data(), text.size());
        break;
    }
    // Casts wrap to the slot's width: 70000 in a Smallint stores 4464.
    case FieldType::Smallint: put(at, static_cast<std::int16_t>(integerOf(value))); break;
    case FieldType::Word: put(at, static_cast<std::uint16_t>(integerOf(value))); break;
    case FieldType::Boolean: put(at, static_cast<std::int16_t>(integerOf(value) != 0 ? 1 : 0)); break;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: put(at, static_cast<std::int32_t>(integerOf(value))); break;
    case FieldType::Largeint: put(at, integerOf(value)); break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: put(at, realOf(value)); break;
    default: break;   // blob headers are placed by the writer
    }
}

// A slot's value typed as its field.
Value valueOf(const FieldEntry& f, const ValueView& v)
{
    if (isTextType(f.type))
        return Value::text(v.text, f.type);
    if (isFloatType(f.type) || f.type == FieldType::DateTime)
        return Value::real(v.real, f.type);
    return Value::integer(v.integer, f.type);
}

} // namespace

void RecordLayout::encodeSlot(int i, const Value& value, std::span<std::uint8_t> image) const
{
    encodeAt(field(i), value, image.data() + offset(i));
}

Value RecordLayout::decodeSlot(int i, std::span<const std::uint8_t> image) const
{
    return valueOf(field(i), viewSlot(i, image));
}

void RecordLayout::decodeSlotInto(int i, std::span<const std::uint8_t> image, Value& out) const
{
    const FieldEntry& f = field(i);
    const ValueView v = viewSlot(i, image);
    if (isTextType(f.type))
        out.assign(f.type, 0, 0, v.text);
    else if (isFloatType(f.type) || f.type == FieldType::DateTime)
        out.assign(f.type, 0, v.real, {});
    else
        out.assign(f.type, v.integer, 0, {});
}

bool RecordLayout::slotStoresBackAsIs(int i, std::span<const std::uint8_t> image) const
{
    const FieldEntry& f = field(i);
    if (f.type == FieldType::String || f.type == FieldType::FixedChar) {
        const auto begin = image.begin() + offset(i);
        const auto end = begin + f.slotSize();
        const auto nul = std::find(begin, end, std::uint8_t{0});
        // Text comes back as the bytes before the first NUL followed by zeros, so the slot matches
        // only when it already has that shape; a slot with no NUL reports false.
        return nul != end && std::all_of(nul, end, [](std::uint8_t b) { return b == 0; });
    }
    return slotAlwaysStoresBackAsIs(i);
}

bool RecordLayout::slotAlwaysStoresBackAsIs(int i) const
{
    // Boolean is left out because any non-zero stored value would be written back as 1.
    switch (field(i).type) {
    case FieldType::Smallint:
    case FieldType::Word:
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Largeint:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime: return true;
    default: return false;
    }
}

Value RecordLayout::normalize(int i, const Value& value) const
{
    const FieldEntry& f = field(i);
    if (isBlobType(f.type))
        return Value::blob(value.bytes(), f.type);
    // Only the field's own slot is encoded and read back, on the stack when it fits.
    const auto size = static_cast<std::size_t>(f.slotSize());
    std::uint8_t small[264];
    std::vector<std::uint8_t> large;
    std::uint8_t* at = small;
    if (size > sizeof small) {
        large.resize(size);
        at = large.data();
    }
    encodeAt(f, value, at);
    // The result is what storing would keep: 70000 for a Smallint normalizes to 4464, and
    // over-long text comes back cut.
    return valueOf(f, decodeStoredValue(f.type, std::string_view(reinterpret_cast<const char*>(at), size)));
}

} // namespace tome
