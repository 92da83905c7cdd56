/*
 * Builds the pages of the details view. page() picks a builder from a kind string ("DVD", "DISC",
 * "BOX" or a summary kind) and an id. Each builder locates its record on the shared cursors of
 * CollectionData, reads it through the typed rows, and fills DetailsGrid rows with DetailsMarkup
 * text. The builders move those shared cursors: they locate records and change the filters of
 * ttDisc and ttCastCrew, so the next reader finds each table where the last build left it.
 * Counting for summaries and box sets goes first to an optional m_counts callback, and otherwise
 * opens private cursors so the shared ones stay where they are.
 */
#include "details/DetailsBuilder.h"

#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/FilterBuilder.h"
#include "storage/Table.h"

#include <QDate>
#include <QHash>
#include <QList>

namespace shelfwise {

namespace {

// Folders deeper than this are a damaged parent chain (a cycle); the walk stops there.
constexpr int kMaxDepth = 10000;

// The date of a stored day number (day 1 = 0001-01-01); invalid when unset.
QDate dateOf(std::int32_t day)
{
    // Worked example: day 1 gives 0001-01-01 and day 32 gives 0001-02-01. Day 0 or below gives an
    // invalid QDate.
    if (day <= 0)
        return {};
    return QDate(1, 1, 1).addDays(day - 1);
}

// Any earlier filter on t is replaced. When no record matches, eof() is true at once, so the loops
// that follow run zero times.
void filterOn(tome::Table& t, const char* field, int id)
{
    t.setFilter(tome::FilterBuilder().intEquals(field, id).text());
    t.setFiltered(true);
    t.first();
}

QString label(const char* text) { return QString::fromLatin1(text); }

} // namespace

DetailsPage DetailsBuilder::startPage()
{
    DetailsPage page;
    page.header = DetailsMarkup::header(DetailsMarkup::startTitle());
    page.infoRows = DetailsMarkup::startPageRows();
    return page;
}

DetailsPage DetailsBuilder::newCollectionPage()
{
    DetailsPage page;
    page.header = DetailsMarkup::header(DetailsMarkup::newCollectionTitle());
    page.infoRows = DetailsMarkup::newCollectionPageRows();
    page.displayedId = -1;
    return page;
}

std::optional<DetailsPage> DetailsBuilder::page(const QString& kind, int id)
{
    // Kinds are compared exactly and case-sensitively. Any kind not handled here goes to
    // summaryPage, which returns nullopt for a kind it does not know.
    if (kind == QLatin1String("DVD"))
        return dvdPage(id);
    if (kind == QLatin1String("DISC")) {
        // A successful lookup hands back the disc's DVD_ID. When it fails, the filter is dropped
        // and locate leaves ttDisc on the disc, so DiscRow reads the id from the current record
        // instead.
        const auto dvd = m_data.ttDisc.lookup({DiscRow::kDiscId}, {tome::Value::integer(id)}, {DiscRow::kDvdId});
        if (!dvd) {
            // The disc may lie outside the current DVD filter: look again over every disc.
            m_data.ttDisc.setFiltered(false);
            if (!m_data.ttDisc.locate(DiscRow::kDiscId, tome::Value::integer(id)))
                return std::nullopt;
        }
        const int dvdId = dvd ? static_cast<int>(dvd->front().asInteger()) : DiscRow(m_data.ttDisc).dvdId();
        // dvdPage refilters ttDisc to this DVD's discs and shows the disc on button 0. The
        // requested disc's details then replace page.disc. That disc belongs to the DVD, so it
        // lies inside the new filter, and the lookup has to come after dvdPage or it would be
        // undone.
        auto result = dvdPage(dvdId, QStringLiteral("DISC"));
        if (result) {
            if (auto disc = discDetails(id))
                result->disc = *disc;
        }
        return result;
    }
    if (kind == QLatin1String("BOX"))
        return boxSetPage(id);
    return summaryPage(kind, id);
}

std::optional<DetailsPage> DetailsBuilder::summaryPage(const QString& kind, int id)
{
    DetailsPage page;
    DetailsMarkup::Summary summary;
    QString title;
    // The summary kinds match the roots used in countFromTables: MYCOL counts from container 0,
    // MYWISH from -1, and FOLDER from the folder's own id.
    if (kind == QLatin1String("MYCOL")) {
        summary = DetailsMarkup::Summary::Collection;
        title = DetailsMarkup::collectionTitle();
    } else if (kind == QLatin1String("MYWISH")) {
        summary = DetailsMarkup::Summary::Wishlist;
        title = DetailsMarkup::wishlistTitle();
    } else if (kind == QLatin1String("FOLDER")) {
        // locate leaves ttFolder on the folder, and the title is then read from that record.
        if (!m_data.ttFolder.locate(FolderRow::kFolderId, tome::Value::integer(id)))
            return std::nullopt;
        summary = DetailsMarkup::Summary::Folder;
        title = FolderRow(m_data.ttFolder).name();
    } else {
        return std::nullopt;
    }
    page.header = DetailsMarkup::header(title);
    page.infoRows = DetailsMarkup::summaryRows(summary, counts(kind, id));
    return page;
}

std::optional<DetailsPage> DetailsBuilder::dvdPage(int dvdId, const QString& kind)
{
    if (!m_data.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(dvdId)))
        return std::nullopt;
    const DvdRow dvd(m_data.ttDVD);

