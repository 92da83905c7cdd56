// ReportRequest: what the user asked to print -- which of the six reports, which part of the
// collection, the title and whether the title box and the page numbers show.
#pragma once

#include <QDate>
#include <QString>

namespace shelfwise {

enum class ReportKind { Titles, Mini, Detailed, Loans, Value, ValueAndRrp };

// Which DVDs the three collection reports take.
enum class ReportInclude { Collection, Wishlist, Both };

struct ReportRequest {
    ReportKind kind = ReportKind::Titles;
    ReportInclude include = ReportInclude::Both;
    QString title{};          // the first line of the title box
    QString collectionPath{}; // the open collection file ("" for one never saved)
    QDate date{};             // today, for the date line
    bool header = true;       // the title box on the first page
    bool footer = true;       // "Page N of M" on every page
    bool showLocked = false;  // purchase lists: items in locked folders are listed too
};

// The name the dialog and the command line give each report.
QString reportName(ReportKind kind);

} // namespace shelfwise
