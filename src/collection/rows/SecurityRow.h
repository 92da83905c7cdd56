// SecurityRow: a row of TABLE_SECURITY, the collection's password protection; the table holds one row
// or none.
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

class SecurityRow : public TableRow {
public:
    static constexpr const char* kTable = "TABLE_SECURITY";

    static constexpr const char* kPassword = "PASSWORD";
    static constexpr const char* kHint = "HINT";
    static constexpr const char* kProtectFolders = "PROTECT_FOLDERS";
    static constexpr const char* kProtectFile = "PROTECT_FILE";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 4> kFields = {kPassword, kHint, kProtectFolders, kProtectFile};

    using TableRow::TableRow;

    std::string password() const { return rawText(kPassword); } // the scrambled bytes
    void setPassword(std::string_view value) { setRawText(kPassword, value); }
    QString hint() const { return text(kHint); }
    void setHint(const QString& value) { setText(kHint, value); }
    bool protectFolders() const { return flag(kProtectFolders); }
    void setProtectFolders(bool value) { setFlag(kProtectFolders, value); }
    bool protectFile() const { return flag(kProtectFile); }
    void setProtectFile(bool value) { setFlag(kProtectFile, value); }
};

} // namespace shelfwise
