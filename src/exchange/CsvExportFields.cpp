/*
 * Holds the export's field table, built once as a function-local static, and derives the group
 * captions and command-line names from it. commandName, fromCommandName and commandNames all walk
 * the items in list order.
 */
#include "exchange/CsvExportFields.h"

namespace shelfwise {

const std::vector<CsvFieldItem>& CsvExportFields::items()
{
    using F = CsvField;
    using G = CsvFieldGroup;
    // Items of one group must stay next to each other: the fields page starts a new caption
    // whenever the group changes from one item to the next, so a group split in two would show two
    // captions.
    static const std::vector<CsvFieldItem> list = {
        {F::Title, G::General, QStringLiteral("Title")},
        {F::Edition, G::General, QStringLiteral("Edition")},
        {F::Case, G::General, QStringLiteral("Case")},
        {F::Rating, G::General, QStringLiteral("Rating")},
        {F::SortName, G::General, QStringLiteral("Sort Name")},
        {F::Barcode, G::General, QStringLiteral("Barcode")},
        {F::DvdReleased, G::General, QStringLiteral("DVD Released")},
        {F::Studio, G::General, QStringLiteral("Studio")},
        {F::Distributor, G::General, QStringLiteral("Distributor")},
        {F::Region, G::General, QStringLiteral("Region")},
        {F::RegionCountry, G::General, QStringLiteral("Region Country")},
        {F::Genre, G::General, QStringLiteral("Genre")},
        {F::Description, G::General, QStringLiteral("Description")},
        {F::NumberOfDiscs, G::Discs, QStringLiteral("Number of Discs")},
        {F::DiscName, G::Discs, QStringLiteral("Disc Name")},
        {F::DiscSortName, G::Discs, QStringLiteral("Sort Name")},
        {F::Layers, G::Discs, QStringLiteral("Layers")},
        {F::Flipper, G::Discs, QStringLiteral("Flipper")},
        {F::Format, G::Discs, QStringLiteral("Format")},
        {F::Runtime, G::Discs, QStringLiteral("Runtime")},
        {F::MovieReleased, G::Discs, QStringLiteral("Movie Released")},
        {F::Audio, G::Discs, QStringLiteral("Audio")},
        {F::Subtitles, G::Discs, QStringLiteral("Subtitles")},
        {F::Aspect, G::Discs, QStringLiteral("Aspect")},
        {F::Anamorphic, G::Discs, QStringLiteral("Anamorphic")},
        {F::FullFrame, G::Discs, QStringLiteral("Full Frame")},
        {F::AutoPanScan, G::Discs, QStringLiteral("Auto Pan & Scan")},
        {F::PanScan, G::Discs, QStringLiteral("Pan & Scan")},
        {F::Features, G::Discs, QStringLiteral("Features")},
        {F::Notes, G::Discs, QStringLiteral("Notes")},
        {F::Cast, G::Discs, QStringLiteral("Cast")},
        {F::Crew, G::Discs, QStringLiteral("Crew")},
        {F::WebLinks, G::Additional, QStringLiteral("Web Links")},
        {F::Awards, G::Additional, QStringLiteral("Awards")},
        {F::EasterEggs, G::Additional, QStringLiteral("Easter Eggs")},
        {F::MyReview, G::Additional, QStringLiteral("My Review")},
        {F::AdditionalNotes, G::Additional, QStringLiteral("Additional Notes")},
        {F::RrpPrice, G::Purchase, QStringLiteral("Rec. Retail Price")},
        {F::RrpCurrency, G::Purchase, QStringLiteral("Rec. Retail Currency")},
        {F::RrpExchange, G::Purchase, QStringLiteral("Rec. Retail Exchange")},
        {F::StorePurchased, G::Purchase, QStringLiteral("Store Purchased")},
        {F::PricePaid, G::Purchase, QStringLiteral("Price Paid")},
        {F::PricePaidCurrency, G::Purchase, QStringLiteral("Price Paid Currency")},
        {F::PricePaidExchange, G::Purchase, QStringLiteral("Price Paid Exchange")},
        {F::PurchaseType, G::Purchase, QStringLiteral("Purchase Type")},
        {F::DateOrdered, G::Purchase, QStringLiteral("Date Ordered")},
        {F::DateShipped, G::Purchase, QStringLiteral("Date Shipped")},
        {F::DateReceived, G::Purchase, QStringLiteral("Date Received")},
        {F::Oop, G::Purchase, QStringLiteral("OOP")},
        {F::PurchaseNotes, G::Purchase, QStringLiteral("Purchase Notes")},
        {F::LoanedTo, G::Loan, QStringLiteral("Loaned To")},
        {F::LoanDate, G::Loan, QStringLiteral("Loan Date")},
        {F::LoanNotes, G::Loan, QStringLiteral("Loan Notes")},
    };
    // The same vector is returned on every call, so references to it stay valid for the program's
    // lifetime.
    return list;
}

QString CsvExportFields::groupCaption(CsvFieldGroup group)
{
    switch (group) {
    case CsvFieldGroup::General: return QStringLiteral("<B>General</B>");
    case CsvFieldGroup::Discs: return QStringLiteral("<B>Disc(s)</B>");
    case CsvFieldGroup::Additional: return QStringLiteral("<B>Additional</B>");
    case CsvFieldGroup::Purchase: return QStringLiteral("<B>Purchase Details</B>");
    case CsvFieldGroup::Loan: return QStringLiteral("<B>Loan Details</B>");
    }
    // Reached only for a value outside the enumerators; it yields an empty caption.
    return {};
}

QString CsvExportFields::commandName(CsvField field)
{
    // The label "Sort Name" appears in both General and Disc(s), so the disc item gets its own
    // name here, which keeps every command name distinct.
    if (field == CsvField::DiscSortName)
        return QStringLiteral("Disc Sort Name");
    for (const CsvFieldItem& item : items())
        if (item.field == field)
            return item.label;
    // A field with no item in the list yields an empty name.
    return {};
}

std::optional<CsvField> CsvExportFields::fromCommandName(const QString& name)
{
    // The input is trimmed but the stored names are not; for example " disc sort name " matches
    // DiscSortName, while "Sort Name" matches only the General SortName. The first match in list
    // order wins.
    for (const CsvFieldItem& item : items())
        if (commandName(item.field).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return item.field;
    return std::nullopt;
}

QStringList CsvExportFields::commandNames()
{
    QStringList names;
    // Every item adds one name through commandName, so the disc's appears as "Disc Sort Name".
    for (const CsvFieldItem& item : items())
        names << commandName(item.field);
    return names;
}

} // namespace shelfwise
