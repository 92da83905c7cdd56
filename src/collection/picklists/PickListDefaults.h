// PickListDefaults: reads the readable source of the shipped pick lists (resources/datalist).
//
// The text holds sections and entries, one per line:
//     # a comment
//     [Genre]
//     Action
//     Adventure
// A section names a list of PickListDefs; each following non-blank line is one entry of it, with
// surrounding blanks trimmed. Lines starting with "#" and blank lines are skipped. An entry outside
// a section, an unknown list, an entry the store would refuse and an entry repeated in its list
// (ignoring case) are errors, reported with their line number.
#pragma once

#include "collection/picklists/PickListStore.h"

#include <QString>

#include <vector>

namespace shelfwise {

class PickListDefaults {
public:
    struct Result {
        std::vector<PickListStore::NamedEntry> entries; // in text order
        QString error;                                  // "line 12: ..." or empty
    };

    static Result parse(const QString& text);
};

} // namespace shelfwise
