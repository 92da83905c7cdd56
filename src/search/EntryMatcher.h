// EntryMatcher: one advanced-search section's ticked entries under the chosen rule.
//
//   Only       the stored value, split at "|" (MultiValueText), holds exactly the ticked entries:
//              as many pieces as entries and, both sorted, equal one by one. One ticked entry
//              therefore matches a single value equal to it and nothing longer.
//   Including  at least one ticked entry occurs anywhere in the stored text (a substring test on
//              the whole text, so "Action" also matches "Action Comedy").
//
// Both sides are compared as folded keys (SearchText): the entries are folded once here, each
// stored piece is folded before the pieces are sorted, so the sorted orders agree whatever the
// letter case of either side.
#pragma once

#include <QString>
#include <QStringList>

namespace shelfwise {

enum class MatchRule { Only, Including };

class EntryMatcher {
public:
    EntryMatcher(MatchRule rule, const QStringList& ticked);

    // No entry ticked: the section passes without testing a value.
    bool empty() const { return m_keys.isEmpty(); }
    bool satisfies(const QString& value) const;
    // The same for a value already folded (SearchText), for walks that fold into one buffer.
    bool satisfiesFolded(const QString& folded) const;

private:
    MatchRule m_rule;
    QStringList m_keys;   // folded; sorted for Only
};

} // namespace shelfwise
