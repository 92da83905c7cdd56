/*
 * Moves the File section of options.ini between an IniFile and the FileOptions fields. Missing or
 * non-integer switches fall back to defaults: LoadLast is on and every other switch is off. read
 * fetches all nine fields. write stores every field except LoadLastFile, which only writeLastFile
 * sets, so saving the options never overwrites the last-file record.
 */
#include "program/FileOptions.h"

#include "program/IniFile.h"

namespace shelfwise {

namespace {
const QString kFile = QStringLiteral("File");
}

FileOptions FileOptions::read(const IniFile& options)
{
    FileOptions o;
    o.autoLoad = options.readBool(kFile, QStringLiteral("AutoLoad"), false);
    // LoadLast is the only switch that reads as true when its key is absent.
    o.loadLast = options.readBool(kFile, QStringLiteral("LoadLast"), true);
    o.loadLastFile = options.readString(kFile, QStringLiteral("LoadLastFile"));
    o.chooseFile = options.readBool(kFile, QStringLiteral("ChooseFile"), false);
    o.chooseFilePath = options.readString(kFile, QStringLiteral("ChooseFilePath"));
    o.chooseDir = options.readBool(kFile, QStringLiteral("ChooseDir"), false);
    o.chooseDocDir = options.readString(kFile, QStringLiteral("ChooseDocDir"));
    o.picChooseDir = options.readBool(kFile, QStringLiteral("PicChooseDir"), false);
    o.picDir = options.readString(kFile, QStringLiteral("PicDir"));
    return o;
}

void FileOptions::write(IniFile& options) const
{
    options.writeBool(kFile, QStringLiteral("AutoLoad"), autoLoad);
    options.writeBool(kFile, QStringLiteral("LoadLast"), loadLast);
    options.writeBool(kFile, QStringLiteral("ChooseFile"), chooseFile);
    options.writeString(kFile, QStringLiteral("ChooseFilePath"), chooseFilePath);
    options.writeBool(kFile, QStringLiteral("ChooseDir"), chooseDir);
    options.writeString(kFile, QStringLiteral("ChooseDocDir"), chooseDocDir);
    options.writeBool(kFile, QStringLiteral("PicChooseDir"), picChooseDir);
    options.writeString(kFile, QStringLiteral("PicDir"), picDir);
}

void FileOptions::writeLastFile(IniFile& options, const QString& path)
{
    // An empty path is stored as an empty value; the key itself stays.
    options.writeString(kFile, QStringLiteral("LoadLastFile"), path);
}

} // namespace shelfwise
