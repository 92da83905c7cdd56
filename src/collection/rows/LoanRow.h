// LoanRow: a row of TABLE_LOAN, the loan of a DVD (DVD_ID) or of a box set (FOLDER_ID); the other id
// is -1.
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

class LoanRow : public TableRow {
public:
    static constexpr const char* kTable = "TABLE_LOAN";

    static constexpr const char* kLoanId = "LOAN_ID";
    static constexpr const char* kDvdId = "DVD_ID";
    static constexpr const char* kFolderId = "FOLDER_ID";
    static constexpr const char* kLoanName = "LOAN_NAME";
    static constexpr const char* kLoanNameId = "LOAN_NAME_ID";
    static constexpr const char* kLoanDate = "LOAN_DATE";
    static constexpr const char* kLoanDateDue = "LOAN_DATE_DUE";
    static constexpr const char* kLoanDateDueSelect = "LOAN_DATE_DUE_SELECT";
    static constexpr const char* kLoanDateReturned = "LOAN_DATE_RETURNED";
    static constexpr const char* kLoanDateReturnedSelect = "LOAN_DATE_RETURNED_SELECT";
    static constexpr const char* kLoanNotes = "LOAN_NOTES";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 11> kFields = {
        kLoanId,   kDvdId,       kFolderId,          kLoanName,         kLoanNameId,
        kLoanDate, kLoanDateDue, kLoanDateDueSelect, kLoanDateReturned, kLoanDateReturnedSelect,
        kLoanNotes};

    using TableRow::TableRow;

    int loanId() const { return integer(kLoanId); }
    int dvdId() const { return integer(kDvdId); }
    void setDvdId(int value) { setInteger(kDvdId, value); }
    int folderId() const { return integer(kFolderId); }
    void setFolderId(int value) { setInteger(kFolderId, value); }
    QString loanName() const { return text(kLoanName); }
    void setLoanName(const QString& value) { setText(kLoanName, value); }
    int loanNameId() const { return integer(kLoanNameId); }
    void setLoanNameId(int value) { setInteger(kLoanNameId, value); }
    std::int32_t loanDate() const { return day(kLoanDate); } // a day number, 0 = unset
    void setLoanDate(std::int32_t value) { setDay(kLoanDate, value); }
    std::int32_t loanDateDue() const { return day(kLoanDateDue); } // a day number, 0 = unset
    void setLoanDateDue(std::int32_t value) { setDay(kLoanDateDue, value); }
    bool loanDateDueSelect() const { return flag(kLoanDateDueSelect); }
    void setLoanDateDueSelect(bool value) { setFlag(kLoanDateDueSelect, value); }
    std::int32_t loanDateReturned() const { return day(kLoanDateReturned); } // a day number, 0 = unset
    void setLoanDateReturned(std::int32_t value) { setDay(kLoanDateReturned, value); }
    bool loanDateReturnedSelect() const { return flag(kLoanDateReturnedSelect); }
    void setLoanDateReturnedSelect(bool value) { setFlag(kLoanDateReturnedSelect, value); }
    QString loanNotes() const { return text(kLoanNotes); }
    void setLoanNotes(const QString& value) { setText(kLoanNotes, value); }
};

} // namespace shelfwise
