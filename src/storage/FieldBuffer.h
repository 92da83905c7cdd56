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
//
// Design. A blob read from a record (setLazyBlob) is held as its place -- the table's BlobOrigin,
// the file offset of its header and its Source -- so that reading a record makes no object per blob
// field; a Blob object is made only when blob() is asked for. Copies of a buffer holding an
// unloaded blob load it each on their own.
#pragma once

#include "storage/Blob.h"
#include "storage/BlobOrigin.h"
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
    // Drops any blob and hands out the value to be overwritten in place: its bytes keep their room.
    Value& valueToFill();
    // Sets a blob-type value from a blob that may load later.
    void setBlob(std::shared_ptr<Blob> blob, FieldType type);
    // Sets a blob-type value read from a record: its header lies at `headerOffset` of the file that
    // `origin` reads; its bytes are read when first asked for.
    void setLazyBlob(const std::shared_ptr<BlobOrigin>& origin, std::int64_t headerOffset, const Blob::Source& source, FieldType type);

    // The value; loads an unloaded blob first.
    const Value& value() const;
    // For a blob read from a record through `origin` whose header lies at `headerOffset` and that is
    // not loaded yet: loads it by calling `fill` with the value's bytes to replace (in their room)
    // and returns true. False, doing nothing, for any other content. When `fill` raises, the blob
    // stays unloaded.
    template <class Fill>
    bool fillPendingBlob(const BlobOrigin* origin, std::int64_t headerOffset, Fill&& fill) const
    {
        if (!m_pending || m_blob || m_origin.get() != origin || m_headerOffset != headerOffset)
            return false;
        fill(m_value.resetText(m_blobType));
        m_pending = false;
        return true;
    }
    // The blob behind a blob-type value set through setBlob() or setLazyBlob(), or null.
    const std::shared_ptr<Blob>& blob() const;
    // Where the blob behind the value was read from (see Blob::Source), or null when the value holds
    // no blob.
    const Blob::Source* blobSource() const;

private:
    mutable Value m_value;
    mutable bool m_pending = false;   // m_value must still be filled from m_blob or m_origin
    FieldType m_blobType = FieldType::Unknown;
    mutable std::shared_ptr<Blob> m_blob;
    std::shared_ptr<BlobOrigin> m_origin;   // set for a blob read from a record
    std::int64_t m_headerOffset = 0;
    Blob::Source m_source;
};

using FieldBuffers = std::vector<FieldBuffer>;

} // namespace tome
