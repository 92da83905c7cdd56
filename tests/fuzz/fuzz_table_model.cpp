// Stateful fuzzer of table storage: random appends, updates, deletes and emptyings -- some of them
// with a write made to fail -- run against a table and against a std::map model of it. After every
// step the table is loaded again from the file through a new connection and must hold exactly the
// model's rows, with order lists equal to those kept in memory and sorted by their indexes.
//
// Adding a step: give it a Step value, run it in runStep() against both the table and the model.
// Compaction renumbers the records, so the check after every step compares rows with the model and
// the reloaded lists with the lists in memory, never record numbers across steps.
//
// The seeds in corpus/table_model are named after the run they drive (TABLE_MODEL_TRACE=1 prints
// it): each mixes all steps, and the name says what sets it apart.
#include "../storage/TableTestSupport.h"

#include "storage/Database.h"
#include "storage/TableStorage.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>

namespace {

using namespace tome;
using namespace tome::testing;

enum Field { kId, kName, kNumber, kMemo, kFieldCount };

struct Row {
    std::string name;
    std::int64_t number = 0;
    std::string memo;
    bool operator==(const Row&) const = default;
};

enum class Step { Append, Update, Delete, Empty, Compact, FailingAppend, FailingUpdate };

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "table model mismatch: %s\n", what.c_str());
    std::abort();
}

void check(bool ok, const std::string& what)
{
    if (!ok)
        fail(what);
}

class Harness {
public:
    Harness()
    {
        db.addTable("T",
                    {field("ID", FieldType::AutoInc), field("NAME", FieldType::String, 6), field("N", FieldType::Integer),
                     field("MEMO", FieldType::Memo)},
                    {index("ID", {kId}, format::kIndexPrimary), index("NAME", {kName}, format::kIndexCaseInsensitive),
                     index("N", {kNumber}, format::kIndexDescending), index("NAME_N", {kName, kNumber}, format::kIndexUnique)});
        reopen();
    }

    void runStep(FuzzedDataProvider& in)
    {
        // Tables must grow for updates to move records around: appends are the most frequent step,
        // emptying the rarest.
        const int pick = in.ConsumeIntegral<std::uint8_t>();
        const Step step = pick < 100 ? Step::Append
            : pick < 175           ? Step::Update
            : pick < 205           ? Step::Delete
            : pick < 208           ? Step::Empty
            : pick < 214           ? Step::Compact
            : pick < 234           ? Step::FailingAppend
                                   : Step::FailingUpdate;
        switch (step) {
        case Step::Append: append(in); break;
        case Step::Update: update(in); break;
        case Step::Delete: remove(in); break;
        case Step::Empty: empty(); break;
        case Step::Compact: compact(); break;
        case Step::FailingAppend:
        case Step::FailingUpdate:
            db.medium->failWriteFromNow(in.ConsumeIntegralInRange<int>(1, 12));
            if (step == Step::FailingAppend)
                append(in);
            else
                update(in);
            db.medium->healthy();
            break;
        }
        if (std::getenv("TABLE_MODEL_TRACE"))
            std::fprintf(stderr, "step %d rows %zu\n", static_cast<int>(step), model.size());
        const auto memoryLists = allLists(*table);
        reopen();
        check(allLists(*table) == memoryLists, "lists after reopening differ from the lists in memory");
        verify();
    }

private:
    static std::string text(FuzzedDataProvider& in)
    {
        static const char letters[] = "aAbB";
        std::string s(in.ConsumeIntegralInRange<std::size_t>(0, 8), 'a');
        for (char& c : s)
            c = letters[in.ConsumeIntegralInRange<int>(0, 3)];
        return s;
    }
    static std::string memo(FuzzedDataProvider& in)
    {
        return std::string(in.ConsumeIntegralInRange<std::size_t>(0, 300), static_cast<char>(in.ConsumeIntegralInRange<int>('a', 'z')));
    }

    // A write made to fail may or may not be reached; either the operation fails with the write
    // error and changes nothing, or it succeeds.
    template <typename Op>
    bool attempt(Op op, bool expectUnique)
    {
        try {
            op();
        } catch (const Error& e) {
            const std::string message = e.what();
            if (message.rfind("Invalid unique field value '", 0) == 0) {
                check(expectUnique, "unexpected unique violation: " + message);
                return false;
            }
            check(message.rfind("Cannot write file", 0) == 0, "unexpected error: " + message);
            check(db.medium->failAt > 0, "write failed without a fault");
            return false;
        }
        check(!expectUnique, "duplicate key accepted");
        return true;
    }

    bool clashes(std::int64_t id, const Row& row, std::optional<std::int64_t> self) const
    {
        for (const auto& [otherId, other] : model) {
            if (self && otherId == *self)
                continue;
            if (otherId == id || (other.name == row.name && other.number == row.number))
                return true;
        }
        return false;
    }

