/*
 * Reads and writes loan records in the collection's tables and builds the Loan Manager's listing.
 * Day numbers in the table count from 1 January of year 1, which is day 1; dateOfDay and dayOfDate
 * convert them to and from QDate. Lookups read through their own cursors from ownCursor. checkOut,
 * checkInLoan and edit instead move the shared ttLoan table inside a CursorScope and write its
 * current record with writeDetails. loans() makes three passes (the loan rows, only the DVDs they
 * name, then the folders) and resolves each loan to a DVD or, failing that, a box set before
 * dropping those in locked folders.
 */
#include "loans/LoanService.h"

#include "collection/CollectionData.h"
#include "collection/CursorScope.h"
#include "collection/FolderPlaces.h"
#include "collection/OwnCursor.h"
#include "collection/RepeatedTexts.h"
#include "collection/TextCodec.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FieldAt.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "storage/Table.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace shelfwise {

namespace {

// What the listing needs of one box set: its parent folder (for the locked test), its glyph and
// its name.
struct BoxSet {
    int parent = 0;
    int glyph = 0;
    QString name{};
};

// Every folder and box set, read in one pass: where each lies, and the box sets' names (of the box
// sets in `named` only, a sorted list, when it is given).
struct Folders {
    FolderPlaces places;
    QHash<int, BoxSet> boxes;
};

// named must be sorted for the binary search below; with null, the name of every box set is read.
Folders readFolders(CollectionData& data, const std::vector<int>* named = nullptr)
{
    Folders folders;
    const auto table = ownCursor(data, data.ttFolder);
    const int id = TableRow::fieldIndex(*table, FolderRow::kFolderId);
    const int parent = TableRow::fieldIndex(*table, FolderRow::kParentId);
    const int locked = TableRow::fieldIndex(*table, FolderRow::kLocked);
    const int box = TableRow::fieldIndex(*table, FolderRow::kBox);
    const int glyph = TableRow::fieldIndex(*table, FolderRow::kGlyphId);
    const int name = TableRow::fieldIndex(*table, FolderRow::kName);
    for (table->first(); !table->eof(); table->next()) {
        const int key = static_cast<int>(table->field(id).asInt());
        // A folder id held twice keeps its first record; later ones are skipped.
        if (folders.places.contains(key))
            continue;
        const int up = static_cast<int>(table->field(parent).asInt());
        const bool isBox = table->field(box).asBool();
        folders.places.add(key, up, table->field(locked).asBool(), isBox);
        if (isBox && (!named || std::binary_search(named->begin(), named->end(), key)))
            folders.boxes.insert(key, {up, static_cast<int>(table->field(glyph).asInt()), textAt(*table, name)});
    }
    return folders;
}

// One text column by its stored bytes: borrowers' names repeat from loan to loan.
class RepeatedNames {
public:
    RepeatedNames(tome::Table& table, int field) : m_table(table), m_field(field) {}

    // A text field: an empty view is an empty text, so the bytes stand for the text.
    QString current()
    {
        // The stored bytes are the key given to RepeatedTexts, and the lambda decodes the text of
        // the current record when RepeatedTexts asks for it.
        return m_texts.text(m_table.field(m_field).bytesView(), [&] { return textAt(m_table, m_field); });
    }

private:
    tome::Table& m_table;
    int m_field;
    RepeatedTexts m_texts;
};

} // namespace

QDate LoanService::dateOfDay(std::int32_t day)
{
    // Day 1 is 1 January of year 1: day 1 gives that date and day 32 gives 1 February of year 1.
    // Zero or a negative day gives an invalid date, meaning no date.
    static const qint64 firstDay = QDate(1, 1, 1).toJulianDay();
    return day > 0 ? QDate::fromJulianDay(firstDay + day - 1) : QDate();
}

std::int32_t LoanService::dayOfDate(const QDate& date)
{
    // The inverse of dateOfDay: 1 January of year 1 is 0 days from itself, so it gives 1; an
    // invalid date gives 0.
    return date.isValid() ? static_cast<std::int32_t>(QDate(1, 1, 1).daysTo(date) + 1) : 0;
}

