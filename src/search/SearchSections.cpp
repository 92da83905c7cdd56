/*
 * Holds the fixed table of advanced-search sections, built once on first use, with a caption
 * lookup over it and the fixed entries of the Format section.
 */
#include "search/SearchSections.h"

#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"

namespace shelfwise {

const std::vector<SearchSection>& SearchSections::all()
{
    using S = SearchSection::Source;
    const auto section = [](const char* caption, S source, const char* field, bool fixed = false) {
        return SearchSection{QString::fromLatin1(caption), source, field, fixed};
    };
    // A function-local static, so the vector and the pointers find returns stay valid for the rest
    // of the program.
    static const std::vector<SearchSection> sections = {
        section("Genre", S::Dvd, DvdRow::kGenre),
        section("Aspect Ratio", S::Disc, DiscRow::kAspectRatio),
        section("Audio", S::Disc, DiscRow::kAudioTracks),
        section("Subtitles", S::Disc, DiscRow::kSubtitles),
        section("Standard Features", S::Disc, DiscRow::kStandardFeatures),
        section("Edition", S::Dvd, DvdRow::kEdition),
        section("Rating", S::Dvd, DvdRow::kRating),
        section("Studio", S::Dvd, DvdRow::kStudio),
        section("Region", S::Dvd, DvdRow::kRegion),
        section("Case", S::Dvd, DvdRow::kCase),
        section("Layers", S::Disc, DiscRow::kDiscLayers),
        section("Store", S::Purchase, PurchaseRow::kStorePurchased),
        section("Purchase Type", S::Purchase, PurchaseRow::kPurchaseType),
        section("Country", S::Dvd, DvdRow::kCountry),
        section("Distributor", S::Dvd, DvdRow::kDistributor),
        section("Format", S::Disc, DiscRow::kFormat, true),
    };
    return sections;
}

const SearchSection* SearchSections::find(const QString& caption)
{
    // Linear and case-sensitive: "genre" does not find "Genre".
    for (const SearchSection& s : all())
        if (s.caption == caption)
            return &s;
    return nullptr;
}

QStringList SearchSections::formatEntries()
{
    // Format is the only section built with fixed set, so these are the only entries not taken
    // from a pick list.
    return {QStringLiteral("PAL"), QStringLiteral("NTSC"), QStringLiteral("CD Audio"), QStringLiteral("DVD Audio")};
}

} // namespace shelfwise
