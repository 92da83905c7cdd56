// CsvImportTargets: the fields a column of an imported file can be assigned to, with the labels of
// the wizard's drop-down list (the same labels `ColumnHeaders` remembers and the command line's
// --map takes) and how several columns assigned to one target combine.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace shelfwise {

enum class CsvTarget {
    None, Title, BoxSet, Wishlist, AdditionalNotes, AspectRatio, AspectRatioLocal, AudioTracks, AudioTracksLocal,
    Barcode, Case, CaseLocal, Cast, Crew, Description, DiscCustom1, DiscCustom2, DiscCustom3, DiscCustom4,
    DiscCustom5, Distributor, DistributorLocal, ReleaseDate, EasterEggs, Edition, EditionLocal, Flipper, Format,
    GeneralCustom1, GeneralCustom2, GeneralCustom3, GeneralCustom4, GeneralCustom5, Genre, GenreLocal, ImageFront,
    ImageBack, ImageOther1, ImageOther2, Layers, LoanDate, LoanedTo, LoanNotes, MovieReleaseYear, PurchaseStore,
    PurchaseStoreLocal, PurchasePrice, PurchasePriceCurrency, PurchaseDate, Rating, RatingLocal, Rrp, RrpCurrency,
    Region, RegionCountry, RegionCountryLocal, Review, RunningTime, SortName, SpecialFeatures, SpecialFeaturesLocal,
    SpecialFeatureNotes, Studio, StudioLocal, Subtitles, SubtitlesLocal, VideoAnamorphic, VideoFullFrame,
    VideoPanScan, VideoAutoPanScan,
};
inline constexpr int kCsvTargetCount = static_cast<int>(CsvTarget::VideoAutoPanScan) + 1;

// Several columns of one target: "joined" with a blank between them and trimmed, a "list" joined
// with "|" (one "|" removed at each end), or the "last" non-empty column (trimmed).
enum class CsvCombine { None, Joined, List, Last };

struct CsvTargetInfo {
    CsvTarget target;
    QString label;
    CsvCombine combine;
};

class CsvImportTargets {
public:
    // Every target in the order of the drop-down list, "<select a field>" first.
    static const std::vector<CsvTargetInfo>& all();
    static const CsvTargetInfo& info(CsvTarget target);
    static QStringList labels();
    // The target of a label (exact); nothing for an unknown label.
    static std::optional<CsvTarget> fromLabel(const QString& label);
    static QString noneLabel() { return QStringLiteral("<select a field>"); }
};

} // namespace shelfwise
