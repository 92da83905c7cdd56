// BasicSearch: a text looked for in the title or the description of every DVD.
//
// A DVD matches when the text occurs anywhere in the field, compared as folded keys (SearchText),
// so inside a longer word and in any letter case; an empty field never matches, and an empty text
// matches nothing (the panel refuses it before searching).
#pragma once

#include "search/SearchMarks.h"

#include <QString>

#include <string>

namespace shelfwise {

class CollectionData;

class BasicSearch {
public:
    enum class Field { Title, Description };

    BasicSearch(const QString& text, Field field);

    bool matches(const QString& value) const;
    // Marks every DVD row (SearchMarks) and reports what matched.
    SearchOutcome run(CollectionData& data, const SearchProgress& progress = {}) const;

    // The field a search in `field` reads.
    static const char* fieldName(Field field);

private:
    QString m_key;
    // The key's bytes when every character of it is ASCII (else empty): such a key is looked for in
    // the stored bytes themselves (see run()).
    std::string m_asciiKey;
    Field m_field;
};

} // namespace shelfwise
