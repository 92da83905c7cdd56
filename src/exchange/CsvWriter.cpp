/*
 * Quotes cells and joins them into CSV lines, then writes them to disk through QSaveFile.
 * appendField() and appendUtf8Field() apply the same quoting rules, to QString and to UTF-8 input.
 * line() joins one record's fields with the delimiter, and bytes() turns records into UTF-8 lines
 * ending in CR LF. write() hands that buffer to writeBytes() as a single piece, while other
 * callers may pass a file built in several pieces without joining them first.
 */
#include "exchange/CsvWriter.h"

#include <QSaveFile>

#include <algorithm>

namespace shelfwise {

QString CsvWriter::field(const QString& cell, bool alwaysQuoted) const
{
    QString out;
    appendField(out, cell, alwaysQuoted);
    return out;
}

void CsvWriter::appendField(QString& out, const QString& cell, bool alwaysQuoted) const
{
    if (cell.isEmpty()) {
        // An empty cell is written as two quotes even when alwaysQuoted is false. No prefix check
        // is needed, since the cell has no first character.
        out += QStringView(u"\"\"");
        return;
    }
    const QChar first = cell.front();
    // With protection on, "=SUM(A1)" becomes "'=SUM(A1)".
    const bool prefix = m_protect && (first == u'=' || first == u'+' || first == u'-' || first == u'@');
    // Vectorised searches, one per character that matters; the later ones are skipped once the cell is quoted.
    const QStringView text(cell);
    const bool quotes = text.contains(u'"');
    // When the delimiter is an apostrophe, the added prefix would read as a delimiter, so such a
    // cell is enclosed: "-5" is written as quote, apostrophe, -5, quote.
    const bool quote = alwaysQuoted || (prefix && m_delimiter == u'\'') || text.contains(m_delimiter)
                       || text.contains(u'\r') || text.contains(u'\n');
    // A cell with an inner quote is enclosed even without another reason, because its quotes must
    // be doubled: a"b becomes "a""b".
    if (!quote && !quotes) {
        if (prefix)
            out += u'\'';
        out += cell;
        return;
    }
    out += u'"';
    if (prefix)
        out += u'\'';
    if (!quotes) {
        out += cell;
    } else {
        for (const QChar c : cell) {
            if (c == u'"')
                out += u'"';
            out += c;
        }
    }
    out += u'"';
}

void CsvWriter::appendUtf8Field(QByteArray& out, std::string_view cell, bool alwaysQuoted) const
{
    if (cell.empty()) {
        out.append("\"\"", 2);
        return;
    }
    // The characters that matter are ASCII (the delimiter may not be, but UTF-8 never finds one
    // character inside another), so the bytes are searched as they are.
    const char first = cell.front();
    const bool prefix = m_protect && (first == '=' || first == '+' || first == '-' || first == '@');
    const auto has = [cell](char c) { return cell.find(c) != std::string_view::npos; };
    const std::string_view delimiter(m_delimiterUtf8.constData(), static_cast<std::size_t>(m_delimiterUtf8.size()));
    const bool quotes = has('"');
    const bool quote = alwaysQuoted || (prefix && m_delimiter == u'\'') || cell.find(delimiter) != std::string_view::npos
                       || has('\r') || has('\n');
    const auto appendCell = [&out](std::string_view part) { out.append(part.data(), static_cast<qsizetype>(part.size())); };
    if (!quote && !quotes) {
        if (prefix)
            out.append('\'');
        appendCell(cell);
        return;
    }
    out.append('"');
    if (prefix)
        out.append('\'');
    // Copies the cell in pieces that each end just after a quote, and appends one extra quote
    // after each piece. For a"b this writes a", then ", then b. When the cell has no quote, the
    // search is skipped and the whole cell is one piece.
    for (std::size_t at = 0;;) {
        const std::size_t next = quotes ? cell.find('"', at) : std::string_view::npos;
        if (next == std::string_view::npos) {
            appendCell(cell.substr(at));
            break;
        }
        appendCell(cell.substr(at, next + 1 - at));   // up to and with the quote, which is doubled
        out.append('"');
        at = next + 1;
    }
    out.append('"');
}

QString CsvWriter::line(const CsvRecord& record) const
{
    QString out;
    out.reserve(256);
    for (qsizetype i = 0; i < record.cells.size(); ++i) {
        if (i > 0)
            out += m_delimiter;
        const auto index = static_cast<std::size_t>(i);
        // When a record has fewer alwaysQuoted flags than cells, the remaining cells are not
        // forced into quotes.
        appendField(out, record.cells.at(i), index < record.alwaysQuoted.size() && record.alwaysQuoted[index]);
    }
    return out;
}

QByteArray CsvWriter::bytes(const std::vector<CsvRecord>& records) const
{
    QByteArray out;
    for (const CsvRecord& r : records) {
        out += line(r).toUtf8();
        // Every line ends in CR LF, the last one included, and a record with no cells still
        // produces a bare CR LF.
        out += "\r\n";
    }
    return out;
}

bool CsvWriter::write(const QString& path, const std::vector<CsvRecord>& records, QString& error) const
{
    const QByteArray all = bytes(records);
    const QByteArrayView whole(all);
    return writeBytes(path, std::span<const QByteArrayView>(&whole, 1), error);
}

bool CsvWriter::writeBytes(const QString& path, std::span<const QByteArrayView> pieces, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // all_of stops at the first short write, so no later piece is attempted after a failure.
    const bool written = std::all_of(pieces.begin(), pieces.end(), [&file](QByteArrayView piece) {
        return file.write(piece.data(), piece.size()) == piece.size();
    });
    if (!written) {
        error = file.errorString();
        // The error text is taken before cancelling, so it describes the failed write.
        file.cancelWriting();
        return false;
    }
    // Nothing replaces the target until commit() succeeds; a failed commit also reports through
    // `error`.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace shelfwise