std::optional<int> LoanService::loanOf(const LoanItem& item) const
{
    const auto table = ownCursor(m_data, m_data.ttLoan);
    // A DVD's loan is found by DVD_ID and a box set's by FOLDER_ID; the loan id of the first
    // matching row is returned.
    const char* field = item.kind == LoanItem::Kind::Dvd ? LoanRow::kDvdId : LoanRow::kFolderId;
    if (!table->locate(field, tome::Value::integer(item.id)))
        return std::nullopt;
    return LoanRow(*table).loanId();
}

std::optional<QString> LoanService::titleOf(const LoanItem& item) const
{
    if (item.kind == LoanItem::Kind::Dvd) {
        const auto table = ownCursor(m_data, m_data.ttDVD);
        if (!table->locate(DvdRow::kDvdId, tome::Value::integer(item.id)))
            return std::nullopt;
        return DvdRow(*table).title();
    }
    const auto table = ownCursor(m_data, m_data.ttFolder);
    // A folder that exists but is not a box set counts as no item.
    if (!table->locate(FolderRow::kFolderId, tome::Value::integer(item.id)) || !FolderRow(*table).box())
        return std::nullopt;
    return FolderRow(*table).name();
}

bool LoanService::inCollection(const LoanItem& item) const
{
    int container = 0;
    if (item.kind == LoanItem::Kind::Dvd) {
        const auto table = ownCursor(m_data, m_data.ttDVD);
        if (!table->locate(DvdRow::kDvdId, tome::Value::integer(item.id)))
            return false;
        container = DvdRow(*table).folderId();
    } else {
        const auto table = ownCursor(m_data, m_data.ttFolder);
        if (!table->locate(FolderRow::kFolderId, tome::Value::integer(item.id)) || !FolderRow(*table).box())
            return false;
        container = FolderRow(*table).parentId();
    }
    // Every folder is read to place the container, which is the DVD's folder or the box set's
    // parent. Only its place is used, so no list of names is passed.
    return !readFolders(m_data).places.place(container).inWishlist();
}

LoanService::Result LoanService::checkOut(const LoanItem& item, const LoanDetails& details, int* loanId)
{
    // Checks run in this order, each returning its own result: empty name, unknown item, item
    // outside the collection, item already lent. A box set in the wishlist thus gives
    // NotInCollection before any loan lookup.
    if (details.name.isEmpty())
        return Result::EmptyName;
    if (!titleOf(item))
        return Result::NoSuchItem;
    if (!inCollection(item))
        return Result::NotInCollection;
    if (loanOf(item))
        return Result::AlreadyOnLoan;
    tome::Table& t = m_data.ttLoan;
    const CursorScope scope(t);
    LoanRow row(t);
    t.append();
    // Exactly one of the two ids is the item's own; the other is set to -1.
    row.setDvdId(item.kind == LoanItem::Kind::Dvd ? item.id : -1);
    row.setFolderId(item.kind == LoanItem::Kind::BoxSet ? item.id : -1);
    writeDetails(details);
    t.post();
    // loanId is optional; when given, it receives the id read from the new row after post.
    if (loanId)
        *loanId = row.loanId();
    return Result::Done;
}

LoanService::Result LoanService::checkIn(const LoanItem& item)
{
    const std::optional<int> loan = loanOf(item);
    // The item is resolved to its loan first; an item that is not on loan gives NoSuchLoan.
    return loan ? checkInLoan(*loan) : Result::NoSuchLoan;
}

LoanService::Result LoanService::checkInLoan(int loanId)
{
    const CursorScope scope(m_data.ttLoan);
    if (!locateLoan(loanId))
        return Result::NoSuchLoan;
    m_data.ttLoan.deleteRecord();
    return Result::Done;
}

LoanService::Result LoanService::edit(int loanId, const LoanDetails& details)
{
    // An empty name is refused before the table is touched.
    if (details.name.isEmpty())
        return Result::EmptyName;
    const CursorScope scope(m_data.ttLoan);
    if (!locateLoan(loanId))
        return Result::NoSuchLoan;
    m_data.ttLoan.edit();
    writeDetails(details);
    m_data.ttLoan.post();
    return Result::Done;
}

