// Which collection to open when the program starts: an existing file named on the command line comes
// first; otherwise, only when automatic loading is on, the last used file (`LoadLast`, which wins) or the
// chosen file (`ChooseFile`). A missing automatic-load file is reported and nothing is opened.
#pragma once

#include <QString>

namespace shelfwise {

struct FileOptions;
class UiServices;

// The full path of the file to open, or an empty text for none.
QString chooseStartupFile(const QString& commandLineFile, const FileOptions& file, UiServices& ui);

} // namespace shelfwise
