/*
 * Rebuilds a cursor's current record as a flat image in the table's slot layout, so a filter reads
 * each fixed-size slot at its usual offset. Blob fields stay out of the image; fieldBytes serves
 * them from the field buffers that load() keeps a pointer to.
 */
#include "storage/CursorRecordImage.h"

#include <algorithm>
#include <span>

namespace tome {

void CursorRecordImage::load(const FieldBuffers& buffers)
{
    m_buffers = &buffers;
    // Refilled with zeros on every load, so a slot left unencoded (a blob, or a field with no
    // buffer) reads as zero bytes.
    m_image.assign(static_cast<std::size_t>(m_layout.recordSize()), '\0');
    const std::span<std::uint8_t> image(reinterpret_cast<std::uint8_t*>(m_image.data()), m_image.size());
    // The smaller of the two counts, so fewer buffers than layout fields leaves the remaining
    // slots zero.
    const int n = std::min(m_layout.fieldCount(), static_cast<int>(buffers.size()));
    for (int f = 0; f < n; ++f) {
        if (!isBlobType(m_layout.field(f).type))
            m_layout.encodeSlot(f, buffers[static_cast<std::size_t>(f)].value(), image);
    }
    setImage(m_image);
}

std::string_view CursorRecordImage::fieldBytes(int index) const
{
    if (index < 0 || index >= m_layout.fieldCount())
        return {};
    if (isBlobType(m_layout.field(index).type)) {
        if (!m_buffers || index >= static_cast<int>(m_buffers->size()))
            return {};
        return (*m_buffers)[static_cast<std::size_t>(index)].value().bytes();
    }
    return std::string_view(m_image).substr(static_cast<std::size_t>(m_layout.offset(index)),
                                            static_cast<std::size_t>(m_layout.slotSize(index)));
}

} // namespace tome
