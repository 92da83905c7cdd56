// Helpers for the table cursor tests: a memory database registered under its own name (so cursors
// find it through the default session), a DVD-like table and short record builders.
#pragma once

#include "storage/Database.h"
#include "storage/DatabaseFieldDef.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/MemoryStreams.h"
#include "storage/Table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tome::testing {

class CursorDatabase {
public:
    CursorDatabase() : db(uniqueName())
    {
        db.setMediumType(MediumType::Memory);
        if (!db.createDatabase(db.databaseName(), false, 1, "ZIP", false, "Blowfish", "", false))
            throw Error("cannot create test database");
        db.setKeepConnection(true);
    }
    ~CursorDatabase()
    {
        db.disconnect();
        MemoryStreams::remove(db.databaseName());
    }
    CursorDatabase(const CursorDatabase&) = delete;
    CursorDatabase& operator=(const CursorDatabase&) = delete;

    const std::string& name() const { return db.databaseName(); }

    // DVD: DVD_ID autoinc (primary index "DVD_ID"), TITLE string(40), DISC_ID integer, CREW smallint,
    // NOTES memo, RELEASED date, AT_TIME time, STAMP datetime, PRICE float, SEEN boolean.
    void makeDvdTable()
    {
        ASSERT_TRUE(db.createTable("DVD", {{"DVD_ID", FieldType::AutoInc},
                                           {"TITLE", FieldType::String, 40},
                                           {"DISC_ID", FieldType::Integer},
                                           {"CREW", FieldType::Smallint},
                                           {"NOTES", FieldType::Memo},
                                           {"RELEASED", FieldType::Date},
                                           {"AT_TIME", FieldType::Time},
                                           {"STAMP", FieldType::DateTime},
                                           {"PRICE", FieldType::Float},
                                           {"SEEN", FieldType::Boolean}}));
    }

    // PLAIN: no index at all; NAME string(20), N integer.
    void makePlainTable()
    {
        ASSERT_TRUE(db.createTable("PLAIN", {{"NAME", FieldType::String, 20}, {"N", FieldType::Integer}}));
    }

    std::unique_ptr<Table> cursor(const std::string& table, const std::string& index = {})
    {
        auto t = std::make_unique<Table>();
        t->setDatabaseName(name());
        t->setTableName(table);
        t->setIndexName(index);
        t->setMediumType(MediumType::Memory);
        return t;
    }

    Database db;

private:
    static std::string uniqueName()
    {
        static std::atomic<int> counter{0};
        char text[32];
        std::snprintf(text, sizeof text, ":C0850%04X", counter++);
        return text;
    }
};

// Appends a DVD row (DVD_ID 0 takes the next counter value).
inline void addDvd(Table& t, std::int64_t id, const std::string& title, std::int64_t disc = 0, std::int64_t crew = 0)
{
    t.append();
    t.fieldByName("DVD_ID").setInt(id);
    t.fieldByName("TITLE").setString(title);
    t.fieldByName("DISC_ID").setInt(disc);
    t.fieldByName("CREW").setInt(crew);
    t.post();
}

inline void addPlain(Table& t, const std::string& name, std::int64_t n)
{
    t.append();
    t.fieldByName("NAME").setString(name);
    t.fieldByName("N").setInt(n);
    t.post();
}

// The values of one field over the whole view, from the first record on; the cursor ends at eof.
inline std::vector<std::string> column(Table& t, const std::string& field)
{
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back(t.fieldByName(field).asString());
    return out;
}

template<class Fn>
std::string errorText(Fn&& fn)
{
    try {
        fn();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

} // namespace tome::testing
