/*
 * Groups the collection's DVDs by one field. readDvds walks TABLE_DVD once to record every DVD's
 * title and sort key, and for fields kept there it adds each value under the DVD's place in table
 * order. It then sorts the DVDs into ranks and rewrites those places as ranks. group next walks
 * the table that holds the chosen field, if any, and adds values under the DVD's rank. Finally
 * each group's ranks are sorted, deduplicated and mapped back to DVD_IDs, the groups are sorted by
 * decoded name, and DVDs in no group form "(none)".
 */
#include "browse/GroupBy.h"

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/FilterBuilder.h"
#include "storage/Table.h"
#include "storage/ValueDate.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace shelfwise {

namespace {

struct FieldName {
    GroupField field;
    const char* name;
};

// fields() returns the fields in this order. fieldName returns these names, and fieldFromName
// matches against them.
constexpr FieldName kNames[] = {
    {GroupField::Genre, "Genre"},           {GroupField::Studio, "Studio"},
    {GroupField::Year, "Year"},             {GroupField::Rating, "Rating"},
    {GroupField::Region, "Region"},         {GroupField::Format, "Format"},
    {GroupField::Country, "Country"},       {GroupField::Distributor, "Distributor"},
    {GroupField::Edition, "Edition"},       {GroupField::Case, "Case"},
    {GroupField::Director, "Director"},     {GroupField::CastMember, "Cast member"},
    {GroupField::Store, "Store"},           {GroupField::PurchaseYear, "Purchase year"},
    {GroupField::Borrower, "Borrower"},
};

// Only spaces, tabs, CR and LF count as blank.
std::string_view trimmed(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Opens a cursor of its own on the database and table that the shared cursor names; the walks
// below move this one.
void bindLike(tome::Table& own, const tome::Table& shared)
{
    own.setDatabaseName(shared.databaseName());
    own.setTableName(shared.tableName());
    own.open();
}

// Whole numbers -> whole numbers (a DISC_ID's DVD, a DVD_ID's place in the order): a table by
// key when the keys are dense (auto-increment ids count up from 1), else a hash.
class IdMap {
public:
    void add(int key, int value) { m_pairs.emplace_back(key, value); }
    // Call once, after every add and before any at, since the pairs are freed here. A key range
    // counts as dense when no key is negative and the top key + 1 is at most 16 × count + 4096.
    // For example, 1000 ids up to 20000 need 20001 slots against a limit of 20096 and get an
    // array; ids up to 30000 get a hash.
    void finish()
    {
        int top = -1;
        bool dense = true;
        for (const auto& p : m_pairs) {
            top = std::max(top, p.first);
            dense = dense && p.first >= 0;
        }
        // With no pairs, top stays -1 and the array is empty, so every lookup gives -1.
        if (dense && static_cast<std::size_t>(top + 1) <= 16 * m_pairs.size() + 4096) {
            // Keys that never received a value keep -1, the "none" answer of at.
            m_dense.assign(static_cast<std::size_t>(top + 1), -1);
            for (const auto& p : m_pairs)
                m_dense[static_cast<std::size_t>(p.first)] = p.second;
        } else {
            m_sparse = true;
            for (const auto& p : m_pairs)
                m_hash.emplace(p.first, p.second);
        }
        m_pairs.clear();
        m_pairs.shrink_to_fit();
    }
    // The value of `key`; -1 when it has none.
    int at(int key) const
    {
        if (m_sparse) {
            const auto it = m_hash.find(key);
            return it == m_hash.end() ? -1 : it->second;
        }
        // A negative key, or one past the array's end, has no value.
        return key >= 0 && static_cast<std::size_t>(key) < m_dense.size() ? m_dense[static_cast<std::size_t>(key)] : -1;
    }

private:
    std::vector<std::pair<int, int>> m_pairs;
    std::vector<int> m_dense;
    std::unordered_map<int, int> m_hash;
    bool m_sparse = false;
};

// With is_transparent and std::equal_to<>, lookups in m_index can take a string_view without
// building a std::string each time.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// The groups as they are found: keyed by the stored bytes of the value, decoded once at the end;
// their members are the DVDs' places in the order of the groups' members (their ranks).
class Groups {
public:
    // The value is trimmed and a blank one is dropped. A value seen for the first time gets the
    // next slot in m_keys and m_members, and that slot number is stored in m_index.
    void add(std::string_view stored, int rank)
    {
        const std::string_view value = trimmed(stored);
        if (value.empty())
            return;
        auto it = m_index.find(value);
        if (it == m_index.end()) {
            it = m_index.emplace(std::string(value), static_cast<std::uint32_t>(m_keys.size())).first;
            m_keys.emplace_back(value);
            m_members.emplace_back();
        }
        std::vector<int>& m = m_members[it->second];
        // Only a repeat of the last rank added is skipped here; group sorts and deduplicates every
        // member list at the end.
        if (m.empty() || m.back() != rank)
            m.push_back(rank);
    }
    // Splits on '|' and adds each piece, so "Drama| Comedy||" adds "Drama" and "Comedy" and the
    // two blank pieces are dropped by add.
    void addEach(std::string_view stored, int rank)
    {
        std::size_t start = 0;
        // After a trailing '|', start equals the size, the last piece is empty, and the loop ends
        // when no bar is found.
        while (start <= stored.size()) {
            const std::size_t bar = stored.find('|', start);
            add(stored.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start), rank);
            if (bar == std::string_view::npos)
                break;
            start = bar + 1;
        }
    }
    // A year of 0, meaning none was found, adds nothing.
    void addYear(int year, int rank)
    {
        if (year > 0)
            add(std::to_string(year), rank);
    }

    std::vector<std::string>& keys() { return m_keys; }
    std::vector<std::vector<int>>& members() { return m_members; }

private:
    std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> m_index;
    std::vector<std::string> m_keys;
    std::vector<std::vector<int>> m_members;
};

// The first run of exactly four digits in 1800..2199 ("12/05/2003" -> 2003); 0 when there is none.
int yearIn(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        // A longer run such as "12003" is skipped whole instead of being read as its last four
        // digits.
        if (j - i == 4) {
            // Four digits always fit in an int, so stoi cannot overflow here.
            const int year = std::stoi(std::string(text.substr(i, 4)));
            if (year >= 1800 && year < 2200)
                return year;
        }
        i = j;
    }
    return 0;
}

