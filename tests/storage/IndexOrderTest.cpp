// Index orders of every key type against a model of the placement rule: an appended or updated
// record goes where a binary search with the engine's typed comparison (compareValues) places it --
// after an equal key it met -- in ascending, descending, case-insensitive and two-field indexes,
// with many equal keys, NaN, both zeros and infinities, empty texts, letter cases and a memo key.
// Searches for whole and partial keys give the model's position and result too.
#include "TableTestSupport.h"

#include "storage/CompareValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

namespace tome::testing {
namespace {

enum : int { kId, kInt, kFloat, kBool, kDate, kTime, kStamp, kText, kLarge, kMoney, kMemo, kFields };

struct ModelIndex {
    std::vector<int> fields;
    bool descending = false;
    bool caseInsensitive = false;
};

class IndexOrderModel {
public:
    IndexOrderModel(const TableStorage& table, std::vector<ModelIndex> indexes) : m_table(table), m_indexes(std::move(indexes))
    {
        m_lists.resize(m_indexes.size());
    }

    // The engine's comparison of a sought key (its first `fields` parts) with a record's.
    int compare(std::size_t k, const std::vector<Value>& sought, std::int32_t record, int fields = 0, bool partial = false) const
    {
        const ModelIndex& ix = m_indexes[k];
        std::size_t n = std::min(sought.size(), ix.fields.size());
        if (fields > 0)
            n = std::min(n, static_cast<std::size_t>(fields));
        for (std::size_t j = 0; j < n; ++j) {
            const Value& theirs = m_rows.at(record)[static_cast<std::size_t>(ix.fields[j])];
            int c = partial ? -compareValues(theirs, sought[j], m_table.collation(), {ix.caseInsensitive, true})
                            : compareValues(sought[j], theirs, m_table.collation(), {ix.caseInsensitive, false});
            if (c != 0)
                return ix.descending ? -c : c;
        }
        return 0;
    }

    TableStorage::SearchResult search(std::size_t k, const std::vector<Value>& key, const std::vector<std::int32_t>& list, bool endProbes,
                                      int fields = 0, bool partial = false) const
    {
        TableStorage::SearchResult result;
        const int count = static_cast<int>(list.size());
        if (count == 0)
            return result;
        if (endProbes && count > 2) {
            const int last = compare(k, key, list.back(), fields, partial);
            if (last > 0)
                return {count - 1, last};
            const int first = compare(k, key, list.front(), fields, partial);
            if (first < 0)
                return {0, first};
        }
        int low = 0;
        int high = count - 1;
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            const int c = compare(k, key, list[static_cast<std::size_t>(mid)], fields, partial);
            result = {mid, c};
            if (c == 0)
                break;
            if (c < 0)
                high = mid - 1;
            else
                low = mid + 1;
        }
        return result;
    }

    std::vector<Value> keyOf(std::size_t k, std::int32_t record) const
    {
        std::vector<Value> key;
        for (int f : m_indexes[k].fields)
            key.push_back(m_rows.at(record)[static_cast<std::size_t>(f)]);
        return key;
    }

    void append(std::int32_t record, std::vector<Value> row)
    {
        m_rows[record] = std::move(row);
        for (std::size_t k = 0; k < m_indexes.size(); ++k) {
            auto& list = m_lists[k];
            const int at = search(k, keyOf(k, record), list, true).insertionPosition();
            list.insert(list.begin() + at, record);
        }
    }

    void update(std::int32_t record, std::vector<Value> row)
    {
        m_rows[record] = std::move(row);
        for (std::size_t k = 0; k < m_indexes.size(); ++k) {
            auto& list = m_lists[k];
            list.erase(std::find(list.begin(), list.end(), record));
            const int at = search(k, keyOf(k, record), list, false).insertionPosition();
            list.insert(list.begin() + at, record);
        }
    }

    void remove(std::int32_t record)
    {
        m_rows.erase(record);
        for (auto& list : m_lists)
            list.erase(std::find(list.begin(), list.end(), record));
    }

