/*
 * Reads and writes the program settings in `options.ini` through an IniFile, using the member
 * initialisers as the fallback for every missing key. load reads the proxy key before the password
 * because the stored password is decoded with it. It then normalises the service address and
 * thumbnail size, and derives the two folders from the file options and the system folders. save
 * writes the Options-dialog keys, while saveAgreement writes the agreement separately and the
 * proxy key is not written. The password round trip is storedPassword on save and clearPassword on
 * load, both keyed by the same proxy key.
 */
#include "program/ProgramSettings.h"

#include "program/IniFile.h"
#include "program/ScrambleText.h"
#include "program/UserFolders.h"

#include <QFileInfo>

namespace shelfwise {

namespace {

const QString kInternet = QStringLiteral("Internet");
const QString kDefaults = QStringLiteral("Defaults");
const QString kDvd = QStringLiteral("DVD");
const QString kGeneral = QStringLiteral("General");

// The chosen folder wins only when its flag is set, it is not empty and it exists as a directory
// now. A chosen folder that was later deleted falls back to the system one.
QString folderIfExists(bool chosen, const QString& folder, const QString& fallback)
{
    if (chosen && !folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return fallback;
}

} // namespace

QString ProgramSettings::defaultProxyKey()
{
    return QStringLiteral("LanternMossGrebeKit");
}

ProgramSettings ProgramSettings::load(const IniFile& options, const UserFolders& system)
{
    ProgramSettings s;
    // Must come before the password read below, which decodes with this key.
    s.m_proxyKey = options.readString(QStringLiteral("Keys"), QStringLiteral("ProxyKey"), defaultProxyKey());
    s.defaultFormat = options.readString(kDefaults, QStringLiteral("Format"), s.defaultFormat);
    s.onlineAgreement = options.readBool(kInternet, QStringLiteral("Agreement"), s.onlineAgreement);
    s.useProxy = options.readBool(kInternet, QStringLiteral("UseProxy"), s.useProxy);
    s.proxyServer = options.readString(kInternet, QStringLiteral("ProxyServer"), s.proxyServer);
    s.proxyPort = options.readInt(kInternet, QStringLiteral("ProxyPort"), s.proxyPort);
    s.proxyAuthenticate = options.readBool(kInternet, QStringLiteral("ProxyAuthenticate"), s.proxyAuthenticate);
    s.proxyUsername = options.readString(kInternet, QStringLiteral("ProxyUsername"), s.proxyUsername);
    s.proxyPassword = clearPassword(options.readString(kInternet, QStringLiteral("ProxyPassword")), s.m_proxyKey);
    s.imdbNumberUrl = options.readString(kInternet, QStringLiteral("IMDBNumber"), s.imdbNumberUrl);
    s.imdbTitleSearchUrl = options.readString(kInternet, QStringLiteral("IMDBTitleSearch"), s.imdbTitleSearchUrl);
    // Trimmed before the check, so an address of only spaces also falls back to the default.
    s.serviceUrl = options.readString(kInternet, QStringLiteral("ServiceUrl"), s.serviceUrl).trimmed();
    if (s.serviceUrl.isEmpty())
        s.serviceUrl = defaultServiceUrl();
    s.reorder = options.readBool(kDvd, QStringLiteral("Reorder"), s.reorder);
    s.reorderType = options.readString(kDvd, QStringLiteral("ReorderType"), s.reorderType);
    s.folderExpand = options.readBool(kGeneral, QStringLiteral("FolderExpand"), s.folderExpand);
    s.folderGroup = options.readBool(kGeneral, QStringLiteral("FolderGroup"), s.folderGroup);
    s.highThumbnails = options.readBool(kGeneral, QStringLiteral("HighThumbnails"), s.highThumbnails);
    s.thumbnailSize = options.readInt(kGeneral, QStringLiteral("SizeThumbnails"), s.thumbnailSize);
    // Any stored value outside 1..3, such as 0 or 4, becomes Medium.
    if (s.thumbnailSize < ThumbnailSmall || s.thumbnailSize > ThumbnailLarge)
        s.thumbnailSize = ThumbnailMedium;
    s.updateFolders(FileOptions::read(options), system);
    return s;
}

void ProgramSettings::save(IniFile& options, const FileOptions& file) const
{
    options.writeString(kInternet, QStringLiteral("IMDBNumber"), imdbNumberUrl);
    options.writeString(kInternet, QStringLiteral("IMDBTitleSearch"), imdbTitleSearchUrl);
    options.writeString(kInternet, QStringLiteral("ServiceUrl"), serviceUrl);
    options.writeBool(kInternet, QStringLiteral("UseProxy"), useProxy);
    options.writeString(kInternet, QStringLiteral("ProxyServer"), proxyServer);
    options.writeInt(kInternet, QStringLiteral("ProxyPort"), proxyPort);
    options.writeBool(kInternet, QStringLiteral("ProxyAuthenticate"), proxyAuthenticate);
    options.writeString(kInternet, QStringLiteral("ProxyUsername"), proxyUsername);
    // Scrambled with the same key that load decodes with, so the password survives a save and load
    // while the key is unchanged.
    options.writeString(kInternet, QStringLiteral("ProxyPassword"), storedPassword(proxyPassword, m_proxyKey));
    options.writeString(kDefaults, QStringLiteral("Format"), defaultFormat);
    options.writeBool(kDvd, QStringLiteral("Reorder"), reorder);
    options.writeString(kDvd, QStringLiteral("ReorderType"), reorderType);
    // The `File` keys come from the FileOptions passed in, not from this object, and sit between
    // the `DVD` and `General` sections.
    file.write(options);
    options.writeBool(kGeneral, QStringLiteral("FolderExpand"), folderExpand);
    options.writeBool(kGeneral, QStringLiteral("FolderGroup"), folderGroup);
    options.writeBool(kGeneral, QStringLiteral("HighThumbnails"), highThumbnails);
    options.writeInt(kGeneral, QStringLiteral("SizeThumbnails"), thumbnailSize);
}

void ProgramSettings::saveAgreement(IniFile& options) const
{
    options.writeBool(kInternet, QStringLiteral("Agreement"), onlineAgreement);
}

int ProgramSettings::reorderModeFor(bool reorderOn, const QString& type)
{
    if (!reorderOn)
        return ReorderOff;
    // Only the exact text "Always" gives ReorderAlways; any other text, including an empty one,
    // gives ReorderAsk.
    return type == reorderAlwaysText() ? ReorderAlways : ReorderAsk;
}

void ProgramSettings::updateFolders(const FileOptions& file, const UserFolders& system)
{
    documentsFolder = folderIfExists(file.chooseDir, file.chooseDocDir, system.documents);
    pictureFolder = folderIfExists(file.picChooseDir, file.picDir, system.pictures);
}

QString ProgramSettings::storedPassword(const QString& clear, const QString& key)
{
    const QByteArray scrambled = scrambleText(clear.toUtf8(), key.toUtf8(), ScrambleDirection::Scramble);
    // Percent-encoding leaves only ASCII characters, so the Latin-1 conversion keeps the encoded
    // bytes unchanged.
    return QString::fromLatin1(scrambled.toPercentEncoding());
}

QString ProgramSettings::clearPassword(const QString& stored, const QString& key)
{
    // Undoes storedPassword step by step in reverse: percent-decode, unscramble with the same key,
    // then read the bytes as UTF-8.
    const QByteArray scrambled = QByteArray::fromPercentEncoding(stored.toLatin1());
    return QString::fromUtf8(scrambleText(scrambled, key.toUtf8(), ScrambleDirection::Unscramble));
}

} // namespace shelfwise
