// PurchaseRow: a row of TABLE_PURCHASE, the purchase of a DVD (DVD_ID) or of a box set (FOLDER_ID);
// the other id is -1.
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

// PurchaseRow keeps no state of its own: each accessor passes one of the names below to a TableRow
// helper, which looks the field up by name on the viewed cursor at every call. A name the table
// lacks therefore fails at the first read or write that uses it, not when the row is made.
class PurchaseRow : public TableRow {
public:
    static constexpr const char* kTable = "TABLE_PURCHASE";

    static constexpr const char* kPurchaseId = "PURCHASE_ID";
    // DVD_ID and FOLDER_ID are spelled the same as the fields of the same name in LoanRow, but
    // each class keeps its own constant, so a rename in one table does not touch the other.
    static constexpr const char* kDvdId = "DVD_ID";
    static constexpr const char* kFolderId = "FOLDER_ID";
    static constexpr const char* kStorePurchased = "STORE_PURCHASED";
    // The _LOCAL fields are separate text fields with their own getters and setters; nothing in
    // this class joins them to the plain field or falls back from one to the other.
    static constexpr const char* kStorePurchasedLocal = "STORE_PURCHASED_LOCAL";
    // FREIGHT_PRICE, PURCHASE_PRICE and PURCHASE_RATE are float fields read and written as double;
    // no accessor here combines them.
    static constexpr const char* kFreightPrice = "FREIGHT_PRICE";
    static constexpr const char* kPurchasePrice = "PURCHASE_PRICE";
    static constexpr const char* kPurchaseCurrency = "PURCHASE_CURRENCY";
    static constexpr const char* kPurchaseRate = "PURCHASE_RATE";
    static constexpr const char* kPurchaseNotes = "PURCHASE_NOTES";
    // Each of the three dates is paired with a _SELECT Boolean stored as its own field, so writing
    // a date leaves its flag as it was, and the reverse is also true.
    static constexpr const char* kOrderDate = "ORDER_DATE";
    static constexpr const char* kOrderDateSelect = "ORDER_DATE_SELECT";
    static constexpr const char* kShipDate = "SHIP_DATE";
    static constexpr const char* kShipDateSelect = "SHIP_DATE_SELECT";
    static constexpr const char* kReceiveDate = "RECEIVE_DATE";
    static constexpr const char* kReceiveDateSelect = "RECEIVE_DATE_SELECT";
    static constexpr const char* kPurchaseType = "PURCHASE_TYPE";
    static constexpr const char* kPurchaseTypeLocal = "PURCHASE_TYPE_LOCAL";
    static constexpr const char* kOop = "OOP";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 19> kFields = {kPurchaseId,
                                                            kDvdId,
                                                            kFolderId,
                                                            kStorePurchased,
                                                            kStorePurchasedLocal,
                                                            kFreightPrice,
                                                            kPurchasePrice,
                                                            kPurchaseCurrency,
                                                            kPurchaseRate,
                                                            kPurchaseNotes,
                                                            kOrderDate,
                                                            kOrderDateSelect,
                                                            kShipDate,
                                                            kShipDateSelect,
                                                            kReceiveDate,
                                                            kReceiveDateSelect,
                                                            kPurchaseType,
                                                            kPurchaseTypeLocal,
                                                            kOop};

    using TableRow::TableRow;

    // PURCHASE_ID has a getter but no setter, so this row never writes the record's key.
    int purchaseId() const { return integer(kPurchaseId); }
    int dvdId() const { return integer(kDvdId); }
    void setDvdId(int value) { setInteger(kDvdId, value); }
    int folderId() const { return integer(kFolderId); }
    void setFolderId(int value) { setInteger(kFolderId, value); }
    QString storePurchased() const { return text(kStorePurchased); }
    void setStorePurchased(const QString& value) { setText(kStorePurchased, value); }
    QString storePurchasedLocal() const { return text(kStorePurchasedLocal); }
    void setStorePurchasedLocal(const QString& value) { setText(kStorePurchasedLocal, value); }
    double freightPrice() const { return real(kFreightPrice); }
    void setFreightPrice(double value) { setReal(kFreightPrice, value); }
    double purchasePrice() const { return real(kPurchasePrice); }
    void setPurchasePrice(double value) { setReal(kPurchasePrice, value); }
    // The currency is an integer field, and this class does not interpret its value.
    int purchaseCurrency() const { return integer(kPurchaseCurrency); }
    void setPurchaseCurrency(int value) { setInteger(kPurchaseCurrency, value); }
    double purchaseRate() const { return real(kPurchaseRate); }
    void setPurchaseRate(double value) { setReal(kPurchaseRate, value); }
    QString purchaseNotes() const { return text(kPurchaseNotes); }
    void setPurchaseNotes(const QString& value) { setText(kPurchaseNotes, value); }
    // day() returns 0 both for a day number of 0 or below and for a value that is not a date, so 0
    // cannot tell an unset date from a field of another type.
    std::int32_t orderDate() const { return day(kOrderDate); } // a day number, 0 = unset
    void setOrderDate(std::int32_t value) { setDay(kOrderDate, value); }
    // The flag is read on its own. A caller that wants to know whether an order date counts has to
    // check both this flag and orderDate().
    bool orderDateSelect() const { return flag(kOrderDateSelect); }
    void setOrderDateSelect(bool value) { setFlag(kOrderDateSelect, value); }
    std::int32_t shipDate() const { return day(kShipDate); } // a day number, 0 = unset
    void setShipDate(std::int32_t value) { setDay(kShipDate, value); }
    bool shipDateSelect() const { return flag(kShipDateSelect); }
    void setShipDateSelect(bool value) { setFlag(kShipDateSelect, value); }
    std::int32_t receiveDate() const { return day(kReceiveDate); } // a day number, 0 = unset
    void setReceiveDate(std::int32_t value) { setDay(kReceiveDate, value); }
    bool receiveDateSelect() const { return flag(kReceiveDateSelect); }
    void setReceiveDateSelect(bool value) { setFlag(kReceiveDateSelect, value); }
    QString purchaseType() const { return text(kPurchaseType); }
    void setPurchaseType(const QString& value) { setText(kPurchaseType, value); }
    QString purchaseTypeLocal() const { return text(kPurchaseTypeLocal); }
    void setPurchaseTypeLocal(const QString& value) { setText(kPurchaseTypeLocal, value); }
    // OOP is used as it stands: a Boolean field read and written like the other flags.
    bool oop() const { return flag(kOop); }
    void setOop(bool value) { setFlag(kOop, value); }
};

} // namespace shelfwise
