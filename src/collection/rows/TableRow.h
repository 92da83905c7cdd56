// TableRow: the base of the typed rows of collection/rows/, one class per table of a collection file.
//
// A row is a light view over the current record of a table cursor: it holds the cursor, nothing
// else, so it is made on the spot (`DvdRow(data.ttDVD).title()`) and follows the cursor as it moves.
// Getters read the current record; setters write the record being edited or inserted (the cursor
// must be in its edit or insert state, as for any field write). Each row class names its table
// (kTable) and every field (k...) once; the rest of the program names fields through them.
//
// Values come in the program's types: texts through TextCodec (as stored: nothing is trimmed and
// "|"-joined lists stay one text), integer fields as int, Boolean fields as bool, float fields as
// double, date fields as the engine's day numbers (0001-01-01 is day 1; 0 = never set), blobs as
// their bytes.
//
// A loop over many records resolves the fields it reads once with fieldIndex() and reads the
// cursor's fields by position.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace tome {
class Table;
}

namespace shelfwise {

class TableRow {
public:
    explicit TableRow(tome::Table& table) : m_table(&table) {}

    tome::Table& table() const { return *m_table; }

    // The position of `field` in the records of `table`; raises the engine's "Field '%s' not found"
    // when the table has no such field.
    static int fieldIndex(tome::Table& table, const char* field);

protected:
    QString text(const char* field) const;
    void setText(const char* field, const QString& value);
    // A text field's stored bytes, not decoded.
    std::string rawText(const char* field) const;
    void setRawText(const char* field, std::string_view bytes);
    int integer(const char* field) const;
    void setInteger(const char* field, int value);
    bool flag(const char* field) const;
    void setFlag(const char* field, bool value);
    double real(const char* field) const;
    void setReal(const char* field, double value);
    // A date field's day number; 0 when it holds no date.
    std::int32_t day(const char* field) const;
    void setDay(const char* field, std::int32_t dayNumber);
    std::string bytes(const char* field) const;
    void setBytes(const char* field, std::string_view bytes);

private:
    tome::Table* m_table;
};

} // namespace shelfwise
