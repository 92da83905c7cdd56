/*
 * Holds one field's value in one of three forms: a plain Value, a Blob object, or a lazy reference
 * into a table (origin, header offset, source). m_pending means m_value does not yet hold the
 * bytes. value() fills it on demand, and blob() builds a Blob from whichever form is present. Each
 * setter clears the other forms so that only one is current.
 */
#include "storage/FieldBuffer.h"

namespace tome {

void FieldBuffer::setValue(Value value)
{
    m_value = std::move(value);
    m_blob.reset();
    m_origin.reset();
    m_pending = false;
}

Value& FieldBuffer::valueToFill()
{
    m_blob.reset();
    m_origin.reset();
    m_pending = false;
    return m_value;
}

void FieldBuffer::setBlob(std::shared_ptr<Blob> blob, FieldType type)
{
    m_blob = std::move(blob);
    m_origin.reset();
    m_value = Value::blob({}, type);
    m_blobType = type;
    // A null blob leaves nothing pending, and the value stays an empty blob of that type.
    m_pending = m_blob != nullptr;
}

void FieldBuffer::setLazyBlob(const std::shared_ptr<BlobOrigin>& origin, std::int64_t headerOffset, const Blob::Source& source, FieldType type)
{
    if (m_origin != origin)   // the usual case: the same table as the last record read
        m_origin = origin;
    m_blob.reset();
    m_headerOffset = headerOffset;
    m_source = source;
    m_blobType = type;
    m_pending = true;   // m_value keeps its old bytes (and their room) until then
}

const Value& FieldBuffer::value() const
{
    if (m_pending) {
        if (m_blob)
            m_value = Value::blob(m_blob->bytes(), m_blobType);
        else
            m_origin->loadInto(m_headerOffset, m_source.field, m_value.resetText(m_blobType));
        m_pending = false;
    }
    return m_value;
}

const std::shared_ptr<Blob>& FieldBuffer::blob() const
{
    if (!m_blob && m_origin) {
        if (m_pending) {
            // The loader holds its own shared_ptr to the origin, so the Blob can still load after
            // this buffer has moved on to another record.
            Blob::Loader loader = [origin = m_origin, headerOffset = m_headerOffset, field = m_source.field] {
                return origin->load(headerOffset, field);
            };
            m_blob = Blob::lazy(std::move(loader), m_source);
        } else {
            // Once value() has loaded the bytes, the Blob wraps them and nothing is read a second
            // time.
            m_blob = Blob::loaded(m_value.bytes(), m_source);
        }
    }
    return m_blob;
}

const Blob::Source* FieldBuffer::blobSource() const
{
    // The lazy form keeps its own source. A plain value has no source and gives null.
    if (m_origin)
        return &m_source;
    return m_blob ? &m_blob->source() : nullptr;
}

} // namespace tome
