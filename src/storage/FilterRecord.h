// How a filter reads the current record: by field index, as resolved when the filter was parsed
// against the table's field list.
#pragma once

#include <string_view>

namespace tome {

class FilterRecord {
public:
    virtual ~FilterRecord() = default;

    // The stored bytes of field `index` of the current record: for a field with a slot in the
    // record image, the slot (little-endian numbers; text NUL-terminated or filling the slot); for a
    // blob-type field, its whole content. The bytes stay valid until the record changes.
    virtual std::string_view fieldBytes(int index) const = 0;

    // The current record's decoded image, laid out at the offsets of the field list the filter was
    // parsed against, when the record is one; empty otherwise. A filter of integer comparisons
    // joined by AND reads its slots straight from here, without a call per field.
    std::string_view image() const { return image_; }

protected:
    // A record that is a decoded record image sets it whenever it moves to another record.
    void setImage(std::string_view image) { image_ = image; }

private:
    std::string_view image_;
};

} // namespace tome
