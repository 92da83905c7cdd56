/*
 * EntryMatcher folds the ticked entries once and tests folded values: Including looks for any key
 * as a substring, and Only compares the sorted pieces with the sorted keys.
 */
#include "search/EntryMatcher.h"

#include "collection/picklists/MultiValueText.h"
#include "search/SearchText.h"

#include <algorithm>

namespace shelfwise {

EntryMatcher::EntryMatcher(MatchRule rule, const QStringList& ticked) : m_rule(rule)
{
    m_keys.reserve(ticked.size());
    for (const QString& entry : ticked)
        m_keys.append(SearchText::fold(entry));
    // Only sorts its keys here so each test need sort just the stored pieces before comparing.
    if (m_rule == MatchRule::Only)
        std::sort(m_keys.begin(), m_keys.end());
}

bool EntryMatcher::satisfies(const QString& value) const
{
    return satisfiesFolded(SearchText::fold(value));
}

bool EntryMatcher::satisfiesFolded(const QString& folded) const
{
    if (m_rule == MatchRule::Including)
        return std::any_of(m_keys.cbegin(), m_keys.cend(),
                           [&](const QString& key) { return SearchText::contains(folded, key); });
    // Folding leaves "|" as it is, so the pieces of the folded text are the folded pieces.
    QStringList pieces = MultiValueText::split(folded);
    // A count mismatch rejects before sorting; duplicate ticks need the same number of equal
    // pieces.
    if (pieces.size() != m_keys.size())
        return false;
    std::sort(pieces.begin(), pieces.end());
    return pieces == m_keys;
}

} // namespace shelfwise