    void append(FuzzedDataProvider& in)
    {
        const std::int64_t id = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange<std::int64_t>(1, 40);
        Row row{text(in).substr(0, 6), in.ConsumeIntegralInRange<std::int64_t>(-3, 3), memo(in)};
        const std::int64_t effective = id == 0 ? counter + 1 : id;
        TableStorage::Appended result;
        if (!attempt([&] { result = table->appendRecord({Value::integer(id, FieldType::AutoInc), Value::text(row.name), Value::integer(row.number),
                                                          Value::blob(row.memo, FieldType::Memo)}); },
                     clashes(effective, row, std::nullopt)))
            return;
        check(result.autoIncValue == effective, "auto-increment value");
        counter = std::max(counter, effective);
        model[effective] = row;
    }

    void update(FuzzedDataProvider& in)
    {
        if (table->orderList(0).empty())
            return;
        const int position = in.ConsumeIntegralInRange<int>(0, table->orderList(0).count() - 1);
        const std::int64_t oldId = table->readField(table->recordNumberAt(0, position), kId).asInteger();
        Row row = model.at(oldId);
        FieldBuffers buffers(kFieldCount, FieldBuffer::inactive());
        std::int64_t newId = oldId;
        if (in.ConsumeBool()) {
            const std::int64_t id = in.ConsumeIntegralInRange<std::int64_t>(0, 40);
            buffers[kId] = Value::integer(id, FieldType::AutoInc);
            if (id != 0)
                newId = id;
        }
        if (in.ConsumeBool()) {
            row.name = text(in).substr(0, 6);
            buffers[kName] = Value::text(row.name);
        }
        if (in.ConsumeBool()) {
            row.number = in.ConsumeIntegralInRange<std::int64_t>(-3, 3);
            buffers[kNumber] = Value::integer(row.number);
        }
        if (in.ConsumeBool()) {
            if (in.ConsumeBool()) {
                // The record's own blob, as a cursor that did not touch it hands it back.
                FieldBuffers current;
                table->readRecord(current, 0, position);
                buffers[kMemo] = current[kMemo];
            } else {
                row.memo = memo(in);
                buffers[kMemo] = Value::blob(row.memo, FieldType::Memo);
            }
        }
        if (!attempt([&] { table->updateRecord(buffers, position); }, clashes(newId, row, oldId)))
            return;
        counter = std::max(counter, newId);
        model.erase(oldId);
        model[newId] = row;
    }

    void remove(FuzzedDataProvider& in)
    {
        if (table->orderList(0).empty())
            return;
        const int position = in.ConsumeIntegralInRange<int>(0, table->orderList(0).count() - 1);
        const std::int64_t id = table->readField(table->recordNumberAt(0, position), kId).asInteger();
        table->deleteRecord(position);
        model.erase(id);
    }

    void empty()
    {
        table->emptyTable();
        model.clear();
        counter = 0;
    }

    // Compaction through the database object; the counter becomes the highest key present.
    void compact()
    {
        table.reset();
        db.io.reset();
        {
            Database database(db.name());
            database.setMediumType(MediumType::Memory);
            check(database.compact(), "compaction failed");
        }
        counter = model.empty() ? 0 : model.rbegin()->first;
        reopen();
    }

    void reopen()
    {
        table.reset();
        db.open();
        table = std::make_unique<TableStorage>(*db.io, "T");
        table->open();
    }

    void verify()
    {
        check(table->autoIncCounter() == counter, "auto-increment counter");
        check(table->orderList(0).count() == static_cast<int>(model.size()), "record count");
        std::map<std::int64_t, Row> rows;
        std::map<std::int32_t, std::pair<std::int64_t, Row>> byRecord;
        for (int p = 0; p < table->orderList(0).count(); ++p) {
            FieldBuffers b;
            table->readRecord(b, 0, p);
            const Row row{b[kName].value().bytes(), b[kNumber].value().asInteger(), b[kMemo].value().bytes()};
            const std::int64_t id = b[kId].value().asInteger();
            rows[id] = row;
            byRecord[table->recordNumberAt(0, p)] = {id, row};
        }
        check(rows == model, "rows differ from the model");

        for (int l = 1; l < table->listCount(); ++l)
            check(table->orderList(l).count() == static_cast<int>(model.size()), "index list size");
        auto at = [&](int list, int p) -> const std::pair<std::int64_t, Row>& { return byRecord.at(table->recordNumberAt(list, p)); };
        for (int p = 1; p < static_cast<int>(model.size()); ++p) {
            check(at(1, p - 1).first < at(1, p).first, "primary index order");
            check(table->collation().compare(at(2, p - 1).second.name, at(2, p).second.name, true) <= 0, "case-insensitive index order");
            check(at(3, p - 1).second.number >= at(3, p).second.number, "descending index order");
        }
    }

    TestDatabase db;
    std::unique_ptr<TableStorage> table;
    std::map<std::int64_t, Row> model;
    std::int64_t counter = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    Harness harness;
    for (int step = 0; step < 96 && in.remaining_bytes() > 0; ++step)
        harness.runStep(in);
    return 0;
}
