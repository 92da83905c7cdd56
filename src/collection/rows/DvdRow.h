// DvdRow: a row of TABLE_DVD, one DVD (a title) of the collection, in My Collection, My Wishlist, a
// folder or a box set.
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

// DvdRow adds no state of its own: each accessor hands one name constant to an inherited TableRow
// reader or writer, so every value comes from or goes to the record the cursor is on at the time
// of the call.
class DvdRow : public TableRow {
public:
    // None of the accessors below uses the table name; only the field-name constants reach the
    // TableRow readers and writers.
    static constexpr const char* kTable = "TABLE_DVD";

    // Key of the DVD row, read-only here: dvdId() has no setter.
    static constexpr const char* kDvdId = "DVD_ID";
    // The same FOLDER_ID spelling as in FolderRow and CustomRow. Unlike the key, it has a setter,
    // so a DVD is placed under another folder or box set by rewriting this one field.
    static constexpr const char* kFolderId = "FOLDER_ID";
    static constexpr const char* kGlyphId = "GLYPH_ID";
    static constexpr const char* kAdditionalNotes = "ADDITIONAL_NOTES";
    static constexpr const char* kAwards = "AWARDS";
    static constexpr const char* kBarcode = "BARCODE";
    // case is a C++ keyword, so the accessors for CASE are named caseName() and setCaseName(),
    // while the field name stays CASE.
    static constexpr const char* kCase = "CASE";
    static constexpr const char* kCaseLocal = "CASE_LOCAL";
    static constexpr const char* kCountry = "COUNTRY";
    static constexpr const char* kCountryLocal = "COUNTRY_LOCAL";
    // A count, not a position. With 3 here, the DVD's rows in TABLE_DISC carry 0, 1 and 2 in their
    // own DISC_NUMBER field.
    static constexpr const char* kDiscNumber = "DISC_NUMBER";
    static constexpr const char* kDistributor = "DISTRIBUTOR";
    static constexpr const char* kDistributorLocal = "DISTRIBUTOR_LOCAL";
    static constexpr const char* kEasterEggs = "EASTER_EGGS";
    static constexpr const char* kEdition = "EDITION";
    static constexpr const char* kEditionLocal = "EDITION_LOCAL";
    // An integer, not a flag. A search marks rows by writing it, so it changes with each search
    // rather than with the title's data.
    static constexpr const char* kFilter = "FILTER";
    static constexpr const char* kGeneralNotes = "GENERAL_NOTES";
    static constexpr const char* kGenre = "GENRE";
    static constexpr const char* kGenreLocal = "GENRE_LOCAL";
    // Each image slot has two fields: the IMAGE_n blob and the IMAGE_n_DATA file name. kImages and
    // kImageData below keep both in the same order, so slot 2 means IMAGE_3 in one array and
    // IMAGE_3_DATA in the other.
    static constexpr const char* kImage1 = "IMAGE_1";
    static constexpr const char* kImage1Data = "IMAGE_1_DATA";
    static constexpr const char* kImage2 = "IMAGE_2";
    static constexpr const char* kImage2Data = "IMAGE_2_DATA";
    static constexpr const char* kImage3 = "IMAGE_3";
    static constexpr const char* kImage3Data = "IMAGE_3_DATA";
    static constexpr const char* kImage4 = "IMAGE_4";
    static constexpr const char* kImage4Data = "IMAGE_4_DATA";
    static constexpr const char* kRating = "RATING";
    static constexpr const char* kRatingLocal = "RATING_LOCAL";
    // RELEASE_DATE is read as text, unlike SYS_LAST_UPDATE, which goes through day(); no date
    // parsing or checking happens here.
    static constexpr const char* kReleaseDate = "RELEASE_DATE";
    static constexpr const char* kRegion = "REGION";
    static constexpr const char* kReview = "REVIEW";
    // The recommended price is three separate fields: a real price, an integer currency and a real
    // rate. No accessor here converts or combines them, so a caller changing one keeps the others
    // in step itself.
    static constexpr const char* kRrpPrice = "RRP_PRICE";
    static constexpr const char* kRrpCurrency = "RRP_CURRENCY";
    static constexpr const char* kRrpRate = "RRP_RATE";
    static constexpr const char* kSortName = "SORT_NAME";
    static constexpr const char* kStudio = "STUDIO";
    static constexpr const char* kStudioLocal = "STUDIO_LOCAL";
    static constexpr const char* kTitle = "TITLE";
    static constexpr const char* kUrl = "URL";
    static constexpr const char* kImdb = "IMDB";
    // kFields below lists all 43 names in table order. A new field needs a constant here and an
    // entry there, with the size raised; a size larger than the list leaves null pointers at the
    // end.
    static constexpr const char* kSysLastUpdate = "SYS_LAST_UPDATE";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 43> kFields = {
        kDvdId,        kFolderId,    kGlyphId,          kAdditionalNotes, kAwards,
        kBarcode,      kCase,        kCaseLocal,        kCountry,         kCountryLocal,
        kDiscNumber,   kDistributor, kDistributorLocal, kEasterEggs,      kEdition,
        kEditionLocal, kFilter,      kGeneralNotes,     kGenre,           kGenreLocal,
        kImage1,       kImage1Data,  kImage2,           kImage2Data,      kImage3,
        kImage3Data,   kImage4,      kImage4Data,       kRating,          kRatingLocal,
        kReleaseDate,  kRegion,      kReview,           kRrpPrice,        kRrpCurrency,
        kRrpRate,      kSortName,    kStudio,           kStudioLocal,     kTitle,
        kUrl,          kImdb,        kSysLastUpdate};
    // The image blobs IMAGE_1, IMAGE_2, ... (slot 0 first).
    static constexpr std::array<const char*, 4> kImages = {kImage1, kImage2, kImage3, kImage4};
    // The image file names IMAGE_1_DATA, ... (slot 0 first).
    static constexpr std::array<const char*, 4> kImageData = {kImage1Data, kImage2Data, kImage3Data, kImage4Data};

