// CastCrewList: the cast or the crew of one disc while the DVD dialog is open -- an ordered list of
// (role, name) entries with the moves the page offers, and the copy and paste through the program's
// cast and crew clipboard.
//
// Sound forms chosen here:
//   - The clipboard keeps (role, name) pairs, never "role|name" texts, so a role or a name holding
//     "|" comes back from a paste exactly as it was copied.
//   - An entry with both parts empty is refused (entryProblem); one empty part is allowed and is
//     written as an empty text.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace shelfwise {

struct CastCrewEntry {
    QString role;
    QString name;
    friend bool operator==(const CastCrewEntry&, const CastCrewEntry&) = default;
};

class CastCrewList {
public:
    // The program's cast and crew clipboard: owned by the main window, shared by every DVD dialog.
    using Clipboard = QList<CastCrewEntry>;

    const QList<CastCrewEntry>& entries() const { return m_entries; }
    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const CastCrewEntry& at(int row) const { return m_entries.at(row); }

    void append(const CastCrewEntry& entry) { m_entries.append(entry); }
    void replace(int row, const CastCrewEntry& entry);
    void remove(int row);
    // Moves the entry one place; returns its new row (the same row when it cannot move).
    int moveUp(int row);
    int moveDown(int row);

    // Whether each button applies to the selected row (-1: none).
    bool canEdit(int row) const { return row >= 0 && row < size(); }
    bool canMoveUp(int row) const { return canEdit(row) && row > 0; }
    bool canMoveDown(int row) const { return canEdit(row) && row < size() - 1; }

    // Copy replaces the clipboard's content with this list; paste appends the clipboard's entries.
    void copyTo(Clipboard& clipboard) const { clipboard = m_entries; }
    void pasteFrom(const Clipboard& clipboard) { m_entries.append(clipboard); }

    // Why the quick cast/crew dialog cannot take (role, name): "Both Role and Actor cannot be blank!"
    // (cast) or "... Name ..." (crew); nothing when it can.
    static std::optional<QString> entryProblem(const CastCrewEntry& entry, bool crew);
    // The label of the second field of the quick dialog: "Actor" for cast, "Name" for crew.
    static QString nameLabel(bool crew);
    // The question before deleting an entry.
    static QString deleteQuestion(bool crew);

private:
    QList<CastCrewEntry> m_entries;
};

} // namespace shelfwise