std::optional<LoanDetails> LoanService::details(int loanId) const
{
    const auto table = ownCursor(m_data, m_data.ttLoan);
    if (!table->locate(LoanRow::kLoanId, tome::Value::integer(loanId)))
        return std::nullopt;
    const LoanRow row(*table);
    LoanDetails d;
    d.date = dateOfDay(row.loanDate());
    d.name = row.loanName();
    d.notes = row.loanNotes();
    // The due date is read only when its select flag is set; otherwise d.due stays an invalid
    // QDate.
    if (row.loanDateDueSelect())
        d.due = dateOfDay(row.loanDateDue());
    return d;
}

bool LoanService::locateLoan(int loanId) const
{
    return m_data.ttLoan.locate(LoanRow::kLoanId, tome::Value::integer(loanId));
}

void LoanService::writeDetails(const LoanDetails& details)
{
    // Writes into the record the table currently stands on, so callers must call append or edit
    // first and post afterwards.
    LoanRow row(m_data.ttLoan);
    row.setLoanDate(dayOfDate(details.date));
    row.setLoanName(details.name);
    row.setLoanNotes(details.notes);
    row.setLoanDateDueSelect(details.due.isValid());
    // Without a due date, only the flag is cleared and the stored due day is left as it was.
    if (details.due.isValid())
        row.setLoanDateDue(dayOfDate(details.due));
}

