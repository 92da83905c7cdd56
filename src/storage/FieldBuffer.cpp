#include "storage/FieldBuffer.h"

namespace tome {

void FieldBuffer::setValue(Value value)
{
    m_value = std::move(value);
    m_blob.reset();
    m_pending = false;
}

void FieldBuffer::setBlob(std::shared_ptr<Blob> blob, FieldType type)
{
    m_blob = std::move(blob);
    m_value = Value::blob({}, type);
    m_pending = m_blob != nullptr;
}

const Value& FieldBuffer::value() const
{
    if (m_pending) {
        m_value = Value::blob(m_blob->bytes(), m_value.type());
        m_pending = false;
    }
    return m_value;
}

} // namespace tome
