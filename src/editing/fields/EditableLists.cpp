/*
 * Builds the field editor's fixed table of pick lists once and serves it sorted by name. Each list
 * carries its two dialog headers and the (table bit, field) columns that store its values. The
 * window fills its list box from names(), and callers look a list up by its exact name through
 * find(), so all three calls share one vector and one order.
 */
#include "editing/fields/EditableLists.h"

#include "collection/picklists/PickListDefs.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"

#include <algorithm>

namespace shelfwise {

namespace {

// Turns the Latin-1 literals into QStrings and moves the column vector into the result.
EditableList list(const char* name, const char* addHeader, const char* editHeader, std::vector<ListColumn> columns)
{
    return {QString::fromLatin1(name), QString::fromLatin1(addHeader), QString::fromLatin1(editHeader),
            std::move(columns)};
}

} // namespace

const std::vector<EditableList>& EditableLists::all()
{
    // A function-local static: the lambda runs on the first call only, and every later call
    // returns the same vector, so pointers handed out by find() stay valid for the program's life.
    static const std::vector<EditableList> lists = [] {
        std::vector<EditableList> out = {
            list("Aspect Ratio", "Create new Aspect entry", "Edit Aspect entry",
                 {{kPickDiscTable, DiscRow::kAspectRatio}}),
            list("Audio", "Create new Audio entry", "Edit Audio entry", {{kPickDiscTable, DiscRow::kAudioTracks}}),
            list("Case", "Create new Case entry", "Edit Case entry",
                 {{kPickDvdTable, DvdRow::kCase}, {kPickFolderTable, FolderRow::kCase}}),
            list("Country", "Create new Country entry", "Edit Country entry",
                 {{kPickDvdTable, DvdRow::kCountry}, {kPickFolderTable, FolderRow::kCountry}}),
            list("Distributor", "Create new Distributor entry", "Edit Distributor entry",
                 {{kPickDvdTable, DvdRow::kDistributor}}),
            list("Edition", "Create new Edition entry", "Edit Edition entry",
                 {{kPickDvdTable, DvdRow::kEdition}, {kPickFolderTable, FolderRow::kEdition}}),
            list("Genre", "Create new Genre entry", "Edit Genre entry", {{kPickDvdTable, DvdRow::kGenre}}),
            list("Purchase Type", "Create new Purchase Type entry", "Edit Purchase Type entry",
                 {{kPickPurchaseTable, PurchaseRow::kPurchaseType}}),
            list("Rating", "Create new Rating entry", "Edit Rating entry", {{kPickDvdTable, DvdRow::kRating}}),
            list("Standard Features", "Create new Standard Features entry", "Edit Standard Features entry",
                 {{kPickDiscTable, DiscRow::kStandardFeatures}}),
            list("Store", "Create new Store/Seller entry", "Edit Store/Seller entry",
                 {{kPickPurchaseTable, PurchaseRow::kStorePurchased}}),
            list("Studio", "Create new Studio entry", "Edit Studio entry", {{kPickDvdTable, DvdRow::kStudio}}),
            list("Subtitles", "Create new Subtitle entry", "Edit Subtitle entry",
                 {{kPickDiscTable, DiscRow::kSubtitles}}),
        };
        // QString's operator< compares UTF-16 code units and is case-sensitive; with these names
        // "Aspect Ratio" comes first and "Subtitles" last.
        std::sort(out.begin(), out.end(), [](const EditableList& a, const EditableList& b) { return a.name < b.name; });
        return out;
    }();
    return lists;
}

const EditableList* EditableLists::find(const QString& name)
{
    const auto& lists = all();
    // A linear search that matches case exactly, so "genre" finds nothing and the caller gets
    // null.
    const auto it = std::find_if(lists.begin(), lists.end(), [&](const EditableList& l) { return l.name == name; });
    return it == lists.end() ? nullptr : &*it;
}

QStringList EditableLists::names()
{
    QStringList out;
    // The names come in all()'s sorted order, so row n of a list box filled from them is entry n
    // of all().
    for (const EditableList& l : all())
        out << l.name;
    return out;
}

} // namespace shelfwise
