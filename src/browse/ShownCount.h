// ShownCount: the status bar's count of DVDs, "N of M DVDs": those the tree pane shows of those in
// the collection, numbers in the locale's form.
#pragma once

#include <QString>

namespace shelfwise {

class ShownCount {
public:
    static QString text(int shown, int total);
};

} // namespace shelfwise
