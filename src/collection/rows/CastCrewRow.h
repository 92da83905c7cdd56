// CastCrewRow: a row of TABLE_CASTCREW, one cast or crew member of a disc.
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

class CastCrewRow : public TableRow {
public:
    static constexpr const char* kTable = "TABLE_CASTCREW";

    static constexpr const char* kCastCrewId = "CASTCREW_ID";
    static constexpr const char* kDiscId = "DISC_ID";
    static constexpr const char* kRole = "ROLE";
    static constexpr const char* kName = "NAME";
    static constexpr const char* kCrew = "CREW";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 5> kFields = {kCastCrewId, kDiscId, kRole, kName, kCrew};

    using TableRow::TableRow;

    int castCrewId() const { return integer(kCastCrewId); }
    int discId() const { return integer(kDiscId); }
    void setDiscId(int value) { setInteger(kDiscId, value); }
    QString role() const { return text(kRole); }
    void setRole(const QString& value) { setText(kRole, value); }
    QString name() const { return text(kName); }
    void setName(const QString& value) { setText(kName, value); }
    int crew() const { return integer(kCrew); } // 0 = cast, else crew
    void setCrew(int value) { setInteger(kCrew, value); }
};

} // namespace shelfwise
