/*
 * Walks every DVD row through a cursor opened like the program's ttDVD, asks the caller's test for
 * each row, rewrites the row's mark field only when it differs from the test's result, and
 * collects the IDs of matching rows. All mark writes of one walk sit in a single table batch;
 * BatchScope ends that batch whether the walk finishes or a row test, read or post throws.
 */
#include "search/SearchMarks.h"

#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/TableRow.h"
#include "storage/Table.h"

namespace shelfwise {

namespace {

// Ends the walk's batch of mark writes, also when a row cannot be read.
class BatchScope {
public:
    explicit BatchScope(tome::Table& table) : m_table(table) { m_table.beginBatch(); }
    ~BatchScope()
    {
        if (m_open) {
            try {
                m_table.endBatch();
            } catch (...) {
                // Already unwinding from the walk's own error, which is the one to report.
            }
        }
    }
    // Clears m_open before ending, so a throwing endBatch reaches the caller and the destructor
    // does not try a second time.
    void end()
    {
        m_open = false;
        m_table.endBatch();
    }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    tome::Table& m_table;
    bool m_open = true;
};

} // namespace

std::unique_ptr<tome::Table> SearchMarks::openLike(CollectionData& data, const tome::Table& shared)
{
    auto table = std::make_unique<tome::Table>(&data);
    table->setDatabaseName(shared.databaseName());
    table->setTableName(shared.tableName());
    table->setIndexName(shared.indexName());
    table->open();
    return table;
}

SearchOutcome SearchMarks::write(CollectionData& data, const RowTest& isMatch, const SearchProgress& progress)
{
    SearchOutcome outcome;
    const std::unique_ptr<tome::Table> dvds = openLike(data, data.ttDVD);
    const int idField = TableRow::fieldIndex(*dvds, DvdRow::kDvdId);
    const int markField = TableRow::fieldIndex(*dvds, DvdRow::kFilter);
    // Taken once before the walk, so progress is reported against the row count at the start.
    const int maximum = dvds->recordCount();
    BatchScope batch(*dvds);
    for (dvds->first(); !dvds->eof(); dvds->next()) {
        const bool match = isMatch(*dvds);
        const int mark = match ? 1 : 0;
        if (dvds->field(markField).asInt() != mark) {
            dvds->edit();
            dvds->field(markField).setInt(mark);
            dvds->post();
            ++outcome.marksWritten;
        }
        if (match)
            outcome.matches.push_back(static_cast<int>(dvds->field(idField).asInt()));
        ++outcome.rows;
        if (progress)
            progress(outcome.rows, maximum);
    }
    batch.end();
    return outcome;
}

} // namespace shelfwise
