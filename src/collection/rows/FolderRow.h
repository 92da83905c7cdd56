// FolderRow: a row of TABLE_FOLDER, one folder or box set (BOX) below My Collection (PARENT_ID 0), My
// Wishlist (-1) or a folder.
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

// FolderRow adds no state of its own: each accessor passes a name constant to an inherited
// TableRow reader or writer, so a value always belongs to the record the viewed cursor is on at
// that moment. Folders and box sets share this one class and field set.
class FolderRow : public TableRow {
public:
    // None of the accessors below uses the table name; only the field-name constants reach the
    // TableRow readers and writers.
    static constexpr const char* kTable = "TABLE_FOLDER";

    // Key of the folder. folderId() has no setter, so it can only be read through a FolderRow.
    static constexpr const char* kFolderId = "FOLDER_ID";
    // Rewriting PARENT_ID with setParentId() moves the folder, but nothing here recomputes LEVEL.
    // A caller that moves a folder must write the matching level itself.
    static constexpr const char* kParentId = "PARENT_ID";
    static constexpr const char* kGlyphId = "GLYPH_ID";
    static constexpr const char* kName = "NAME";
    static constexpr const char* kSortName = "SORT_NAME";
    // Stored with flag() and setFlag() as a plain boolean; this class does no counting with it.
    static constexpr const char* kCountPurchaseInfo = "COUNT_PURCHASE_INFO";
    // LOCKED is only stored here: none of the setters in this class checks it before writing, so a
    // locked row can still be changed through them.
    static constexpr const char* kLocked = "LOCKED";
    static constexpr const char* kLevel = "LEVEL";
    // BOX is the only field that tells a box set from a plain folder; both kinds read and write
    // every other field the same way.
    static constexpr const char* kBox = "BOX";
    // From EDITION on, many names share DvdRow's spelling, such as REGION, BARCODE, CASE, URL and
    // IMDB, so the same text can be moved between a box set and a DVD field by field.
    static constexpr const char* kEdition = "EDITION";
    static constexpr const char* kEditionLocal = "EDITION_LOCAL";
    static constexpr const char* kReleaseDate = "RELEASE_DATE";
    static constexpr const char* kRegion = "REGION";
    static constexpr const char* kCountry = "COUNTRY";
    static constexpr const char* kCountryLocal = "COUNTRY_LOCAL";
    static constexpr const char* kBarcode = "BARCODE";
    static constexpr const char* kCase = "CASE";
    static constexpr const char* kCaseLocal = "CASE_LOCAL";
    static constexpr const char* kUrl = "URL";
    static constexpr const char* kImdb = "IMDB";
    // A folder has only two image slots, against a DVD's four. kImages and kImageData below pair
    // IMAGE_1 with IMAGE_1_DATA at slot 0 and IMAGE_2 with IMAGE_2_DATA at slot 1.
    static constexpr const char* kImage1 = "IMAGE_1";
    static constexpr const char* kImage1Data = "IMAGE_1_DATA";
    static constexpr const char* kImage2 = "IMAGE_2";
    static constexpr const char* kImage2Data = "IMAGE_2_DATA";
    static constexpr const char* kAdditionalNotes = "ADDITIONAL_NOTES";
    // A folder keeps NOTES where a DVD row has GENERAL_NOTES; the two tables do not share this
    // name.
    static constexpr const char* kNotes = "NOTES";
    // An integer written by searches, like DvdRow's FILTER, rather than a flag.
    static constexpr const char* kFilter = "FILTER";
    static constexpr const char* kRrpPrice = "RRP_PRICE";
    static constexpr const char* kRrpCurrency = "RRP_CURRENCY";
    static constexpr const char* kRrpRate = "RRP_RATE";
    // kFields below lists all 31 names in table order. A new field needs a constant here and an
    // entry there, with the size raised; a size larger than the list leaves null pointers at the
    // end.
    static constexpr const char* kSysLastUpdate = "SYS_LAST_UPDATE";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 31> kFields = {kFolderId,
                                                            kParentId,
                                                            kGlyphId,
                                                            kName,
                                                            kSortName,
                                                            kCountPurchaseInfo,
                                                            kLocked,
                                                            kLevel,
                                                            kBox,
                                                            kEdition,
                                                            kEditionLocal,
                                                            kReleaseDate,
                                                            kRegion,
                                                            kCountry,
                                                            kCountryLocal,
                                                            kBarcode,
                                                            kCase,
                                                            kCaseLocal,
                                                            kUrl,
                                                            kImdb,
                                                            kImage1,
                                                            kImage1Data,
                                                            kImage2,
                                                            kImage2Data,
                                                            kAdditionalNotes,
                                                            kNotes,
                                                            kFilter,
                                                            kRrpPrice,
                                                            kRrpCurrency,
                                                            kRrpRate,
                                                            kSysLastUpdate};
    // The image blobs IMAGE_1, IMAGE_2, ... (slot 0 first).
    static constexpr std::array<const char*, 2> kImages = {kImage1, kImage2};
    // The image file names IMAGE_1_DATA, ... (slot 0 first).
    static constexpr std::array<const char*, 2> kImageData = {kImage1Data, kImage2Data};