    DetailsPage page;
    page.kind = DetailsPage::Kind::Dvd;
    page.detailsCaption = QStringLiteral("DVD Details");
    const QString title = dvd.title();

    DetailsGrid& g = page.details;
    // Each plain text and its _LOCAL text are joined with no separator. The studio is the
    // exception and goes through commaList.
    g.addRow(label("Edition:"), DetailsMarkup::text(dvd.edition() + dvd.editionLocal()), label("Barcode:"),
             DetailsMarkup::text(dvd.barcode()));
    g.addRow(label("Case:"), DetailsMarkup::text(dvd.caseName() + dvd.caseLocal()), label("Released:"),
             DetailsMarkup::text(dvd.releaseDate()));
    g.addRow(label("Rating:"), DetailsMarkup::text(dvd.rating() + dvd.ratingLocal()), label("Studio:"),
             DetailsMarkup::commaList({dvd.studio(), dvd.studioLocal()}));
    g.addRow(label("Region:"), DetailsMarkup::regionText(dvd.region(), dvd.country(), dvd.countryLocal()),
             label("Distributor:"), DetailsMarkup::text(dvd.distributor() + dvd.distributorLocal()));
    g.addRow(label("Genre:"), DetailsMarkup::lineList({dvd.genre(), dvd.genreLocal()}), label("Web links:"),
             DetailsMarkup::linkList(dvd.url(), dvd.imdb(), title, m_options.numberUrl, m_options.searchUrl));
    g.addWideRow(label("Description:"), DetailsMarkup::text(dvd.generalNotes()));
    addCustomRows(g, CustomRow::kDvdId, dvdId, false);

