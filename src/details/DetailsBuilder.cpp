#include "details/DetailsBuilder.h"

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "storage/FilterBuilder.h"
#include "storage/Table.h"

#include <QHash>
#include <QList>

namespace shelfwise {

namespace {

// Folders deeper than this are a damaged parent chain (a cycle); the walk stops there.
constexpr int kMaxDepth = 10000;

QString str(tome::Table& t, const char* field) { return TextCodec::decode(t.fieldByName(field).asString()); }

qint64 integer(tome::Table& t, const char* field) { return t.fieldByName(field).asInt(); }

bool flag(tome::Table& t, const char* field) { return t.fieldByName(field).asBool(); }

// A stored date (day 1 = 0001-01-01); invalid when unset.
QDate dateOf(tome::Table& t, const char* field)
{
    const tome::Value v = t.fieldByName(field).value();
    if (v.type() != tome::FieldType::Date || v.asInteger() <= 0)
        return {};
    return QDate(1, 1, 1).addDays(v.asInteger() - 1);
}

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
    if (kind == QLatin1String("DVD"))
        return dvdPage(id);
    if (kind == QLatin1String("DISC")) {
        const auto dvd = m_data.ttDisc.lookup({"DISC_ID"}, {tome::Value::integer(id)}, {"DVD_ID"});
        if (!dvd) {
            // The disc may lie outside the current DVD filter: look again over every disc.
            m_data.ttDisc.setFiltered(false);
            if (!m_data.ttDisc.locate("DISC_ID", tome::Value::integer(id)))
                return std::nullopt;
        }
        const int dvdId = dvd ? static_cast<int>(dvd->front().asInteger())
                              : static_cast<int>(integer(m_data.ttDisc, "DVD_ID"));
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
    if (kind == QLatin1String("MYCOL")) {
        summary = DetailsMarkup::Summary::Collection;
        title = DetailsMarkup::collectionTitle();
    } else if (kind == QLatin1String("MYWISH")) {
        summary = DetailsMarkup::Summary::Wishlist;
        title = DetailsMarkup::wishlistTitle();
    } else if (kind == QLatin1String("FOLDER")) {
        if (!m_data.ttFolder.locate("FOLDER_ID", tome::Value::integer(id)))
            return std::nullopt;
        summary = DetailsMarkup::Summary::Folder;
        title = str(m_data.ttFolder, "NAME");
    } else {
        return std::nullopt;
    }
    page.header = DetailsMarkup::header(title);
    page.infoRows = DetailsMarkup::summaryRows(summary, counts(kind, id));
    return page;
}

std::optional<DetailsPage> DetailsBuilder::dvdPage(int dvdId, const QString& kind)
{
    tome::Table& dvd = m_data.ttDVD;
    if (!dvd.locate("DVD_ID", tome::Value::integer(dvdId)))
        return std::nullopt;

    DetailsPage page;
    page.kind = DetailsPage::Kind::Dvd;
    page.detailsCaption = QStringLiteral("DVD Details");
    const QString title = str(dvd, "TITLE");

    DetailsGrid& g = page.details;
    g.addRow(label("Edition:"), DetailsMarkup::text(str(dvd, "EDITION") + str(dvd, "EDITION_LOCAL")),
             label("Barcode:"), DetailsMarkup::text(str(dvd, "BARCODE")));
    g.addRow(label("Case:"), DetailsMarkup::text(str(dvd, "CASE") + str(dvd, "CASE_LOCAL")), label("Released:"),
             DetailsMarkup::text(str(dvd, "RELEASE_DATE")));
    g.addRow(label("Rating:"), DetailsMarkup::text(str(dvd, "RATING") + str(dvd, "RATING_LOCAL")),
             label("Studio:"), DetailsMarkup::commaList({str(dvd, "STUDIO"), str(dvd, "STUDIO_LOCAL")}));
    g.addRow(label("Region:"),
             DetailsMarkup::regionText(str(dvd, "REGION"), str(dvd, "COUNTRY"), str(dvd, "COUNTRY_LOCAL")),
             label("Distributor:"), DetailsMarkup::text(str(dvd, "DISTRIBUTOR") + str(dvd, "DISTRIBUTOR_LOCAL")));
    g.addRow(label("Genre:"), DetailsMarkup::lineList({str(dvd, "GENRE"), str(dvd, "GENRE_LOCAL")}),
             label("Web links:"),
             DetailsMarkup::linkList(str(dvd, "URL"), str(dvd, "IMDB"), title, m_options.numberUrl,
                                     m_options.searchUrl));
    g.addWideRow(label("Description:"), DetailsMarkup::text(str(dvd, "GENERAL_NOTES")));
    addCustomRows(g, "DVD_ID", dvdId, false);

    // Disc buttons: the discs of this DVD, each on the button of its number.
    tome::Table& discs = m_data.ttDisc;
    filterOn(discs, "DVD_ID", dvdId);
    QString firstName;
    bool first = true;
    for (; !discs.eof(); discs.next()) {
        const QString name = str(discs, "NAME");
        if (first)
            firstName = name;
        first = false;
        const qint64 number = integer(discs, "DISC_NUMBER");
        if (number < 0 || number >= DetailsPage::kDiscButtons)
            continue;
        DiscButton& b = page.discButtons[static_cast<size_t>(number)];
        b.visible = true;
        b.name = name;
        b.discId = static_cast<int>(integer(discs, "DISC_ID"));
    }
    if (integer(dvd, "DISC_NUMBER") != 1) {
        page.discBarVisible = true;
        page.discCaption = QStringLiteral("Disc Information");
    } else {
        page.discBarVisible = false;
        page.discCaption = QStringLiteral("Disc Information - ") + firstName;
    }
    page.disc.disc = discFrame();
    page.disc.cast = castFrame();
    if (page.discButtons[0].discId != -1) {
        if (auto d = discDetails(page.discButtons[0].discId))
            page.disc = *d;
    }

    DetailsGrid& a = page.additional;
    a.addRow(label("My Review:"), DetailsMarkup::reviewText(dvd.fieldByName("REVIEW").asDouble(), m_options.locale),
             label("Awards:"), DetailsMarkup::text(str(dvd, "AWARDS")));
    a.addRow(label("Easter Eggs:"), DetailsMarkup::text(str(dvd, "EASTER_EGGS")), label("Notes:"),
             DetailsMarkup::text(str(dvd, "ADDITIONAL_NOTES")));

    fillLoanAndPurchase(page, "DVD_ID", dvdId, inWishlist(static_cast<int>(integer(dvd, "FOLDER_ID"))), title);
    page.displayedId = dvdId;
    page.displayedKind = kind;
    return page;
}

std::optional<DetailsPage> DetailsBuilder::boxSetPage(int folderId)
{
    tome::Table& box = m_data.ttFolder;
    if (!box.locate("FOLDER_ID", tome::Value::integer(folderId)))
        return std::nullopt;

    DetailsPage page;
    page.kind = DetailsPage::Kind::BoxSet;
    page.detailsCaption = QStringLiteral("Box Set Details");
    page.imageSlots = 2;
    const QString name = str(box, "NAME");

    DetailsGrid& g = page.details;
    g.rows.append({DetailsCell{QString(), DetailsGrid::kColumns}});
    g.addRow(label("Edition:"), DetailsMarkup::text(str(box, "EDITION") + str(box, "EDITION_LOCAL")),
             label("Barcode:"), DetailsMarkup::text(str(box, "BARCODE")));
    g.addRow(label("Case:"), DetailsMarkup::text(str(box, "CASE") + str(box, "CASE_LOCAL")), label("Released:"),
             DetailsMarkup::text(str(box, "RELEASE_DATE")));
    const int parent = static_cast<int>(integer(box, "PARENT_ID"));
    const QString links = DetailsMarkup::linkList(str(box, "URL"), str(box, "IMDB"), name, m_options.numberUrl,
                                                  m_options.searchUrl);
    const QString region =
        DetailsMarkup::regionText(str(box, "REGION"), str(box, "COUNTRY"), str(box, "COUNTRY_LOCAL"));
    const QString notes = DetailsMarkup::text(str(box, "NOTES"));
    g.addRow(label("Contains:"), DetailsMarkup::counted(counts(QStringLiteral("BOX"), folderId).dvds,
                                                        QStringLiteral(" DVD")),
             label("Web links:"), links);
    g.rows.append({DetailsCell{label("Region:")}, DetailsCell{region}, DetailsCell{}, DetailsCell{}});
    g.addWideRow(label("Description:"), notes);
    addCustomRows(g, "FOLDER_ID", folderId, false);

    // Counting may have used the folder table through another cursor; ttFolder stays on the box set.
    fillLoanAndPurchase(page, "FOLDER_ID", folderId, inWishlist(parent), name);
    page.displayedId = folderId;
    page.displayedKind = QStringLiteral("BOX");
    return page;
}

std::optional<DiscDetails> DetailsBuilder::discDetails(int discId)
{
    tome::Table& d = m_data.ttDisc;
    if (!d.locate("DISC_ID", tome::Value::integer(discId)))
        return std::nullopt;

    DiscDetails out;
    out.discId = discId;
    DetailsGrid& g = out.disc;
    g.addRow(label("Released:"), DetailsMarkup::text(str(d, "YEAR")), label("Layers:"),
             DetailsMarkup::text(str(d, "DISC_LAYERS")));
    g.addRow(label("Runtime:"), DetailsMarkup::runtimeText(str(d, "RUNTIME")), label("Format:"),
             DetailsMarkup::text(str(d, "FORMAT")));
    g.addRow(label("Features:"),
             DetailsMarkup::lineList({str(d, "STANDARD_FEATURES"), str(d, "STANDARD_FEATURES_LOCAL")}),
             label("Aspect:"),
             DetailsMarkup::aspectText({str(d, "ASPECT_RATIO"), str(d, "ASPECT_RATIO_LOCAL")},
                                       flag(d, "ASPECT_ANAMORPHIC"), flag(d, "ASPECT_AUTOPANSCAN"),
                                       flag(d, "ASPECT_FULLFRAME"), flag(d, "ASPECT_PANSCAN"), flag(d, "FLIPPER")));
    g.addRow(label("Audio:"), DetailsMarkup::lineList({str(d, "AUDIO_TRACKS"), str(d, "AUDIO_TRACKS_LOCAL")}),
             label("Subtitles:"), DetailsMarkup::lineList({str(d, "SUBTITLES"), str(d, "SUBTITLES_LOCAL")}));
    g.addWideRow(label("Notes:"), DetailsMarkup::text(str(d, "FEATURE_NOTES")));
    g.addWideRow(label("Viewed:"),
                 DetailsMarkup::viewedText(integer(d, "VIEWED"), dateOf(d, "LAST_VIEWED"), m_options.locale));
    addCustomRows(g, "DISC_ID", discId, true);

    tome::Table& cc = m_data.ttCastCrew;
    filterOn(cc, "DISC_ID", discId);
    QStringList cast;
    QStringList crew;
    for (; !cc.eof(); cc.next()) {
        const QString name = str(cc, "NAME");
        const QString role = str(cc, "ROLE");
        if (name.isEmpty() && role.isEmpty())
            continue;
        (integer(cc, "CREW") == 0 ? cast : crew).append(DetailsMarkup::castLine(name, role));
    }
    out.cast.addRow(label("Cast:"), cast.join(QStringLiteral("<BR>")), label("Crew:"),
                    crew.join(QStringLiteral("<BR>")));
    return out;
}

std::array<ThumbnailSource, 4> DetailsBuilder::images(DetailsPage::Kind kind)
{
    std::array<ThumbnailSource, 4> out;
    if (kind == DetailsPage::Kind::Information)
        return out;
    tome::Table& t = kind == DetailsPage::Kind::Dvd ? m_data.ttDVD : m_data.ttFolder;
    if (!t.isOpen() || t.isEmpty())
        return out;
    const int slotCount = kind == DetailsPage::Kind::Dvd ? 4 : 2;
    for (int n = 0; n < slotCount; ++n) {
        std::string blobField = "IMAGE_";
        blobField.append(std::to_string(n + 1));
        std::string dataField = blobField;
        dataField.append("_DATA");
        const std::string bytes = t.fieldByName(blobField).bytes();
        if (!bytes.empty()) {
            out[static_cast<size_t>(n)].bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
            continue;
        }
        out[static_cast<size_t>(n)].filePath = ThumbnailSource::resolveFile(
            m_options.imagesDir, TextCodec::decode(t.fieldByName(dataField).asString()).trimmed());
    }
    return out;
}

void DetailsBuilder::addCustomRows(DetailsGrid& grid, const char* idField, int id, bool disc)
{
    const CollectionSettings& s = m_data.settings();
    if (!s.customData)
        return;
    tome::Table& c = m_data.ttCustom;
    if (!c.locate(idField, tome::Value::integer(id)))
        return;
    const std::array<QString, 5>& labels = disc ? s.discFields : s.generalFields;
    static const char* const fields[] = {"DATA1", "DATA2", "DATA3", "DATA4", "DATA5"};
    for (size_t n = 0; n < 5; ++n) {
        const QString value = str(c, fields[n]);
        if (value.isEmpty())
            continue;
        grid.addWideRow(DetailsMarkup::label(labels[n]), DetailsMarkup::text(value));
    }
}

void DetailsBuilder::fillLoanAndPurchase(DetailsPage& page, const char* idField, int id, bool wishlist,
                                         const QString& title)
{
    if (wishlist) {
        page.header = DetailsMarkup::header(title);
        page.loan = LoanActions::Disabled;
    } else if (m_data.ttLoan.locate(idField, tome::Value::integer(id))) {
        const QString borrower = str(m_data.ttLoan, "LOAN_NAME");
        page.header = DetailsMarkup::header(title, &borrower);
        page.loan = LoanActions::CheckIn;
    } else {
        page.header = DetailsMarkup::header(title);
        page.loan = LoanActions::CheckOut;
    }
    page.purchaseText = m_data.ttPurchase.locate(idField, tome::Value::integer(id))
                            ? QStringLiteral("Contains purchase information")
                            : QStringLiteral("No purchase information");
}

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

bool DetailsBuilder::inWishlist(int containerId)
{
    int id = containerId;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (id == -1)
            return true;
        if (id == 0)
            return false;
        const auto parent = m_data.ttFolder.lookup({"FOLDER_ID"}, {tome::Value::integer(id)}, {"PARENT_ID"});
        if (!parent)
            return false;
        id = static_cast<int>(parent->front().asInteger());
    }
    return false;
}

DetailsMarkup::Counts DetailsBuilder::counts(const QString& kind, int id)
{
    if (m_counts) {
        if (auto c = m_counts(kind, id))
            return *c;
    }
    return countFromTables(kind, id);
}

int DetailsBuilder::dvdCount(int containerId)
{
    tome::Table dvds(&m_data);
    dvds.setDatabaseName(m_data.ttDVD.databaseName());
    dvds.setTableName(m_data.ttDVD.tableName());
    dvds.setFilter(tome::FilterBuilder().intEquals("FOLDER_ID", containerId).text());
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
        for (folders.first(); !folders.eof(); folders.next()) {
            const bool box = flag(folders, "BOX");
            const bool hidden = !box && m_options.lockedFoldersHidden && flag(folders, "LOCKED");
            children[static_cast<int>(integer(folders, "PARENT_ID"))].append(
                {static_cast<int>(integer(folders, "FOLDER_ID")), box, hidden});
        }
    }

    tome::Table dvds(&m_data);
    dvds.setDatabaseName(m_data.ttDVD.databaseName());
    dvds.setTableName(m_data.ttDVD.tableName());
    dvds.open();
    auto dvdsIn = [&dvds](int container) {
        dvds.setFilter(tome::FilterBuilder().intEquals("FOLDER_ID", container).text());
        dvds.setFiltered(true);
        return dvds.recordCount();
    };

    QList<int> pending{root};
    QHash<int, bool> seen{{root, true}};
    while (!pending.isEmpty()) {
        const int container = pending.takeLast();
        c.dvds += dvdsIn(container);
        for (const Folder& f : children.value(container)) {
            if (f.hidden || seen.contains(f.id))
                continue;
            seen.insert(f.id, true);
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
