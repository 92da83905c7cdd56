// ReportData: the records of one report, built by ReportBuilder and printed by a ReportTemplate.
//
// Each record is a row of cells in the report's own column order (ReportColumns), already sorted.
// Texts are plain: whatever they hold ("&", "<b>") prints as it is.
#pragma once

#include "reports/ReportRequest.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace shelfwise {

// The cells of a record, by report.
namespace ReportColumns {
// List of titles.
enum Titles { TitlesTitle, TitlesDiscs, TitlesRegion, TitlesSortKey, TitlesCount };
// Mini description.
enum Mini { MiniTitle, MiniEdition, MiniDiscs, MiniRating, MiniRuntime, MiniFormat, MiniRegion, MiniBarcode,
            MiniSortKey, MiniCount };
// Detailed description.
enum Detailed { FullDvdId, FullTitle, FullEdition, FullCase, FullRating, FullRegion, FullBarcode, FullReleased,
                FullDistributor, FullStudio, FullGenre, FullSortKey, FullCount };
// The discs of a detailed record.
enum Disc { DiscName, DiscReleased, DiscLayers, DiscFormat, DiscRuntime, DiscFeatures, DiscAudio, DiscAspect,
            DiscSubtitles, DiscAnamorphic, DiscAutoPanScan, DiscPanScan, DiscFullFrame, DiscFlipper, DiscCount };
// Loan list.
enum Loan { LoanTitle, LoanDate, LoanTo, LoanNotes, LoanSortKey, LoanCount };
// Purchase lists (both).
enum Purchase { PurchaseTitle, PurchaseStore, PurchaseType, PurchasePrice, PurchaseSortKey, PurchaseRrp,
                PurchaseCount };
} // namespace ReportColumns

struct ReportRecord {
    QStringList cells{};
    std::vector<QStringList> discs{};   // Detailed description: one row of Disc cells per disc
    double purchaseValue = 0.0;         // purchase lists: local values
    double rrpValue = 0.0;
};

struct ReportData {
    ReportRequest request{};
    QString fileLine{};      // "File: " + path
    QString dateLine{};      // "Date: " + short date
    QString countLine{};     // "Total DVDs: " + count
    QString totalPrice{};    // purchase lists: the totals as text
    QString totalRrp{};
    std::vector<ReportRecord> records{};
};

} // namespace shelfwise
