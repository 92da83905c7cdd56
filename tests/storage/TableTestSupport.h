// Helpers for the table storage tests and the table fuzzer: a memory database with a
// FaultInjectingMedium in front of it (fails chosen writes, tampers with written bytes, claims a
// larger size), tables made straight from header entries, and short field and index builders.
#pragma once

#include "../support/FaultInjectingMedium.h"

#include "storage/DBFileIO.h"
#include "storage/Error.h"
#include "storage/FieldEntry.h"
#include "storage/FileFormat.h"
#include "storage/IndexEntry.h"
#include "storage/MemoryMedium.h"
#include "storage/MemoryStreams.h"
#include "storage/TableHeader.h"
#include "storage/TableStorage.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tome::testing {

inline FieldEntry field(std::string name, FieldType type, int size = 0, std::uint8_t processing = 0)
{
    FieldEntry f;
    f.name = std::move(name);
    f.type = type;
    f.size = size;
    f.processing = processing;
    return f;
}

inline IndexEntry index(std::string name, std::vector<int> keyFields, std::uint8_t options = 0)
{
    IndexEntry e;
    e.name = std::move(name);
    e.options = options;
    e.setKeyFields(keyFields);
    return e;
}

// A memory database; open() connects a fresh file-access object through a FaultInjectingMedium.
class TestDatabase {
public:
    explicit TestDatabase(CreateOptions options = {})
    {
        static std::atomic<int> counter{0};
        char name[32];
        std::snprintf(name, sizeof name, ":7AB1E%04X", counter++);
        m_name = name;
        if (!DBFileIO::create(m_name, MediumType::Memory, options))
            throw Error("cannot create test database");
        m_stream = MemoryStreams::find(m_name);
        open();
    }
    ~TestDatabase()
    {
        io.reset();
        MemoryStreams::remove(m_name);
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // (Re)connects; the previous file-access object is dropped first.
    void open()
    {
        io.reset();
        auto testMedium = std::make_unique<FaultInjectingMedium>(std::make_unique<MemoryMedium>(m_name, m_stream));
        medium = testMedium.get();
        io = DBFileIO::open(std::move(testMedium));
    }

    // Adds a table the way the database object does: header appended with no records, index-tab
    // offsets holding the file length at creation.
    int addTable(const std::string& name, std::vector<FieldEntry> fields, std::vector<IndexEntry> indexes = {})
    {
        TableHeader h;
        h.name = name;
        h.fields = std::move(fields);
        for (IndexEntry& e : indexes)
            e.tabOffset = static_cast<std::int32_t>(io->fileLength());
        h.indexes = std::move(indexes);
        return io->appendTable(h);
    }

    // Replaces the file's bytes (as a crash would have left them); reconnect with open().
    void setBytes(std::vector<std::uint8_t> bytes)
    {
        io.reset();
        std::lock_guard lock(m_stream->mutex);
        m_stream->bytes = std::move(bytes);
    }

    std::vector<std::uint8_t> bytes() const
    {
        std::lock_guard lock(m_stream->mutex);
        return m_stream->bytes;
    }
    const std::string& name() const { return m_name; }

    std::unique_ptr<DBFileIO> io;
    FaultInjectingMedium* medium = nullptr;

private:
    std::string m_name;
    std::shared_ptr<MemoryStream> m_stream;
};

inline std::int32_t readInt32(const std::vector<std::uint8_t>& bytes, std::int64_t at)
{
    return static_cast<std::int32_t>(std::uint32_t(bytes[static_cast<std::size_t>(at)]) | std::uint32_t(bytes[static_cast<std::size_t>(at) + 1]) << 8
                                     | std::uint32_t(bytes[static_cast<std::size_t>(at) + 2]) << 16
                                     | std::uint32_t(bytes[static_cast<std::size_t>(at) + 3]) << 24);
}

// Record numbers of an order list.
inline std::vector<std::int32_t> recordNumbers(const TableStorage& t, int list)
{
    std::vector<std::int32_t> out;
    for (const OrderItem& item : t.orderList(list).items())
        out.push_back(item.recordNumber);
    return out;
}

// Every order list of a table, as record numbers.
inline std::vector<std::vector<std::int32_t>> allLists(const TableStorage& t)
{
    std::vector<std::vector<std::int32_t>> out;
    for (int l = 0; l < t.listCount(); ++l)
        out.push_back(recordNumbers(t, l));
    return out;
}

} // namespace tome::testing
