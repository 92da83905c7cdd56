// Builds collection files of the older formats "1.0" and "1.01" through the engine, for the upgrade
// tests. The old layouts are derived from the current one by what the upgrade fills in:
//
//   both formats: TABLE_DVD and TABLE_FOLDER hold URL_1 and URL_2 where URL is, and no IMDB;
//                 TABLE_FOLDER has no COUNT_PURCHASE_INFO; TABLE_PURCHASE has no FREIGHT_PRICE;
//                 TABLE_LOAN holds only LOAN_ID, DVD_ID, FOLDER_ID, LOAN_NAME, LOAN_DATE, LOAN_NOTES.
//   "1.0" also:   TABLE_DVD and TABLE_FOLDER lack GLYPH_ID and SYS_LAST_UPDATE; TABLE_DISC lacks
//                 GLYPH_ID, VIEWED, LAST_VIEWED and LAST_VIEWED_SELECT; TABLE_PURCHASE holds only
//                 the twelve copied fields and ORDER_DATE, SHIP_DATE, RECEIVE_DATE as text (no
//                 selection flags); LOAN_DATE is text.
//
// The five rebuilt tables keep the engine's automatic primary index on their key (so a test sees
// the upgrade replace it by MainIndex/SecondIndex); the other five tables have the current layout.
// A test may damage the layout before write(): drop a table or a field, or add a table.
#pragma once

#include "collection/CollectionSchema.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Database.h"
#include "storage/Error.h"
#include "storage/Table.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace shelfwise::test {

enum class OldFormat { V1_0, V1_01 };

struct OldTable {
    std::string name;
    std::vector<tome::DatabaseFieldDef> fields;
    std::string autoIncField;                  // its automatic index is kept when keepAutoIndex
    bool keepAutoIndex = true;
    std::vector<CollectionIndexDef> indexes;
};

class OldCollectionBuilder {
public:
    explicit OldCollectionBuilder(OldFormat format) : m_format(format)
    {
        const bool v10 = format == OldFormat::V1_0;
        for (const CollectionTableDef& def : CollectionSchema::tables()) {
            OldTable t{def.name, def.fields, def.autoIncField, false, def.indexes};
            const std::string& n = def.name;
            if (n == LoanRow::kTable || n == PurchaseRow::kTable || n == DvdRow::kTable || n == FolderRow::kTable
                || n == DiscRow::kTable) {
                t.keepAutoIndex = true;
                t.indexes.clear();
            }
            if (n == DvdRow::kTable || n == FolderRow::kTable) {
                replace(t, "URL", {memo("URL_1"), memo("URL_2")});
                drop(t, {"IMDB", "COUNT_PURCHASE_INFO"});
                if (v10)
                    drop(t, {"GLYPH_ID", "SYS_LAST_UPDATE"});
            } else if (n == PurchaseRow::kTable) {
                drop(t, {"FREIGHT_PRICE"});
                if (v10) {
                    drop(t, {"ORDER_DATE_SELECT", "SHIP_DATE_SELECT", "RECEIVE_DATE_SELECT"});
                    for (const char* date : {"ORDER_DATE", "SHIP_DATE", "RECEIVE_DATE"})
                        replace(t, date, {text(date)});
                }
            } else if (n == LoanRow::kTable) {
                drop(t, {"LOAN_NAME_ID", "LOAN_DATE_DUE", "LOAN_DATE_DUE_SELECT", "LOAN_DATE_RETURNED",
                         "LOAN_DATE_RETURNED_SELECT"});
                if (v10)
                    replace(t, "LOAN_DATE", {text("LOAN_DATE")});
            } else if (n == DiscRow::kTable && v10) {
                drop(t, {"GLYPH_ID", "VIEWED", "LAST_VIEWED", "LAST_VIEWED_SELECT"});
            }
            m_tables.push_back(std::move(t));
        }
    }

    const char* versionText() const { return m_format == OldFormat::V1_0 ? "1.0" : "1.01"; }

    OldTable& table(const std::string& name)
    {
        for (OldTable& t : m_tables)
            if (t.name == name)
                return t;
        throw std::invalid_argument("no table " + name);
    }
    void dropTable(const std::string& name)
    {
        std::erase_if(m_tables, [&](const OldTable& t) { return t.name == name; });
    }
    void dropField(const std::string& tableName, const std::string& field) { drop(table(tableName), {field}); }
    void addTable(OldTable t) { m_tables.push_back(std::move(t)); }

    // Writes the database at `path`, marked with the old version text. Raises on failure.
    void write(const std::string& path, const std::string& password = std::string(kDefaultCollectionPassword)) const
    {
        tome::Database db;
        if (!db.createDatabase(path, false, 1, "ZIP", false, "Blowfish", password, true))
            throw std::runtime_error("cannot create " + path);
        db.setDatabaseName(path);
        db.setPassword(password);
        for (const OldTable& t : m_tables) {
            if (!db.createTable(t.name, t.fields))
                throw std::runtime_error("cannot create table " + t.name);
            if (!t.autoIncField.empty() && !t.keepAutoIndex)
                db.deleteIndex(t.name, t.autoIncField);
            for (const CollectionIndexDef& index : t.indexes)
                db.createIndex(t.name, index.name, index.keyFields, index.options);
        }
        db.setComments(versionText());
        db.disconnect();
        db.setDatabaseName({});
    }

    // Appends one row to `tableName` of the connected `db`.
    static void appendRow(tome::Database& db, const std::string& tableName, const std::function<void(tome::Table&)>& fill)
    {
        tome::Table t;
        t.setDatabaseName(db.databaseName());
        t.setTableName(tableName);
        t.open();
        t.append();
        fill(t);
        t.post();
        t.close();
    }

private:
    static tome::DatabaseFieldDef memo(const char* name) { return {name, tome::FieldType::Memo, 0, 0}; }
    static tome::DatabaseFieldDef text(const char* name) { return {name, tome::FieldType::String, 40, 0}; }

    static void drop(OldTable& t, std::initializer_list<std::string> names)
    {
        std::erase_if(t.fields, [&](const tome::DatabaseFieldDef& f) {
            return std::find(names.begin(), names.end(), f.name) != names.end();
        });
    }
    static void replace(OldTable& t, const std::string& name, std::initializer_list<tome::DatabaseFieldDef> with)
    {
        auto at = std::find_if(t.fields.begin(), t.fields.end(), [&](const auto& f) { return f.name == name; });
        if (at == t.fields.end())
            throw std::invalid_argument("no field " + name);
        at = t.fields.erase(at);
        t.fields.insert(at, with);
    }

    OldFormat m_format;
    std::vector<OldTable> m_tables;
};

} // namespace shelfwise::test
