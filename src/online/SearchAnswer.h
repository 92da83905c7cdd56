// SearchAnswer: the answer of a title search. Lines end in CR LF or LF; fields are separated by "|",
// a trailing empty field dropped. Line 1 starts with a status code ("1" = success) and a message and
// may carry a result after them; a result is a line of at least 10 fields (id, title, extra text,
// regions 1 to 6, number of discs, optional barcode). Shorter lines are ignored.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace shelfwise {

struct SearchResult {
    QString titleId;
    QString title;        // with " (extra)" when the extra text is not blank
    std::array<bool, 6> regions{};
    QString discs;        // as answered; a number from 1 to 20 counts
    QString barcode;

    // "1, 2 & 4"; "Unknown" without a region.
    QString regionText() const;
    // The number of discs, or nothing when the field is not a number from 1 to 20.
    std::optional<int> discCount() const;
};

struct SearchAnswer {
    bool parsed = false;    // a status line was there
    QString status;
    QString message;
    QList<SearchResult> results;

    bool succeeded() const { return parsed && status == QLatin1String("1"); }

    static SearchAnswer parse(const QByteArray& body);
};

} // namespace shelfwise
