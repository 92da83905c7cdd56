// CursorField: one field of a table cursor's current record, by position.
//
// A light handle (cursor and field number) that reads and writes the cursor's record buffer. While
// the cursor has a current record (or a new one being inserted) every field has a value and
// isNull() is false; only without a current record is a field null, and then it reads as zero,
// false, the empty text or the zero date-time.
//
// Setting a value needs the cursor in its edit or insert state ("Dataset not in edit or insert
// mode"); values are converted to the field's type (see CursorConvert.h for the messages).
#pragma once

#include "storage/FieldType.h"
#include "storage/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tome {

class Table;

class CursorField {
public:
    CursorField(Table& table, int index) : m_table(&table), m_index(index) {}

    int index() const { return m_index; }
    const std::string& name() const;
    FieldType type() const;
    // Declared size (text types only, else 0).
    int size() const;

    bool isNull() const;
    // The value in the field's own type (Value() when null).
    Value value() const;
    void setValue(const Value& value);

    std::int64_t asInt() const;
    void setInt(std::int64_t value);
    std::string asString() const;
    void setString(std::string_view value);
    bool asBool() const;
    void setBool(bool value);
    double asDouble() const;
    void setDouble(double value);
    // Days since 1899-12-30 with the time of day as fraction; a time field reads on today's date.
    double asDateTime() const;
    void setDateTime(double value);
    // A blob's content (any field: its value as text).
    std::string bytes() const;
    // The same for a text or blob field without a copy: valid until the cursor moves or the field
    // changes. Raises std::logic_error for a field of another type.
    std::string_view bytesView() const;
    void setBytes(std::string_view bytes);

private:
    Table* m_table;
    int m_index;
};

} // namespace tome
