// CsvExportFields: the fields the CSV export offers, in the order of its selection list, with their
// groups; and a selection of them.
//
// The General group's "Sort Name", "Region" and "Region Country" have columns of their own: "Sort
// Name" after "Title", "Region" and "Region Country" after "Distributor" (they hold SORT_NAME,
// REGION and the country pair), so every General item the list offers reaches the file.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace shelfwise {

enum class CsvField {
    // General
    Title, Edition, Case, Rating, SortName, Barcode, DvdReleased, Studio, Distributor, Region, RegionCountry,
    Genre, Description,
    // Disc(s)
    NumberOfDiscs, DiscName, DiscSortName, Layers, Flipper, Format, Runtime, MovieReleased, Audio, Subtitles,
    Aspect, Anamorphic, FullFrame, AutoPanScan, PanScan, Features, Notes, Cast, Crew,
    // Additional
    WebLinks, Awards, EasterEggs, MyReview, AdditionalNotes,
    // Purchase Details
    RrpPrice, RrpCurrency, RrpExchange, StorePurchased, PricePaid, PricePaidCurrency, PricePaidExchange,
    PurchaseType, DateOrdered, DateShipped, DateReceived, Oop, PurchaseNotes,
    // Loan Details
    LoanedTo, LoanDate, LoanNotes,
};
inline constexpr int kCsvFieldCount = static_cast<int>(CsvField::LoanNotes) + 1;

enum class CsvFieldGroup { General, Discs, Additional, Purchase, Loan };

struct CsvFieldItem {
    CsvField field;
    CsvFieldGroup group;
    QString label;   // as the list shows it
};

// Which fields are ticked; all by default.
class CsvFieldSet {
public:
    CsvFieldSet() { m_on.fill(true); }
    static CsvFieldSet none()
    {
        CsvFieldSet s;
        s.m_on.fill(false);
        return s;
    }
    bool has(CsvField f) const { return m_on[static_cast<std::size_t>(f)]; }
    void set(CsvField f, bool on = true) { m_on[static_cast<std::size_t>(f)] = on; }
    bool any() const
    {
        for (bool b : m_on)
            if (b)
                return true;
        return false;
    }

private:
    std::array<bool, kCsvFieldCount> m_on{};
};

class CsvExportFields {
public:
    // Every item in list order.
    static const std::vector<CsvFieldItem>& items();
    // "<B>General</B>", "<B>Disc(s)</B>", ...
    static QString groupCaption(CsvFieldGroup group);
    // The name a command line gives the field: its label, but "Disc Sort Name" for the disc's.
    static QString commandName(CsvField field);
    // The field of a command-line name (exact, ignoring case).
    static std::optional<CsvField> fromCommandName(const QString& name);
    static QStringList commandNames();
};

} // namespace shelfwise
