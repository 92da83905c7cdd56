// CollectionSchema: the ten tables of a collection file, their fields and indexes, the format
// version, and the creation of an empty collection database.
//
// A collection database is plain (compression and encryption off, "ZIP" level 1 and "Blowfish"
// named), write-verified, and protected by the fixed collection password, a setting whose default
// is kDefaultCollectionPassword. Its comment text is the format version "1.02".
//
// The definitions here are the single source of the layout: the creation writes them and the golden
// test compares a created file against them field by field. Tables and fields are named by the rows
// of collection/rows/ (DvdRow::kTable, DvdRow::kTitle, ...), which the definitions use.
#pragma once

#include "storage/DatabaseFieldDef.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tome {
class Database;
}

namespace shelfwise {

class UiServices;

// The fixed collection password: the same for creating, opening and saving every collection file
// and the key of the password scrambling in TABLE_SECURITY. Never logged.
inline constexpr std::string_view kDefaultCollectionPassword = "{616FF414-E12A-4864-A12A-0408AB7CD2E3}";

// The collection format this program writes.
inline constexpr std::string_view kCollectionVersion = "1.02";

// The built-in keys of collection files, passed to whoever creates, opens or saves one.
struct CollectionKeys {
    std::string password{kDefaultCollectionPassword};
};

struct CollectionIndexDef {
    std::string name;
    std::vector<std::string> keyFields;
    std::uint8_t options = 0;   // tome::format::kIndex* bits
};

struct CollectionTableDef {
    std::string name;
    std::vector<tome::DatabaseFieldDef> fields;
    // The ftAutoInc field, whose automatic index is deleted after creation ("" = none).
    std::string autoIncField;
    std::vector<CollectionIndexDef> indexes;
};

namespace tables {
// The table names are the rows' (DvdRow::kTable, ...; collection/rows/); the indexes are named here.
inline constexpr const char* kMainIndex = "MainIndex";
inline constexpr const char* kSecondIndex = "SecondIndex";
} // namespace tables

class CollectionSchema {
public:
    // The ten tables in creation order: DVD, DISC, CASTCREW, PURCHASE, FOLDER, SECURITY, SETTINGS,
    // LOAN, CURRENCY, CUSTOM.
    static const std::vector<CollectionTableDef>& tables();
    static const CollectionTableDef* table(std::string_view name);

    // Writes a new collection database at `path` on `db`'s medium: creates the file, the ten tables
    // with their indexes and the comment "1.02". `db` is left disconnected, with its name set to
    // `path` and the collection password given. On failure shows "Could not create temporary
    // file, please check available disk space and try again.", removes the file it wrote, clears
    // the name and password and returns false.
    static bool createDatabase(tome::Database& db, const std::string& path, UiServices& ui,
                               const CollectionKeys& keys = {});
};

} // namespace shelfwise
