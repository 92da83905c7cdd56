// CustomRow: a row of TABLE_CUSTOM, the five user-defined values of a DVD, box set or disc (the ids
// not used are -1).
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

class CustomRow : public TableRow {
public:
    static constexpr const char* kTable = "TABLE_CUSTOM";

    static constexpr const char* kCustomId = "CUSTOM_ID";
    static constexpr const char* kDvdId = "DVD_ID";
    static constexpr const char* kFolderId = "FOLDER_ID";
    static constexpr const char* kDiscId = "DISC_ID";
    static constexpr const char* kData1 = "DATA1";
    static constexpr const char* kData2 = "DATA2";
    static constexpr const char* kData3 = "DATA3";
    static constexpr const char* kData4 = "DATA4";
    static constexpr const char* kData5 = "DATA5";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 9> kFields = {kCustomId, kDvdId, kFolderId, kDiscId, kData1,
                                                           kData2,    kData3, kData4,    kData5};
    // DATA1 .. DATA5 (slot 0 first).
    static constexpr std::array<const char*, 5> kData = {kData1, kData2, kData3, kData4, kData5};

    using TableRow::TableRow;

    int customId() const { return integer(kCustomId); }
    int dvdId() const { return integer(kDvdId); }
    void setDvdId(int value) { setInteger(kDvdId, value); }
    int folderId() const { return integer(kFolderId); }
    void setFolderId(int value) { setInteger(kFolderId, value); }
    int discId() const { return integer(kDiscId); }
    void setDiscId(int value) { setInteger(kDiscId, value); }
    QString data(std::size_t slot) const { return text(kData.at(slot)); }
    void setData(std::size_t slot, const QString& value) { setText(kData.at(slot), value); }
};

} // namespace shelfwise
