// DvdKeySet: the DVDs a view shows, by DVD_ID: either every DVD or the ones listed. The quick
// filter hands its result on in this form, so any view of the DVDs (the tree, a table, a grid) can
// show the same ones.
#pragma once

#include <QMetaType>

#include <algorithm>
#include <vector>

namespace shelfwise {

struct DvdKeySet {
    bool all = true;
    std::vector<int> ids;   // sorted, without repeats; meaningful only when !all

    static DvdKeySet everything() { return {}; }
    static DvdKeySet only(std::vector<int> keys)
    {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        return {false, std::move(keys)};
    }
    bool contains(int dvdId) const { return all || std::binary_search(ids.begin(), ids.end(), dvdId); }
    bool operator==(const DvdKeySet&) const = default;
};

} // namespace shelfwise

Q_DECLARE_METATYPE(shelfwise::DvdKeySet)
