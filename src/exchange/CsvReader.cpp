#include "exchange/CsvReader.h"

#include "collection/TextCodec.h"

#include <QFile>
#include <QStringDecoder>

namespace shelfwise {

namespace {

constexpr QChar kQuote = u'"';

// Each run of double quotes reduced to one.
QString collapseQuotes(QStringView field)
{
    if (!field.contains(kQuote))
        return field.toString();
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == kQuote && i > 0 && field[i - 1] == kQuote)
            continue;
        out.append(field[i]);
    }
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
    // `from` is where the rest of the line starts; `next` the rest's first delimiter, found once per
    // field, so a long line is scanned once rather than once per field.
    qsizetype from = 0;
    for (qsizetype next = line.indexOf(delimiter); next >= 0; next = line.indexOf(delimiter, from)) {
        if (line[from] == kQuote) {
            const QStringView rest = line.sliced(from + 1);
            const qsizetype close = closingQuote(rest);
            fields.append(close < 0 ? QString() : collapseQuotes(rest.first(close)));
            const qsizetype end = rest.indexOf(delimiter, close < 0 ? 0 : close);
            if (end < 0)
                return;   // the quoted field ended the line
            from += 1 + end + 1;
        } else {
            fields.append(collapseQuotes(line.sliced(from, next - from)));
            from = next + 1;
        }
    }
    QStringView rest = line.sliced(from);
    if (rest.startsWith(kQuote))
        rest = rest.sliced(1);
    if (rest.endsWith(kQuote))
        rest.chop(1);
    fields.append(collapseQuotes(rest));
}

CsvTable CsvReader::parse(const QString& text, QChar delimiter)
{
    CsvTable table;
    QStringView all(text);
    table.rows.reserve(static_cast<std::size_t>(all.count(u'\n')) + 1);
    table.lines.reserve(table.rows.capacity());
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
        splitLineInto(line, delimiter, fields);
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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(decode(bytes), delimiter);
}

} // namespace shelfwise
