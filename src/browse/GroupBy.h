// GroupBy: the DVDs of the collection grouped by the values of one field, for the tree pane's group
// view and `shelfwise-cli group`.
//
// Where each field's values come from:
//   Genre, Studio            TABLE_DVD GENRE + GENRE_LOCAL, STUDIO + STUDIO_LOCAL (several values)
//   Region                   TABLE_DVD REGION (several values)
//   Rating, Country, Distributor, Edition, Case
//                            TABLE_DVD X followed by X_LOCAL (one value)
//   Year                     the year (four digits, 1800..2199) found in TABLE_DVD RELEASE_DATE
//   Format                   TABLE_DISC FORMAT of each disc of the DVD
//   Director                 TABLE_CASTCREW NAME of its crew rows whose ROLE is "Director"
//   Cast member              TABLE_CASTCREW NAME of its cast rows (CREW = 0)
//   Store                    TABLE_PURCHASE STORE_PURCHASED + STORE_PURCHASED_LOCAL of its purchase
//   Purchase year            the year of the purchase's order date, else of its receive date
//   Borrower                 TABLE_LOAN LOAN_NAME of its loan (not marked returned)
// Values are trimmed; blank ones count as none. A DVD sits once in each group of its values, and in
// "(none)" when it has none. Groups are ordered by name ignoring case, "(none)" last; the DVDs of a
// group by sort name (the title when it has none), ignoring case. Every DVD of the collection is
// grouped, in My Collection and in My Wishlist.
//
// Reads through cursors of its own, each walk under a read hold (the file's records read from its
// map, no system call per record), the fields by position and only those a grouping needs; the
// values are grouped by their stored bytes and decoded once per group. Engine errors are raised to
// the caller.
#pragma once

#include <QString>

#include <unordered_map>
#include <vector>

namespace shelfwise {

class CollectionData;

enum class GroupField {
    Genre, Studio, Year, Rating, Region, Format, Country, Distributor, Edition, Case, Director, CastMember,
    Store, PurchaseYear, Borrower
};

struct DvdGroup {
    QString name;
    std::vector<int> dvdIds;
    bool operator==(const DvdGroup&) const = default;
};

struct GroupedDvds {
    GroupField field = GroupField::Genre;
    std::vector<DvdGroup> groups;
    std::unordered_map<int, QString> titles;   // every DVD of the collection by DVD_ID
};

class GroupBy {
public:
    static const std::vector<GroupField>& fields();
    // The field's name as the View menu and the command line show it ("Cast member").
    static QString fieldName(GroupField field);
    // The field of a name, ignoring case and blanks ("cast member", "castmember").
    static bool fieldFromName(const QString& name, GroupField& field);
    static QString noneName() { return QStringLiteral("(none)"); }

    static GroupedDvds group(CollectionData& data, GroupField field);
};

} // namespace shelfwise
