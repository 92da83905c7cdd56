// CsvReader: reads a delimited text file into rows of fields, in the dialect the import understands.
//
// Dialect (one row per text line; no line continuation, a quoted field never spans lines):
//   1. Lines end in CR LF or LF; a line break after the last line adds no row.
//   2. While the rest of the line holds the delimiter: a field that starts with a double quote ends
//      at its closing quote -- the last quote of the first run of quotes of odd length that another
//      character follows, or a quote that ends the line. The text from the closing quote up to and
//      including the next delimiter is dropped. A quote that is never closed makes the field empty
//      (and the field ends at the next delimiter). A field without a leading quote runs up to the
//      next delimiter.
//   3. The rest after the last delimiter is the last field; one leading and one trailing quote are
//      removed from it.
//   4. In every field each run of double quotes becomes one double quote.
//
// Sound forms chosen here:
//   - A quoted field whose closing quote ends the line is the line's last field; no empty field is
//     made up behind it.
//   - The bytes are decoded as UTF-8 when they are well-formed UTF-8 (a leading byte-order mark is
//     skipped) and as Windows-1252 otherwise, so files from older spreadsheets read correctly.
//   - Rows may have different lengths; columnCount() is that of the widest row.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace shelfwise {

struct CsvTable {
    std::vector<QStringList> rows;
    std::vector<int> lines;   // the file's line of each row, from 1
    int columnCount = 0;

    // The file's line of `row` (its position + 1 when the table was made by hand).
    int lineOf(std::size_t row) const { return row < lines.size() ? lines[row] : static_cast<int>(row) + 1; }
    void removeRow(std::size_t row)
    {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
        if (row < lines.size())
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(row));
    }

    // The cell of `row` and `column`; empty past the end of a short row.
    QString cell(std::size_t row, int column) const
    {
        const QStringList& r = rows.at(row);
        return column < r.size() ? r.at(column) : QString();
    }
};

class CsvReader {
public:
    // The text of a file's bytes: strict UTF-8 (BOM skipped), else Windows-1252.
    static QString decode(const QByteArray& bytes);
    // The fields of one line (without its line break).
    static QStringList splitLine(QStringView line, QChar delimiter);
    // The same, appended to `fields`.
    static void splitLineInto(QStringView line, QChar delimiter, QStringList& fields);
    // The same; a cell equal to the one of `above` (a row read before) in its column shares its text.
    static void splitLineInto(QStringView line, QChar delimiter, QStringList& fields, const QStringList* above);
    // The rows of a whole text.
    static CsvTable parse(const QString& text, QChar delimiter);
    // Reads and parses a file; nothing when it cannot be read.
    static std::optional<CsvTable> readFile(const QString& path, QChar delimiter);
};

} // namespace shelfwise
