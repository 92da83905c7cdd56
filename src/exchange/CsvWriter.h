// CsvWriter: turns records into the bytes of a delimited text file and writes them safely.
//
// File format: one record per line, every line ending in CR LF; fields separated by the delimiter.
// A field holding the delimiter or a double quote is enclosed in double quotes with each quote
// doubled; a field marked "always quoted" is enclosed whatever it holds; an empty field is written
// as two double quotes. The text is UTF-8 without a byte-order mark.
//
// Sound forms chosen here:
//   - With protectFormulas a cell beginning with "=", "+", "-" or "@" gets a leading "'", so a
//     spreadsheet shows it as text instead of running it. Off by default: the import reads files
//     back exactly as they were written.
//   - A field holding a line break is quoted too (the export removes line breaks, but the writer
//     never relies on its callers for a well-formed file).
//   - write() goes through QSaveFile: the file appears complete or not at all, and an old file at
//     the target stays as it was when anything fails (a full disk, a read-only folder).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>

#include <span>
#include <string_view>
#include <vector>

namespace shelfwise {

struct CsvRecord {
    QStringList cells;
    std::vector<bool> alwaysQuoted;   // per cell; missing entries count as false

    void add(const QString& cell, bool quoted = false)
    {
        cells.append(cell);
        alwaysQuoted.push_back(quoted);
    }
};

class CsvWriter {
public:
    CsvWriter(QChar delimiter, bool protectFormulas)
        : m_delimiter(delimiter), m_delimiterUtf8(QString(delimiter).toUtf8()), m_protect(protectFormulas)
    {
    }

    QString field(const QString& cell, bool alwaysQuoted) const;
    // Appends the field as field() writes it, without a copy of the cell.
    void appendField(QString& out, const QString& cell, bool alwaysQuoted) const;
    // Appends the UTF-8 bytes of the field as field() writes it, for a cell given as UTF-8.
    void appendUtf8Field(QByteArray& out, std::string_view cell, bool alwaysQuoted) const;
    // The delimiter as UTF-8.
    const QByteArray& delimiterUtf8() const { return m_delimiterUtf8; }
    QString line(const CsvRecord& record) const;   // without its line break
    QByteArray bytes(const std::vector<CsvRecord>& records) const;

    // Writes `records` to `path` in one piece; false with the system's reason in `error`.
    bool write(const QString& path, const std::vector<CsvRecord>& records, QString& error) const;
    // Writes the bytes of a whole file the same way, given in pieces.
    static bool writeBytes(const QString& path, std::span<const QByteArrayView> pieces, QString& error);

private:
    QChar m_delimiter;
    QByteArray m_delimiterUtf8;
    bool m_protect;
};

} // namespace shelfwise
