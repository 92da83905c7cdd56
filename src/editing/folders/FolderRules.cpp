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
#include "storage/Table.h"

#include <QFileInfo>
#include <QHash>

#include <exception>
#include <limits>
#include <stdexcept>

namespace shelfwise {

namespace {

// Filters `table` to the rows whose integer `field` is `value` (answered from the engine's hashes).
void showOnly(tome::Table& table, const char* field, int value)
{
    table.setFilter(tome::FilterBuilder().intEquals(field, value).text());
    if (!table.filtered())
        table.setFiltered(true);
}

} // namespace

// A cursor of our own on one of the collection's tables, for reading the rows a delete plans.
class FolderRules::Cursor {
public:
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
        m_table.first();
    }

    // Appends the `key` of every row whose `field` is `value` to `out`.
    void collect(const char* field, int value, const char* key, std::vector<int>& out)
    {
        filterOn(field, value);
        const int k = m_table.fieldIndex(key);
        for (; !m_table.eof(); m_table.next())
            out.push_back(static_cast<int>(m_table.field(k).asInt()));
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
    return static_cast<int>(folders.size() + dvds.size() + discs.size() + castCrew.size() + purchases.size()
                            + loans.size() + customs.size());
}

// --- texts ---

QString FolderRules::deleteDvdQuestion() { return QStringLiteral("Are you sure you want to delete this DVD?"); }

QString FolderRules::deleteContainerQuestion(const QString& kind, const QString& caption)
{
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
    folders.filterOn(FolderRow::kParentId, folderId);
    return !folders.table().eof();
}

// --- planning ---

void FolderRules::queueImage(const QString& name, Plan& plan) const
{
    if (!m_images || m_data.settings().imageSaveMode != ImageStore::Files)
        return;
    const QString trimmed = name.trimmed();
    const QString path = m_images->filePath(trimmed);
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

void FolderRules::planGroup(Cursor& cursor, Table table, const char* ownerField, int owner, Plan& plan)
{
    Group group{table, ownerField, owner, {}};
    cursor.collect(ownerField, owner, keyOf(table), group.ids);
    if (group.ids.empty())
        return;
    std::vector<int>& flat = listOf(plan, table);
    flat.insert(flat.end(), group.ids.begin(), group.ids.end());
    plan.groups.push_back(std::move(group));
}

void FolderRules::planOwnRows(Cursor& purchases, Cursor& loans, Cursor& customs, const char* purchaseKey,
                              const char* loanKey, const char* customKey, int id, Plan& plan)
{
    planGroup(purchases, Table::Purchase, purchaseKey, id, plan);
    planGroup(loans, Table::Loan, loanKey, id, plan);
    planGroup(customs, Table::Custom, customKey, id, plan);
}

void FolderRules::planDvdRows(Cursor& discs, Cursor& people, Cursor& purchases, Cursor& loans, Cursor& customs,
                              Cursor& dvds, int dvdId, Plan& plan)
{
    dvds.filterOn(DvdRow::kDvdId, dvdId);
    if (dvds.table().eof())
        return;
    const DvdRow dvd(dvds.table());
    for (std::size_t slot = 0; slot < DvdRow::kImageData.size(); ++slot)
        queueImage(dvd.imageData(slot), plan);

    std::vector<int> discIds;
    discs.collect(DiscRow::kDvdId, dvdId, DiscRow::kDiscId, discIds);
    for (const int discId : discIds) {
        planGroup(people, Table::CastCrew, CastCrewRow::kDiscId, discId, plan);
        planGroup(customs, Table::Custom, CustomRow::kDiscId, discId, plan);
    }
    planGroup(discs, Table::Disc, DiscRow::kDvdId, dvdId, plan);
    planOwnRows(purchases, loans, customs, PurchaseRow::kDvdId, LoanRow::kDvdId, CustomRow::kDvdId, dvdId, plan);
    planGroup(dvds, Table::Dvd, DvdRow::kDvdId, dvdId, plan);
}

FolderRules::Plan FolderRules::planDvd(int dvdId)
{
    Plan plan;
    Cursor dvds(m_data, m_data.ttDVD), discs(m_data, m_data.ttDisc), people(m_data, m_data.ttCastCrew),
        purchases(m_data, m_data.ttPurchase), loans(m_data, m_data.ttLoan), customs(m_data, m_data.ttCustom);
    planDvdRows(discs, people, purchases, loans, customs, dvds, dvdId, plan);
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
        const FolderRow row(t);
        for (t.first(); !t.eof(); t.next()) {
            FolderInfo info{row.folderId(), row.box(), row.locked(), {}};
            for (std::size_t slot = 0; slot < FolderRow::kImageData.size(); ++slot)
                info.images << row.imageData(slot);
            if (info.id == folderId)
                self = info;
            children[row.parentId()].push_back(std::move(info));
        }
    }
    if (!self)
        return plan;

    // Depth first; a folder's contents are listed before the folder.
    std::vector<FolderInfo> order;
    std::set<int> seen{folderId};
    const std::function<void(const FolderInfo&)> visit = [&](const FolderInfo& f) {
        for (const FolderInfo& c : children.value(f.id)) {
            if (!seen.insert(c.id).second)
                continue;
            if (c.locked && !c.box)
                plan.holdsLockedFolders = true;
            visit(c);
        }
        order.push_back(f);
    };
    visit(*self);

    Cursor dvds(m_data, m_data.ttDVD), discs(m_data, m_data.ttDisc), people(m_data, m_data.ttCastCrew),
        purchases(m_data, m_data.ttPurchase), loans(m_data, m_data.ttLoan), customs(m_data, m_data.ttCustom);
    Cursor inFolder(m_data, m_data.ttDVD);
    for (const FolderInfo& f : order) {
        std::vector<int> dvdIds;
        inFolder.collect(DvdRow::kFolderId, f.id, DvdRow::kDvdId, dvdIds);
        for (const int dvdId : dvdIds)
            planDvdRows(discs, people, purchases, loans, customs, dvds, dvdId, plan);
        planOwnRows(purchases, loans, customs, PurchaseRow::kFolderId, LoanRow::kFolderId, CustomRow::kFolderId, f.id,
                    plan);
        for (const QString& name : f.images)
            queueImage(name, plan);
        plan.folders.push_back(f.id);
        plan.groups.push_back({Table::Folder, FolderRow::kFolderId, f.id, {f.id}});
    }
    return plan;
}

// --- carrying out ---

void FolderRules::removeRows(RowJournal& journal, const Plan& plan)
{
    if (!journal.undoesBySteps()) {
        // A batch that can be dropped: each group's rows go by key in one call, through the shared
        // cursor of its table showing no row (no view to keep in step); the callers' guards put
        // the cursors' own filters back.
        std::set<Table> emptied;
        for (const Group& group : plan.groups) {
            tome::Table& table = shared(group.table);
            if (emptied.insert(group.table).second)
                showOnly(table, group.ownerField, std::numeric_limits<int>::min());   // no owner has it
            journal.removeAll(table, keyOf(group.table), group.ids);
        }
        return;
    }
    // Each group through its table's shared cursor showing only the group's owner, so a removal
    // touches a view of a few rows; the callers' guards put the cursors' own filters back.
    for (const Group& group : plan.groups) {
        tome::Table& table = shared(group.table);
        showOnly(table, group.ownerField, group.owner);
        for (const int id : group.ids)
            journal.remove(table, keyOf(group.table), id);
    }
}

// Shows every shared cursor's whole table again (an undo must find and put back any row).
void FolderRules::showWholeTables()
{
    for (const Table t : {Table::Folder, Table::Dvd, Table::Disc, Table::CastCrew, Table::Purchase, Table::Loan,
                          Table::Custom}) {
        tome::Table& table = shared(t);
        try {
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
    if (plan.dvds.empty() && plan.folders.empty())
        return outcome;   // NotFound
    Unfiltered unfiltered(m_data);
    RowJournal journal;
    try {
        journal.beginBatch(m_data.database());
        removeRows(journal, plan);
        journal.commit();
    } catch (const std::exception& e) {
        showWholeTables();
        const bool restored = journal.rollback();
        outcome.result = restored ? Result::Failed : Result::FailedPartly;
        const QString text = QString::fromStdString(e.what());
        outcome.message = restored ? deleteFailedText(text) : deletePartlyFailedText(text);
        return outcome;
    }
    outcome.result = Result::Deleted;
    outcome.imageFiles = plan.imageFiles;
    return outcome;
}

FolderRules::Outcome FolderRules::deleteDvd(int dvdId)
{
    Plan plan;
    try {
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
        const bool found = journal.edit(m_data.ttFolder, FolderRow::kFolderId, folderId, [&] {
            row.setLocked(false);
            row.setBox(true);
            if (fill)
                fill(row);
        });
        if (!found)
            throw std::runtime_error("The folder was not found in the collection.");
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
        parentId = DvdRow(dvds.table()).folderId();
        level = levelIn(parentId);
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
    if (imageFiles)
        *imageFiles = plan.imageFiles;
    return folderId;
}

} // namespace shelfwise
