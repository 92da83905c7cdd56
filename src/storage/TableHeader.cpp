// TableHeader: encode/decode and field layout. See TableHeader.h.
#include "storage/TableHeader.h"

#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/FileFormat.h"
#include "storage/NameText.h"

#include <stdexcept>

namespace tome {

int TableHeader::recordSize() const
{
    int size = 0;
    for (const FieldEntry& f : fields)
        size += f.slotSize();
    return size;
}

// Sums the slot sizes of the fields before `field`; a position past the last field yields the
// whole record size. With slots of 4, 33 and 8 bytes, field 2 lies at 37 and field 5 at 45.
int TableHeader::fieldOffset(int field) const
{
    int offset = 0;
    for (int i = 0; i < field && i < static_cast<int>(fields.size()); ++i)
        offset += fields[static_cast<std::size_t>(i)].slotSize();
    return offset;
}

// A linear scan that returns the first match, so with duplicate names the earlier entry wins;
// sameName decides what counts as equal.
int TableHeader::findField(std::string_view fieldName) const
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (sameName(fields[i].name, fieldName))
            return static_cast<int>(i);
    }
    return -1;
}

int TableHeader::findIndex(std::string_view indexName) const
{
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (sameName(indexes[i].name, indexName))
            return static_cast<int>(i);
    }
    return -1;
}

// Only the first AutoInc field is reported; a later one is never returned.
int TableHeader::autoIncField() const
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type == FieldType::AutoInc)
            return static_cast<int>(i);
    }
    return -1;
}

Bytes TableHeader::encode() const
{
    if (fields.size() > static_cast<std::size_t>(format::kMaxFields) || indexes.size() > static_cast<std::size_t>(format::kMaxIndexes))
        throw std::logic_error("TableHeader: too many fields or indexes");
    ByteWriter out(format::kTableHeaderSize);
    out.text(name, format::kNameSize, format::kMaxNameLength);
    out.i32(recordTabOffset);
    out.i32(recordTabCount);
    out.i32(autoIncCounter);
    out.i32(static_cast<std::int32_t>(fields.size()));
    for (const FieldEntry& f : fields)
        f.encode(out);
    // The field entries fill only fieldCount entries of the fixed field area, so the index count
    // is written at its fixed offset rather than after the last entry.
    out.seek(format::kHeaderIndexCount);
    out.i32(static_cast<std::int32_t>(indexes.size()));
    for (const IndexEntry& e : indexes)
        e.encode(out);
    return std::move(out).data();
}

TableHeader TableHeader::decode(ByteReader& in)
{
    const std::size_t start = in.position();
    TableHeader h;
    h.name = in.text(format::kNameSize, format::kMaxNameLength);
    h.recordTabOffset = in.i32InRange(0, INT32_MAX);
    h.recordTabCount = in.i32InRange(0, INT32_MAX);
    h.autoIncCounter = in.i32();
    // A count of zero fields is rejected, as is one above kMaxFields.
    const int fieldCount = in.i32InRange(1, format::kMaxFields);
    h.fields.reserve(static_cast<std::size_t>(fieldCount));
    for (int i = 0; i < fieldCount; ++i)
        h.fields.push_back(FieldEntry::decode(in));
    in.seek(start + format::kHeaderIndexCount);
    const int indexCount = in.i32InRange(0, format::kMaxIndexes);
    for (int i = 0; i < indexCount; ++i)
        h.indexes.push_back(IndexEntry::decode(in, fieldCount));
    // Positions are taken relative to start, so the reader ends just past the reserved bytes
    // whatever the field and index counts.
    in.seek(start + format::kTableHeaderSize);
    return h;
}

} // namespace tome
