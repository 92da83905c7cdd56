/*
 * Decides the startup collection path from the command line and the `File` options. It shows a
 * message through UiServices only when an automatic-load file named in the options is missing.
 */
#include "program/StartupFile.h"

#include "program/FileOptions.h"
#include "program/UiServices.h"

#include <QFileInfo>

namespace shelfwise {

namespace {

bool isExistingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString loadOrReport(const QString& path, UiServices& ui)
{
    if (isExistingFile(path))
        return QFileInfo(path).absoluteFilePath();
    ui.message(MessageKind::Information,
               QStringLiteral("The file you specified to load automatically cannot be found."),
               MessageButtons::Ok);
    return {};
}

} // namespace

QString chooseStartupFile(const QString& commandLineFile, const FileOptions& file, UiServices& ui)
{
    // A command-line name that is empty or not an existing file is skipped without a message.
    if (isExistingFile(commandLineFile))
        return QFileInfo(commandLineFile).absoluteFilePath();
    if (!file.autoLoad)
        return {};
    if (file.loadLast) {
        // An empty last-file entry gives no file and no message, unlike a named file that is gone.
        if (file.loadLastFile.isEmpty())
            return {};
        return loadOrReport(file.loadLastFile, ui);
    }
    if (file.chooseFile)
        return loadOrReport(file.chooseFilePath, ui);
    return {};
}

} // namespace shelfwise
