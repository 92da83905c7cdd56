/*
 * Reads a search answer: the body becomes lines without a trailing CR, and the first line's status
 * and message decide success. Only on success do the rest of the first line and each later line go
 * through addResult, which keeps lines of at least ten fields. regionText and discCount format a
 * result's region flags and disc field.
 */
#include "SearchAnswer.h"

#include "online/FormEncoding.h"

#include "collection/picklists/MultiValueText.h"

#include <optional>

namespace shelfwise {

namespace {

// Id, title, extra text, six region flags and disc count; the barcode is an optional eleventh
// field.
constexpr qsizetype kResultFields = 10;
constexpr int kMaxDiscs = 20;

void addResult(const QStringList& f, QList<SearchResult>& results)
{
    if (f.size() < kResultFields)
        return;
    SearchResult r;
    r.titleId = f.at(0).trimmed();
    r.title = f.at(1);
    if (!f.at(2).trimmed().isEmpty())
        r.title += QStringLiteral(" (") + f.at(2) + u')';
    // Fields 3 to 8 become regions 1 to 6; only a trimmed "1" sets a flag.
    for (std::size_t k = 0; k < r.regions.size(); ++k)
        r.regions[k] = f.at(3 + static_cast<qsizetype>(k)).trimmed() == QLatin1String("1");
    r.discs = f.at(9).trimmed();
    if (f.size() > 10)
        r.barcode = f.at(10);
    results.append(r);
}

} // namespace

QString SearchResult::regionText() const
{
    QStringList numbers;
    for (std::size_t k = 0; k < regions.size(); ++k) {
        if (regions[k])
            numbers.append(QString::number(k + 1));
    }
    if (numbers.isEmpty())
        return QStringLiteral("Unknown");
    if (numbers.size() == 1)
        return numbers.front();
    // With regions 1, 2 and 4 set, last is "4" and the rest join to "1, 2", giving "1, 2 & 4".
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" & ") + last;
}

std::optional<int> SearchResult::discCount() const
{
    bool ok = false;
    const int n = discs.toInt(&ok);
    if (!ok || n < 1 || n > kMaxDiscs)
        return std::nullopt;
    return n;
}

SearchAnswer SearchAnswer::parse(const QByteArray& body)
{
    SearchAnswer answer;
    const QString text = FormEncoding::bytesToText(body);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // An empty body or an empty first line leaves parsed false, so succeeded() is false.
    if (lines.isEmpty() || lines.front().isEmpty())
        return answer;
    QStringList first = MultiValueText::split(lines.front());
    if (first.size() < 2)
        return answer;
    answer.parsed = true;
    answer.status = first.takeFirst().trimmed();
    answer.message = first.takeFirst();
    if (!answer.succeeded())
        return answer;
    addResult(first, answer.results);
    for (qsizetype i = 1; i < lines.size(); ++i)
        addResult(MultiValueText::split(lines.at(i)), answer.results);
    return answer;
}

} // namespace shelfwise
