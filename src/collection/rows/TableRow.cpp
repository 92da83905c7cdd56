/*
 * Implements TableRow's typed access. Every getter and setter fetches its field by name from the
 * cursor's current record through fieldByName and converts between the engine's values and the
 * program's types. Texts pass through TextCodec in both directions, raw texts and blobs pass as
 * bytes, and a date's day number is used only after its type is checked.
 */
#include "collection/rows/TableRow.h"

#include "collection/TextCodec.h"
#include "storage/Table.h"

namespace shelfwise {

// A failed index lookup is turned into the engine's own error by the second, by-name lookup.
// Callers therefore see the same message as a failed by-name read; the negative index is returned
// only if that call comes back.
int TableRow::fieldIndex(tome::Table& table, const char* field)
{
    const int i = table.fieldIndex(field);
    if (i < 0)
        table.fieldByName(field);   // raises the engine's "Field '%s' not found"
    return i;
}

QString TableRow::text(const char* field) const
{
    // Text is decoded where the cursor holds it; an empty or non-text value reads as bytes() gives it.
    const tome::CursorField f = m_table->fieldByName(field);
    // Only a text-like field with a non-empty view is decoded from the view. Every other case,
    // including an empty text, decodes what bytes() returns.
    if (tome::isTextLikeType(f.type())) {
        if (const std::string_view bytes = f.bytesView(); !bytes.empty())
            return TextCodec::decode(bytes);
    }
    return TextCodec::decode(f.bytes());
}

void TableRow::setText(const char* field, const QString& value)
{
    m_table->fieldByName(field).setString(TextCodec::encode(value));
}

std::string TableRow::rawText(const char* field) const { return m_table->fieldByName(field).bytes(); }

void TableRow::setRawText(const char* field, std::string_view bytes) { m_table->fieldByName(field).setString(bytes); }

int TableRow::integer(const char* field) const { return static_cast<int>(m_table->fieldByName(field).asInt()); }

void TableRow::setInteger(const char* field, int value) { m_table->fieldByName(field).setInt(value); }

bool TableRow::flag(const char* field) const { return m_table->fieldByName(field).asBool(); }

void TableRow::setFlag(const char* field, bool value) { m_table->fieldByName(field).setBool(value); }

double TableRow::real(const char* field) const { return m_table->fieldByName(field).asDouble(); }

void TableRow::setReal(const char* field, double value) { m_table->fieldByName(field).setDouble(value); }

std::int32_t TableRow::day(const char* field) const
{
    const tome::Value v = m_table->fieldByName(field).value();
    // Three cases read as 0: a day number of 0, a negative day number, and any value whose type is
    // not Date (an integer 5, for example). Only a positive Date value passes through.
    if (v.type() != tome::FieldType::Date || v.asInteger() <= 0)
        return 0;
    return static_cast<std::int32_t>(v.asInteger());
}

void TableRow::setDay(const char* field, std::int32_t dayNumber)
{
    // Any number is stored as a date, including 0 or a negative number, and day() then reads those
    // back as 0.
    m_table->fieldByName(field).setValue(tome::Value::date(dayNumber));
}

std::string TableRow::bytes(const char* field) const { return m_table->fieldByName(field).bytes(); }

void TableRow::setBytes(const char* field, std::string_view bytes) { m_table->fieldByName(field).setBytes(bytes); }

} // namespace shelfwise