int yearOfDay(std::int32_t day)
{
    // A day number of zero or less stands for no date.
    if (day <= 0)
        return 0;
    const std::optional<tome::CivilDate> date = tome::dateFromDayNumber(day);
    return date ? date->year : 0;
}

// Joins the trimmed value and the trimmed local value with nothing between them, so "PG" and "13"
// give "PG13". A local index below zero means there is no local field.
std::string combined(tome::Table& t, int field, int local)
{
    std::string value(trimmed(t.field(field).bytesView()));
    if (local >= 0)
        value += trimmed(t.field(local).bytesView());
    return value;
}

// The DVDs of the collection in the order of the groups' members: byRank[r] is the DVD_ID of rank r.
struct DvdList {
    // Ranks follow the case-insensitive order of sort keys, which is the order group gives each
    // group's members.
    std::vector<int> byRank;
    IdMap rank;   // DVD_ID -> rank
};

// The fields of TABLE_DVD a grouping reads there: the value (with the item's own one) or, for Year,
// the release date.
struct DvdField {
    const char* field = nullptr;
    const char* local = nullptr;
    bool multi = false;
};

// Fields read from other tables get a null field, so readDvds reads only titles and sort keys for
// them. multi marks values that hold '|'-separated lists.
DvdField dvdField(GroupField field)
{
    switch (field) {
    case GroupField::Genre: return {DvdRow::kGenre, DvdRow::kGenreLocal, true};
    case GroupField::Studio: return {DvdRow::kStudio, DvdRow::kStudioLocal, true};
    case GroupField::Region: return {DvdRow::kRegion, nullptr, true};
    case GroupField::Rating: return {DvdRow::kRating, DvdRow::kRatingLocal, false};
    case GroupField::Country: return {DvdRow::kCountry, DvdRow::kCountryLocal, false};
    case GroupField::Distributor: return {DvdRow::kDistributor, DvdRow::kDistributorLocal, false};
    case GroupField::Edition: return {DvdRow::kEdition, DvdRow::kEditionLocal, false};
    case GroupField::Case: return {DvdRow::kCase, DvdRow::kCaseLocal, false};
    case GroupField::Year: return {DvdRow::kReleaseDate, nullptr, false};
    default: return {};
    }
}

