// LoanService: lending DVDs and box sets of My Collection and taking them back, over TABLE_LOAN,
// and the list of loans the Loan Manager shows.
//
// Rules:
//   - An item has at most one loan: check-out is refused while a loan of the item exists. A loan
//     of a DVD holds its DVD_ID and FOLDER_ID -1; a loan of a box set the reverse. A disc is lent
//     as its DVD (the caller passes the DVD).
//   - Only items of My Collection are lent: an item in My Wishlist, at any depth, is refused.
//   - The borrower's name is required; a name of blanks is a name (only an empty one is refused).
//   - Checking in deletes the loan row: no record of past loans remains.
//   - A loan is overdue when it has a due date and today is past that date (and the row is not
//     marked as returned, as files of older versions may hold).
//
// Sound forms chosen here:
//   - The list reads each table once through cursors of its own (loans, then the DVDs and folders
//     it needs), so the shared cursors' filters and positions are never touched. A loan whose DVD
//     and box set are both gone is not listed; a folder chain that loops or names a missing folder
//     ends the walk up (the item counts as not locked).
//   - Writes go through the shared loan cursor; the DVD and folder cursors are only read.
//
// Engine errors are raised to the caller.
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace shelfwise {

class CollectionData;

// A lendable item: a DVD (by DVD_ID) or a box set (by FOLDER_ID).
struct LoanItem {
    enum class Kind { Dvd, BoxSet };
    Kind kind = Kind::Dvd;
    int id = -1;

    static LoanItem dvd(int id) { return {Kind::Dvd, id}; }
    static LoanItem boxSet(int id) { return {Kind::BoxSet, id}; }
    friend bool operator==(const LoanItem&, const LoanItem&) = default;
};

// What the check-out and edit dialog fills in.
struct LoanDetails {
    QDate date{};
    QString name{};
    QString notes{};
    QDate due{};   // invalid: no due date
};

// One row of the Loan Manager.
struct LoanEntry {
    int loanId = -1;
    LoanItem item{};
    QString title{};      // the DVD's title or the box set's name
    int glyphId = 0;      // the item's tree glyph
    QDate date{};         // invalid when the row holds none
    QDate due{};          // invalid without a due date
    QString name{};
    QString notes{};
    bool overdue = false;
};

class LoanService {
public:
    explicit LoanService(CollectionData& data) : m_data(data) {}

    enum class Result { Done, EmptyName, NotInCollection, AlreadyOnLoan, NoSuchItem, NoSuchLoan };

    // The first loan of `item`; nothing when it is not on loan.
    std::optional<int> loanOf(const LoanItem& item) const;
    // The item's title (DVD) or name (box set); nothing when it does not exist.
    std::optional<QString> titleOf(const LoanItem& item) const;
    // Whether the item exists and lies under My Collection (not in the wish list).
    bool inCollection(const LoanItem& item) const;

    // Inserts a loan of `item`; `loanId` receives its id.
    Result checkOut(const LoanItem& item, const LoanDetails& details, int* loanId = nullptr);
    // Deletes the loan of `item` (NoSuchLoan when it is not on loan).
    Result checkIn(const LoanItem& item);
    // Deletes the loan with `loanId`.
    Result checkInLoan(int loanId);
    // Changes the date, name, notes and due date of a loan.
    Result edit(int loanId, const LoanDetails& details);
    // The loan's details; nothing when there is no such loan.
    std::optional<LoanDetails> details(int loanId) const;

    // Every loan whose item exists, in table order; items in locked folders only with `showLocked`.
    // `today` decides which loans are overdue.
    std::vector<LoanEntry> loans(bool showLocked, const QDate& today) const;

    static bool isOverdue(const QDate& due, const QDate& today) { return due.isValid() && today > due; }

    // Engine day numbers (0001-01-01 is day 1, 0 = no date) and dates.
    static QDate dateOfDay(std::int32_t day);
    static std::int32_t dayOfDate(const QDate& date);

private:
    bool locateLoan(int loanId) const;
    void writeDetails(const LoanDetails& details);

    CollectionData& m_data;
};

} // namespace shelfwise