    // Disc buttons: the discs of this DVD, each on the button of its number.
    tome::Table& discs = m_data.ttDisc;
    filterOn(discs, DiscRow::kDvdId, dvdId);
    const DiscRow disc(discs);
    QString firstName;
    bool first = true;
    for (; !discs.eof(); discs.next()) {
        const QString name = disc.name();
        // firstName comes from the first disc in the filter's order, whatever its disc number, and
        // it is taken even when that disc gets no button.
        if (first)
            firstName = name;
        first = false;
        const int number = disc.discNumber();
        // Numbers outside 0 to kDiscButtons - 1 are skipped, so a disc numbered -1 gets no button.
        // When two discs share a number, the later one overwrites the earlier button.
        if (number < 0 || number >= DetailsPage::kDiscButtons)
            continue;
        DiscButton& b = page.discButtons[static_cast<size_t>(number)];
        b.visible = true;
        b.name = name;
        b.discId = disc.discId();
    }
    // The DVD row's own disc number decides the bar. At 1 the bar is hidden and the caption names
    // the first disc, for example "Disc Information - Feature"; any other value shows the bar.
    if (dvd.discNumber() != 1) {
        page.discBarVisible = true;
        page.discCaption = QStringLiteral("Disc Information");
    } else {
        page.discBarVisible = false;
        page.discCaption = QStringLiteral("Disc Information - ") + firstName;
    }
    // Empty labelled frames are set first, so the page keeps its layout when button 0 holds no
    // disc or discDetails finds nothing.
    page.disc.disc = discFrame();
    page.disc.cast = castFrame();
    // Only button 0's disc is loaded into the page, and a button whose discId is still -1 is
    // skipped. discDetails moves ttDisc and refilters ttCastCrew.
    if (page.discButtons[0].discId != -1) {
        if (auto d = discDetails(page.discButtons[0].discId))
            page.disc = *d;
    }

    DetailsGrid& a = page.additional;
    a.addRow(label("My Review:"), DetailsMarkup::reviewText(dvd.review(), m_options.locale), label("Awards:"),
             DetailsMarkup::text(dvd.awards()));
    a.addRow(label("Easter Eggs:"), DetailsMarkup::text(dvd.easterEggs()), label("Notes:"),
             DetailsMarkup::text(dvd.additionalNotes()));

    // ttDVD has not moved since the locate above, so dvd.folderId() still reads this DVD's
    // container.
    fillLoanAndPurchase(page, Owner::Dvd, dvdId, inWishlist(dvd.folderId()), title);
    page.displayedId = dvdId;
    page.displayedKind = kind;
    return page;
}

std::optional<DetailsPage> DetailsBuilder::boxSetPage(int folderId)
{
    if (!m_data.ttFolder.locate(FolderRow::kFolderId, tome::Value::integer(folderId)))
        return std::nullopt;
    const FolderRow box(m_data.ttFolder);

    DetailsPage page;
    page.kind = DetailsPage::Kind::BoxSet;
    page.detailsCaption = QStringLiteral("Box Set Details");
    // A box set page has two image slots.
    page.imageSlots = 2;
    const QString name = box.name();

    DetailsGrid& g = page.details;
    // A blank cell spanning all DetailsGrid::kColumns columns heads the grid.
    g.rows.append({DetailsCell{QString(), DetailsGrid::kColumns}});
    g.addRow(label("Edition:"), DetailsMarkup::text(box.edition() + box.editionLocal()), label("Barcode:"),
             DetailsMarkup::text(box.barcode()));
    g.addRow(label("Case:"), DetailsMarkup::text(box.caseName() + box.caseLocal()), label("Released:"),
             DetailsMarkup::text(box.releaseDate()));
    // These values are read from the located box set before counts() runs, so whatever counting
    // does to other cursors cannot change them.
    const int parent = box.parentId();
    const QString links =
        DetailsMarkup::linkList(box.url(), box.imdb(), name, m_options.numberUrl, m_options.searchUrl);
    const QString region = DetailsMarkup::regionText(box.region(), box.country(), box.countryLocal());
    const QString notes = DetailsMarkup::text(box.notes());
    g.addRow(label("Contains:"), DetailsMarkup::counted(counts(QStringLiteral("BOX"), folderId).dvds,
                                                        QStringLiteral(" DVD")),
             label("Web links:"), links);
    // Region fills only the left pair of cells, and the right pair stays empty.
    g.rows.append({DetailsCell{label("Region:")}, DetailsCell{region}, DetailsCell{}, DetailsCell{}});
    g.addWideRow(label("Description:"), notes);
    addCustomRows(g, CustomRow::kFolderId, folderId, false);

    // Counting may have used the folder table through another cursor; ttFolder stays on the box set.
    fillLoanAndPurchase(page, Owner::BoxSet, folderId, inWishlist(parent), name);
    page.displayedId = folderId;
    page.displayedKind = QStringLiteral("BOX");
    return page;
}

