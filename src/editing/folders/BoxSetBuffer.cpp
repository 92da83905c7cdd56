/*
 * Loads a box set dialog's values into the held DvdBuffer, either from a box set's TABLE_FOLDER,
 * TABLE_PURCHASE and TABLE_CUSTOM rows, from a folder's name, or from a DVD row being converted,
 * and writes them back through FolderRules. Every read goes through a private OwnCursor filtered
 * on one id, so the shared tables' cursors and filters are left where they were. One of startNew,
 * loadBoxSet, startFolderConversion or loadDvd sets the mode and ids first; validate then runs,
 * then write. write picks the FolderRules call by mode, fills the folder row through fillRow, and
 * adds the purchase and custom rows in the same journal through a callback. New pick-list entries
 * reach the store only after a successful write.
 */
#include "editing/folders/BoxSetBuffer.h"

#include "collection/CollectionData.h"
#include "collection/picklists/PickListStore.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"
#include "editing/dvd/FilterGuard.h"
#include "editing/dvd/RowJournal.h"
#include "editing/folders/FolderRules.h"
#include "images/ItemImages.h"
#include "storage/FilterBuilder.h"
#include "storage/Table.h"

#include <algorithm>
#include <set>

namespace shelfwise {

namespace {

// Maps an empty column text to no value, so the pick-list loaders treat an empty column as an
// absent one: "PAL" gives "PAL", "" gives nullopt.
std::optional<QString> valueOf(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A cursor of our own on one table, showing the rows whose integer `field` is `value`.
class OwnCursor {
public:
    // Opens a separate Table on the shared one's database and table name, filtered to field ==
    // value, and moves to its first row, so found() is true exactly when some row matched.
    OwnCursor(CollectionData& data, const tome::Table& shared, const char* field, int value) : m_table(&data)
    {
        m_table.setDatabaseName(shared.databaseName());
        m_table.setTableName(shared.tableName());
        m_table.setFilter(tome::FilterBuilder().intEquals(field, value).text());
        m_table.setFiltered(true);
        m_table.open();
        m_table.first();
    }
    tome::Table& table() { return m_table; }
    bool found() const { return !m_table.eof(); }

private:
    tome::Table m_table;
};

// Writes a combo's choice into its column pair.
void writeSingle(const PickListModel& model, FolderRow& row, void (FolderRow::*setValue)(const QString&),
                 void (FolderRow::*setLocal)(const QString&))
{
    // A missing value or local part is written as empty text, which valueOf reads back as no
    // value.
    const PickListModel::Stored s = model.save();
    (row.*setValue)(s.value.value_or(QString()));
    (row.*setLocal)(s.local.value_or(QString()));
}

} // namespace

const QStringList& BoxSetBuffer::boxSetLists()
{
    static const QStringList lists = {QStringLiteral("Edition"), QStringLiteral("Case"),  QStringLiteral("Country"),
                                      QStringLiteral("Region"),  QStringLiteral("Store"), QStringLiteral("Purchase Type")};
    return lists;
}

// The DvdBuffer is given the same collection, UI services, store and date, so its lists are the
// ones commitNewEntries later commits.
BoxSetBuffer::BoxSetBuffer(CollectionData& data, UiServices& ui, PickListStore* store, QDate today)
    : m_data(data), m_ui(ui), m_store(store), m_today(today),
      m_values(data, ui, store, DvdEditOptions{false, true, QStringLiteral("PAL"), today})
{
}

QString BoxSetBuffer::caption(Mode mode)
{
    switch (mode) {
    case Mode::New: return QStringLiteral("New Box Set...");
    case Mode::Edit: return QStringLiteral("Edit Box Set...");
    case Mode::ConvertFolder: return QStringLiteral("Convert Folder to Box Set...");
    case Mode::ConvertDvd: return QStringLiteral("Convert DVD to Box Set...");
    }
    // Reached only for a value outside the four named modes; it gives an empty caption.
    return {};
}

QString BoxSetBuffer::writeFailedText(const QString& engineText)
{
    return QStringLiteral("The box set could not be saved, and the collection was left as it was:\r\n") + engineText;
}

// --- Loading ----------------------------------------------------------------------------------------

void BoxSetBuffer::startNew()
{
    m_mode = Mode::New;
    // -1 means there is no folder yet; in New mode write() takes the id from createBoxSet.
    m_folderId = -1;
    m_values.startNew();
}

bool BoxSetBuffer::loadBoxSet(int folderId, const MissingValuePrompt& prompt)
{
    // The id, the row and the BOX flag are all checked before anything is reset, so a failed load
    // (id 0 or less, no row, or a plain folder) leaves the buffer's mode and values as they were.
    OwnCursor folders(m_data, m_data.ttFolder, FolderRow::kFolderId, folderId);
    if (folderId <= 0 || !folders.found() || !FolderRow(folders.table()).box())
        return false;
    // Resetting first means every DvdBuffer field not loaded below keeps its new-item value.
    m_values.startNew();
    m_mode = Mode::Edit;
    m_folderId = folderId;
    DvdBuffer& v = m_values;
    const FolderRow row(folders.table());
    v.title = row.name();
    v.sortName = row.sortName();
    // Loads a one-value list from its value and local columns; either empty column becomes no
    // value.
    const auto single = [&](const char* name, const QString& value, const QString& local) {
        v.list(QString::fromLatin1(name)).loadSingle(valueOf(value), valueOf(local), QString::fromLatin1(name), prompt);
    };
    single("Edition", row.edition(), row.editionLocal());
    v.generalNotes = row.notes();
    v.releaseDate = row.releaseDate();
    v.barcode = row.barcode();
    // Region is loaded as a multi-value list with no local column, and fillRow writes back only
    // its value part.
    v.list(QStringLiteral("Region")).loadMulti(valueOf(row.region()), std::nullopt, QStringLiteral("Region"), prompt);
    single("Case", row.caseName(), row.caseLocal());
    single("Country", row.country(), row.countryLocal());
    v.links = WebLinkList::fromStored(row.url());
    v.imdb = row.imdb();
    v.additionalNotes = row.additionalNotes();
    v.rrp.amount = row.rrpPrice();
    // With multiple currencies on, the price is rebuilt from amount, currency and rate. Whether
    // the currency column is null is passed on its own, so priceFrom can tell a null currency from
    // a stored one.
    if (v.settings().multipleCurrencies)
        v.rrp = v.priceFrom(folders.table().fieldByName(FolderRow::kRrpCurrency).isNull(), row.rrpCurrency(),
                            row.rrpRate(), v.rrp.amount);
    // A stored glyph of 7 loads as 3, and -2 loads as 0.
    v.glyph = std::clamp(row.glyphId(), 0, 3);

    // Only the first purchase row on this FOLDER_ID is read; without one, purchase.save keeps its
    // startNew value.
    OwnCursor purchases(m_data, m_data.ttPurchase, PurchaseRow::kFolderId, folderId);
    if (purchases.found()) {
        const PurchaseRow p(purchases.table());
        DvdBuffer::Purchase& out = v.purchase;
        out.save = true;
        v.list(QStringLiteral("Store")).loadSingle(valueOf(p.storePurchased()), valueOf(p.storePurchasedLocal()),
                                                   QStringLiteral("Store"), prompt);
        v.list(QStringLiteral("Purchase Type")).loadSingle(valueOf(p.purchaseType()), valueOf(p.purchaseTypeLocal()),
                                                           QStringLiteral("Purchase Type"), prompt);
        const std::array<bool, 3> set = {p.orderDateSelect(), p.shipDateSelect(), p.receiveDateSelect()};
        const std::array<std::int32_t, 3> days = {p.orderDate(), p.shipDate(), p.receiveDate()};
        // dateSet always takes the select flag, but a day is taken only when its flag is set and
        // the day is positive; otherwise dates[i] keeps its startNew value.
        for (std::size_t i = 0; i < 3; ++i) {
            out.dateSet[i] = set[i];
            if (set[i] && days[i] > 0)
                out.dates[i] = days[i];
        }
        out.notes = p.purchaseNotes();
        out.price.amount = p.purchasePrice();
        if (v.settings().multipleCurrencies)
            out.price = v.priceFrom(purchases.table().fieldByName(PurchaseRow::kPurchaseCurrency).isNull(),
                                    p.purchaseCurrency(), p.purchaseRate(), out.price.amount);
    }
    OwnCursor customs(m_data, m_data.ttCustom, CustomRow::kFolderId, folderId);
    if (customs.found()) {
        const CustomRow c(customs.table());
        // Every custom slot is copied from the first custom row of the folder.
        for (std::size_t i = 0; i < v.custom.size(); ++i)
            v.custom[i] = c.data(i);
    }
    return true;
}

bool BoxSetBuffer::underWishlist(int folderId)
{
    std::set<int> seen;
    int id = folderId;
    // Walks up the parent ids; the seen set ends the walk at the first repeated id. The result is
    // true only when the walk ends at exactly -1. For example, 12 -> 5 -> -1 gives true; 12 -> 5
    // -> 12 stops at the repeated 12 and gives false; a missing folder gives false.
    while (id > 0 && seen.insert(id).second) {
        OwnCursor folders(m_data, m_data.ttFolder, FolderRow::kFolderId, id);
        if (!folders.found())
            return false;
        id = FolderRow(folders.table()).parentId();
    }
    return id == -1;
}

bool BoxSetBuffer::startFolderConversion(int folderId)
{
    // Unlike loadBoxSet, the BOX flag is not required. Only the name is taken, and every other
    // value starts empty.
    OwnCursor folders(m_data, m_data.ttFolder, FolderRow::kFolderId, folderId);
    if (folderId <= 0 || !folders.found())
        return false;
    m_values.startNew();
    m_mode = Mode::ConvertFolder;
    m_folderId = folderId;
    m_values.title = FolderRow(folders.table()).name();
    // Read by writePurchase, which then neither writes nor removes any purchase row.
    m_purchaseHidden = underWishlist(folderId);
    return true;
}

void BoxSetBuffer::loadDirect(const char* list, const QString& value, const Confirm& confirm)
{
    const QString name = QString::fromLatin1(list);
    // The callback appends an accepted value to the global list and reports false when there is no
    // store or the append gave no value.
    m_values.list(name).loadDirect(valueOf(value), name, confirm, [this, name](const QString& text) {
        return m_store && m_store->append(name, text).has_value();
    });
}

bool BoxSetBuffer::loadDvd(int dvdId, const Confirm& confirm)
{
    OwnCursor dvds(m_data, m_data.ttDVD, DvdRow::kDvdId, dvdId);
    if (!dvds.found())
        return false;
    m_values.startNew();
    m_mode = Mode::ConvertDvd;
    m_dvdId = dvdId;
    DvdBuffer& v = m_values;
    const DvdRow row(dvds.table());
    v.title = row.title();
    // The plain columns only; the DVD's own entries (X_LOCAL) stay with the DVD.
    loadDirect("Edition", row.edition(), confirm);
    loadDirect("Case", row.caseName(), confirm);
    loadDirect("Country", row.country(), confirm);
    v.generalNotes = row.generalNotes();
    v.releaseDate = row.releaseDate();
    v.barcode = row.barcode();
    loadDirect("Region", row.region(), confirm);
    v.links = WebLinkList::fromStored(row.url());
    v.imdb = row.imdb();
    v.additionalNotes = row.additionalNotes();
    v.rrp.amount = row.rrpPrice();
    if (v.settings().multipleCurrencies)
        v.rrp = v.priceFrom(dvds.table().fieldByName(DvdRow::kRrpCurrency).isNull(), row.rrpCurrency(),
                            row.rrpRate(), v.rrp.amount);

    // This purchase row is found by the DVD's DVD_ID. writePurchase later writes it under the box
    // set's FOLDER_ID.
    OwnCursor purchases(m_data, m_data.ttPurchase, PurchaseRow::kDvdId, dvdId);
    if (purchases.found()) {
        const PurchaseRow p(purchases.table());
        DvdBuffer::Purchase& out = v.purchase;
        out.save = true;
        loadDirect("Store", p.storePurchased(), confirm);
        loadDirect("Purchase Type", p.purchaseType(), confirm);
        const std::array<bool, 3> set = {p.orderDateSelect(), p.shipDateSelect(), p.receiveDateSelect()};
        const std::array<std::int32_t, 3> days = {p.orderDate(), p.shipDate(), p.receiveDate()};
        for (std::size_t i = 0; i < 3; ++i) {
            out.dateSet[i] = set[i];
            if (set[i] && days[i] > 0)
                out.dates[i] = days[i];
        }
        out.notes = p.purchaseNotes();
        out.price.amount = p.purchasePrice();
        if (v.settings().multipleCurrencies)
            out.price = v.priceFrom(purchases.table().fieldByName(PurchaseRow::kPurchaseCurrency).isNull(),
                                    p.purchaseCurrency(), p.purchaseRate(), out.price.amount);
    }
    return true;
}

bool BoxSetBuffer::readImages(const std::function<void(const ItemImages&)>& read)
{
    // The row is reopened by its stored id on every call. New and ConvertFolder return false
    // without calling read.
    if (m_mode == Mode::Edit) {
        OwnCursor folders(m_data, m_data.ttFolder, FolderRow::kFolderId, m_folderId);
        if (!folders.found())
            return false;
        read(ItemImages(FolderRow(folders.table())));
        return true;
    }
    if (m_mode == Mode::ConvertDvd) {
        OwnCursor dvds(m_data, m_data.ttDVD, DvdRow::kDvdId, m_dvdId);
        if (!dvds.found())
            return false;
        read(ItemImages(DvdRow(dvds.table())));
        return true;
    }
    return false;
}

// --- OK ---------------------------------------------------------------------------------------------

std::optional<DvdBuffer::Problem> BoxSetBuffer::validate()
{
    using Page = DvdBuffer::Page;
    // An empty title is refused on the General page before any of the DvdBuffer's checks.
    if (m_values.title.isEmpty())
        return DvdBuffer::Problem{Page::General, QStringLiteral("title"), MessageKind::Information, emptyTitleText()};
    // A title with any non-space character goes through the DvdBuffer's checks unchanged.
    if (!m_values.title.trimmed().isEmpty())
        return m_values.validate();
    // A title of spaces is a box set's title (not a DVD's): the DVD's checks of the rates and the
    // IMDB number run with a stand-in title.
    const QString spaces = m_values.title;
    // The title is swapped for "-" only while DvdBuffer::validate runs, then put back, so a title
    // of spaces still gets the rate and IMDB checks.
    m_values.title = QStringLiteral("-");
    std::optional<DvdBuffer::Problem> problem = m_values.validate();
    m_values.title = spaces;
    return problem;
}

void BoxSetBuffer::fillRow(FolderRow& row)
{
    DvdBuffer& v = m_values;
    // Writes only the folder row's own columns. FolderRules calls it through fill while the
    // journal writes the row.
    row.setName(v.title);
    row.setSortName(v.sortName);
    writeSingle(v.list(QStringLiteral("Edition")), row, &FolderRow::setEdition, &FolderRow::setEditionLocal);
    writeSingle(v.list(QStringLiteral("Case")), row, &FolderRow::setCaseName, &FolderRow::setCaseLocal);
    writeSingle(v.list(QStringLiteral("Country")), row, &FolderRow::setCountry, &FolderRow::setCountryLocal);
    row.setBarcode(v.barcode);
    row.setReleaseDate(v.releaseDate);
    row.setNotes(v.generalNotes);
    row.setRegion(v.list(QStringLiteral("Region")).save().value.value_or(QString()));
    row.setUrl(v.links.stored());
    row.setImdb(v.imdb);
    // The image writer fills the two image slots into this same row, so the images are part of the
    // journaled write.
    if (m_imageWriter)
        m_imageWriter->writeImages(row);
    row.setRrpPrice(v.rrp.amount);
    // Rate and currency are written only with multiple currencies on; otherwise the row's current
    // values are not touched.
    if (v.settings().multipleCurrencies) {
        row.setRrpRate(v.rrp.rate);
        row.setRrpCurrency(v.rrp.currency);
    }
    row.setGlyphId(v.glyph);
}

void BoxSetBuffer::writePurchase(RowJournal& journal, int folderId)
{
    // For a folder under the wishlist, nothing is written or removed, so an existing purchase row
    // stays as it was.
    if (m_purchaseHidden)
        return;
    DvdBuffer& v = m_values;
    tome::Table& table = m_data.ttPurchase;
    std::vector<int> existing;
    {
        // The FilterGuard's scope ends before any journal step, so the ids are collected before
        // the table is changed.
        FilterGuard g(table);
        existing = g.rowsWhere(PurchaseRow::kFolderId, folderId, PurchaseRow::kPurchaseId);
    }
    // With the purchase part switched off, every purchase row of the folder is removed in the same
    // journal.
    if (!v.purchase.save) {
        for (const int id : existing)
            journal.remove(table, PurchaseRow::kPurchaseId, id);
        return;
    }
    PurchaseRow row(table);
    const DvdBuffer::Purchase& p = v.purchase;
    // Run by the journal on the row it inserts or edits. DVD_ID -1 ties the row to the folder
    // alone.
    const auto set = [&] {
        row.setDvdId(-1);
        row.setFolderId(folderId);
        const PickListModel::Stored store = v.list(QStringLiteral("Store")).save();
        row.setStorePurchased(store.value.value_or(QString()));
        row.setStorePurchasedLocal(store.local.value_or(QString()));
        const PickListModel::Stored type = v.list(QStringLiteral("Purchase Type")).save();
        row.setPurchaseType(type.value.value_or(QString()));
        row.setPurchaseTypeLocal(type.local.value_or(QString()));
        row.setOrderDateSelect(p.dateSet[0]);
        row.setOrderDate(p.dates[0]);
        row.setShipDateSelect(p.dateSet[1]);
        row.setShipDate(p.dates[1]);
        row.setReceiveDateSelect(p.dateSet[2]);
        row.setReceiveDate(p.dates[2]);
        row.setPurchaseNotes(p.notes);
        row.setPurchasePrice(p.price.amount);
        if (v.settings().multipleCurrencies) {
            row.setPurchaseRate(p.price.rate);
            row.setPurchaseCurrency(p.price.currency);
        }
    };
    // Only the first existing row is edited; any further rows with this FOLDER_ID are kept
    // unchanged.
    if (existing.empty())
        journal.insert(table, PurchaseRow::kPurchaseId, set);
    else
        journal.edit(table, PurchaseRow::kPurchaseId, existing.front(), set);
}

void BoxSetBuffer::writeCustom(RowJournal& journal, int folderId)
{
    // With custom data switched off, no custom row is written or removed.
    if (!m_values.settings().customData)
        return;
    tome::Table& table = m_data.ttCustom;
    std::vector<int> existing;
    {
        FilterGuard g(table);
        existing = g.rowsWhere(CustomRow::kFolderId, folderId, CustomRow::kCustomId);
    }
    CustomRow row(table);
    // DVD_ID and DISC_ID are both -1, so the custom row belongs to the folder alone. All slots are
    // written from m_values.custom.
    const auto set = [&] {
        row.setDvdId(-1);
        row.setFolderId(folderId);
        row.setDiscId(-1);
        for (std::size_t k = 0; k < m_values.custom.size(); ++k)
            row.setData(k, m_values.custom[k]);
    };
    if (existing.empty())
        journal.insert(table, CustomRow::kCustomId, set);
    else
        journal.edit(table, CustomRow::kCustomId, existing.front(), set);
}

bool BoxSetBuffer::write(int parentId)
{
    FolderRules rules(m_data, m_imageStore);
    const auto fill = [this](FolderRow& row) { fillRow(row); };
    const auto after = [this](RowJournal& journal, int folderId) {
        writePurchase(journal, folderId);
        writeCustom(journal, folderId);
    };
    QString error;
    std::optional<int> written;
    // New gets its id from createBoxSet. Edit and ConvertFolder both go through convertFolder on
    // the existing id. ConvertDvd creates the box set, deletes the DVD, and collects its image
    // files into m_imageFiles.
    switch (m_mode) {
    case Mode::New: written = rules.createBoxSet(parentId, fill, after, &error); break;
    case Mode::Edit:
    case Mode::ConvertFolder:
        if (rules.convertFolder(m_folderId, fill, after, &error))
            written = m_folderId;
        break;
    case Mode::ConvertDvd: written = rules.convertDvd(m_dvdId, fill, after, &error, &m_imageFiles); break;
    }
    // The image writer hears the outcome before any failure message is shown.
    if (m_imageWriter)
        m_imageWriter->finishImages(written.has_value());
    // On failure, m_folderId is unchanged and no pick-list entries are committed.
    if (!written) {
        m_ui.message(MessageKind::Error, writeFailedText(error));
        return false;
    }
    m_folderId = *written;
    commitNewEntries();
    return true;
}

void BoxSetBuffer::commitNewEntries()
{
    if (!m_store)
        return;
    // Region is not in this list, so no Region entries are committed here.
    for (const char* name : {"Edition", "Case", "Country", "Store", "Purchase Type"})
        m_values.list(QString::fromLatin1(name)).commitNewEntries(*m_store);
}

} // namespace shelfwise