std::vector<LoanEntry> LoanService::loans(bool showLocked, const QDate& today) const
{
    // Every table is read straight from the file's map.
    const tome::Table::ReadHold hold(m_data.ttLoan);
    // 1. The loans, in table order.
    std::vector<LoanEntry> entries;
    // Kept parallel to entries, index for index, so that step 3 can find each loan's FOLDER_ID.
    std::vector<int> loanFolders;   // each loan's FOLDER_ID
    // Holds every loan's DVD_ID, -1 ones included; step 2 sorts it and removes duplicates.
    std::vector<int> lentDvds;
    {
        const auto table = ownCursor(m_data, m_data.ttLoan);
        const auto field = [&table](const char* name) { return TableRow::fieldIndex(*table, name); };
        const int id = field(LoanRow::kLoanId);
        const int dvdField = field(LoanRow::kDvdId);
        const int folder = field(LoanRow::kFolderId);
        const int date = field(LoanRow::kLoanDate);
        const int due = field(LoanRow::kLoanDateDue);
        const int dueSelect = field(LoanRow::kLoanDateDueSelect);
        const int returnedSelect = field(LoanRow::kLoanDateReturnedSelect);
        const int name = field(LoanRow::kLoanName);
        const int notes = field(LoanRow::kLoanNotes);
        // Built once for the whole pass, so that names repeating from loan to loan can be shared.
        RepeatedNames names(*table, name);
        const auto records = static_cast<std::size_t>(table->recordCount());
        entries.reserve(records);
        loanFolders.reserve(records);
        lentDvds.reserve(records);
        for (table->first(); !table->eof(); table->next()) {
            LoanEntry e;
            e.loanId = static_cast<int>(table->field(id).asInt());
            const int dvd = static_cast<int>(table->field(dvdField).asInt());
            // Every loan starts as a DVD loan; step 3 turns it into a box-set loan when no DVD
            // with this id is found.
            e.item = LoanItem::dvd(dvd);
            e.date = dateOfDay(dayAt(*table, date));
            if (table->field(dueSelect).asBool())
                e.due = dateOfDay(dayAt(*table, due));
            e.name = names.current();
            e.notes = textAt(*table, notes);
            // A row an older version marked as returned is not overdue.
            e.overdue = isOverdue(e.due, today) && !table->field(returnedSelect).asBool();
            // A loan names its DVD first; its box set counts only when the DVD is gone.
            lentDvds.push_back(dvd);
            loanFolders.push_back(static_cast<int>(table->field(folder).asInt()));
            entries.push_back(std::move(e));
        }
    }
    // With no loans, the DVD and folder tables are not read at all.
    if (entries.empty())
        return entries;

    // 2. The lent DVDs, then every folder.
    struct DvdInfo {
        int container = 0;
        int glyph = 0;
        QString title{};
    };
    QHash<int, DvdInfo> dvds;
    {
        // Loans are few beside the DVDs: the lent DVDs are found by their ids (through the index's
        // keys in memory) and only they are read, in table order, instead of every DVD.
        const auto table = ownCursor(m_data, m_data.ttDVD);
        const int id = TableRow::fieldIndex(*table, DvdRow::kDvdId);
        const int folder = TableRow::fieldIndex(*table, DvdRow::kFolderId);
        const int glyph = TableRow::fieldIndex(*table, DvdRow::kGlyphId);
        const int title = TableRow::fieldIndex(*table, DvdRow::kTitle);
        // Sorting and removing duplicates means each DVD is sought once, and -1, a loan without a
        // DVD, is left out of the search.
        std::sort(lentDvds.begin(), lentDvds.end());
        lentDvds.erase(std::unique(lentDvds.begin(), lentDvds.end()), lentDvds.end());
        std::vector<tome::Value> sought;
        sought.reserve(lentDvds.size());
        for (const int key : lentDvds) {
            if (key != -1)
                sought.push_back(tome::Value::integer(key));
        }
        // bookmarksOf gives the records that hold the sought ids. visitBookmarks puts the cursor
        // on each of them in turn, which is why the lambda reads table->field directly.
        const std::vector<std::int32_t> lent = table->bookmarksOf(DvdRow::kDvdId, sought);
        dvds.reserve(static_cast<qsizetype>(lent.size()));
        table->visitBookmarks(lent, [&] {
            // A DVD id held twice: the first record in table order counts, as a lookup finds it.
            const int key = static_cast<int>(table->field(id).asInt());
            if (!dvds.contains(key))
                dvds.insert(key, {static_cast<int>(table->field(folder).asInt()),
                                  static_cast<int>(table->field(glyph).asInt()), textAt(*table, title)});
        });
    }
    // Only the box sets loans name are looked up below.
    std::vector<int> lentBoxes = loanFolders;
    // Sorted and unique because readFolders binary-searches this list; only these box sets get
    // their names read.
    std::sort(lentBoxes.begin(), lentBoxes.end());
    lentBoxes.erase(std::unique(lentBoxes.begin(), lentBoxes.end()), lentBoxes.end());
    const Folders folders = readFolders(m_data, &lentBoxes);

    // 3. Keep the loans whose item exists and is not hidden by a locked folder.
    std::vector<LoanEntry> listed;
    listed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        LoanEntry& e = entries[i];
        int container = 0;
        // Example: a loan with DVD_ID -1 and FOLDER_ID 12, where folder 12 is a box set, misses
        // here and is listed as box set 12 with that box set's name and glyph. If folder 12 is not
        // a box set, the loan is dropped.
        if (const auto dvd = dvds.constFind(e.item.id); e.item.kind == LoanItem::Kind::Dvd && dvd != dvds.cend()) {
            e.title = dvd->title;
            e.glyphId = dvd->glyph;
            container = dvd->container;
        } else {
            // No such DVD: the loan stands for the box set its FOLDER_ID names, if that exists.
            const auto box = folders.boxes.constFind(loanFolders[i]);
            if (box == folders.boxes.cend())
                continue;
            e.item = LoanItem::boxSet(loanFolders[i]);
            e.title = box->name;
            e.glyphId = box->glyph;
            container = box->parent;
        }
        // The DVD's folder or the box set's parent is tested for a lock; with showLocked set,
        // loans inside locked folders are listed too.
        if (!showLocked && folders.places.place(container).locked)
            continue;
        listed.push_back(std::move(e));
    }
    // The loans kept here stay in table order, and sorting is left to the view.
    return listed;
}

} // namespace shelfwise
