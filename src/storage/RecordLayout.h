// RecordLayout: where each field of a table lives in a record image and how its slot is encoded.
//
// The record image is the concatenation of the fields' slots in field order (slot sizes by type;
// every blob-type field takes a 20-byte blob header). Slots are little-endian; a text slot holds
// the text cut to the declared size, a NUL and zero fill.
#pragma once

#include "storage/FieldEntry.h"
#include "storage/Value.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tome {

class RecordLayout {
public:
    RecordLayout() = default;
    explicit RecordLayout(const std::vector<FieldEntry>& fields);

    int recordSize() const { return m_recordSize; }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const FieldEntry& field(int i) const { return m_fields[static_cast<std::size_t>(i)]; }
    int offset(int i) const { return m_offsets[static_cast<std::size_t>(i)]; }
    int slotSize(int i) const { return field(i).slotSize(); }
    // Position of the ftAutoInc field, or -1.
    int autoIncField() const { return m_autoInc; }

    // Writes `value` into field i's slot of `image` (a non-blob field), converting it to the field's
    // type; text is cut to the declared size (never inside a UTF-8 character).
    void encodeSlot(int i, const Value& value, std::span<std::uint8_t> image) const;
    // The value of field i's slot (a non-blob field), typed as the field.
    Value decodeSlot(int i, std::span<const std::uint8_t> image) const;
    // The same into `out`, whose bytes keep their room (a walk decodes into the same values).
    void decodeSlotInto(int i, std::span<const std::uint8_t> image, Value& out) const;
    // The same as a view; text points into `image`.
    ValueView viewSlot(int i, std::span<const std::uint8_t> image) const
    {
        const FieldEntry& f = field(i);
        return decodeStoredValue(f.type, std::string_view(reinterpret_cast<const char*>(image.data()) + offset(i),
                                                          static_cast<std::size_t>(f.slotSize())));
    }

    // Whether decoding field i's slot of `image` (a non-blob field) and encoding the value again
    // gives back the very same bytes: text ends in zeros past its terminator, a number is stored
    // bit for bit. A boolean (any non-zero reads as 1) and an ftAutoInc value (it may raise the
    // counter) never count as such.
    bool slotStoresBackAsIs(int i, std::span<const std::uint8_t> image) const;
    // Whether slotStoresBackAsIs() says yes for field i whatever the image holds.
    bool slotAlwaysStoresBackAsIs(int i) const;

    // The value as it will read back after being stored in field i (a non-blob field); for a blob
    // field a blob value of the field's type with the same bytes.
    Value normalize(int i, const Value& value) const;

private:
    std::vector<FieldEntry> m_fields;
    std::vector<int> m_offsets;
    int m_recordSize = 0;
    int m_autoInc = -1;
};

// The stored form of a text value cut to `size` bytes, never splitting a UTF-8 character of a text
// that reads as UTF-8.
std::string_view cutText(std::string_view text, int size);

} // namespace tome
