/*
 * Holds two static tables. The sixteen pick-list definitions are built on the first call of all().
 * kQuickRows maps each quick-entry list number to a list name and a dialog header. quickEntry()
 * finds the row holding a number and looks its name up in all(), so that only single-value lists
 * reset their combo on cancel. quickEntryNumbers() flattens the same rows.
 */
#include "collection/picklists/PickListDefs.h"

#include <algorithm>
#include <array>

namespace shelfwise {

namespace {

// One row for each list that quick entry can open; up to three dialog numbers share it.
struct QuickRow {
    std::array<int, 3> numbers; // -1 = unused slot
    const char* list;
    const char* header;
};

// The numbers of each list: DVD dialog, box-set or purchase dialog, online lookup.
constexpr QuickRow kQuickRows[] = {
    {{0, 40, 80}, "Edition", "Create new Edition entry"},
    {{1, 41, 81}, "Case", "Create new Case entry"},
    {{2, 82, -1}, "Rating", "Create new Rating entry"},
    {{3, 83, -1}, "Distributor", "Create new Distributor entry"},
    {{4, 42, 84}, "Country", "Create new Country entry"},
    {{5, 43, 60}, "Store", "Create new Store/Seller entry"},
    {{6, 44, 61}, "Purchase Type", "Create new Purchase Type entry"},
    {{20, 100, -1}, "Studio", "Create new Studio entry"},
    {{21, 101, -1}, "Genre", "Create new Genre entry"},
    {{22, 102, -1}, "Audio", "Create new Audio entry"},
    {{23, 103, -1}, "Aspect Ratio", "Create new Aspect entry"},
    {{24, 104, -1}, "Subtitles", "Create new Subtitle entry"},
    {{25, 105, -1}, "Standard Features", "Create new Features entry"},
};

} // namespace

const std::vector<PickListDef>& PickListDefs::all()
{
    // The vector is a function-local static, built once and never changed, so the pointers find()
    // returns stay valid.
    const auto def = [](const char* name, bool multi, bool local, bool createNew, unsigned tables) {
        return PickListDef{QString::fromLatin1(name), multi, local, createNew, tables};
    };
    static const std::vector<PickListDef> lists = {
        def("Genre", true, true, true, kPickDvdTable),
        def("Studio", true, true, true, kPickDvdTable),
        def("Region", true, false, true, kPickDvdTable | kPickFolderTable),
        def("Edition", false, true, true, kPickDvdTable | kPickFolderTable),
        def("Rating", false, true, true, kPickDvdTable),
        def("Case", false, true, true, kPickDvdTable | kPickFolderTable),
        def("Country", false, true, true, kPickDvdTable | kPickFolderTable),
        def("Distributor", false, true, true, kPickDvdTable),
        def("Audio", true, true, true, kPickDiscTable),
        def("Subtitles", true, true, true, kPickDiscTable),
        def("Aspect Ratio", true, true, true, kPickDiscTable),
        def("Standard Features", true, true, true, kPickDiscTable),
        def("Layers", false, false, false, kPickDiscTable),
        def("Format", false, false, true, kPickDiscTable),
        def("Store", false, true, true, kPickPurchaseTable),
        def("Purchase Type", false, true, true, kPickPurchaseTable),
    };
    return lists;
}

const PickListDef* PickListDefs::find(const QString& name)
{
    const auto& lists = all();
    // Exact, case-sensitive comparison: "genre" finds nothing.
    const auto it = std::find_if(lists.begin(), lists.end(), [&](const PickListDef& d) { return d.name == name; });
    return it == lists.end() ? nullptr : &*it;
}

std::optional<QuickEntryDef> PickListDefs::quickEntry(int listNumber)
{
    // Rejected first because -1 marks unused slots in kQuickRows and must not match them.
    if (listNumber < 0)
        return std::nullopt;
    // For example, 42 lies in the Country row and Country is single-value, so resetsComboOnCancel
    // is true; 101 lies in the Genre row, which is multi-value, so it is false.
    for (const QuickRow& row : kQuickRows) {
        if (std::find(row.numbers.begin(), row.numbers.end(), listNumber) == row.numbers.end())
            continue;
        const PickListDef* list = find(QString::fromLatin1(row.list));
        return QuickEntryDef{QString::fromLatin1(row.list), QString::fromLatin1(row.header),
                             list != nullptr && !list->multiValue};
    }
    return std::nullopt;
}

std::vector<int> PickListDefs::quickEntryNumbers()
{
    std::vector<int> numbers;
    for (const QuickRow& row : kQuickRows)
        for (int n : row.numbers)
            if (n >= 0)
                numbers.push_back(n);
    // The table is grouped by list, not by number. Sorting turns 0, 40, 80, 1, 41, 81, … into 0-6,
    // 20-25, 40-44, 60, 61, 80-84 and 100-105.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace shelfwise
