/*
 * Holds the fixed table of import targets. Each entry has its enum value, the label shown in the
 * column drop-down and remembered in settings, and the way several columns of that target merge.
 * all() builds the list on first use. info() looks an entry up by enum value through a pointer
 * table built from all(). labels() and fromLabel() convert between entries and their labels. The
 * importer's collect() reads the combine kind, and CsvImportSettings::labelsFor uses fromLabel to
 * drop remembered labels it does not know.
 */
#include "exchange/CsvImportTargets.h"

namespace shelfwise {

const std::vector<CsvTargetInfo>& CsvImportTargets::all()
{
    using T = CsvTarget;
    using C = CsvCombine;
    // A function-local static, built once on the first call. Its order is the order of the
    // drop-down. Free-text fields are Joined, multi-valued fields are List (so two Genre columns
    // add up to one list), and fields that hold a single value, such as images, prices, dates and
    // loans, are Last, so the rightmost non-empty column wins. Each "(local only)" target sits
    // next to its main target; the importer writes the main field when it has text and the local
    // field otherwise.
    static const std::vector<CsvTargetInfo> list = {
        {T::None, QStringLiteral("<select a field>"), C::None},
        {T::Title, QStringLiteral("Title"), C::Joined},
        {T::BoxSet, QStringLiteral("Box Set?"), C::Joined},
        {T::Wishlist, QStringLiteral("Wishlist?"), C::Joined},
        {T::AdditionalNotes, QStringLiteral("Additional Notes"), C::Joined},
        {T::AspectRatio, QStringLiteral("Aspect Ratio"), C::List},
        {T::AspectRatioLocal, QStringLiteral("Aspect Ratio (local only)"), C::List},
        {T::AudioTracks, QStringLiteral("Audio Tracks"), C::List},
        {T::AudioTracksLocal, QStringLiteral("Audio Tracks (local only)"), C::List},
        {T::Barcode, QStringLiteral("Barcode"), C::Joined},
        {T::Case, QStringLiteral("Case"), C::Joined},
        {T::CaseLocal, QStringLiteral("Case (local only)"), C::Joined},
        {T::Cast, QStringLiteral("Cast"), C::List},
        {T::Crew, QStringLiteral("Crew"), C::List},
        {T::Description, QStringLiteral("Description"), C::Joined},
        {T::DiscCustom1, QStringLiteral("Disc - Custom 1"), C::Joined},
        {T::DiscCustom2, QStringLiteral("Disc - Custom 2"), C::Joined},
        {T::DiscCustom3, QStringLiteral("Disc - Custom 3"), C::Joined},
        {T::DiscCustom4, QStringLiteral("Disc - Custom 4"), C::Joined},
        {T::DiscCustom5, QStringLiteral("Disc - Custom 5"), C::Joined},
        {T::Distributor, QStringLiteral("Distributor"), C::Joined},
        {T::DistributorLocal, QStringLiteral("Distributor (local only)"), C::Joined},
        {T::ReleaseDate, QStringLiteral("DVD/Box Release Date"), C::Joined},
        {T::EasterEggs, QStringLiteral("Easter Eggs"), C::Last},
        {T::Edition, QStringLiteral("Edition"), C::Joined},
        {T::EditionLocal, QStringLiteral("Edition (local only)"), C::Joined},
        {T::Flipper, QStringLiteral("Flipper?"), C::Joined},
        {T::Format, QStringLiteral("Format - PAL/NTSC/CD Audio/DVD Audio"), C::Last},
        {T::GeneralCustom1, QStringLiteral("General - Custom 1"), C::Joined},
        {T::GeneralCustom2, QStringLiteral("General - Custom 2"), C::Joined},
        {T::GeneralCustom3, QStringLiteral("General - Custom 3"), C::Joined},
        {T::GeneralCustom4, QStringLiteral("General - Custom 4"), C::Joined},
        {T::GeneralCustom5, QStringLiteral("General - Custom 5"), C::Joined},
        {T::Genre, QStringLiteral("Genre"), C::List},
        {T::GenreLocal, QStringLiteral("Genre (local only)"), C::List},
        {T::ImageFront, QStringLiteral("Image - Front"), C::Last},
        {T::ImageBack, QStringLiteral("Image - Back"), C::Last},
        {T::ImageOther1, QStringLiteral("Image - Other 1"), C::Last},
        {T::ImageOther2, QStringLiteral("Image - Other 2"), C::Last},
        {T::Layers, QStringLiteral("Layers"), C::Joined},
        {T::LoanDate, QStringLiteral("Loan Date"), C::Last},
        {T::LoanedTo, QStringLiteral("Loaned To"), C::Last},
        {T::LoanNotes, QStringLiteral("Loan Notes"), C::Last},
        {T::MovieReleaseYear, QStringLiteral("Movie Release Year"), C::Joined},
        {T::PurchaseStore, QStringLiteral("Purchase Store"), C::Joined},
        {T::PurchaseStoreLocal, QStringLiteral("Purchase Store (local only)"), C::Joined},
        {T::PurchasePrice, QStringLiteral("Purchase Price"), C::Last},
        {T::PurchasePriceCurrency, QStringLiteral("Purchase Price Currency"), C::Last},
        {T::PurchaseDate, QStringLiteral("Purchase Date"), C::Last},
        {T::Rating, QStringLiteral("Rating"), C::Joined},
        {T::RatingLocal, QStringLiteral("Rating (local only)"), C::Joined},
        {T::Rrp, QStringLiteral("RRP"), C::Last},
        {T::RrpCurrency, QStringLiteral("RRP Currency"), C::Last},
        {T::Region, QStringLiteral("Region"), C::List},
        {T::RegionCountry, QStringLiteral("Region Country"), C::Joined},
        {T::RegionCountryLocal, QStringLiteral("Region Country (local only)"), C::Joined},
        {T::Review, QStringLiteral("Review (x/10)"), C::Last},
        {T::RunningTime, QStringLiteral("Running Time"), C::Joined},
        {T::SortName, QStringLiteral("Sort Name"), C::Joined},
        {T::SpecialFeatures, QStringLiteral("Special Features"), C::List},
        {T::SpecialFeaturesLocal, QStringLiteral("Special Features (local only)"), C::List},
        {T::SpecialFeatureNotes, QStringLiteral("Special Feature Notes"), C::Joined},
        {T::Studio, QStringLiteral("Studio"), C::List},
        {T::StudioLocal, QStringLiteral("Studio (local only)"), C::List},
        {T::Subtitles, QStringLiteral("Subtitles"), C::List},
        {T::SubtitlesLocal, QStringLiteral("Subtitles (local only)"), C::List},
        {T::VideoAnamorphic, QStringLiteral("Video - Anamorphic?"), C::Joined},
        {T::VideoFullFrame, QStringLiteral("Video - Full Frame?"), C::Joined},
        {T::VideoPanScan, QStringLiteral("Video - Pan & Scan?"), C::Joined},
        {T::VideoAutoPanScan, QStringLiteral("Video - Auto Pan & Scan?"), C::Joined},
    };
    // The reference is to the static list, which lives until the program ends; info() keeps
    // pointers into it.
    return list;
}

const CsvTargetInfo& CsvImportTargets::info(CsvTarget target)
{
    // The table has one slot per enum value, filled with pointers into all(). It is built once, so
    // each later look-up is a single index.
    static const std::vector<const CsvTargetInfo*> byTarget = [] {
        std::vector<const CsvTargetInfo*> out(kCsvTargetCount, nullptr);
        for (const CsvTargetInfo& i : all())
            out[static_cast<std::size_t>(i.target)] = &i;
        return out;
    }();
    // at() checks the index against kCsvTargetCount before the pointer is dereferenced.
    return *byTarget.at(static_cast<std::size_t>(target));
}

QStringList CsvImportTargets::labels()
{
    // The labels come in the same order as all(), so a drop-down row index equals the position in
    // all().
    QStringList out;
    for (const CsvTargetInfo& i : all())
        out << i.label;
    return out;
}

std::optional<CsvTarget> CsvImportTargets::fromLabel(const QString& label)
{
    // The comparison is an exact, case-sensitive linear scan: "title" finds nothing, and neither
    // does a label with extra spaces.
    for (const CsvTargetInfo& i : all())
        if (i.label == label)
            return i.target;
    return std::nullopt;
}

} // namespace shelfwise
