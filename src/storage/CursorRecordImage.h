// CursorRecordImage: a record read by a cursor, as a filter reads it.
//
// The record's values are laid out again as a decoded record image (the table's own slot layout),
// so a filter finds every slot at the offset it was parsed with and the image fast path of a filter
// applies. Blob-type fields are read through their values: a blob loads only when the filter
// actually looks at it.
#pragma once

#include "storage/FieldBuffer.h"
#include "storage/FilterRecord.h"
#include "storage/RecordLayout.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tome {

class CursorRecordImage : public FilterRecord {
public:
    explicit CursorRecordImage(const RecordLayout& layout) : m_layout(layout) {}

    // Takes the record held by `buffers` (one active item per field); they must stay unchanged
    // while the record is evaluated.
    void load(const FieldBuffers& buffers);

    std::string_view fieldBytes(int index) const override;

private:
    const RecordLayout& m_layout;
    const FieldBuffers* m_buffers = nullptr;
    std::string m_image;
};

} // namespace tome
