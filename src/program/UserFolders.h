// The user's standard documents and pictures folders, the starting points of the file and image dialogs
// until the user chooses folders of their own in the program options.
#pragma once

#include <QString>

namespace shelfwise {

struct UserFolders {
    QString documents;
    QString pictures;

    // The desktop's documents and pictures folders (XDG user directories).
    static UserFolders system();
};

} // namespace shelfwise
