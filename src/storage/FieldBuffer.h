// FieldBuffer: one field's value on its way between a cursor and table storage.
//
// A record travels as FieldBuffers, one item per field in field order. An inactive item is neither
// written nor read. For a blob-type field the value's bytes are the blob's content; a blob read
// from a record arrives unloaded and reads its bytes from the file on first access through
// value() or blob()->bytes().
//
// Values are taken by their field's type when written: integers of any integer kind, booleans,
// day numbers and milliseconds go through the integer member, floats and date-times through the
// real member (a value of the other kind is converted), text and blobs through the bytes.
#pragma once

#include "storage/Blob.h"
#include "storage/Value.h"

#include <memory>
#include <vector>

namespace tome {

class FieldBuffer {
public:
    FieldBuffer() = default;
    FieldBuffer(Value value) : m_value(std::move(value)) {} // NOLINT: a value makes an active buffer

    static FieldBuffer inactive()
    {
        FieldBuffer b;
        b.active = false;
        return b;
    }

    bool active = true;

    // Sets a value (a blob-type value's bytes are its content) and drops any blob.
    void setValue(Value value);
    // Sets a blob-type value from a blob that may load later.
    void setBlob(std::shared_ptr<Blob> blob, FieldType type);

    // The value; loads an unloaded blob first.
    const Value& value() const;
    // The blob behind a blob-type value set through setBlob(), or null.
    const std::shared_ptr<Blob>& blob() const { return m_blob; }

private:
    mutable Value m_value;
    mutable bool m_pending = false;   // m_value must still be filled from m_blob
    std::shared_ptr<Blob> m_blob;
};

using FieldBuffers = std::vector<FieldBuffer>;

} // namespace tome
