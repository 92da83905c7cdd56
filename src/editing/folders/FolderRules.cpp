/*
 * Carries the collection's folder and box set rules: creating, editing and reading folder rows,
 * deleting a DVD or a folder tree with all that belongs to it, and turning a folder or DVD into a
 * box set. A delete runs in two steps. planDvd or planFolder first read the affected rows through
 * private Cursors into a Plan of row ids, image files and per-table removals, leaving the shared
 * cursors where they are. carryOut then removes those rows in one RowJournal batch, and if any
 * step throws it rolls back and reports whether everything was restored. Writes lift the shared
 * cursors' filters with Unfiltered for their duration.
 */
#include "editing/folders/FolderRules.h"

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "editing/dvd/FilterGuard.h"
#include "editing/dvd/RowJournal.h"
#include "images/ImageStore.h"
#include "storage/FilterBuilder.h"
#include "storage/OwnedRecords.h"
#include "storage/Table.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

namespace shelfwise {

namespace {

// Filters `table` to the rows whose integer `field` is `value` (answered from the engine's hashes).
void showOnly(tome::Table& table, const char* field, int value)
{
    // The filter text is replaced, and filtering is switched on only when it is off.
    table.setFilter(tome::FilterBuilder().intEquals(field, value).text());
    if (!table.filtered())
        table.setFiltered(true);
}

} // namespace

// A cursor of our own on one of the collection's tables, for reading the rows a delete plans.
class FolderRules::Cursor {
public:
    // Opens a separate table on the same database and table name, with its own position and
    // filter, so reading here does not move the shared cursor.
    Cursor(CollectionData& data, const tome::Table& shared) : m_table(&data)
    {
        m_table.setDatabaseName(shared.databaseName());
        m_table.setTableName(shared.tableName());
        m_table.open();
    }

    tome::Table& table() { return m_table; }

