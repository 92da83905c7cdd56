/*
 * Maps each report kind to its display name; a value outside the enum falls through to an empty
 * string.
 */
#include "reports/ReportRequest.h"

namespace shelfwise {

QString reportName(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Titles: return QStringLiteral("List of titles");
    case ReportKind::Mini: return QStringLiteral("Mini description");
    case ReportKind::Detailed: return QStringLiteral("Detailed description");
    case ReportKind::Loans: return QStringLiteral("Loan list");
    case ReportKind::Value: return QStringLiteral("Collection value");
    case ReportKind::ValueAndRrp: return QStringLiteral("Collection RRP & value");
    }
    return {};
}

} // namespace shelfwise
