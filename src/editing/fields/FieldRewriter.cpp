/*
 * Applies one FieldRewrite (a rename, remove or convert of a list entry) to every row of the
 * collection tables that store that list. run() opens a private cursor for each table holding one
 * of the list's columns and walks every row inside a batch. It passes each column's stored bytes
 * to StoredRewrite, and edits and posts a row only when some value changed, reporting progress
 * across all the tables. StoredRewrite handles all-ASCII bytes directly and sends other text
 * through TextCodec into rewritten(). After the walk, or after a failure, the cursors are closed
 * and the shared tables refreshed.
 */
#include "editing/fields/FieldRewriter.h"

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/picklists/MultiValueText.h"
#include "collection/picklists/PickListDefs.h"
#include "collection/rows/TableRow.h"
#include "editing/fields/EditableLists.h"

#include "storage/Table.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace shelfwise {

namespace {

// One table to walk: the shared cursor it is opened like, and the fields to rewrite.
struct TableWalk {
    tome::Table* shared = nullptr;
    std::vector<const char*> fields;
    std::unique_ptr<tome::Table> cursor;
};

// Maps a PickListTable bit to the collection's table; an unknown bit gives null, which openWalks
// skips.
tome::Table* sharedTable(CollectionData& data, unsigned table)
{
    switch (table) {
    case kPickDvdTable:
        return &data.ttDVD;
    case kPickFolderTable:
        return &data.ttFolder;
    case kPickDiscTable:
        return &data.ttDisc;
    case kPickPurchaseTable:
        return &data.ttPurchase;
    default:
        return nullptr;
    }
}

// The tables of `list` in the order DVD, folder, disc, purchase, each with its cursor opened.
std::vector<TableWalk> openWalks(CollectionData& data, const EditableList& list)
{
    std::vector<TableWalk> walks;
    for (const unsigned table : {kPickDvdTable, kPickFolderTable, kPickDiscTable, kPickPurchaseTable}) {
        TableWalk walk;
        walk.shared = sharedTable(data, table);
        for (const ListColumn& column : list.columns)
            if (column.table == table)
                walk.fields.push_back(column.field);
        // Skips a table when the list has no column in it or its shared table is missing or
        // closed; for "Genre" only the DVD table is walked.
        if (walk.fields.empty() || walk.shared == nullptr || !walk.shared->isOpen())
            continue;
        // A separate table object opened on the shared table's database and table name, so the
        // walk moves its own position and not the shared table's.
        walk.cursor = std::make_unique<tome::Table>(&data);
        walk.cursor->setDatabaseName(walk.shared->databaseName());
        walk.cursor->setTableName(walk.shared->tableName());
        walk.cursor->open();
        walks.push_back(std::move(walk));
    }
    return walks;
}

// Ends a table's batch; on the way out of an error the batch still ends, quietly.
class BatchScope {
public:
    explicit BatchScope(tome::Table& table) : m_table(table) { m_table.beginBatch(); }
    ~BatchScope()
    {
        if (m_open) {
            try {
                m_table.endBatch();
            } catch (...) {
                // The error that stopped the walk is the one reported.
            }
        }
    }
    // Clears the flag before ending the batch, so a throwing endBatch is not repeated by the
    // destructor and its error reaches run().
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

// `values` with every value after the first that equals `text` dropped.
void keepFirst(QStringList& values, const QString& text)
{
    bool seen = false;
    // The index advances only past kept values, since removeAt shifts the next value into place.
    // For example, "Drama", "Comedy", "Drama" with "Drama" leaves "Drama", "Comedy".
    for (qsizetype i = 0; i < values.size();) {
        if (values[i] == text) {
            if (seen) {
                values.removeAt(i);
                continue;
            }
            seen = true;
        }
        ++i;
    }
}

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// rewritten() for ASCII bytes and an ASCII entry and text: ASCII reads and writes as itself, and
// ignoring case means ignoring ASCII case there. The values are views into `stored`, kept in
// `values` (whose room is reused); the result is built only when a value matched.
std::optional<std::string> rewrittenAscii(std::string_view stored, const FieldRewrite& rewrite, std::string_view from,
                                          std::string_view to, std::vector<std::string_view>& values)
{
    if (stored.empty())
        return std::nullopt;
    values.clear();
    // Splits at each '|': "A||B" gives "A", "" and "B", while "A|B|" gives only "A" and "B".
    for (std::size_t at = 0;;) {
        const std::size_t bar = stored.find('|', at);
        if (bar == std::string_view::npos) {
            if (at < stored.size())
                values.push_back(stored.substr(at));   // an empty piece after the last "|" is no value
            break;
        }
        values.push_back(stored.substr(at, bar - at));
        at = bar + 1;
    }
    bool matched = false;
    if (rewrite.kind == FieldRewriteKind::Remove) {
        // Remove drops every value equal to the entry, matching case exactly.
        const auto kept = std::remove(values.begin(), values.end(), from);
        matched = kept != values.end();
        values.erase(kept, values.end());
    } else {
        // Rename ignores ASCII case and Convert matches exactly; a matched value becomes a view of
        // `to`.
        const bool ignoreCase = rewrite.kind == FieldRewriteKind::Rename;
        for (std::string_view& value : values) {
            if (ignoreCase ? equalIgnoringAsciiCase(value, from) : value == from) {
                value = to;
                matched = true;
            }
        }
        if (matched) {
            // Every value after the first that equals the new text goes.
            bool seen = false;
            values.erase(std::remove_if(values.begin(), values.end(),
                                        [&](std::string_view value) {
                                            if (value != to)
                                                return false;
                                            // exchange returns the old flag, so the first equal
                                            // value is kept and later ones are removed: renaming
                                            // "comedy" to "Comedy" in "Drama|comedy|Comedy" gives
                                            // "Drama|Comedy".
                                            return std::exchange(seen, true);
                                        }),
                         values.end());
        }
    }
    if (!matched)
        return std::nullopt;
    std::string joined;
    joined.reserve(stored.size() + to.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            joined += '|';
        joined += values[i];
    }
    // A result equal to the stored text, as when a value is renamed to itself, counts as no
    // change, so the row is not posted.
    if (joined == stored)
        return std::nullopt;
    return joined;
}

// A rewrite made ready for the stored bytes of many rows.
class StoredRewrite {
public:
    // Decides once per rewrite whether the fast path applies: both texts must be ASCII, and their
    // bytes are kept for comparing.
    explicit StoredRewrite(const FieldRewrite& rewrite)
        : m_rewrite(rewrite), m_ascii(isAscii(rewrite.from) && isAscii(rewrite.to)),
          m_from(m_ascii ? rewrite.from.toStdString() : std::string()), m_to(m_ascii ? rewrite.to.toStdString() : std::string())
    {
    }

