// TableDirectory: encode/decode. See TableDirectory.h.
#include "storage/TableDirectory.h"

#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/FileFormat.h"

#include <stdexcept>

namespace tome {

// The writer is sized to the whole directory, so slots past the count are left as the writer holds
// them. Throwing before any write keeps an oversized list from running past the last slot.
Bytes TableDirectory::encode() const
{
    if (headerOffsets.size() > static_cast<std::size_t>(format::kMaxTables))
        throw std::logic_error("TableDirectory: too many slots");
    ByteWriter out(format::kDirectorySize);
    out.i32(count());
    out.skip(4);
    for (std::int32_t offset : headerOffsets)
        out.i32(offset);
    return std::move(out).data();
}

TableDirectory TableDirectory::decode(ByteReader& in)
{
    TableDirectory dir;
    const int count = in.i32InRange(0, format::kMaxTables);
    in.skip(4);
    dir.headerOffsets.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        dir.headerOffsets.push_back(in.i32());
    // Skips the slots past the count so the reader always ends just past the directory; with a
    // count of 3 it skips (kMaxTables - 3) * 4 bytes.
    in.skip(static_cast<std::size_t>(format::kMaxTables - count) * 4);
    return dir;
}

} // namespace tome
