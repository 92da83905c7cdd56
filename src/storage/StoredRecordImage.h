// StoredRecordImage: a record as a filter reads it straight from the table's stored image.
//
// A scan that tests every record of a table has no use for decoded values: the stored image
// already lays every slot out at the offset a filter was parsed with (so the image fast path of a
// filter applies too), and a text slot is read where it lies. Blob-type fields are read from the
// table only when the filter looks at them, at most once per record.
//
// What a filter sees equals what it sees through the decoded record (CursorRecordImage): a text
// slot that holds no terminator within its declared size reads cut to that size, as decoding and
// encoding it again would leave it.
#pragma once

#include "storage/FilterRecord.h"
#include "storage/RecordLayout.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tome {

class StoredRecordImage : public FilterRecord {
public:
    // Reads the whole content of a blob-type field of a record.
    using BlobReader = std::function<std::string(std::int32_t recordNumber, int field)>;

    StoredRecordImage(const RecordLayout& layout, BlobReader readBlob);

    // Takes a record's plain stored image (at least the layout's record size). With `keep` the
    // bytes are copied, for when reading a blob may replace the bytes `image` points to; without,
    // they must stay unchanged while the record is evaluated.
    void load(std::span<const std::uint8_t> image, std::int32_t recordNumber, bool keep);

    std::string_view fieldBytes(int index) const override;

private:
    const RecordLayout& m_layout;
    BlobReader m_readBlob;
    std::string_view m_image;
    std::string m_copy;
    std::int32_t m_recordNumber = -1;
    mutable std::vector<std::string> m_blobs;   // per field, for the current record
    mutable std::vector<bool> m_blobRead;
    mutable bool m_anyBlobRead = false;
};

} // namespace tome