    using TableRow::TableRow;

    // No setter is declared, unlike setParentId(), so the key stays read-only through this class.
    int folderId() const { return integer(kFolderId); }
    // At top level the parent is one of the two roots rather than a folder: a folder directly
    // under My Wishlist reads -1 here and 1 from level().
    int parentId() const { return integer(kParentId); }
    void setParentId(int value) { setInteger(kParentId, value); }
    int glyphId() const { return integer(kGlyphId); }
    void setGlyphId(int value) { setInteger(kGlyphId, value); }
    QString name() const { return text(kName); }
    void setName(const QString& value) { setText(kName, value); }
    QString sortName() const { return text(kSortName); }
    void setSortName(const QString& value) { setText(kSortName, value); }
    bool countPurchaseInfo() const { return flag(kCountPurchaseInfo); }
    void setCountPurchaseInfo(bool value) { setFlag(kCountPurchaseInfo, value); }
    bool locked() const { return flag(kLocked); }
    void setLocked(bool value) { setFlag(kLocked, value); }
    int level() const { return integer(kLevel); } // 1 directly under a root
    void setLevel(int value) { setInteger(kLevel, value); }
    // The only flag that makes this row a box set; setBox() changes the kind without touching any
    // other field.
    bool box() const { return flag(kBox); }
    void setBox(bool value) { setFlag(kBox, value); }
    QString edition() const { return text(kEdition); }
    void setEdition(const QString& value) { setText(kEdition, value); }
    QString editionLocal() const { return text(kEditionLocal); }
    void setEditionLocal(const QString& value) { setText(kEditionLocal, value); }
    QString releaseDate() const { return text(kReleaseDate); }
    void setReleaseDate(const QString& value) { setText(kReleaseDate, value); }
    QString region() const { return text(kRegion); }
    void setRegion(const QString& value) { setText(kRegion, value); }
    QString country() const { return text(kCountry); }
    void setCountry(const QString& value) { setText(kCountry, value); }
    QString countryLocal() const { return text(kCountryLocal); }
    void setCountryLocal(const QString& value) { setText(kCountryLocal, value); }
    QString barcode() const { return text(kBarcode); }
    void setBarcode(const QString& value) { setText(kBarcode, value); }
    // case is a C++ keyword, so the accessors for CASE are named caseName() and setCaseName(),
    // while the field name stays CASE.
    QString caseName() const { return text(kCase); }
    void setCaseName(const QString& value) { setText(kCase, value); }
    QString caseLocal() const { return text(kCaseLocal); }
    void setCaseLocal(const QString& value) { setText(kCaseLocal, value); }
    QString url() const { return text(kUrl); }
    void setUrl(const QString& value) { setText(kUrl, value); }
    QString imdb() const { return text(kImdb); }
    void setImdb(const QString& value) { setText(kImdb, value); }
    QString additionalNotes() const { return text(kAdditionalNotes); }
    void setAdditionalNotes(const QString& value) { setText(kAdditionalNotes, value); }
    QString notes() const { return text(kNotes); }
    void setNotes(const QString& value) { setText(kNotes, value); }
    int filter() const { return integer(kFilter); } // 1 on the rows the last search found
    void setFilter(int value) { setInteger(kFilter, value); }
    double rrpPrice() const { return real(kRrpPrice); }
    void setRrpPrice(double value) { setReal(kRrpPrice, value); }
    int rrpCurrency() const { return integer(kRrpCurrency); }
    void setRrpCurrency(int value) { setInteger(kRrpCurrency, value); }
    double rrpRate() const { return real(kRrpRate); }
    void setRrpRate(double value) { setReal(kRrpRate, value); }
    std::int32_t sysLastUpdate() const { return day(kSysLastUpdate); } // a day number, 0 = unset
    // Takes the same day-number form sysLastUpdate() returns; no calendar conversion happens here.
    void setSysLastUpdate(std::int32_t value) { setDay(kSysLastUpdate, value); }
    // slot counts from 0 and has only two values: slot 1 reads IMAGE_2, and slot 2 or more makes
    // std::array::at throw std::out_of_range. The blob is returned as raw bytes in a std::string.
    std::string image(std::size_t slot) const { return bytes(kImages.at(slot)); }
    void setImage(std::size_t slot, std::string_view value) { setBytes(kImages.at(slot), value); }
    // Same slot numbering as image(): slot 0 reads IMAGE_1_DATA, the name paired with the IMAGE_1
    // blob, as decoded text.
    QString imageData(std::size_t slot) const { return text(kImageData.at(slot)); }
    void setImageData(std::size_t slot, const QString& value) { setText(kImageData.at(slot), value); }
};

} // namespace shelfwise
