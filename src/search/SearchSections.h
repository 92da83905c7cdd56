// SearchSections: the sections of the advanced search, in the order the panel lists them and the
// search tests them. Each names the pick list whose entries it offers (its caption), where the value
// it tests lies (the DVD row, each disc row of the DVD, or the DVD's purchase row) and which field
// holds it. Only the global field is tested, never its item-local companion.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace shelfwise {

struct SearchSection {
    enum class Source { Dvd, Disc, Purchase };

    QString caption;          // also the pick list's name
    Source source;
    const char* field;        // a field of the source's row class
    bool fixedEntries;        // Format: entries of its own, not a pick list
};

class SearchSections {
public:
    static const std::vector<SearchSection>& all();
    // The section with that caption (exact), or null.
    static const SearchSection* find(const QString& caption);
    // The entries of the Format section.
    static QStringList formatEntries();
};

} // namespace shelfwise