    const std::vector<std::int32_t>& list(std::size_t k) const { return m_lists[k]; }

private:
    const TableStorage& m_table;
    std::vector<ModelIndex> m_indexes;
    std::map<std::int32_t, std::vector<Value>> m_rows;
    std::vector<std::vector<std::int32_t>> m_lists;
};

TEST(IndexOrder, EveryKeyTypeFollowsTheModelThroughAppendsUpdatesDeletesAndSearches)
{
    using format::kIndexCaseInsensitive;
    using format::kIndexDescending;
    const std::vector<ModelIndex> modelIndexes{{{kInt}},
                                               {{kFloat}},
                                               {{kBool, kFloat}},
                                               {{kDate, kTime}, true},
                                               {{kStamp}},
                                               {{kText}, false, true},
                                               {{kText, kLarge}},
                                               {{kMoney, kMemo}, true}};
    std::vector<IndexEntry> entries;
    for (std::size_t k = 0; k < modelIndexes.size(); ++k) {
        const std::uint8_t options = static_cast<std::uint8_t>((modelIndexes[k].descending ? kIndexDescending : 0)
                                                               | (modelIndexes[k].caseInsensitive ? kIndexCaseInsensitive : 0));
        entries.push_back(index("I" + std::to_string(k), modelIndexes[k].fields, options));
    }
    TestDatabase db;
    db.addTable("T",
                {field("ID", FieldType::AutoInc), field("I", FieldType::Integer), field("F", FieldType::Float), field("B", FieldType::Boolean),
                 field("D", FieldType::Date), field("T", FieldType::Time), field("DT", FieldType::DateTime), field("S", FieldType::String, 8),
                 field("L", FieldType::Largeint), field("C", FieldType::Currency), field("M", FieldType::Memo)},
                entries);
    TableStorage table(*db.io, "T");
    table.open();
    IndexOrderModel model(table, modelIndexes);

    std::mt19937 rng(42);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> reals{nan, -0.0, 0.0, 1.5, -2.25, inf, -inf, 1e300, -1e-300, 7.0};
    const std::vector<std::string> texts{"abc", "ABC", "Abc", "b", "", "\xC3\xA4", "a b", "ab", "abcdefghij", "B"};
    auto pick = [&](const auto& pool) { return pool[rng() % pool.size()]; };
    auto randomRow = [&] {
        FieldBuffers b(kFields);
        b[kId] = FieldBuffer::inactive();
        b[kInt] = Value::integer(static_cast<int>(rng() % 7) - 3);
        b[kFloat] = Value::real(pick(reals));
        b[kBool] = Value::boolean(rng() % 2 == 0);
        b[kDate] = Value::date(730000 + static_cast<int>(rng() % 4));
        b[kTime] = Value::time(static_cast<int>(rng() % 3) * 1000);
        b[kStamp] = Value::dateTime(rng() % 5 == 0 ? nan : pick(reals) * 1e5);
        b[kText] = Value::text(pick(texts));
        b[kLarge] = Value::integer(static_cast<std::int64_t>(rng() % 3) * 4'000'000'000LL - 4'000'000'000LL, FieldType::Largeint);
        b[kMoney] = Value::real(pick(reals), FieldType::Currency);
        b[kMemo] = Value::blob(pick(texts), FieldType::Memo);
        return b;
    };
    // The row as the model holds it: the values as they read back from the file.
    auto stored = [&](const FieldBuffers& b, std::int64_t id) {
        std::vector<Value> row(kFields);
        row[kId] = Value::integer(id, FieldType::AutoInc);
        for (int f = 1; f < kFields; ++f)
            row[static_cast<std::size_t>(f)] = table.layout().normalize(f, b[static_cast<std::size_t>(f)].value());
        return row;
    };
    auto expectModel = [&](const char* when) {
        for (std::size_t k = 0; k < modelIndexes.size(); ++k)
            ASSERT_EQ(recordNumbers(table, static_cast<int>(k) + 1), model.list(k)) << when << ", index " << k;
    };

    for (int i = 0; i < 400; ++i) {
        const FieldBuffers b = randomRow();
        const TableStorage::Appended a = table.appendRecord(b);
        model.append(a.recordNumber, stored(b, a.autoIncValue));
    }
    expectModel("after the appends");
    for (int i = 0; i < 150; ++i) {
        const int position = static_cast<int>(rng() % static_cast<unsigned>(table.orderList(0).count()));
        const std::int32_t record = table.recordNumberAt(0, position);
        if (i % 3 == 0) {
            table.deleteRecord(position);
            model.remove(record);
        } else {
            const FieldBuffers b = randomRow();
            table.updateRecord(b, position);
            model.update(record, stored(b, table.readField(record, kId).asInteger()));
        }
    }
    expectModel("after the updates and deletes");

    // Searches: whole keys, the first part of two-part keys, and partial texts.
    for (int i = 0; i < 200; ++i) {
        const FieldBuffers b = randomRow();
        const std::vector<Value> row = stored(b, 0);
        for (std::size_t k = 0; k < modelIndexes.size(); ++k) {
            const int fields = modelIndexes[k].fields.size() > 1 && i % 2 == 0 ? 1 : 0;
            std::vector<Value> key;
            for (int f : modelIndexes[k].fields)
                key.push_back(row[static_cast<std::size_t>(f)]);
            const auto expected = model.search(k, key, model.list(k), true, fields);
            const auto found = table.searchKey(b, static_cast<int>(k) + 1, static_cast<int>(k), fields);
            ASSERT_EQ(found.position, expected.position) << "index " << k << ", search " << i;
            ASSERT_EQ(found.result, expected.result) << "index " << k << ", search " << i;
        }
        FieldBuffers partial(kFields, FieldBuffer::inactive());
        const std::string prefix = pick(texts).substr(0, 1 + rng() % 2) + "*";
        partial[kText] = Value::text(prefix);
        for (const std::size_t k : {std::size_t(5), std::size_t(6)}) {
            const auto expected = model.search(k, {Value::text(prefix)}, model.list(k), true, 1, true);
            const auto found = table.searchKey(partial, static_cast<int>(k) + 1, static_cast<int>(k), 1, true);
            ASSERT_EQ(found.position, expected.position) << "partial " << prefix << ", index " << k;
            ASSERT_EQ(found.result, expected.result) << "partial " << prefix << ", index " << k;
        }
    }

    // The file links the same orders.
    const auto lists = allLists(table);
    TableStorage reloaded(*db.io, "T");
    reloaded.open();
    EXPECT_EQ(allLists(reloaded), lists);
}

// Long runs of updates that leave every key alone (the lists answer where a record lies from a map
// then, and a record keeps its place unless it has a neighbour of an equal key, among which it is
// placed again as the model places it), broken by updates that move records, deletes and appends
// (each of which must make the lists forget their maps).
TEST(IndexOrder, UpdatesThatKeepTheKeysFollowTheModelBetweenUpdatesThatMoveRecords)
{
    enum : int { kRowId, kKey, kName, kOther, kNote, kRowFields };
    // Many records share a key of I0 and I2; every key of I1 and I3 is its record's own.
    const std::vector<ModelIndex> modelIndexes{{{kKey}}, {{kName, kRowId}, false, true}, {{kNote}, true}, {{kRowId}}};
    TestDatabase db;
    db.addTable("T",
                {field("ID", FieldType::AutoInc), field("K", FieldType::Integer), field("S", FieldType::String, 8),
                 field("N", FieldType::Integer), field("M", FieldType::Memo)},
                {index("I0", {kKey}), index("I1", {kName, kRowId}, format::kIndexCaseInsensitive),
                 index("I2", {kNote}, format::kIndexDescending), index("I3", {kRowId})});
    TableStorage table(*db.io, "T");
    table.open();
    IndexOrderModel model(table, modelIndexes);

    std::mt19937 rng(7);
    const std::vector<std::string> names{"a", "B", "b", "c", "", "dd"};
    std::map<std::int32_t, std::vector<Value>> rows;
    auto randomRow = [&] {
        FieldBuffers b(kRowFields);
        b[kRowId] = FieldBuffer::inactive();
        b[kKey] = Value::integer(static_cast<int>(rng() % 5));
        b[kName] = Value::text(names[rng() % names.size()]);
        b[kOther] = Value::integer(static_cast<int>(rng() % 1000));
        b[kNote] = Value::blob(names[rng() % names.size()], FieldType::Memo);
        return b;
    };
    auto stored = [&](const FieldBuffers& b, std::int64_t id) {
        std::vector<Value> row(kRowFields);
        row[kRowId] = Value::integer(id, FieldType::AutoInc);
        for (int f = 1; f < kRowFields; ++f)
            row[static_cast<std::size_t>(f)] = table.layout().normalize(f, b[static_cast<std::size_t>(f)].value());
        return row;
    };
    auto append = [&] {
        const FieldBuffers b = randomRow();
        const TableStorage::Appended a = table.appendRecord(b);
        rows[a.recordNumber] = stored(b, a.autoIncValue);
        model.append(a.recordNumber, rows[a.recordNumber]);
    };
    auto expectModel = [&](int round) {
        for (std::size_t k = 0; k < modelIndexes.size(); ++k) {
            const std::vector<std::int32_t>& list = model.list(k);
            ASSERT_EQ(recordNumbers(table, static_cast<int>(k) + 1), list) << "round " << round << ", index " << k;
            for (std::size_t p = 0; p < list.size(); ++p)
                ASSERT_EQ(table.positionOf(static_cast<int>(k) + 1, list[p]), static_cast<int>(p)) << "round " << round << ", index " << k;
        }
    };

    for (int i = 0; i < 200; ++i)
        append();
    for (int round = 0; round < 12; ++round) {
        // Enough updates of the non-key field for every list to make its map.
        for (int i = 0; i < 60; ++i) {
            const int position = static_cast<int>(rng() % static_cast<unsigned>(table.orderList(0).count()));
            const std::int32_t record = table.recordNumberAt(0, position);
            FieldBuffers b(kRowFields, FieldBuffer::inactive());
            b[kOther] = Value::integer(static_cast<int>(rng() % 1000));
            table.updateRecord(b, position);
            rows[record][kOther] = b[kOther].value();
            model.update(record, rows[record]);
        }
        expectModel(round);
        // Then one change of another kind.
        const int position = static_cast<int>(rng() % static_cast<unsigned>(table.orderList(0).count()));
        const std::int32_t record = table.recordNumberAt(0, position);
        switch (round % 3) {
        case 0: {
            const FieldBuffers b = randomRow();
            table.updateRecord(b, position);
            rows[record] = stored(b, rows[record][kRowId].asInteger());
            model.update(record, rows[record]);
            break;
        }
        case 1:
            table.deleteRecord(position);
            rows.erase(record);
            model.remove(record);
            break;
        default: append(); break;
        }
        expectModel(round);
    }

    const auto lists = allLists(table);
    TableStorage reloaded(*db.io, "T");
    reloaded.open();
    EXPECT_EQ(allLists(reloaded), lists);
}

// A key changed without moving its record (it takes the key of the record before it, behind which
// it already lies) gives that record a neighbour of an equal key, though the list did not change:
// the next update that keeps the neighbour's key places it again among the two, as the model does,
// also after every record was asked about many times with the list unchanged.
TEST(IndexOrder, AKeyChangedInPlaceGivesItsNeighbourAnEqualOne)
{
    enum : int { kRowId, kKey, kOther, kRowFields };
    const std::vector<ModelIndex> modelIndexes{{{kKey}}, {{kKey}, true}};
    for (int changed = 1; changed < 6; ++changed) {
        SCOPED_TRACE(changed);
        TestDatabase db;
        db.addTable("T", {field("ID", FieldType::AutoInc), field("K", FieldType::Integer), field("N", FieldType::Integer)},
                    {index("I0", {kKey}), index("I1", {kKey}, format::kIndexDescending)});
        TableStorage table(*db.io, "T");
        table.open();
        IndexOrderModel model(table, modelIndexes);
        std::map<std::int32_t, std::vector<Value>> rows;
        for (int i = 0; i < 6; ++i) {
            FieldBuffers b(kRowFields);
            b[kRowId] = FieldBuffer::inactive();
            b[kKey] = Value::integer(10 * (i + 1));
            b[kOther] = Value::integer(0);
            const TableStorage::Appended a = table.appendRecord(b);
            rows[a.recordNumber] = {Value::integer(a.autoIncValue, FieldType::AutoInc), b[kKey].value(), b[kOther].value()};
            model.append(a.recordNumber, rows[a.recordNumber]);
        }
        const auto update = [&](std::int32_t record, int f, std::int64_t value) {
            FieldBuffers b(kRowFields, FieldBuffer::inactive());
            b[static_cast<std::size_t>(f)] = Value::integer(value);
            table.updateRecord(b, table.positionOf(0, record));
            rows[record][static_cast<std::size_t>(f)] = b[static_cast<std::size_t>(f)].value();
            model.update(record, rows[record]);
        };
        const auto expectModel = [&](const char* when) {
            for (std::size_t k = 0; k < modelIndexes.size(); ++k)
                ASSERT_EQ(recordNumbers(table, static_cast<int>(k) + 1), model.list(k)) << when << ", index " << k;
        };
        for (int round = 0; round < 4; ++round)
            for (std::int32_t r = 0; r < 6; ++r)
                update(r, kOther, round);
        expectModel("updates that keep the keys");
        update(changed, kKey, 10 * changed);   // the key of record changed - 1
        expectModel("the key changed in place");
        for (int round = 0; round < 4; ++round) {
            for (std::int32_t r = 0; r < 6; ++r) {
                update(r, kOther, 10 + round);
                expectModel("an update that keeps the key");
            }
        }
    }
}


// Updates that keep every key, in tables where one index holds no two equal keys for a while: an
// index whose key fields include all of that one's, compared alike, holds none either, so its
// records stay put; any other index still places a record again among the records of an equal key.
// Each case pairs such an index with indexes that must still move records: a text alone, a text
// compared ignoring case beside one compared exactly, a memo, descending orders. Between the runs,
// changes give the distinct index equal keys and take them away again (updated keys, appends,
// deletes).
TEST(IndexOrder, UpdatesThatKeepTheKeysMoveRecordsAmongEqualKeysWhereverTheyMay)
{
    enum : int { kRowId, kKey, kName, kNote, kOther, kRowFields };
    using format::kIndexCaseInsensitive;
    using format::kIndexDescending;
    struct Case {
        const char* what;
        std::vector<ModelIndex> indexes;
    };
    const std::vector<Case> cases{
        {"a text alone beside a distinct number", {{{kKey}}, {{kName}, false, true}, {{kName, kKey}, false, true}}},
        {"a distinct number among text parts", {{{kKey}, true}, {{kName, kKey}, false, true}, {{kKey, kName}, true, true}, {{kName}}}},
        {"texts distinct exactly, not ignoring case",
         {{{kName}}, {{kName}, false, true}, {{kName, kKey}, true, true}, {{kKey, kName}}, {{kName, kNote}}}},
        {"a memo with and without the distinct number", {{{kKey}}, {{kNote, kKey}}, {{kNote}, true}, {{kNote}, false, true}}},
        {"the auto-increment field", {{{kRowId}}, {{kName, kRowId}, false, true}, {{kName}, true, true}, {{kKey, kRowId}, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<IndexEntry> entries;
        for (std::size_t k = 0; k < c.indexes.size(); ++k) {
            const std::uint8_t options = static_cast<std::uint8_t>((c.indexes[k].descending ? kIndexDescending : 0)
                                                                   | (c.indexes[k].caseInsensitive ? kIndexCaseInsensitive : 0));
            entries.push_back(index("I" + std::to_string(k), c.indexes[k].fields, options));
        }
        TestDatabase db;
        db.addTable("T",
                    {field("ID", FieldType::AutoInc), field("K", FieldType::Integer), field("S", FieldType::String, 8),
                     field("M", FieldType::Memo), field("N", FieldType::Integer)},
                    entries);
        TableStorage table(*db.io, "T");
        table.open();
        IndexOrderModel model(table, c.indexes);

        std::mt19937 rng(11);
        std::map<std::int32_t, std::vector<Value>> rows;
        // Names differ exactly but come in threes that are equal ignoring case; keys are distinct.
        const std::vector<std::string> cases3{"ab", "AB", "Ab"};
        const std::vector<std::string> notes{"x", "X", "y", ""};
        int made = 0;
        auto newRow = [&] {
            const int n = made++;
            FieldBuffers b(kRowFields);
            b[kRowId] = FieldBuffer::inactive();
            b[kKey] = Value::integer(1000 - 3 * n);
            b[kName] = Value::text(cases3[static_cast<std::size_t>(n % 3)] + std::to_string(n / 3));
            b[kNote] = Value::blob(notes[rng() % notes.size()], FieldType::Memo);
            b[kOther] = Value::integer(0);
            return b;
        };
        auto append = [&](FieldBuffers b) {
            const TableStorage::Appended a = table.appendRecord(b);
            std::vector<Value> row(kRowFields);
            row[kRowId] = Value::integer(a.autoIncValue, FieldType::AutoInc);
            for (int f = 1; f < kRowFields; ++f)
                row[static_cast<std::size_t>(f)] = table.layout().normalize(f, b[static_cast<std::size_t>(f)].value());
            rows[a.recordNumber] = row;
            model.append(a.recordNumber, row);
        };
        auto update = [&](std::int32_t record, int f, const Value& value) {
            FieldBuffers b(kRowFields, FieldBuffer::inactive());
            b[static_cast<std::size_t>(f)] = value;
            table.updateRecord(b, table.positionOf(0, record));
            rows[record][static_cast<std::size_t>(f)] = table.layout().normalize(f, value);
            model.update(record, rows[record]);
        };
        auto anyRecord = [&] { return table.recordNumberAt(0, static_cast<int>(rng() % static_cast<unsigned>(table.orderList(0).count()))); };
        auto expectModel = [&](int round) {
            for (std::size_t k = 0; k < c.indexes.size(); ++k) {
                const std::vector<std::int32_t>& list = model.list(k);
                ASSERT_EQ(recordNumbers(table, static_cast<int>(k) + 1), list) << "round " << round << ", index " << k;
                for (std::size_t p = 0; p < list.size(); ++p)
                    ASSERT_EQ(table.positionOf(static_cast<int>(k) + 1, list[p]), static_cast<int>(p)) << "round " << round << ", index " << k;
            }
        };

        for (int i = 0; i < 150; ++i)
            append(newRow());
        for (int round = 0; round < 14; ++round) {
            // Enough updates of the field outside every key for each index to learn its equal keys.
            for (int i = 0; i < 40; ++i)
                update(anyRecord(), kOther, Value::integer(static_cast<int>(rng() % 1000)));
            expectModel(round);
            const std::int32_t record = anyRecord();
            const std::int32_t other = anyRecord();
            switch (round % 6) {
            case 0: update(record, kKey, rows[other][kKey]); break;     // equal keys, maybe
            case 1: update(record, kName, rows[other][kName]); break;   // equal names, maybe
            case 2: {
                FieldBuffers b = newRow();
                b[kKey] = rows[other][kKey];
                b[kName] = rows[other][kName];
                append(b);
                break;
            }
            case 3:
                table.deleteRecord(table.positionOf(0, record));
                rows.erase(record);
                model.remove(record);
                break;
            case 4: update(record, kKey, Value::integer(5000 + round)); break;
            default: update(record, kName, Value::text("n" + std::to_string(round))); break;
            }
            expectModel(round);
        }
        const auto lists = allLists(table);
        TableStorage reloaded(*db.io, "T");
        reloaded.open();
        EXPECT_EQ(allLists(reloaded), lists);
    }
}

} // namespace
} // namespace tome::testing
