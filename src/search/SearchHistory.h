// SearchHistory: the texts searched for, kept in `find.hst` (an INI file: section "Find", keys
// "Item1", "Item2", ...).
//
// Reading takes "Item1", "Item2", ... in key order until the first missing or empty value. Writing
// stores the last twelve entries: "Item1" to "Item12" receive entries N-11 to N of N entries, or,
// with N at most 12, the N entries followed by empty values for the remaining keys.
//
// The list grows in two ways: a text the user leaves the box with goes to the top unless the list
// holds it already (compared without case); every basic search appends its text at the end, also
// when it is there already. Typed text is completed from the first entry that begins with it.
#pragma once

#include <QString>
#include <QStringList>

namespace shelfwise {

class SearchHistory {
public:
    static constexpr int kStored = 12;

    static QString section() { return QStringLiteral("Find"); }

    // The history of `path`; empty when the file is missing.
    static SearchHistory load(const QString& path);
    // False when the file could not be written.
    bool save(const QString& path) const;

    const QStringList& entries() const { return m_entries; }

    // Inserts `text` at the top unless it is empty or already listed (ignoring case); true when it
    // was inserted.
    bool remember(const QString& text);
    // Appends `text` at the end (after a basic search).
    void append(const QString& text) { m_entries.append(text); }
    // The first entry that begins with `typed` (ignoring case); empty when none does or `typed` is.
    QString completion(const QString& typed) const;

private:
    QStringList m_entries;
};

} // namespace shelfwise