    std::optional<std::string> operator()(std::string_view stored) const
    {
        // Each row's bytes must be ASCII too; otherwise they are decoded, rewritten as text and
        // encoded again.
        if (m_ascii && isAscii(stored))
            return rewrittenAscii(stored, m_rewrite, m_from, m_to, m_values);
        const std::optional<QString> now = FieldRewriter::rewritten(TextCodec::decode(stored), m_rewrite);
        if (!now)
            return std::nullopt;
        return TextCodec::encode(*now);
    }

private:
    // Refers to the caller's rewrite, which must outlive this object; run() and rewrittenStored
    // keep it alive for the whole use.
    const FieldRewrite& m_rewrite;
    bool m_ascii;
    std::string m_from;
    std::string m_to;
    mutable std::vector<std::string_view> m_values;   // the values of the text at hand
};

} // namespace

std::optional<std::string> FieldRewriter::rewrittenStored(std::string_view stored, const FieldRewrite& rewrite)
{
    return StoredRewrite(rewrite)(stored);
}

std::optional<QString> FieldRewriter::rewritten(const QString& stored, const FieldRewrite& rewrite)
{
    if (stored.isEmpty())
        return std::nullopt;
    // Follows the same rules as the ASCII path on text split by MultiValueText: Remove matches
    // exactly, Rename ignores case, Convert matches exactly, and copies of the new text after the
    // first are dropped.
    QStringList values = MultiValueText::split(stored);
    bool matched = false;
    if (rewrite.kind == FieldRewriteKind::Remove) {
        matched = values.removeAll(rewrite.from) > 0;
    } else {
        const Qt::CaseSensitivity cs =
            rewrite.kind == FieldRewriteKind::Rename ? Qt::CaseInsensitive : Qt::CaseSensitive;
        for (QString& value : values) {
            if (value.compare(rewrite.from, cs) == 0) {
                value = rewrite.to;
                matched = true;
            }
        }
        if (matched)
            keepFirst(values, rewrite.to);
    }
    if (!matched)
        return std::nullopt;
    QString joined = MultiValueText::join(values);
    if (joined == stored)
        return std::nullopt;
    return joined;
}

QString FieldRewriter::failureText(const FieldRewrite& rewrite, const QString& reason)
{
    return QStringLiteral("The '") + rewrite.from + QStringLiteral("' ") + rewrite.list
           + QStringLiteral(" entry could not be changed in every item of the collection:\r\n") + reason
           + QStringLiteral("\r\n\r\nEvery item holds either its old or its new value.");
}

FieldRewriter::Outcome FieldRewriter::run(const FieldRewrite& rewrite)
{
    Outcome outcome;
    const EditableList* list = EditableLists::find(rewrite.list);
    // An unknown list or an unconnected database reports completed with no rows changed, so
    // callers treat it as nothing to do.
    if (list == nullptr || !m_data.database().connected()) {
        outcome.completed = true;
        return outcome;
    }
    // Declared before the try, so cursors the walk has opened are closed below even when it
    // throws.
    std::vector<TableWalk> walks;
    const StoredRewrite storedRewrite(rewrite);
    try {
        walks = openWalks(m_data, *list);
        // The progress total is the sum of the walked tables' record counts; done counts rows
        // across all the tables, so the callback reaches the total at the end.
        int total = 0;
        for (const TableWalk& walk : walks)
            total += walk.cursor->recordCount();
        int done = 0;
        for (TableWalk& walk : walks) {
            tome::Table& cursor = *walk.cursor;
            std::vector<int> fields;
            for (const char* field : walk.fields)
                fields.push_back(TableRow::fieldIndex(cursor, field));
            BatchScope batch(cursor);
            int changed = 0;
            for (cursor.first(); !cursor.eof(); cursor.next()) {
                bool editing = false;
                for (const int field : fields) {
                    const std::optional<std::string> now = storedRewrite(cursor.field(field).bytesView());
                    if (!now)
                        continue;
                    // A row enters edit once, on its first changed field, and is posted once for
                    // all its fields.
                    if (!editing) {
                        cursor.edit();
                        editing = true;
                    }
                    cursor.field(field).setString(*now);
                }
                if (editing) {
                    try {
                        cursor.post();
                    } catch (...) {
                        // Cancels the failed edit before rethrowing, so the cursor is out of edit
                        // state when it is closed.
                        cursor.cancel();
                        throw;
                    }
                    ++changed;
                }
                if (m_progress)
                    m_progress(++done, total);
            }
            batch.end();
            // A table's count is added only after its batch ends, so a table that failed part-way
            // adds nothing.
            outcome.rowsChanged += changed;
        }
        outcome.completed = true;
    } catch (const std::exception& e) {
        // The exception's text is wrapped in failureText, which the rules show to the user;
        // completed is not set on this path.
        outcome.error = failureText(rewrite, QString::fromStdString(e.what()));
    }
    for (TableWalk& walk : walks) {
        try {
            walk.cursor->close();
            // Only a shared table in Browse state is refreshed so it shows the written values; one
            // that is being edited or inserted is left as it is.
            if (walk.shared->state() == tome::Table::State::Browse)
                walk.shared->refresh();
        } catch (...) {
            // The rows are written; a cursor that cannot be refreshed shows them at its next move.
        }
    }
    return outcome;
}

} // namespace shelfwise
