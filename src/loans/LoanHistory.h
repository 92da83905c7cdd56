// LoanHistory: the borrowers' names offered by the check-out dialog, kept in `loan.hst` (an INI
// file: section "Loan Name", keys "Item1", "Item2", ..., most recent first).
//
// Reading takes "Item1", "Item2", ... until the first missing or empty value; a missing file is an
// empty history. Remembering puts a name that is not empty and not listed yet (compared without
// case) at the top; saving writes every name back, without a length limit.
//
// Sound forms chosen here: a name is written as typed, so that the INI reader (which trims values)
// gives it back unchanged -- a name with blanks at either end, or one that starts and ends with a
// double quote, is written in double quotes, which reading removes. Commas, "=", ";" and any
// character survive as they are. A line break in a name becomes a blank (one value is one line).
#pragma once

#include <QString>
#include <QStringList>

namespace shelfwise {

class LoanHistory {
public:
    static QString section() { return QStringLiteral("Loan Name"); }

    // The history of `path`; empty when the file is missing.
    static LoanHistory load(const QString& path);
    // Writes every name as Item1..ItemN (keys past N that an older, longer list left are removed);
    // false when the file could not be written.
    bool save(const QString& path) const;

    const QStringList& names() const { return m_names; }
    // Inserts `name` at the top unless it is empty or already listed (ignoring case); true when it
    // was inserted.
    bool remember(const QString& name);

    // A name as written into the file, and back.
    static QString encode(const QString& name);
    static QString decode(const QString& value);

private:
    QStringList m_names;
};

} // namespace shelfwise
