/*
 * Resolves the folders that file dialogs start in, falling back to the home folder whenever a
 * standard location is empty or does not exist.
 */
#include "program/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace shelfwise {

namespace {

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString folderOrHome(const QString& folder)
{
    return isFolder(folder) ? folder : QDir::homePath();
}

} // namespace

UserFolders UserFolders::system()
{
    return {folderOrHome(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
            folderOrHome(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))};
}

QString UserFolders::existingFolder(const QString& wanted)
{
    if (isFolder(wanted))
        return wanted;
    return folderOrHome(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

FileDialogStart FileDialogStart::from(const QString& startPath)
{
    const QFileInfo info(startPath);
    // A folder path fails isFile and goes to existingFolder, which returns it unchanged when it
    // exists.
    if (!startPath.isEmpty() && info.isFile() && info.dir().exists())
        return {info.absolutePath(), info.fileName()};
    return {UserFolders::existingFolder(startPath), QString()};
}

} // namespace shelfwise
