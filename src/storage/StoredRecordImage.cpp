/*
 * Serves a filter's field reads from a record's stored image. load() points at the image or copies
 * it, and forgets the blobs of the previous record. fieldBytes() returns a field's slot bytes, a
 * text field cut at its terminator, and fetches a blob-type field through the reader the first
 * time it is asked for in a record.
 */
#include "storage/StoredRecordImage.h"

#include <algorithm>
#include <utility>

namespace tome {

StoredRecordImage::StoredRecordImage(const RecordLayout& layout, BlobReader readBlob)
    : m_layout(layout), m_readBlob(std::move(readBlob)),
      m_blobs(static_cast<std::size_t>(layout.fieldCount())), m_blobRead(static_cast<std::size_t>(layout.fieldCount()))
{
}

void StoredRecordImage::load(std::span<const std::uint8_t> image, std::int32_t recordNumber, bool keep)
{
    const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
    if (keep) {
        m_copy.assign(bytes);
        m_image = m_copy;
    } else {
        m_image = bytes;
    }
    m_recordNumber = recordNumber;
    // The per-field flags are wiped only when some blob was read, so records that read no blob
    // cost no clearing.
    if (m_anyBlobRead) {
        std::fill(m_blobRead.begin(), m_blobRead.end(), false);
        m_anyBlobRead = false;
    }
    setImage(m_image);
}

std::string_view StoredRecordImage::fieldBytes(int index) const
{
    if (index < 0 || index >= m_layout.fieldCount())
        return {};
    const FieldEntry& f = m_layout.field(index);
    const auto i = static_cast<std::size_t>(index);
    if (isBlobType(f.type)) {
        if (!m_blobRead[i]) {
            m_blobs[i] = m_readBlob(m_recordNumber, index);
            m_blobRead[i] = true;
            m_anyBlobRead = true;
        }
        return m_blobs[i];
    }
    const auto offset = static_cast<std::size_t>(m_layout.offset(index));
    // An image that ends before the slot starts yields empty bytes rather than a read past its
    // end.
    if (offset >= m_image.size())
        return {};
    const std::string_view slot = m_image.substr(offset, static_cast<std::size_t>(m_layout.slotSize(index)));
    if (isTextType(f.type)) {
        // Only the text's own bytes are touched: the rest of a long slot is often in another
        // cache line.
        const auto nul = slot.find('\0');
        // A terminator within the declared size ends the text; otherwise cutText() gives the same
        // cut that encoding the text would.
        if (nul != std::string_view::npos && nul <= static_cast<std::size_t>(std::max(f.size, 0)))
            return slot.substr(0, nul);
        return cutText(slot, f.size);
    }
    return slot;
}

} // namespace tome
