// FieldEntry: encode/decode. See FieldEntry.h.
#include "storage/FieldEntry.h"

#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/FileFormat.h"

namespace tome {

void FieldEntry::encode(ByteWriter& out) const
{
    out.text(name, format::kNameSize, format::kMaxNameLength);
    out.u8(static_cast<std::uint8_t>(type));
    // The size is written for every type, but only String and FixedChar store their declared size
    // there; every other type stores 0.
    out.i32(isTextType(type) ? size : 0);
    out.u8(processing ? 1 : 0);
    out.skip(4);
}

FieldEntry FieldEntry::decode(ByteReader& in)
{
    FieldEntry f;
    f.name = in.text(format::kNameSize, format::kMaxNameLength);
    const auto type = fieldTypeFromOrdinal(in.u8());
    if (!type)
        in.fail();
    f.type = *type;
    // Only text types read a size, checked against 1..8192; others skip the four bytes, so their
    // size stays 0 whatever was stored.
    if (isTextType(f.type))
        f.size = in.i32InRange(format::kMinTextSize, format::kMaxTextSize);
    else
        in.skip(4);
    f.processing = in.u8() != 0 ? 1 : 0;
    in.skip(4);
    return f;
}

} // namespace tome
