// Reading the current record's fields by position, for loops over many records that resolve the
// fields they read once (TableRow::fieldIndex): a text and a date read exactly as TableRow's text()
// and day() read them by name.
#pragma once

#include "collection/TextCodec.h"
#include "storage/Table.h"

#include <QString>

#include <cstdint>
#include <string_view>

namespace shelfwise {

inline QString textAt(tome::Table& table, int index)
{
    // Text is decoded where the cursor holds it; an empty or non-text value reads as bytes() gives it.
    const tome::CursorField f = table.field(index);
    if (tome::isTextLikeType(f.type())) {
        if (const std::string_view bytes = f.bytesView(); !bytes.empty())
            return TextCodec::decode(bytes);
    }
    return TextCodec::decode(f.bytes());
}

// A date field's day number; 0 when it holds no date.
inline std::int32_t dayAt(tome::Table& table, int index)
{
    const tome::Value v = table.field(index).value();
    if (v.type() != tome::FieldType::Date || v.asInteger() <= 0)
        return 0;
    return static_cast<std::int32_t>(v.asInteger());
}

} // namespace shelfwise
