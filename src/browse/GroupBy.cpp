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

std::string_view trimmed(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

void bindLike(tome::Table& own, const tome::Table& shared)
{
    own.setDatabaseName(shared.databaseName());
    own.setTableName(shared.tableName());
    own.open();
}

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// The groups as they are found: keyed by the stored bytes of the value, decoded once at the end.
class Groups {
public:
    void add(std::string_view stored, int dvdId)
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
        if (m.empty() || m.back() != dvdId)
            m.push_back(dvdId);
    }
    void addEach(std::string_view stored, int dvdId)
    {
        std::size_t start = 0;
        while (start <= stored.size()) {
            const std::size_t bar = stored.find('|', start);
            add(stored.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start), dvdId);
            if (bar == std::string_view::npos)
                break;
            start = bar + 1;
        }
    }
    void addYear(int year, int dvdId)
    {
        if (year > 0)
            add(std::to_string(year), dvdId);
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
        if (j - i == 4) {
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
    if (day <= 0)
        return 0;
    const std::optional<tome::CivilDate> date = tome::dateFromDayNumber(day);
    return date ? date->year : 0;
}

std::string combined(tome::Table& t, int field, int local)
{
    std::string value(trimmed(t.field(field).bytesView()));
    if (local >= 0)
        value += trimmed(t.field(local).bytesView());
    return value;
}

struct DvdList {
    std::vector<int> ids;
    std::unordered_map<int, std::uint32_t> rank;   // position in the order of the groups' members
};

// Walks TABLE_DVD: every DVD's title and sort key, and the values of a field of that table.
DvdList readDvds(CollectionData& data, GroupField field, Groups& groups, GroupedDvds& out)
{
    tome::Table t(&data);
    bindLike(t, data.ttDVD);
    const int fId = t.fieldIndex(DvdRow::kDvdId);
    const int fTitle = t.fieldIndex(DvdRow::kTitle);
    const int fSort = t.fieldIndex(DvdRow::kSortName);
    int f = -1;
    int fLocal = -1;
    bool multi = false;
    switch (field) {
    case GroupField::Genre: f = t.fieldIndex(DvdRow::kGenre); fLocal = t.fieldIndex(DvdRow::kGenreLocal); multi = true; break;
    case GroupField::Studio: f = t.fieldIndex(DvdRow::kStudio); fLocal = t.fieldIndex(DvdRow::kStudioLocal); multi = true; break;
    case GroupField::Region: f = t.fieldIndex(DvdRow::kRegion); multi = true; break;
    case GroupField::Rating: f = t.fieldIndex(DvdRow::kRating); fLocal = t.fieldIndex(DvdRow::kRatingLocal); break;
    case GroupField::Country: f = t.fieldIndex(DvdRow::kCountry); fLocal = t.fieldIndex(DvdRow::kCountryLocal); break;
    case GroupField::Distributor: f = t.fieldIndex(DvdRow::kDistributor); fLocal = t.fieldIndex(DvdRow::kDistributorLocal); break;
    case GroupField::Edition: f = t.fieldIndex(DvdRow::kEdition); fLocal = t.fieldIndex(DvdRow::kEditionLocal); break;
    case GroupField::Case: f = t.fieldIndex(DvdRow::kCase); fLocal = t.fieldIndex(DvdRow::kCaseLocal); break;
    case GroupField::Year: f = t.fieldIndex(DvdRow::kReleaseDate); break;
    default: break;
    }
    DvdList list;
    std::vector<QString> sortKeys;
    for (t.first(); !t.eof(); t.next()) {
        const int id = static_cast<int>(t.field(fId).asInt());
        if (out.titles.count(id))
            continue;
        QString title = TextCodec::decode(t.field(fTitle).bytesView());
        const std::string_view sort = t.field(fSort).bytesView();
        sortKeys.push_back(trimmed(sort).empty() ? title : TextCodec::decode(sort));
        out.titles.emplace(id, std::move(title));
        list.ids.push_back(id);
        if (f < 0)
            continue;
        if (field == GroupField::Year) {
            groups.addYear(yearIn(t.field(f).bytesView()), id);
        } else if (multi) {
            groups.addEach(t.field(f).bytesView(), id);
            if (fLocal >= 0)
                groups.addEach(t.field(fLocal).bytesView(), id);
        } else {
            groups.add(combined(t, f, fLocal), id);
        }
    }
    std::vector<std::uint32_t> order(list.ids.size());
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return sortKeys[a].compare(sortKeys[b], Qt::CaseInsensitive) < 0;
    });
    for (std::uint32_t r = 0; r < order.size(); ++r)
        list.rank.emplace(list.ids[order[r]], r);
    return list;
}

// DISC_ID -> DVD_ID: a table by id when the ids are dense (they count up from 1), else a hash.
class DiscOwners {
public:
    void add(int disc, int dvd) { m_pairs.emplace_back(disc, dvd); }
    void finish()
    {
        int top = 0;
        for (const auto& p : m_pairs)
            top = std::max(top, p.first);
        if (top >= 0 && static_cast<std::size_t>(top) <= 16 * m_pairs.size() + 4096) {
            m_dense.assign(static_cast<std::size_t>(top) + 1, -1);
            for (const auto& p : m_pairs)
                if (p.first >= 0)
                    m_dense[static_cast<std::size_t>(p.first)] = p.second;
        } else {
            for (const auto& p : m_pairs)
                m_sparse.emplace(p.first, p.second);
        }
        m_pairs.clear();
    }
    // The DVD of a disc; -1 when the disc is not known.
    int dvdOf(int disc) const
    {
        if (!m_dense.empty())
            return disc >= 0 && static_cast<std::size_t>(disc) < m_dense.size() ? m_dense[static_cast<std::size_t>(disc)] : -1;
        const auto it = m_sparse.find(disc);
        return it == m_sparse.end() ? -1 : it->second;
    }

private:
    std::vector<std::pair<int, int>> m_pairs;
    std::vector<int> m_dense;
    std::unordered_map<int, int> m_sparse;
};

