// The user's standard documents and pictures folders, the starting points of the file and image dialogs
// until the user chooses folders of their own in the program options.
#pragma once

#include <QString>

namespace shelfwise {

struct UserFolders {
    QString documents;
    QString pictures;

    // The desktop's documents and pictures folders (XDG user directories); a folder that does not exist
    // on this machine is replaced by the home folder.
    static UserFolders system();

    // A folder that exists to start a file dialog in: `wanted` when it is one, else the desktop's
    // documents folder when that exists, else the home folder.
    static QString existingFolder(const QString& wanted);
};

// Where a file dialog opens and the file name it suggests. A start path naming a folder, or anything
// that does not exist, suggests no name; only an existing file is suggested by its own name.
struct FileDialogStart {
    QString folder;
    QString fileName;

    static FileDialogStart from(const QString& startPath);
};

} // namespace shelfwise
