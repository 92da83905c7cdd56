// Fuzzes the delimited-text reader: any bytes decode, every line splits, and the fields obey the
// dialect's invariants.
//
// Input: byte 0 picks the delimiter (comma, tab, semicolon or the byte itself), the rest is the file.
// Checked: no field holds two quotes in a row (runs collapse), no field holds a line break, a row
// has at least one field, the widest row is the column count, each row is its line split on its
// own, and decoding the same bytes twice gives the same text.
#include "exchange/CsvReader.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const char pick = static_cast<char>(bytes[0]);
    QChar delimiter = u',';
    switch (static_cast<unsigned char>(pick) % 4) {
    case 0: delimiter = u','; break;
    case 1: delimiter = u'\t'; break;
    case 2: delimiter = u';'; break;
    default: delimiter = QChar(static_cast<char16_t>(static_cast<unsigned char>(pick) >= 0x20 && pick != '"' ? static_cast<unsigned char>(pick) : ','));
    }
    const QByteArray file(reinterpret_cast<const char*>(bytes + 1), static_cast<qsizetype>(size - 1));
    const QString text = shelfwise::CsvReader::decode(file);
    if (text != shelfwise::CsvReader::decode(file))
        std::abort();
    const shelfwise::CsvTable table = shelfwise::CsvReader::parse(text, delimiter);
    int widest = 0;
    for (const QStringList& row : table.rows) {
        if (row.isEmpty())
            std::abort();
        widest = std::max(widest, static_cast<int>(row.size()));
        for (const QString& field : row) {
            if (field.contains(QStringLiteral("\"\"")) || field.contains(u'\n'))
                std::abort();
        }
    }
    if (widest != table.columnCount)
        std::abort();
    // Each row reads as its line does on its own, whatever the rows above it hold.
    QStringList lines = text.split(u'\n');
    if (text.isEmpty() || text.endsWith(u'\n'))
        lines.removeLast();
    if (static_cast<std::size_t>(lines.size()) != table.rows.size())
        std::abort();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line(lines[i]);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (table.rows[static_cast<std::size_t>(i)] != shelfwise::CsvReader::splitLine(line, delimiter))
            std::abort();
    }
    return 0;
}