std::optional<DiscDetails> DetailsBuilder::discDetails(int discId)
{
    if (!m_data.ttDisc.locate(DiscRow::kDiscId, tome::Value::integer(discId)))
        return std::nullopt;
    const DiscRow d(m_data.ttDisc);

    DiscDetails out;
    out.discId = discId;
    DetailsGrid& g = out.disc;
    g.addRow(label("Released:"), DetailsMarkup::text(d.year()), label("Layers:"), DetailsMarkup::text(d.discLayers()));
    g.addRow(label("Runtime:"), DetailsMarkup::runtimeText(d.runtime()), label("Format:"),
             DetailsMarkup::text(d.format()));
    g.addRow(label("Features:"), DetailsMarkup::lineList({d.standardFeatures(), d.standardFeaturesLocal()}),
             label("Aspect:"),
             DetailsMarkup::aspectText({d.aspectRatio(), d.aspectRatioLocal()}, d.aspectAnamorphic(),
                                       d.aspectAutoPanScan(), d.aspectFullFrame(), d.aspectPanScan(), d.flipper()));
    g.addRow(label("Audio:"), DetailsMarkup::lineList({d.audioTracks(), d.audioTracksLocal()}), label("Subtitles:"),
             DetailsMarkup::lineList({d.subtitles(), d.subtitlesLocal()}));
    g.addWideRow(label("Notes:"), DetailsMarkup::text(d.featureNotes()));
    g.addWideRow(label("Viewed:"), DetailsMarkup::viewedText(d.viewed(), dateOf(d.lastViewed()), m_options.locale));
    addCustomRows(g, CustomRow::kDiscId, discId, true);

    // The cast filter replaces any earlier one on ttCastCrew, and the cursor stays filtered to
    // this disc afterwards.
    tome::Table& cc = m_data.ttCastCrew;
    filterOn(cc, CastCrewRow::kDiscId, discId);
    const CastCrewRow person(cc);
    QStringList cast;
    QStringList crew;
    for (; !cc.eof(); cc.next()) {
        const QString name = person.name();
        const QString role = person.role();
        // A person with both an empty name and an empty role is left out of both lists.
        if (name.isEmpty() && role.isEmpty())
            continue;
        (person.crew() == 0 ? cast : crew).append(DetailsMarkup::castLine(name, role));
    }
    // crew() equal to 0 puts a person in Cast and any other value puts them in Crew. Each list is
    // joined with <BR> and may be empty.
    out.cast.addRow(label("Cast:"), cast.join(QStringLiteral("<BR>")), label("Crew:"),
                    crew.join(QStringLiteral("<BR>")));
    return out;
}

// Reads whichever record ttDVD or ttFolder is currently on, which after a build is the record that
// page displayed.
std::array<ThumbnailSource, 4> DetailsBuilder::images(DetailsPage::Kind kind)
{
    std::array<ThumbnailSource, 4> out;
    if (kind == DetailsPage::Kind::Information)
        return out;
    const bool dvd = kind == DetailsPage::Kind::Dvd;
    tome::Table& t = dvd ? m_data.ttDVD : m_data.ttFolder;
    // An Information page, a closed table or an empty table all give four empty sources.
    if (!t.isOpen() || t.isEmpty())
        return out;
    const std::size_t slotCount = dvd ? DvdRow::kImages.size() : FolderRow::kImages.size();
    for (std::size_t n = 0; n < slotCount; ++n) {
        const std::string bytes = dvd ? DvdRow(t).image(n) : FolderRow(t).image(n);
        // Image bytes stored in the record take precedence. Only when they are empty is the stored
        // file name trimmed and resolved against imagesDir.
        if (!bytes.empty()) {
            out[n].bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
            continue;
        }
        const QString file = dvd ? DvdRow(t).imageData(n) : FolderRow(t).imageData(n);
        out[n].filePath = ThumbnailSource::resolveFile(m_options.imagesDir, file.trimmed());
    }
    return out;
}

