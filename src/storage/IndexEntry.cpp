// IndexEntry: encode/decode. See IndexEntry.h.
#include "storage/IndexEntry.h"

#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/FileFormat.h"

namespace tome {

// Each accessor tests one bit of options, so any mix of the four flags can be set at once.
bool IndexEntry::primary() const { return options & format::kIndexPrimary; }
bool IndexEntry::unique() const { return options & format::kIndexUnique; }
bool IndexEntry::descending() const { return options & format::kIndexDescending; }
bool IndexEntry::caseInsensitive() const { return options & format::kIndexCaseInsensitive; }

// Skips every -1 slot wherever it lies, so slots {2, -1, 5, -1, ...} give {2, 5}; the remaining
// slots keep their key order.
std::vector<int> IndexEntry::keyFields() const
{
    std::vector<int> out;
    for (std::int32_t k : keySlots) {
        if (k >= 0)
            out.push_back(k);
    }
    return out;
}

void IndexEntry::setKeyFields(const std::vector<int>& fields)
{
    // Clearing first leaves every slot past fields.size() at -1; fields beyond the eighth are
    // dropped without notice.
    keySlots.fill(-1);
    for (std::size_t i = 0; i < fields.size() && i < keySlots.size(); ++i)
        keySlots[i] = fields[i];
}

void IndexEntry::encode(ByteWriter& out) const
{
    // The order of these writes is the stored layout and must stay in step with decode() below.
    out.text(name, format::kNameSize, format::kMaxNameLength);
    out.u8(options);
    for (std::int32_t k : keySlots)
        out.i32(k);
    out.i32(tabOffset);
    out.i32(head);
    out.skip(4);
}

IndexEntry IndexEntry::decode(ByteReader& in, int fieldCount)
{
    IndexEntry e;
    e.name = in.text(format::kNameSize, format::kMaxNameLength);
    e.options = in.u8();
    // All eight slots are read even after a valid one, so the reader always moves past the whole
    // entry.
    bool anyKey = false;
    for (auto& k : e.keySlots) {
        k = in.i32InRange(-1, fieldCount - 1);
        anyKey = anyKey || k >= 0;
    }
    if (!anyKey)
        in.fail();
    e.tabOffset = in.i32();
    e.head = in.i32();
    in.skip(4);
    return e;
}

} // namespace tome