// Walks TABLE_DVD: every DVD's title and sort key, and the values of a field of that table. The
// values are grouped by the DVD's place in table order until the ranks are known.
DvdList readDvds(CollectionData& data, GroupField field, Groups& groups, GroupedDvds& out)
{
    tome::Table t(&data);
    bindLike(t, data.ttDVD);
    // The hold covers the whole walk of the table.
    const tome::Table::ReadHold hold(t);
    const int fId = t.fieldIndex(DvdRow::kDvdId);
    const int fTitle = t.fieldIndex(DvdRow::kTitle);
    const int fSort = t.fieldIndex(DvdRow::kSortName);
    const DvdField read = dvdField(field);
    // -1 when the grouping reads nothing from this table.
    const int f = read.field ? t.fieldIndex(read.field) : -1;
    const int fLocal = read.local ? t.fieldIndex(read.local) : -1;
    std::vector<int> ids;
    std::vector<QString> sortKeys;
    for (t.first(); !t.eof(); t.next()) {
        const int id = static_cast<int>(t.field(fId).asInt());
        // Only the first row of a DVD_ID counts; a later row with the same id adds neither a title
        // nor values.
        if (out.titles.count(id))
            continue;
        QString title = TextCodec::decode(t.field(fTitle).bytesView());
        const std::string_view sort = t.field(fSort).bytesView();
        // A blank sort name falls back to the title.
        sortKeys.push_back(trimmed(sort).empty() ? title : TextCodec::decode(sort));
        out.titles.emplace(id, std::move(title));
        // at is the DVD's place among the distinct ids in table order; the values below are added
        // under it until ranks exist.
        const int at = static_cast<int>(ids.size());
        ids.push_back(id);
        if (f < 0)
            continue;
        if (field == GroupField::Year) {
            groups.addYear(yearIn(t.field(f).bytesView()), at);
        } else if (read.multi) {
            groups.addEach(t.field(f).bytesView(), at);
            if (fLocal >= 0)
                groups.addEach(t.field(fLocal).bytesView(), at);
        } else {
            groups.add(combined(t, f, fLocal), at);
        }
    }
    std::vector<int> order(ids.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps DVDs whose keys are equal when case is ignored, such as "alien" and
    // "Alien", in table order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return sortKeys[static_cast<std::size_t>(a)].compare(sortKeys[static_cast<std::size_t>(b)], Qt::CaseInsensitive) < 0;
    });
    DvdList list;
    list.byRank.reserve(ids.size());
    // rankAt turns a place in table order into a rank for the rewrite that follows.
    std::vector<int> rankAt(ids.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
        const auto at = static_cast<std::size_t>(order[r]);
        list.byRank.push_back(ids[at]);
        list.rank.add(ids[at], static_cast<int>(r));
        rankAt[at] = static_cast<int>(r);
    }
    list.rank.finish();
    // The values found here were grouped by place in table order.
    for (std::vector<int>& m : groups.members())
        for (int& member : m)
            member = rankAt[static_cast<std::size_t>(member)];
    return list;
}