void DetailsBuilder::addCustomRows(DetailsGrid& grid, const char* idField, int id, bool disc)
{
    const CollectionSettings& s = m_data.settings();
    // When the custom data setting is off, no custom rows are added at all.
    if (!s.customData)
        return;
    // Only the first custom row that locate finds for this id is used.
    if (!m_data.ttCustom.locate(idField, tome::Value::integer(id)))
        return;
    const CustomRow custom(m_data.ttCustom);
    // Label n goes with data slot n. Empty values are skipped, so the labels of empty slots never
    // appear.
    const std::array<QString, 5>& labels = disc ? s.discFields : s.generalFields;
    for (size_t n = 0; n < CustomRow::kData.size(); ++n) {
        const QString value = custom.data(n);
        if (value.isEmpty())
            continue;
        grid.addWideRow(DetailsMarkup::label(labels[n]), DetailsMarkup::text(value));
    }
}

void DetailsBuilder::fillLoanAndPurchase(DetailsPage& page, Owner owner, int id, bool wishlist, const QString& title)
{
    const bool dvd = owner == Owner::Dvd;
    // A wishlist item shows no borrower and its loan action is disabled, whatever loan rows exist
    // for it.
    if (wishlist) {
        page.header = DetailsMarkup::header(title);
        page.loan = LoanActions::Disabled;
    } else if (m_data.ttLoan.locate(dvd ? LoanRow::kDvdId : LoanRow::kFolderId, tome::Value::integer(id))) {
        const LoanRow loan(m_data.ttLoan);
        const QString borrower = loan.loanName();
        // A loan past its due date stands out (a row an older version marked as returned does not).
        QString overdue;
        // A loan shows as overdue only when the due flag is set, the returned flag is not, the due
        // day is above 0, and today is strictly after the due date. A loan due yesterday shows its
        // date; one due today does not.
        if (loan.loanDateDueSelect() && !loan.loanDateReturnedSelect() && loan.loanDateDue() > 0) {
            const QDate due = QDate(1, 1, 1).addDays(loan.loanDateDue() - 1);
            if (QDate::currentDate() > due)
                overdue = m_options.locale.toString(due, QLocale::ShortFormat);
        }
        page.header = DetailsMarkup::header(title, &borrower, overdue);
        page.loan = LoanActions::CheckIn;
    } else {
        page.header = DetailsMarkup::header(title);
        page.loan = LoanActions::CheckOut;
    }
    // The purchase text depends only on whether a matching purchase row exists, and wishlist items
    // are checked the same way.
    page.purchaseText =
        m_data.ttPurchase.locate(dvd ? PurchaseRow::kDvdId : PurchaseRow::kFolderId, tome::Value::integer(id))
            ? QStringLiteral("Contains purchase information")
            : QStringLiteral("No purchase information");
}

// The labels and row order match those discDetails fills, so an empty frame and a filled grid line
// up.
DetailsGrid DetailsBuilder::discFrame() const
{
    DetailsGrid g;
    g.addRow(label("Released:"), {}, label("Layers:"), {});
    g.addRow(label("Runtime:"), {}, label("Format:"), {});
    g.addRow(label("Features:"), {}, label("Aspect:"), {});
    g.addRow(label("Audio:"), {}, label("Subtitles:"), {});
    g.addWideRow(label("Notes:"), {});
    g.addWideRow(label("Viewed:"), {});
    return g;
}

DetailsGrid DetailsBuilder::castFrame() const
{
    DetailsGrid g;
    g.addRow(label("Cast:"), {}, label("Crew:"), {});
    return g;
}

