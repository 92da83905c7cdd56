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
    QStringView rest = line;
    while (rest.contains(delimiter)) {
        if (rest.startsWith(kQuote)) {
            rest = rest.sliced(1);
            const qsizetype close = closingQuote(rest);
            const qsizetype from = close < 0 ? 0 : close;
            fields.append(close < 0 ? QString() : collapseQuotes(rest.first(close)));
            const qsizetype next = rest.indexOf(delimiter, from);
            if (next < 0)
                return fields;   // the quoted field ended the line
            rest = rest.sliced(next + 1);
        } else {
            const qsizetype next = rest.indexOf(delimiter);
            fields.append(collapseQuotes(rest.first(next)));
            rest = rest.sliced(next + 1);
        }
    }
    if (rest.startsWith(kQuote))
        rest = rest.sliced(1);
    if (rest.endsWith(kQuote))
        rest.chop(1);
    fields.append(collapseQuotes(rest));
    return fields;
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
        table.rows.push_back(splitLine(line, delimiter));
        table.lines.push_back(static_cast<int>(table.lines.size()) + 1);
        table.columnCount = std::max(table.columnCount, static_cast<int>(table.rows.back().size()));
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