// Every disc's DVD rank (-1 for a disc of a DVD that is gone); with `format`, the disc's FORMAT
// goes to its DVD's groups instead.
IdMap readDiscs(CollectionData& data, const DvdList& dvds, Groups* format)
{
    tome::Table t(&data);
    bindLike(t, data.ttDisc);
    const tome::Table::ReadHold hold(t);
    const int fId = t.fieldIndex(DiscRow::kDiscId);
    const int fDvd = t.fieldIndex(DiscRow::kDvdId);
    const int fFormat = t.fieldIndex(DiscRow::kFormat);
    IdMap owners;
    for (t.first(); !t.eof(); t.next()) {
        const int rank = dvds.rank.at(static_cast<int>(t.field(fDvd).asInt()));
        if (format) {
            // Discs whose DVD is not listed add no format.
            if (rank >= 0)
                format->add(t.field(fFormat).bytesView(), rank);
        } else {
            owners.add(static_cast<int>(t.field(fId).asInt()), rank);
        }
    }
    owners.finish();
    return owners;
}

void readPeople(CollectionData& data, const DvdList& dvds, bool directors, Groups& groups)
{
    // Cast and crew rows point to a disc, not a DVD, so the disc owners are read first.
    const IdMap owners = readDiscs(data, dvds, nullptr);
    tome::Table t(&data);
    // The cast rows come from the engine's equality filter, which skips the crew's rows unread.
    if (!directors) {
        // The filter and its flag are set before bindLike opens the table.
        t.setFilter(tome::FilterBuilder().intEquals(CastCrewRow::kCrew, 0).text());
        t.setFiltered(true);
    }
    bindLike(t, data.ttCastCrew);
    const tome::Table::ReadHold hold(t);
    const int fDisc = t.fieldIndex(CastCrewRow::kDiscId);
    const int fName = t.fieldIndex(CastCrewRow::kName);
    const int fCrew = t.fieldIndex(CastCrewRow::kCrew);
    const int fRole = t.fieldIndex(CastCrewRow::kRole);
    for (t.first(); !t.eof(); t.next()) {
        // The disc is unknown, or its DVD is not in the list.
        const int rank = owners.at(static_cast<int>(t.field(fDisc).asInt()));
        if (rank < 0)
            continue;
        if (directors) {
            // For directors, cast rows are skipped first, then any crew row whose trimmed ROLE is
            // not "Director", ignoring case.
            if (t.field(fCrew).asInt() == 0)
                continue;
            const std::string_view role = trimmed(t.field(fRole).bytesView());
            if (QLatin1String(role.data(), static_cast<qsizetype>(role.size())).compare(QLatin1String("Director"), Qt::CaseInsensitive) != 0)
                continue;
        }
        groups.add(t.field(fName).bytesView(), rank);
    }
}

void readPurchases(CollectionData& data, const DvdList& dvds, GroupField field, Groups& groups)
{
    tome::Table t(&data);
    bindLike(t, data.ttPurchase);
    const tome::Table::ReadHold hold(t);
    // row reads this cursor's current record for the DVD_ID and the dates.
    const PurchaseRow row(t);
    const int fStore = t.fieldIndex(PurchaseRow::kStorePurchased);
    const int fStoreLocal = t.fieldIndex(PurchaseRow::kStorePurchasedLocal);
    for (t.first(); !t.eof(); t.next()) {
        const int rank = dvds.rank.at(row.dvdId());
        if (rank < 0)
            continue;
        if (field == GroupField::Store) {
            groups.add(combined(t, fStore, fStoreLocal), rank);
        } else {
            // The order date is used when it is selected, else the receive date, else 0, which
            // addYear ignores.
            const std::int32_t day = row.orderDateSelect() ? row.orderDate() : row.receiveDateSelect() ? row.receiveDate() : 0;
            groups.addYear(yearOfDay(day), rank);
        }
    }
}

