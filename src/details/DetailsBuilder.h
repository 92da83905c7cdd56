// DetailsBuilder: reads the rows of the selected item through the collection's table cursors and
// builds what the details display shows (DetailsPage), without any widget.
//
// Every read is a locate or an equality filter on an id (DVD_ID, DISC_ID, FOLDER_ID), which the
// engine answers from its equality hashes and primary indexes: showing a DVD never walks a whole
// table. As the display has always done, the DVD (or box set) becomes the current row of ttDVD (or
// ttFolder), ttDisc stays filtered on the shown DVD and ttCastCrew on the shown disc, and the loan,
// purchase and custom rows found become the current rows of their tables.
//
// The counts of the summary pages and of a box set come from the caller when it knows them (the
// collection tree); without a count provider they are counted from the tables through private
// cursors, so the program's own cursors keep their filters.
#pragma once

#include "details/DetailsMarkup.h"
#include "details/DetailsPage.h"
#include "details/ThumbnailSource.h"

#include <QLocale>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace tome {
class Table;
}

namespace shelfwise {

class CollectionData;

class DetailsBuilder {
public:
    struct Options {
        QString numberUrl;        // the movie-database number address
        QString searchUrl;        // the movie-database title-search address
        QLocale locale;           // short dates and the review's decimal separator
        QString imagesDir;        // where image files of file-mode collections lie
        bool lockedFoldersHidden = false;
    };
    // Counts the DVD, BOX and FOLDER nodes below a node of the tree ("MYCOL", "MYWISH", "FOLDER",
    // "BOX"); nothing when the provider does not know the node.
    using CountProvider = std::function<std::optional<DetailsMarkup::Counts>(const QString& kind, int id)>;

    explicit DetailsBuilder(CollectionData& data) : m_data(data) {}

    void setOptions(Options options) { m_options = std::move(options); }
    const Options& options() const { return m_options; }
    void setCountProvider(CountProvider provider) { m_counts = std::move(provider); }

    static DetailsPage startPage();
    static DetailsPage newCollectionPage();

    // The page of a tree node: "MYCOL" / "MYWISH" (id ignored), "FOLDER", "BOX", "DVD", "DISC"
    // (the DVD of the disc, with that disc as `disc`). Nothing when the item's row is not found.
    std::optional<DetailsPage> page(const QString& kind, int id);
    std::optional<DetailsPage> summaryPage(const QString& kind, int id);
    std::optional<DetailsPage> dvdPage(int dvdId, const QString& kind = QStringLiteral("DVD"));
    std::optional<DetailsPage> boxSetPage(int folderId);
    // The disc grid and cast grid of a disc of the shown DVD (a row of the filtered ttDisc);
    // nothing when the disc is no longer found.
    std::optional<DiscDetails> discDetails(int discId);

    // The image slots of the current ttDVD row (DVD pages) or ttFolder row (box-set pages).
    std::array<ThumbnailSource, 4> images(DetailsPage::Kind kind);

    DetailsMarkup::Counts counts(const QString& kind, int id);
    // Whether a container (FOLDER_ID of a DVD, PARENT_ID of a folder) lies under My Wishlist.
    bool inWishlist(int containerId);

private:
    void addCustomRows(DetailsGrid& grid, const char* idField, int id, bool disc);
    // Whose loan and purchase rows are shown: a DVD's (DVD_ID) or a box set's (FOLDER_ID).
    enum class Owner { Dvd, BoxSet };

    void fillLoanAndPurchase(DetailsPage& page, Owner owner, int id, bool wishlist, const QString& title);
    DetailsGrid discFrame() const;
    DetailsGrid castFrame() const;
    int dvdCount(int containerId);
    DetailsMarkup::Counts countFromTables(const QString& kind, int id);

    CollectionData& m_data;
    Options m_options;
    CountProvider m_counts;
};

} // namespace shelfwise
