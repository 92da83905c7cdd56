/*
 * Forwards every read and write of one field to the owning Table by the field's position, so a
 * CursorField holds no value of its own and keeps working as the cursor moves. Readers take the
 * table's stored value and pass it to the shared converters with the table's locale. Writers build
 * a Value of the wanted kind and let the table convert it to the field's type.
 */
#include "storage/CursorField.h"

#include "storage/CursorConvert.h"
#include "storage/Table.h"

#include <stdexcept>

namespace tome {

const std::string& CursorField::name() const { return m_table->fieldDef(m_index).name; }
FieldType CursorField::type() const { return m_table->fieldDef(m_index).type; }
// Fields of a non-text type report 0 even when their definition carries a size.
int CursorField::size() const { return isTextType(type()) ? m_table->fieldDef(m_index).size : 0; }

bool CursorField::isNull() const
{
    m_table->fieldDef(m_index);
    // fieldIsNull takes no index, so null is a state of the whole record: every field of the same
    // cursor gives the same answer.
    return m_table->fieldIsNull();
}

Value CursorField::value() const { return m_table->fieldValue(m_index); }
void CursorField::setValue(const Value& value) { m_table->setFieldValue(m_index, value); }

std::int64_t CursorField::asInt() const { return valueAsInteger(m_table->fieldValueRef(m_index), m_table->locale()); }
void CursorField::setInt(std::int64_t value) { setValue(Value::integer(value, FieldType::Largeint)); }

std::string CursorField::asString() const { return valueAsString(m_table->fieldValueRef(m_index), m_table->locale()); }
void CursorField::setString(std::string_view value) { m_table->setFieldText(m_index, value); }

bool CursorField::asBool() const { return valueAsBoolean(m_table->fieldValueRef(m_index)); }
void CursorField::setBool(bool value) { setValue(Value::boolean(value)); }

double CursorField::asDouble() const { return valueAsDouble(m_table->fieldValueRef(m_index), m_table->locale()); }
void CursorField::setDouble(double value) { setValue(Value::real(value)); }

// today() is passed so that a time-only field reads on the current date.
double CursorField::asDateTime() const { return valueAsDateTime(value(), m_table->today(), m_table->locale()); }

void CursorField::setDateTime(double value)
{
    const FieldType t = type();
    // A date-time field gets its own encoding from valueFromDateTime; any other field is handed a
    // real and left to setValue's conversion.
    if (isDateTimeType(t))
        setValue(valueFromDateTime(value, t));
    else
        setValue(Value::real(value));
}

std::string CursorField::bytes() const
{
    const Value& v = m_table->fieldValueRef(m_index);
    // Text and blob values give their raw bytes; any other value is formatted as text in the
    // table's locale.
    return isTextLikeType(v.type()) ? v.bytes() : valueAsString(v, m_table->locale());
}

std::string_view CursorField::bytesView() const
{
    // The check uses the declared type, so a field of the wrong type raises even when the record
    // is null.
    if (!isTextLikeType(type()))
        throw std::logic_error("CursorField::bytesView: '" + name() + "' holds neither text nor a blob");
    const Value& v = m_table->fieldValueRef(m_index);
    // A value of another type, such as the empty Value of a null record, yields an empty view
    // rather than an error.
    return isTextLikeType(v.type()) ? std::string_view(v.bytes()) : std::string_view();
}

void CursorField::setBytes(std::string_view bytes)
{
    const FieldType t = type();
    // A blob-type field gets a blob tagged with its own type; any other field gets text, which
    // setValue then converts.
    setValue(isBlobType(t) ? Value::blob(bytes, t) : Value::text(bytes));
}

} // namespace tome
