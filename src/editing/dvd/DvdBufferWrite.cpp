// DvdBuffer: writing the DVD (OK). See DvdBuffer.h for the order and the undo on failure.
#include "editing/dvd/DvdBuffer.h"

#include "collection/CollectionData.h"
#include "collection/picklists/PickListStore.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"
#include "editing/dvd/FilterGuard.h"
#include "editing/dvd/RowJournal.h"
#include "storage/Table.h"

#include <algorithm>
#include <exception>

namespace shelfwise {

namespace {

// Writes a combo's choice into its column pair.
template <typename Set>
void writeSingle(const PickListModel& model, Set setValue, Set setLocal, auto& row)
{
    // save() gives the combo's choice as an optional value and an optional local part. An absent
    // part is written as an empty string, so both columns of the pair are always set.
    const PickListModel::Stored s = model.save();
    (row.*setValue)(s.value.value_or(QString()));
    (row.*setLocal)(s.local.value_or(QString()));
}

} // namespace

// The engine's own text follows a CR LF line break after the fixed sentence. For example, "disk
// full" appears on the line after "...left as it was:".
QString DvdBuffer::writeFailedText(const QString& engineText)
{
    return QStringLiteral("The DVD could not be saved, and the collection was left as it was:\r\n") + engineText;
}

// The per-list models are shared with the dialog. Each model's ticks are first set to this disc's
// ticked texts, then save() turns them into the stored value/local pair. As a side effect, the
// models are left ticked for the last disc passed in.
std::array<DiscBuffer::Stored, DiscBuffer::kLists> DvdBuffer::storedLists(const DiscBuffer& disc)
{
    std::array<DiscBuffer::Stored, DiscBuffer::kLists> out;
    for (int i = 0; i < DiscBuffer::kLists; ++i) {
        PickListModel& model = list(DiscBuffer::listName(i));
        for (int r = 0; r < model.rowCount(); ++r)
            model.setChecked(r, disc.ticked[static_cast<std::size_t>(i)].contains(model.entries().at(r).text));
        const PickListModel::Stored s = model.save();
        out[static_cast<std::size_t>(i)] = {s.value.value_or(QString()), s.local.value_or(QString())};
    }
    return out;
}

// Fills the DVD columns from the buffer. It runs inside the journal's insert or edit callback, so
// the row it writes is the one the journal is working on.
void DvdBuffer::writeDvdRow(DvdRow& row, const QString& storedTitle, int discs, std::optional<int> folder)
{
    row.setTitle(storedTitle);
    row.setSortName(sortName);
    writeSingle(list(QStringLiteral("Edition")), &DvdRow::setEdition, &DvdRow::setEditionLocal, row);
    writeSingle(list(QStringLiteral("Case")), &DvdRow::setCaseName, &DvdRow::setCaseLocal, row);
    writeSingle(list(QStringLiteral("Rating")), &DvdRow::setRating, &DvdRow::setRatingLocal, row);
    row.setBarcode(barcode);
    row.setReleaseDate(releaseDate);
    // Region keeps only the stored value; its local part is not written.
    row.setRegion(list(QStringLiteral("Region")).save().value.value_or(QString()));
    const PickListModel::Stored studio = list(QStringLiteral("Studio")).save();
    row.setStudio(studio.value.value_or(QString()));
    row.setStudioLocal(studio.local.value_or(QString()));
    writeSingle(list(QStringLiteral("Country")), &DvdRow::setCountry, &DvdRow::setCountryLocal, row);
    writeSingle(list(QStringLiteral("Distributor")), &DvdRow::setDistributor, &DvdRow::setDistributorLocal, row);
    const PickListModel::Stored genre = list(QStringLiteral("Genre")).save();
    row.setGenre(genre.value.value_or(QString()));
    row.setGenreLocal(genre.local.value_or(QString()));
    row.setGeneralNotes(generalNotes);
    row.setAdditionalNotes(additionalNotes);
    row.setUrl(links.stored());
    row.setImdb(imdb);
    row.setAwards(awards);
    row.setEasterEggs(easterEggs);
    // The slider value is halved, so a slider at 7 stores 3.5. A DVD that is not marked reviewed
    // stores -1.0.
    row.setReview(reviewed ? reviewSlider / 2.0 : -1.0);
    row.setRrpPrice(rrp.amount);
    // Rate and currency are written only while the collection uses multiple currencies; otherwise
    // those columns are left untouched.
    if (m_settings.multipleCurrencies) {
        row.setRrpRate(rrp.rate);
        row.setRrpCurrency(rrp.currency);
    }
    row.setGlyphId(glyph);
    row.setDiscNumber(discs);
    // An edit passes nullopt, so an existing DVD keeps its folder. Only the insert path sets the
    // folder to parentId.
    if (folder)
        row.setFolderId(*folder);
}

bool DvdBuffer::write(int parentId)
{
    // A read-only DVD is refused with the stored reason before anything is touched.
    if (readOnly()) {
        m_ui.message(MessageKind::Warning, *m_readOnlyReason);
        return false;
    }
    const QString storedTitle = titleToStore();
    // One guard is held for each table the write touches. They are declared before the journal, so
    // they outlast it and any rollback run in the catch block.
    FilterGuard dvdGuard(m_data.ttDVD);
    FilterGuard discGuard(m_data.ttDisc);
    FilterGuard peopleGuard(m_data.ttCastCrew);
    FilterGuard purchaseGuard(m_data.ttPurchase);
    FilterGuard customGuard(m_data.ttCustom);
    RowJournal journal;
    // writeDiscs refills this list with the custom rows it re-points to new disc rows.
    // deleteOldDiscs then skips them when it removes the old discs' rows.
    m_movedCustom.clear();
    try {
        DvdRow row(m_data.ttDVD);
        int id = m_dvdId;
        std::vector<int> oldDiscs;
        // In Edit mode, the old disc ids are collected first. Every disc is inserted again as a
        // new row, and the old rows are removed only at the end. In New mode, the DVD row is
        // inserted first so its id exists for the discs.
        if (m_mode == DvdEditMode::Edit) {
            oldDiscs = discGuard.rowsWhere(DiscRow::kDvdId, id, DiscRow::kDiscId);
        } else {
            id = journal.insert(m_data.ttDVD, DvdRow::kDvdId,
                                [&] {
                                    writeDvdRow(row, storedTitle, discCount(), parentId);
                                    // Only non-empty entries of m_copiedImages are set, each into
                                    // its own slot.
                                    for (std::size_t slot = 0; slot < m_copiedImages.size(); ++slot) {
                                        if (!m_copiedImages[slot].empty())
                                            row.setImage(slot, m_copiedImages[slot]);
                                    }
                                    if (m_imageWriter)
                                        m_imageWriter->writeImages(row);
                                });
        }
        // In Edit mode, the DVD row is edited after the discs are written. A false return means
        // the row was not found; it is turned into an exception so the journal undoes the disc
        // inserts too.
        writeDiscs(journal, id, oldDiscs);
        if (m_mode == DvdEditMode::Edit
            && !journal.edit(m_data.ttDVD, DvdRow::kDvdId, id,
                             [&] {
                                 writeDvdRow(row, storedTitle, discCount(), std::nullopt);
                                 if (m_imageWriter)
                                     m_imageWriter->writeImages(row);
                             }))
            throw std::runtime_error("The DVD was not found in the collection.");
        // Any exception from these steps reaches the catch block, which rolls the journal back,
        // reports the failure to the image writer and shows writeFailedText.
        writePurchase(journal, id);
        writeCustom(journal, id);
        deleteOldDiscs(journal, oldDiscs, m_movedCustom);
        // m_dvdId changes only after every step succeeded, so a failed insert leaves it as it was.
        m_dvdId = id;
    } catch (const std::exception& e) {
        journal.rollback();
        if (m_imageWriter)
            m_imageWriter->finishImages(false);
        m_ui.message(MessageKind::Error, writeFailedText(QString::fromStdString(e.what())));
        return false;
    }
    if (m_imageWriter)
        m_imageWriter->finishImages(true);
    // After the first successful write the buffer is in Edit mode with the new id, so a second OK
    // edits that row instead of inserting another one.
    m_mode = DvdEditMode::Edit;
    // New pick-list entries are committed only after the collection was written successfully.
    commitNewEntries();
    return true;
}

void DvdBuffer::writeDiscs(RowJournal& journal, int dvdId, const std::vector<int>& oldDiscs)
{
    tome::Table& discs = m_data.ttDisc;
    tome::Table& customs = m_data.ttCustom;
    for (int i = 0; i < discCount(); ++i) {
        const DiscBuffer& d = disc(i);
        const auto lists = storedLists(d);
        DiscRow row(discs);
        // Every disc in the buffer gets a freshly inserted row, whether it is kept or new; i is
        // passed on as its position.
        const int discId = journal.insert(discs, DiscRow::kDiscId, [&] { d.write(row, dvdId, i, lists); });

        // The custom row of a kept disc moves with it; a new disc (or a copy's) gets its own.
        const bool kept = std::find(oldDiscs.begin(), oldDiscs.end(), d.sourceDiscId) != oldDiscs.end();
        // own lists the custom rows of the old disc this disc came from. Only the first is
        // re-pointed to the new disc id and recorded in m_movedCustom; any others go with the old
        // disc.
        std::vector<int> own;
        if (kept) {
            FilterGuard g(customs);
            own = g.rowsWhere(CustomRow::kDiscId, d.sourceDiscId, CustomRow::kCustomId);
        }
        CustomRow c(customs);
        const auto setCustom = [&] {
            c.setDiscId(discId);
            // While custom data is off, a moved row only gets its new disc id and keeps its texts.
            if (m_settings.customData) {
                for (std::size_t k = 0; k < d.custom.size(); ++k)
                    c.setData(k, d.custom[k]);
            }
        };
        if (!own.empty()) {
            journal.edit(customs, CustomRow::kCustomId, own.front(), setCustom);
            m_movedCustom.push_back(own.front());
        } else if (m_settings.customData) {
            journal.insert(customs, CustomRow::kCustomId, [&] {
                c.setDvdId(-1);
                c.setFolderId(-1);
                setCustom();
            });
        }

        CastCrewRow p(m_data.ttCastCrew);
        // Pass 0 writes the cast list and pass 1 the crew list; the pass number goes into the crew
        // column. Old entries are removed with their old disc in deleteOldDiscs.
        for (int crew = 0; crew < 2; ++crew) {
            for (const CastCrewEntry& e : (crew ? d.crew : d.cast).entries()) {
                journal.insert(m_data.ttCastCrew, CastCrewRow::kCastCrewId, [&] {
                    p.setDiscId(discId);
                    p.setRole(e.role);
                    p.setName(e.name);
                    p.setCrew(crew);
                });
            }
        }
    }
}

// In Edit mode, the DVD's purchase rows are found first. When purchase.save is false, all of them
// are removed. Otherwise the first one is edited, or a row is inserted if none exists.
void DvdBuffer::writePurchase(RowJournal& journal, int dvdId)
{
    tome::Table& table = m_data.ttPurchase;
    std::vector<int> existing;
    if (m_mode == DvdEditMode::Edit) {
        FilterGuard g(table);
        existing = g.rowsWhere(PurchaseRow::kDvdId, dvdId, PurchaseRow::kPurchaseId);
    }
    if (!purchase.save) {
        for (int id : existing)
            journal.remove(table, PurchaseRow::kPurchaseId, id);
        return;
    }
    PurchaseRow row(table);
    const auto set = [&] {
        row.setDvdId(dvdId);
        row.setFolderId(-1);
        writeSingle(list(QStringLiteral("Store")), &PurchaseRow::setStorePurchased,
                    &PurchaseRow::setStorePurchasedLocal, row);
        writeSingle(list(QStringLiteral("Purchase Type")), &PurchaseRow::setPurchaseType,
                    &PurchaseRow::setPurchaseTypeLocal, row);
        // Index 0 is the order date, 1 the ship date and 2 the receive date; each date has its own
        // select flag.
        row.setOrderDateSelect(purchase.dateSet[0]);
        row.setOrderDate(purchase.dates[0]);
        row.setShipDateSelect(purchase.dateSet[1]);
        row.setShipDate(purchase.dates[1]);
        row.setReceiveDateSelect(purchase.dateSet[2]);
        row.setReceiveDate(purchase.dates[2]);
        row.setOop(purchase.outOfPrint);
        row.setPurchaseNotes(purchase.notes);
        row.setPurchasePrice(purchase.price.amount);
        if (m_settings.multipleCurrencies) {
            row.setPurchaseRate(purchase.price.rate);
            row.setPurchaseCurrency(purchase.price.currency);
        }
    };
    if (existing.empty())
        journal.insert(table, PurchaseRow::kPurchaseId, set);
    else
        journal.edit(table, PurchaseRow::kPurchaseId, existing.front(), set);
}

// Writes the DVD-level custom row, which has disc id -1 and folder id -1. While custom data is
// off, nothing is written and existing rows stay untouched.
void DvdBuffer::writeCustom(RowJournal& journal, int dvdId)
{
    if (!m_settings.customData)
        return;
    tome::Table& table = m_data.ttCustom;
    std::vector<int> existing;
    if (m_mode == DvdEditMode::Edit) {
        FilterGuard g(table);
        existing = g.rowsWhere(CustomRow::kDvdId, dvdId, CustomRow::kCustomId);
    }
    CustomRow row(table);
    const auto set = [&] {
        row.setDvdId(dvdId);
        row.setFolderId(-1);
        row.setDiscId(-1);
        for (std::size_t k = 0; k < custom.size(); ++k)
            row.setData(k, custom[k]);
    };
    if (existing.empty())
        journal.insert(table, CustomRow::kCustomId, set);
    else
        journal.edit(table, CustomRow::kCustomId, existing.front(), set);
}

// Runs last, after every new disc row exists. For each old disc, it removes its cast/crew rows,
// then any custom rows not listed in movedCustom, then the disc row itself.
void DvdBuffer::deleteOldDiscs(RowJournal& journal, const std::vector<int>& oldDiscs,
                               const std::vector<int>& movedCustom)
{
    for (int discId : oldDiscs) {
        FilterGuard people(m_data.ttCastCrew);
        for (int id : people.rowsWhere(CastCrewRow::kDiscId, discId, CastCrewRow::kCastCrewId))
            journal.remove(m_data.ttCastCrew, CastCrewRow::kCastCrewId, id);
        FilterGuard customs(m_data.ttCustom);
        for (int id : customs.rowsWhere(CustomRow::kDiscId, discId, CustomRow::kCustomId)) {
            if (std::find(movedCustom.begin(), movedCustom.end(), id) == movedCustom.end())
                journal.remove(m_data.ttCustom, CustomRow::kCustomId, id);
        }
        journal.remove(m_data.ttDisc, DiscRow::kDiscId, discId);
    }
}

// Without a store this does nothing. Otherwise each named list commits its new entries in the
// fixed order below.
void DvdBuffer::commitNewEntries()
{
    if (!m_store)
        return;
    static const QStringList order = {
        QStringLiteral("Studio"),  QStringLiteral("Genre"),       QStringLiteral("Audio"),
        QStringLiteral("Aspect Ratio"), QStringLiteral("Subtitles"), QStringLiteral("Standard Features"),
        QStringLiteral("Edition"), QStringLiteral("Case"),        QStringLiteral("Rating"),
        QStringLiteral("Distributor"), QStringLiteral("Country"), QStringLiteral("Store"),
        QStringLiteral("Purchase Type")};
    for (const QString& name : order)
        list(name).commitNewEntries(*m_store);
}

} // namespace shelfwise
