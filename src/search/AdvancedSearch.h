// AdvancedSearch: the DVDs whose pick-list values hold the entries ticked in the sections of
// SearchSections, under one rule (EntryMatcher) for every section.
//
// A DVD matches when every section passes. A section with nothing ticked passes. Otherwise:
//   - a DVD-row section passes when the DVD's value satisfies the rule;
//   - a disc section passes when at least one of the DVD's disc rows has a value that does (a DVD
//     without disc rows fails it);
//   - "Store" and "Purchase Type" pass when the DVD's purchase row (the first TABLE_PURCHASE row
//     with its DVD_ID, in the order of the program's purchase cursor) has a value that does; a DVD
//     without one fails them.
//
// Each table is read once per search: which ticked purchase sections, then which ticked disc
// sections, each DVD passes is gathered by DVD_ID in one pass over each table (a row is tested only
// for sections the DVD has not passed yet, and disc rows not at all for DVDs its purchase already
// fails), before the one pass over the DVDs that writes the marks (SearchMarks). Neither table is filtered per DVD, and the program's cursors keep their
// filters and positions.
#pragma once

#include "search/EntryMatcher.h"
#include "search/SearchMarks.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace shelfwise {

class CollectionData;

class AdvancedSearch {
public:
    explicit AdvancedSearch(MatchRule rule);

    // Ticks `entries` in the section with that caption (replacing earlier ticks); false when no
    // section has that caption.
    bool setTicked(const QString& caption, const QStringList& entries);
    QStringList ticked(const QString& caption) const;
    MatchRule rule() const { return m_rule; }

    SearchOutcome run(CollectionData& data, const SearchProgress& progress = {}) const;

private:
    MatchRule m_rule;
    std::vector<QStringList> m_ticked;   // one per SearchSections::all() entry
};

} // namespace shelfwise