    // Shows the rows whose integer `field` is `value`. The filter text is replaced while the cursor
    // stays filtered: showing the whole table in between would copy its whole order each time.
    void filterOn(const char* field, int value)
    {
        showOnly(m_table, field, value);
        // Goes to the first match so that eof tells whether any row matched.
        m_table.first();
    }

private:
    tome::Table m_table;
};

namespace {

// Lifts the filters of the shared cursors a write goes through, and puts them back.
struct Unfiltered {
    explicit Unfiltered(CollectionData& data)
        : folder(data.ttFolder), dvd(data.ttDVD), disc(data.ttDisc), people(data.ttCastCrew),
          purchase(data.ttPurchase), loan(data.ttLoan), custom(data.ttCustom)
    {
    }
    // One guard for each shared table a write goes through.
    FilterGuard folder, dvd, disc, people, purchase, loan, custom;
};

struct FolderInfo {
    int id = 0;
    bool box = false;
    bool locked = false;
    QStringList images{};
};

} // namespace

FolderRules::FolderRules(CollectionData& data, const ImageStore* images) : m_data(data), m_images(images) {}

int FolderRules::Plan::rowCount() const
{
    // Counts the row ids in all seven lists; image files and removals are not counted.
    return static_cast<int>(folders.size() + dvds.size() + discs.size() + castCrew.size() + purchases.size()
                            + loans.size() + customs.size());
}

// --- texts ---

QString FolderRules::deleteDvdQuestion() { return QStringLiteral("Are you sure you want to delete this DVD?"); }

QString FolderRules::deleteContainerQuestion(const QString& kind, const QString& caption)
{
    // For kind "box set" and caption "Films" this gives "Are you sure you want to delete the box
    // set 'Films' and all its contents?".
    return QStringLiteral("Are you sure you want to delete the ") + kind + QStringLiteral(" '") + caption
           + QStringLiteral("' and all its contents?");
}

QString FolderRules::emptyNameText() { return QStringLiteral("You must enter a folder name."); }

QString FolderRules::holdsContainersText()
{
    return QStringLiteral("This folder contains other folders and/or box-sets. You will have to move or delete them "
                          "before converting.");
}

QString FolderRules::lockedContentsText()
{
    return QStringLiteral("This folder contains protected folders. Please enter your password to delete them.");
}

QString FolderRules::deleteFailedText(const QString& engineText)
{
    return QStringLiteral("The item could not be deleted, and the collection was left as it was:\r\n") + engineText;
}

QString FolderRules::deletePartlyFailedText(const QString& engineText)
{
    return QStringLiteral("The item could not be deleted, and not every row of it could be put back; please check "
                          "the collection before saving it:\r\n")
           + engineText;
}

// --- folders ---

bool FolderRules::folderExists(int folderId)
{
    // Ids of 0 or below count as no folder, and the table is not read.
    if (folderId <= 0)
        return false;
    Cursor folders(m_data, m_data.ttFolder);
    folders.filterOn(FolderRow::kFolderId, folderId);
    return !folders.table().eof();
}

bool FolderRules::dvdExists(int dvdId)
{
    Cursor dvds(m_data, m_data.ttDVD);
    dvds.filterOn(DvdRow::kDvdId, dvdId);
    return !dvds.table().eof();
}

int FolderRules::levelIn(int parentId)
{
    // The top level, or a parent that is not found, gives level 1; a parent at level 2 gives 3.
    if (parentId <= 0)
        return 1;
    Cursor folders(m_data, m_data.ttFolder);
    folders.filterOn(FolderRow::kFolderId, parentId);
    return folders.table().eof() ? 1 : FolderRow(folders.table()).level() + 1;
}

int FolderRules::createFolder(int parentId, const FolderValues& values)
{
    const int level = levelIn(parentId);
    FilterGuard guard(m_data.ttFolder);
    RowJournal journal;
    FolderRow row(m_data.ttFolder);
    // Returns the key journal.insert gives the new row; a folder made here is never a box set.
    return journal.insert(m_data.ttFolder, FolderRow::kFolderId, [&] {
        row.setName(values.name);
        row.setLocked(values.locked);
        row.setBox(false);
        row.setLevel(level);
        row.setParentId(parentId);
        row.setGlyphId(values.glyph);
    });
}

bool FolderRules::editFolder(int folderId, const FolderValues& values)
{
    FilterGuard guard(m_data.ttFolder);
    RowJournal journal;
    FolderRow row(m_data.ttFolder);
    // Level and parent stay as they are; the folder is set back to a plain folder, not a box set.
    return journal.edit(m_data.ttFolder, FolderRow::kFolderId, folderId, [&] {
        row.setName(values.name);
        row.setLocked(values.locked);
        row.setBox(false);
        row.setGlyphId(values.glyph);
    });
}

std::optional<FolderRules::FolderValues> FolderRules::folderValues(int folderId)
{
    if (folderId <= 0)
        return std::nullopt;
    Cursor folders(m_data, m_data.ttFolder);
    folders.filterOn(FolderRow::kFolderId, folderId);
    if (folders.table().eof())
        return std::nullopt;
    const FolderRow row(folders.table());
    return FolderValues{row.name(), row.locked(), row.glyphId()};
}

bool FolderRules::holdsContainers(int folderId)
{
    Cursor folders(m_data, m_data.ttFolder);
    // Any row whose parent is this folder matches, plain folder or box set.
    folders.filterOn(FolderRow::kParentId, folderId);
    return !folders.table().eof();
}

// --- planning ---

void FolderRules::queueImage(const QString& name, Plan& plan) const
{
    // Images are queued only in Files mode and when an image store was given.
    if (!m_images || m_data.settings().imageSaveMode != ImageStore::Files)
        return;
    const QString trimmed = name.trimmed();
    const QString path = m_images->filePath(trimmed);
    // The name is trimmed and queued only when it resolves to an existing file and is not queued
    // yet, so a file named by several rows appears once.
    if (!path.isEmpty() && QFileInfo(path).isFile() && !plan.imageFiles.contains(trimmed))
        plan.imageFiles << trimmed;
}

tome::Table& FolderRules::shared(Table table)
{
    switch (table) {
    case Table::Folder: return m_data.ttFolder;
    case Table::Dvd: return m_data.ttDVD;
    case Table::Disc: return m_data.ttDisc;
    case Table::CastCrew: return m_data.ttCastCrew;
    case Table::Purchase: return m_data.ttPurchase;
    case Table::Loan: return m_data.ttLoan;
    case Table::Custom: return m_data.ttCustom;
    }
    // Reached only for a value outside the enum; the folder table is the fallback.
    return m_data.ttFolder;
}

const char* FolderRules::keyOf(Table table)
{
    switch (table) {
    case Table::Folder: return FolderRow::kFolderId;
    case Table::Dvd: return DvdRow::kDvdId;
    case Table::Disc: return DiscRow::kDiscId;
    case Table::CastCrew: return CastCrewRow::kCastCrewId;
    case Table::Purchase: return PurchaseRow::kPurchaseId;
    case Table::Loan: return LoanRow::kLoanId;
    case Table::Custom: return CustomRow::kCustomId;
    }
    return FolderRow::kFolderId;
}

std::vector<int>& FolderRules::listOf(Plan& plan, Table table)
{
    switch (table) {
    case Table::Folder: return plan.folders;
    case Table::Dvd: return plan.dvds;
    case Table::Disc: return plan.discs;
    case Table::CastCrew: return plan.castCrew;
    case Table::Purchase: return plan.purchases;
    case Table::Loan: return plan.loans;
    case Table::Custom: return plan.customs;
    }
    return plan.folders;
}

bool FolderRules::queuesImages() const
{
    return m_images && m_data.settings().imageSaveMode == ImageStore::Files;
}

// ownedKeys gives the keys of rows whose ownerField is one of owners. They are appended to that
// table's id list, and one Removal is recorded with the owners for the batch path. With no owners,
// or no rows found, nothing is recorded.
void FolderRules::planOwned(Table table, const char* ownerField, const std::vector<int>& owners, Plan& plan)
{
    if (owners.empty())
        return;
    const std::vector<std::int64_t> keys =
        tome::ownedKeys(shared(table), ownerField, {owners.begin(), owners.end()}, keyOf(table));
    if (keys.empty())
        return;
    std::vector<int>& list = listOf(plan, table);
    for (const std::int64_t key : keys)
        list.push_back(static_cast<int>(key));
    plan.removals.push_back({table, ownerField, owners});
}

void FolderRules::planDvdImages(const char* field, const std::vector<int>& values, Plan& plan)
{
    if (!queuesImages() || values.empty())
        return;
    const std::vector<std::string> fields(DvdRow::kImageData.begin(), DvdRow::kImageData.end());
    // Visits the image fields of every DVD row whose field is in values and queues each decoded
    // name.
    tome::visitOwned(m_data.ttDVD, field, {values.begin(), values.end()}, fields,
                     [&](const std::vector<tome::Value>& names) {
                         for (const tome::Value& name : names)
                             queueImage(TextCodec::decode(name.bytes()), plan);
                     });
}

// Disc ids are collected first because cast/crew and disc-owned custom rows hang on discs, not on
// DVDs.
void FolderRules::planDvdRows(const std::vector<int>& dvdIds, Plan& plan)
{
    if (dvdIds.empty())
        return;
    std::vector<int> discIds;
    for (const std::int64_t id : tome::ownedKeys(m_data.ttDisc, DiscRow::kDvdId, {dvdIds.begin(), dvdIds.end()},
                                                 DiscRow::kDiscId))
        discIds.push_back(static_cast<int>(id));
    planOwned(Table::CastCrew, CastCrewRow::kDiscId, discIds, plan);
    planOwned(Table::Custom, CustomRow::kDiscId, discIds, plan);
    if (!discIds.empty()) {
        plan.discs.insert(plan.discs.end(), discIds.begin(), discIds.end());
        // Discs are removed by their DVD ids, while plan.discs keeps their own ids for the
        // row-by-row path.
        plan.removals.push_back({Table::Disc, DiscRow::kDvdId, dvdIds});
    }
    planOwned(Table::Purchase, PurchaseRow::kDvdId, dvdIds, plan);
    planOwned(Table::Loan, LoanRow::kDvdId, dvdIds, plan);
    planOwned(Table::Custom, CustomRow::kDvdId, dvdIds, plan);
}

namespace {

// A row can belong to two owners at once (a custom row naming a disc and its DVD): listed once.
void dropRepeats(std::vector<int>& ids)
{
    // For example customs {5, 3, 5} becomes {3, 5}.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

} // namespace

FolderRules::Plan FolderRules::planDvd(int dvdId)
{
    Plan plan;
    // A DVD id that is not found gives an empty plan, which carryOut reports as not found.
    const std::vector<std::int64_t> found = tome::ownedKeys(m_data.ttDVD, DvdRow::kDvdId, {dvdId}, DvdRow::kDvdId);
    if (found.empty())
        return plan;
    const std::vector<int> dvds{dvdId};
    planDvdImages(DvdRow::kDvdId, dvds, plan);
    planDvdRows(dvds, plan);
    dropRepeats(plan.customs);
    plan.dvds = dvds;
    // The DVD's own removal comes after those of its owned rows.
    plan.removals.push_back({Table::Dvd, DvdRow::kDvdId, dvds});
    return plan;
}

FolderRules::Plan FolderRules::planFolder(int folderId)
{
    Plan plan;
    if (folderId <= 0)
        return plan;

    // Every folder row once, by parent.
    QHash<int, std::vector<FolderInfo>> children;
    std::optional<FolderInfo> self;
    {
        Cursor folders(m_data, m_data.ttFolder);
        tome::Table& t = folders.table();
        const tome::Table::ReadHold hold(t);
        const FolderRow row(t);
        // One pass over the whole folder table builds a map of children by parent id and picks out
        // the folder being deleted.
        for (t.first(); !t.eof(); t.next()) {
            FolderInfo info{row.folderId(), row.box(), row.locked(), {}};
            if (queuesImages()) {
                for (std::size_t slot = 0; slot < FolderRow::kImageData.size(); ++slot)
                    info.images << row.imageData(slot);
            }
            if (info.id == folderId)
                self = info;
            children[row.parentId()].push_back(std::move(info));
        }
    }
    if (!self)
        return plan;

    // Depth first; a folder's contents are listed before the folder.
    std::vector<FolderInfo> order;
    // seen starts with the deleted folder, so a row pointing back at an ancestor is not visited
    // again and each id is listed once.
    std::set<int> seen{folderId};
    const std::function<void(const FolderInfo&)> visit = [&](const FolderInfo& f) {
        for (const FolderInfo& c : children.value(f.id)) {
            if (!seen.insert(c.id).second)
                continue;
            // Only locked plain folders below the start set the flag; the start folder itself and
            // locked box sets do not.
            if (c.locked && !c.box)
                plan.holdsLockedFolders = true;
            visit(c);
        }
        // Post-order: for A holding B holding C the order is C, B, A.
        order.push_back(f);
    };
    visit(*self);

    for (const FolderInfo& f : order) {
        plan.folders.push_back(f.id);
        for (const QString& name : f.images)
            queueImage(name, plan);
    }
    const std::vector<int>& folders = plan.folders;
    // DVDs in any listed folder, at any depth, are deleted too.
    for (const std::int64_t id : tome::ownedKeys(m_data.ttDVD, DvdRow::kFolderId,
                                                 {folders.begin(), folders.end()}, DvdRow::kDvdId))
        plan.dvds.push_back(static_cast<int>(id));
    planDvdImages(DvdRow::kFolderId, folders, plan);
    planDvdRows(plan.dvds, plan);
    // Purchase, loan and custom rows can also belong to a folder directly.
    planOwned(Table::Purchase, PurchaseRow::kFolderId, folders, plan);
    planOwned(Table::Loan, LoanRow::kFolderId, folders, plan);
    planOwned(Table::Custom, CustomRow::kFolderId, folders, plan);
    // A row found through a DVD and through a folder would otherwise be listed twice.
    dropRepeats(plan.purchases);
    dropRepeats(plan.loans);
    dropRepeats(plan.customs);
    if (!plan.dvds.empty())
        plan.removals.push_back({Table::Dvd, DvdRow::kDvdId, plan.dvds});
    // The folders' removal is last, after the DVD removal.
    plan.removals.push_back({Table::Folder, FolderRow::kFolderId, folders});
    return plan;
}

// --- carrying out ---

void FolderRules::removeRows(RowJournal& journal, const Plan& plan)
{
    // Two ways: the batch path removes by owner, one call for each recorded Removal; the other
    // path removes each planned row by its key.
    if (!journal.undoesBySteps()) {
        // A batch that can be dropped: each removal is one call that finds its rows by owner,
        // through the shared cursor of its table showing no row (no view to keep in step); the
        // callers' guards put the cursors' own filters back.
        std::set<Table> emptied;
        for (const Removal& removal : plan.removals) {
            tome::Table& table = shared(removal.table);
            // Each table's shared cursor gets this filter once, before its first removal.
            if (emptied.insert(removal.table).second)
                showOnly(table, removal.field, std::numeric_limits<int>::min());   // no row has it
            journal.removeAll(table, removal.field, removal.values);
        }
        return;
    }
    // Row by row, each undone on its own if need be: each through its table's shared cursor showing
    // only that row, so a removal touches a view of one row; the callers' guards put the cursors'
    // own filters back.
    const std::pair<Table, const std::vector<int>*> lists[] = {
        {Table::CastCrew, &plan.castCrew}, {Table::Custom, &plan.customs}, {Table::Disc, &plan.discs},
        {Table::Purchase, &plan.purchases}, {Table::Loan, &plan.loans},    {Table::Dvd, &plan.dvds},
        {Table::Folder, &plan.folders}};
    // Tables go in the order children before owners: cast/crew and custom before discs, discs,
    // purchases and loans before DVDs, and DVDs before folders.
    for (const auto& [t, ids] : lists) {
        tome::Table& table = shared(t);
        for (const int id : *ids) {
            // The shared cursor shows only the row being removed.
            showOnly(table, keyOf(t), id);
            journal.remove(table, keyOf(t), id);
        }
    }
}

// Shows every shared cursor's whole table again (an undo must find and put back any row).
void FolderRules::showWholeTables()
{
    for (const Table t : {Table::Folder, Table::Dvd, Table::Disc, Table::CastCrew, Table::Purchase, Table::Loan,
                          Table::Custom}) {
        tome::Table& table = shared(t);
        try {
            // A pending edit is cancelled before unfiltering; each table's failure is caught on
            // its own so every table is still tried.
            if (table.state() != tome::Table::State::Browse)
                table.cancel();
            table.setFiltered(false);
        } catch (...) {
            // The undo reports what it cannot put back.
        }
    }
}

FolderRules::Outcome FolderRules::carryOut(const Plan& plan)
{
    Outcome outcome;
    // With no DVD or folder planned, the default outcome is returned.
    if (plan.dvds.empty() && plan.folders.empty())
        return outcome;   // NotFound
    // Declared before the journal, so the filters come back only after the journal is destroyed.
    Unfiltered unfiltered(m_data);
    RowJournal journal;
    try {
        journal.beginBatch(m_data.database());
        removeRows(journal, plan);
        journal.commit();
    } catch (const std::exception& e) {
        // Whole tables are shown before the rollback so it can find any row it must restore.
        showWholeTables();
        const bool restored = journal.rollback();
        // Failed means all was restored; FailedPartly means some rows were not.
        outcome.result = restored ? Result::Failed : Result::FailedPartly;
        const QString text = QString::fromStdString(e.what());
        outcome.message = restored ? deleteFailedText(text) : deletePartlyFailedText(text);
        return outcome;
    }
    outcome.result = Result::Deleted;
    // Image files are handed back only after a commit.
    outcome.imageFiles = plan.imageFiles;
    return outcome;
}

FolderRules::Outcome FolderRules::deleteDvd(int dvdId)
{
    Plan plan;
    try {
        // An error while planning becomes Failed before any row is touched.
        plan = planDvd(dvdId);
    } catch (const std::exception& e) {
        return {Result::Failed, deleteFailedText(QString::fromStdString(e.what())), {}};
    }
    return carryOut(plan);
}

FolderRules::Outcome FolderRules::deleteFolder(int folderId)
{
    Plan plan;
    try {
        plan = planFolder(folderId);
    } catch (const std::exception& e) {
        return {Result::Failed, deleteFailedText(QString::fromStdString(e.what())), {}};
    }
    return carryOut(plan);
}

// --- conversions ---

bool FolderRules::convertFolder(int folderId, const FillRow& fill, const AfterRow& after, QString* error)
{
    Unfiltered unfiltered(m_data);
    RowJournal journal;
    try {
        FolderRow row(m_data.ttFolder);
        // The folder is unlocked and marked as a box set; fill may set more fields.
        const bool found = journal.edit(m_data.ttFolder, FolderRow::kFolderId, folderId, [&] {
            row.setLocked(false);
            row.setBox(true);
            if (fill)
                fill(row);
        });
        // A folder that is not there throws, so the error text reaches the caller.
        if (!found)
            throw std::runtime_error("The folder was not found in the collection.");
        // after runs in the same journal, so an exception from it rolls back the edit as well; no
        // batch is begun here.
        if (after)
            after(journal, folderId);
    } catch (const std::exception& e) {
        journal.rollback();
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

std::optional<int> FolderRules::createBoxSet(int parentId, const FillRow& fill, const AfterRow& after, QString* error)
{
    int level = 1;
    try {
        // The level is read before the filters are lifted; an error here returns nullopt with
        // nothing written.
        level = levelIn(parentId);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return std::nullopt;
    }
    Unfiltered unfiltered(m_data);
    RowJournal journal;
    try {
        FolderRow row(m_data.ttFolder);
        const int folderId = journal.insert(m_data.ttFolder, FolderRow::kFolderId, [&] {
            row.setLocked(false);
            row.setBox(true);
            if (fill)
                fill(row);
            // Level and parent are set after fill, so they override anything fill wrote to them.
            row.setLevel(level);
            row.setParentId(parentId);
        });
        if (after)
            after(journal, folderId);
        return folderId;
    } catch (const std::exception& e) {
        journal.rollback();
        if (error)
            *error = QString::fromStdString(e.what());
        return std::nullopt;
    }
}

std::optional<int> FolderRules::convertDvd(int dvdId, const FillRow& fill, const AfterRow& after, QString* error,
                                           QStringList* imageFiles)
{
    int parentId = 0;
    Plan plan;
    int level = 1;
    try {
        Cursor dvds(m_data, m_data.ttDVD);
        dvds.filterOn(DvdRow::kDvdId, dvdId);
        if (dvds.table().eof())
            throw std::runtime_error("The DVD was not found in the collection.");
        // The DVD's folder becomes the box set's parent, so the box set takes the DVD's place in
        // the tree.
        parentId = DvdRow(dvds.table()).folderId();
        level = levelIn(parentId);
        // The delete plan is made before anything is written.
        plan = planDvd(dvdId);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return std::nullopt;
    }
    Unfiltered unfiltered(m_data);
    RowJournal journal;
    int folderId = 0;
    try {
        // The insert, after and the DVD's removal share one batch, so a failure in any of them
        // also undoes the new box set row.
        journal.beginBatch(m_data.database());
        FolderRow row(m_data.ttFolder);
        folderId = journal.insert(m_data.ttFolder, FolderRow::kFolderId, [&] {
            row.setLocked(false);
            row.setBox(true);
            if (fill)
                fill(row);
            row.setLevel(level);
            row.setParentId(parentId);
        });
        if (after)
            after(journal, folderId);
        removeRows(journal, plan);
        journal.commit();
    } catch (const std::exception& e) {
        showWholeTables();
        journal.rollback();
        if (error)
            *error = QString::fromStdString(e.what());
        return std::nullopt;
    }
    // Image files are reported only after the commit.
    if (imageFiles)
        *imageFiles = plan.imageFiles;
    return folderId;
}

} // namespace shelfwise
