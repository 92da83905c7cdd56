// SearchText: how the search compares texts. Both sides are folded to ASCII capitals (a-z become
// A-Z, every other character stays as it is) before any comparison, so "drama", "Drama" and "DRAMA"
// are one key wherever the search compares a typed or ticked text with a stored one.
#pragma once

#include <QString>

namespace shelfwise {

class SearchText {
public:
    static QString fold(const QString& text);
    // Folds `text` into `out`, reusing its buffer (the walks fold one value per row).
    static void foldInto(const QString& text, QString& out);
    // Whether `foldedNeedle` occurs in `foldedHaystack`; an empty haystack holds nothing.
    static bool contains(const QString& foldedHaystack, const QString& foldedNeedle)
    {
        return !foldedHaystack.isEmpty() && foldedHaystack.contains(foldedNeedle);
    }
};

} // namespace shelfwise