    using TableRow::TableRow;

    // No setter is declared, so the key can only be read through a DvdRow.
    int dvdId() const { return integer(kDvdId); }
    int folderId() const { return integer(kFolderId); }
    void setFolderId(int value) { setInteger(kFolderId, value); }
    int glyphId() const { return integer(kGlyphId); }
    void setGlyphId(int value) { setInteger(kGlyphId, value); }
    QString additionalNotes() const { return text(kAdditionalNotes); }
    void setAdditionalNotes(const QString& value) { setText(kAdditionalNotes, value); }
    QString awards() const { return text(kAwards); }
    void setAwards(const QString& value) { setText(kAwards, value); }
    QString barcode() const { return text(kBarcode); }
    void setBarcode(const QString& value) { setText(kBarcode, value); }
    QString caseName() const { return text(kCase); }
    void setCaseName(const QString& value) { setText(kCase, value); }
    QString caseLocal() const { return text(kCaseLocal); }
    void setCaseLocal(const QString& value) { setText(kCaseLocal, value); }
    QString country() const { return text(kCountry); }
    void setCountry(const QString& value) { setText(kCountry, value); }
    QString countryLocal() const { return text(kCountryLocal); }
    void setCountryLocal(const QString& value) { setText(kCountryLocal, value); }
    int discNumber() const { return integer(kDiscNumber); } // the number of discs of the title
    void setDiscNumber(int value) { setInteger(kDiscNumber, value); }
    QString distributor() const { return text(kDistributor); }
    void setDistributor(const QString& value) { setText(kDistributor, value); }
    QString distributorLocal() const { return text(kDistributorLocal); }
    void setDistributorLocal(const QString& value) { setText(kDistributorLocal, value); }
    QString easterEggs() const { return text(kEasterEggs); }
    void setEasterEggs(const QString& value) { setText(kEasterEggs, value); }
    QString edition() const { return text(kEdition); }
    void setEdition(const QString& value) { setText(kEdition, value); }
    QString editionLocal() const { return text(kEditionLocal); }
    void setEditionLocal(const QString& value) { setText(kEditionLocal, value); }
    int filter() const { return integer(kFilter); } // 1 on the rows the last search found
    void setFilter(int value) { setInteger(kFilter, value); }
    QString generalNotes() const { return text(kGeneralNotes); }
    void setGeneralNotes(const QString& value) { setText(kGeneralNotes, value); }
    QString genre() const { return text(kGenre); }
    void setGenre(const QString& value) { setText(kGenre, value); }
    QString genreLocal() const { return text(kGenreLocal); }
    void setGenreLocal(const QString& value) { setText(kGenreLocal, value); }
    QString rating() const { return text(kRating); }
    void setRating(const QString& value) { setText(kRating, value); }
    QString ratingLocal() const { return text(kRatingLocal); }
    void setRatingLocal(const QString& value) { setText(kRatingLocal, value); }
    QString releaseDate() const { return text(kReleaseDate); }
    void setReleaseDate(const QString& value) { setText(kReleaseDate, value); }
    QString region() const { return text(kRegion); }
    void setRegion(const QString& value) { setText(kRegion, value); }
    // Nothing here clamps the value, so a number outside 0 to 10 other than -1 is stored and
    // returned as given.
    double review() const { return real(kReview); } // out of 10; -1 = no review
    void setReview(double value) { setReal(kReview, value); }
    double rrpPrice() const { return real(kRrpPrice); }
    void setRrpPrice(double value) { setReal(kRrpPrice, value); }
    int rrpCurrency() const { return integer(kRrpCurrency); }
    void setRrpCurrency(int value) { setInteger(kRrpCurrency, value); }
    double rrpRate() const { return real(kRrpRate); }
    void setRrpRate(double value) { setReal(kRrpRate, value); }
    QString sortName() const { return text(kSortName); }
    void setSortName(const QString& value) { setText(kSortName, value); }
    QString studio() const { return text(kStudio); }
    void setStudio(const QString& value) { setText(kStudio, value); }
    QString studioLocal() const { return text(kStudioLocal); }
    void setStudioLocal(const QString& value) { setText(kStudioLocal, value); }
    QString title() const { return text(kTitle); }
    void setTitle(const QString& value) { setText(kTitle, value); }
    QString url() const { return text(kUrl); }
    void setUrl(const QString& value) { setText(kUrl, value); }
    QString imdb() const { return text(kImdb); }
    void setImdb(const QString& value) { setText(kImdb, value); }
    // The setter takes the same day-number form the getter returns; this class does no conversion
    // to or from a calendar date.
    std::int32_t sysLastUpdate() const { return day(kSysLastUpdate); } // a day number, 0 = unset
    void setSysLastUpdate(std::int32_t value) { setDay(kSysLastUpdate, value); }
    // slot counts from 0: slot 0 reads IMAGE_1 and slot 3 reads IMAGE_4. For slot 4 or more,
    // std::array::at throws std::out_of_range instead of reading past the array. The blob comes
    // back as raw bytes in a std::string, not decoded as text.
    std::string image(std::size_t slot) const { return bytes(kImages.at(slot)); }
    // Takes the bytes as a std::string_view, so a raw image buffer can be passed without first
    // building a string. The same slot check as in image() applies.
    void setImage(std::size_t slot, std::string_view value) { setBytes(kImages.at(slot), value); }
    // Same slot numbering as image(): slot 1 reads IMAGE_2_DATA, the name paired with the IMAGE_2
    // blob. The value is decoded text, not bytes.
    QString imageData(std::size_t slot) const { return text(kImageData.at(slot)); }
    void setImageData(std::size_t slot, const QString& value) { setText(kImageData.at(slot), value); }
};

} // namespace shelfwise