// Every disc's DVD; with `format`, the disc's FORMAT goes to its DVD's groups instead.
DiscOwners readDiscs(CollectionData& data, Groups* format)
{
    tome::Table t(&data);
    bindLike(t, data.ttDisc);
    const int fId = t.fieldIndex(DiscRow::kDiscId);
    const int fDvd = t.fieldIndex(DiscRow::kDvdId);
    const int fFormat = t.fieldIndex(DiscRow::kFormat);
    DiscOwners owners;
    for (t.first(); !t.eof(); t.next()) {
        const int dvd = static_cast<int>(t.field(fDvd).asInt());
        if (format)
            format->add(t.field(fFormat).bytesView(), dvd);
        else
            owners.add(static_cast<int>(t.field(fId).asInt()), dvd);
    }
    owners.finish();
    return owners;
}

void readPeople(CollectionData& data, bool directors, Groups& groups)
{
    const DiscOwners owners = readDiscs(data, nullptr);
    tome::Table t(&data);
    // The cast rows come from the engine's equality filter, which skips the crew's rows unread.
    if (!directors) {
        t.setFilter(tome::FilterBuilder().intEquals(CastCrewRow::kCrew, 0).text());
        t.setFiltered(true);
    }
    bindLike(t, data.ttCastCrew);
    const int fDisc = t.fieldIndex(CastCrewRow::kDiscId);
    const int fName = t.fieldIndex(CastCrewRow::kName);
    const int fCrew = t.fieldIndex(CastCrewRow::kCrew);
    const int fRole = t.fieldIndex(CastCrewRow::kRole);
    for (t.first(); !t.eof(); t.next()) {
        const bool crew = t.field(fCrew).asInt() != 0;
        if (crew != directors)
            continue;
        if (directors) {
            const std::string_view role = trimmed(t.field(fRole).bytesView());
            if (QLatin1String(role.data(), static_cast<qsizetype>(role.size())).compare(QLatin1String("Director"), Qt::CaseInsensitive) != 0)
                continue;
        }
        const int dvd = owners.dvdOf(static_cast<int>(t.field(fDisc).asInt()));
        if (dvd >= 0)
            groups.add(t.field(fName).bytesView(), dvd);
    }
}

void readPurchases(CollectionData& data, GroupField field, Groups& groups)
{
    tome::Table t(&data);
    bindLike(t, data.ttPurchase);
    const PurchaseRow row(t);
    for (t.first(); !t.eof(); t.next()) {
        const int dvd = row.dvdId();
        if (dvd < 0)
            continue;
        if (field == GroupField::Store) {
            groups.add(combined(t, t.fieldIndex(PurchaseRow::kStorePurchased), t.fieldIndex(PurchaseRow::kStorePurchasedLocal)),
                       dvd);
        } else {
            const std::int32_t day = row.orderDateSelect() ? row.orderDate() : row.receiveDateSelect() ? row.receiveDate() : 0;
            groups.addYear(yearOfDay(day), dvd);
        }
    }
}

void readLoans(CollectionData& data, Groups& groups)
{
    tome::Table t(&data);
    bindLike(t, data.ttLoan);
    const LoanRow row(t);
    for (t.first(); !t.eof(); t.next()) {
        if (row.dvdId() >= 0 && !row.loanDateReturnedSelect())
            groups.add(t.fieldByName(LoanRow::kLoanName).bytes(), row.dvdId());
    }
}

} // namespace

const std::vector<GroupField>& GroupBy::fields()
{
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
    const DvdList dvds = readDvds(data, field, groups, out);
    switch (field) {
    case GroupField::Format: readDiscs(data, &groups); break;
    case GroupField::Director: readPeople(data, true, groups); break;
    case GroupField::CastMember: readPeople(data, false, groups); break;
    case GroupField::Store:
    case GroupField::PurchaseYear: readPurchases(data, field, groups); break;
    case GroupField::Borrower: readLoans(data, groups); break;
    default: break;
    }

    std::vector<char> grouped(dvds.ids.size(), 0);
    auto byRank = [&](int a, int b) { return dvds.rank.at(a) < dvds.rank.at(b); };
    out.groups.reserve(groups.keys().size() + 1);
    for (std::size_t g = 0; g < groups.keys().size(); ++g) {
        std::vector<int>& m = groups.members()[g];
        // Rows of DVDs that are gone (a disc or cast row left behind) are not grouped.
        m.erase(std::remove_if(m.begin(), m.end(), [&](int id) { return !dvds.rank.count(id); }), m.end());
        if (m.empty())
            continue;
        std::sort(m.begin(), m.end(), byRank);
        m.erase(std::unique(m.begin(), m.end()), m.end());
        for (int id : m)
            grouped[dvds.rank.at(id)] = 1;
        out.groups.push_back({TextCodec::decode(groups.keys()[g]), std::move(m)});
    }
    std::sort(out.groups.begin(), out.groups.end(), [](const DvdGroup& a, const DvdGroup& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    // Groups whose names differ only in case stay apart; "(none)" closes the list.
    std::vector<int> none;
    for (int id : dvds.ids)
        if (!grouped[dvds.rank.at(id)])
            none.push_back(id);
    if (!none.empty()) {
        std::sort(none.begin(), none.end(), byRank);
        out.groups.push_back({noneName(), std::move(none)});
    }
    return out;
}

} // namespace shelfwise