void readLoans(CollectionData& data, const DvdList& dvds, Groups& groups)
{
    tome::Table t(&data);
    bindLike(t, data.ttLoan);
    const tome::Table::ReadHold hold(t);
    const LoanRow row(t);
    const int fName = t.fieldIndex(LoanRow::kLoanName);
    for (t.first(); !t.eof(); t.next()) {
        const int rank = dvds.rank.at(row.dvdId());
        // Only loans not marked returned count. A DVD with several open loans goes into each
        // borrower's group.
        if (rank >= 0 && !row.loanDateReturnedSelect())
            groups.add(t.field(fName).bytesView(), rank);
    }
}

} // namespace

const std::vector<GroupField>& GroupBy::fields()
{
    // Built once from kNames on first use.
    static const std::vector<GroupField> all = [] {
        std::vector<GroupField> f;
        for (const FieldName& n : kNames)
            f.push_back(n.field);
        return f;
    }();
    return all;
}

QString GroupBy::fieldName(GroupField field)
{
    for (const FieldName& n : kNames)
        if (n.field == field)
            return QString::fromLatin1(n.name);
    return {};
}

bool GroupBy::fieldFromName(const QString& name, GroupField& field)
{
    // Spaces and hyphens are removed and both sides are lowered, so "Cast-member", "cast member"
    // and "CastMember" all match "Cast member".
    auto squeezed = [](QString s) { return s.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).toLower(); };
    const QString wanted = squeezed(name);
    for (const FieldName& n : kNames) {
        if (squeezed(QString::fromLatin1(n.name)) == wanted) {
            field = n.field;
            return true;
        }
    }
    return false;
}

GroupedDvds GroupBy::group(CollectionData& data, GroupField field)
{
    GroupedDvds out;
    out.field = field;
    Groups groups;
    // readDvds must run first: it fixes the ranks that every other reader looks up, and it fills
    // out.titles.
    const DvdList dvds = readDvds(data, field, groups, out);
    switch (field) {
    case GroupField::Format: readDiscs(data, dvds, &groups); break;
    case GroupField::Director: readPeople(data, dvds, true, groups); break;
    case GroupField::CastMember: readPeople(data, dvds, false, groups); break;
    case GroupField::Store:
    case GroupField::PurchaseYear: readPurchases(data, dvds, field, groups); break;
    case GroupField::Borrower: readLoans(data, dvds, groups); break;
    default: break;
    }

    // Rows of DVDs that are gone (a disc or cast row left behind) were not grouped.
    std::vector<char> grouped(dvds.byRank.size(), 0);
    // The extra slot is kept for "(none)".
    out.groups.reserve(groups.keys().size() + 1);
    for (std::size_t g = 0; g < groups.keys().size(); ++g) {
        std::vector<int>& m = groups.members()[g];
        // Ascending ranks put the members in sort-key order. unique removes a DVD reached twice,
        // for example through two discs of the same format.
        std::sort(m.begin(), m.end());
        m.erase(std::unique(m.begin(), m.end()), m.end());
        for (int& rank : m) {
            // Marks the DVD as grouped before its rank becomes its DVD_ID.
            grouped[static_cast<std::size_t>(rank)] = 1;
            rank = dvds.byRank[static_cast<std::size_t>(rank)];
        }
        // The stored bytes are decoded once per group, not once per value.
        out.groups.push_back({TextCodec::decode(groups.keys()[g]), std::move(m)});
    }
    std::sort(out.groups.begin(), out.groups.end(), [](const DvdGroup& a, const DvdGroup& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        // When names are equal ignoring case, the exact QString comparison decides, so "Drama" and
        // "drama" are both kept, in a fixed order.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    // Groups whose names differ only in case stay apart; "(none)" closes the list.
    std::vector<int> none;
    // Walking by rank lists the ungrouped DVDs in sort-key order.
    for (std::size_t r = 0; r < grouped.size(); ++r)
        if (!grouped[r])
            none.push_back(dvds.byRank[r]);
    // "(none)" is added after the sort, so it comes last, and it appears only when some DVD has no
    // value.
    if (!none.empty())
        out.groups.push_back({noneName(), std::move(none)});
    return out;
}

} // namespace shelfwise
