#include "exchange/CsvReader.h"

#include "collection/TextCodec.h"

#include <QFile>
#include <QStringDecoder>

namespace shelfwise {

namespace {

constexpr QChar kQuote = u'"';

// Each run of double quotes reduced to one. A field without quotes that equals `same` (the cell
// above it) shares that cell's text instead of taking a copy of its own.
QString collapseQuotes(QStringView field, const QString* same = nullptr)
{
    const qsizetype first = field.indexOf(kQuote);
    if (first < 0) {
        if (same && !field.isEmpty() && same->size() == field.size() && QStringView(*same) == field)
            return *same;
        return field.toString();
    }
    QString out;
    out.reserve(field.size());
    // Copied piece by piece: each piece ends with the first quote of a run; the rest of the run is
    // skipped.
    qsizetype from = 0;
    for (qsizetype at = first; at >= 0; at = field.indexOf(kQuote, from)) {
        out.append(field.sliced(from, at + 1 - from));
        from = at + 1;
        while (from < field.size() && field[from] == kQuote)
            ++from;
    }
    out.append(field.sliced(from));
    return out;
}

// The position of the closing quote in `rest` (which starts after the opening quote), or -1.
qsizetype closingQuote(QStringView rest)
{
    qsizetype i = 0;
    while (i < rest.size()) {
        if (rest[i] != kQuote) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < rest.size() && rest[end] == kQuote)
            ++end;
        const qsizetype run = end - i;
        if (end == rest.size())
            return end - 1;   // a quote that ends the line
        if (run % 2 == 1)
            return end - 1;   // an odd run that another character follows
        i = end;
    }
    return -1;
}

} // namespace

QString CsvReader::decode(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return TextCodec::decode(std::string_view(view.data(), static_cast<std::size_t>(view.size())));
}

QStringList CsvReader::splitLine(QStringView line, QChar delimiter)
{
    QStringList fields;
    fields.reserve(16);
    splitLineInto(line, delimiter, fields);
    return fields;
}

void CsvReader::splitLineInto(QStringView line, QChar delimiter, QStringList& fields)
{
    splitLineInto(line, delimiter, fields, nullptr);
}

void CsvReader::splitLineInto(QStringView line, QChar delimiter, QStringList& fields, const QStringList* above)
{
    // The cell above the next field, when there is one.
    const auto same = [&fields, above]() -> const QString* {
        return above && fields.size() < above->size() ? &above->at(fields.size()) : nullptr;
    };
    // `from` is where the rest of the line starts; `next` the rest's first delimiter, found once per
    // field, so a long line is scanned once rather than once per field.
    qsizetype from = 0;
    for (qsizetype next = line.indexOf(delimiter); next >= 0; next = line.indexOf(delimiter, from)) {
        if (line[from] == kQuote) {
            const QStringView rest = line.sliced(from + 1);
            const qsizetype close = closingQuote(rest);
            fields.append(close < 0 ? QString() : collapseQuotes(rest.first(close), same()));
            const qsizetype end = rest.indexOf(delimiter, close < 0 ? 0 : close);
            if (end < 0)
                return;   // the quoted field ended the line
            from += 1 + end + 1;
        } else {
            fields.append(collapseQuotes(line.sliced(from, next - from), same()));
            from = next + 1;
        }
    }
    QStringView rest = line.sliced(from);
    if (rest.startsWith(kQuote))
        rest = rest.sliced(1);
    if (rest.endsWith(kQuote))
        rest.chop(1);
    fields.append(collapseQuotes(rest, same()));
}

CsvTable CsvReader::parse(const QString& text, QChar delimiter)
{
    CsvTable table;
    QStringView all(text);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? all.size() : end + 1;
        if (end < 0)
            end = all.size();
        QStringView line = all.sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        QStringList fields;
        fields.reserve(std::max(table.columnCount, 1));   // rows are mostly as wide as the widest so far
        // Columns often repeat the row above (a genre, a format, a store): such a cell shares its text.
        splitLineInto(line, delimiter, fields, table.rows.empty() ? nullptr : &table.rows.back());
        table.columnCount = std::max(table.columnCount, static_cast<int>(fields.size()));
        table.rows.push_back(std::move(fields));
        table.lines.push_back(static_cast<int>(table.lines.size()) + 1);
        start = next;
    }
    return table;
}

std::optional<CsvTable> CsvReader::readFile(const QString& path, QChar delimiter)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Decoded straight from the file's pages when it can be mapped (no copy of its bytes first).
    if (const qint64 size = file.size(); size > 0) {
        if (uchar* mapped = file.map(0, size)) {
            const QString text = decode(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size));
            file.unmap(mapped);
            return parse(text, delimiter);
        }
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(decode(bytes), delimiter);
}

} // namespace shelfwise
