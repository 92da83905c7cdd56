// The `File` section of `options.ini`: automatic loading at start and the chosen documents and picture
// folders. These are read when needed rather than held for the run.
#pragma once

#include <QString>

namespace shelfwise {

class IniFile;

struct FileOptions {
    bool autoLoad = false;
    bool loadLast = true;
    QString loadLastFile;
    bool chooseFile = false;
    QString chooseFilePath;
    bool chooseDir = false;
    QString chooseDocDir;
    bool picChooseDir = false;
    QString picDir;

    static FileOptions read(const IniFile& options);

    // Writes the keys the Options dialog owns, in its order (`LoadLastFile` is the main window's).
    void write(IniFile& options) const;

    // The collection open when the program closes (empty when none), for the next automatic load.
    static void writeLastFile(IniFile& options, const QString& path);
};

} // namespace shelfwise