// Container -1 is the wishlist root and 0 the collection root. For example, folder 7 with parent
// 3, whose parent is -1, returns true after two lookups. A missing folder returns false, and so
// does a chain still unresolved after kMaxDepth steps.
bool DetailsBuilder::inWishlist(int containerId)
{
    int id = containerId;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (id == -1)
            return true;
        if (id == 0)
            return false;
        const auto parent =
            m_data.ttFolder.lookup({FolderRow::kFolderId}, {tome::Value::integer(id)}, {FolderRow::kParentId});
        if (!parent)
            return false;
        id = static_cast<int>(parent->front().asInteger());
    }
    return false;
}

DetailsMarkup::Counts DetailsBuilder::counts(const QString& kind, int id)
{
    // When the callback returns nullopt, the counts are taken from the tables instead.
    if (m_counts) {
        if (auto c = m_counts(kind, id))
            return *c;
    }
    return countFromTables(kind, id);
}

int DetailsBuilder::dvdCount(int containerId)
{
    // A private cursor is used, so ttDVD keeps its position and its filter. The count returned is
    // that of the filtered records.
    tome::Table dvds(&m_data);
    dvds.setDatabaseName(m_data.ttDVD.databaseName());
    dvds.setTableName(m_data.ttDVD.tableName());
    dvds.setFilter(tome::FilterBuilder().intEquals(DvdRow::kFolderId, containerId).text());
    dvds.setFiltered(true);
    dvds.open();
    return dvds.recordCount();
}

DetailsMarkup::Counts DetailsBuilder::countFromTables(const QString& kind, int id)
{
    DetailsMarkup::Counts c;
    if (kind == QLatin1String("BOX")) {
        c.dvds = dvdCount(id);
        return c;
    }
    // MYCOL starts at container 0, MYWISH at -1, and any other kind at the id itself. The root is
    // not counted among the folders.
    const int root = kind == QLatin1String("MYCOL") ? 0 : kind == QLatin1String("MYWISH") ? -1 : id;

    // Every folder row once: its parent, whether it is a box set, whether it is hidden.
    struct Folder {
        int id;
        bool box;
        bool hidden;
    };
    QHash<int, QList<Folder>> children;
    {
        tome::Table folders(&m_data);
        folders.setDatabaseName(m_data.ttFolder.databaseName());
        folders.setTableName(m_data.ttFolder.tableName());
        folders.open();
        const FolderRow folder(folders);
        for (folders.first(); !folders.eof(); folders.next()) {
            const bool box = folder.box();
            // Only a plain folder can be hidden, and only when lockedFoldersHidden is set and the
            // folder is locked. A hidden folder is never pushed onto the walk, so nothing under it
            // is counted.
            const bool hidden = !box && m_options.lockedFoldersHidden && folder.locked();
            children[folder.parentId()].append({folder.folderId(), box, hidden});
        }
    }

    tome::Table dvds(&m_data);
    dvds.setDatabaseName(m_data.ttDVD.databaseName());
    dvds.setTableName(m_data.ttDVD.tableName());
    dvds.open();
    auto dvdsIn = [&dvds](int container) {
        dvds.setFilter(tome::FilterBuilder().intEquals(DvdRow::kFolderId, container).text());
        dvds.setFiltered(true);
        return dvds.recordCount();
    };

    // The walk is depth-first on a stack, and seen stops a damaged parent cycle from looping
    // forever.
    QList<int> pending{root};
    QHash<int, bool> seen{{root, true}};
    while (!pending.isEmpty()) {
        const int container = pending.takeLast();
        c.dvds += dvdsIn(container);
        for (const Folder& f : children.value(container)) {
            if (f.hidden || seen.contains(f.id))
                continue;
            seen.insert(f.id, true);
            // A box set is counted and its DVDs added, but it is not walked into. Example: a root
            // holding 2 DVDs, folder 5 with 3 DVDs and box set 9 with 4 DVDs gives 9 DVDs, 1
            // folder and 1 box set.
            if (f.box) {
                ++c.boxSets;
                c.dvds += dvdsIn(f.id);
            } else {
                ++c.folders;
                pending.append(f.id);
            }
        }
    }
    return c;
}

} // namespace shelfwise
