// The program-wide settings of `options.ini` that are loaded once at start and held for the run: default
// disc format, proxy and movie-database addresses, title re-ordering, tree and thumbnail options, and the
// documents and picture folders. The Options dialog changes and saves them; the wizard changes the
// re-order keys.
//
// The proxy password is kept in clear in memory and stored scrambled with the proxy key. The proxy key is
// itself a setting (`Keys` / `ProxyKey`) with a built-in default; it is never written back or logged.
#pragma once

#include "program/FileOptions.h"

#include <QString>

namespace shelfwise {

class IniFile;
struct UserFolders;

class ProgramSettings {
public:
    enum ReorderMode { ReorderOff = 0, ReorderAlways = 1, ReorderAsk = 2 };
    enum ThumbnailSize { ThumbnailSmall = 1, ThumbnailMedium = 2, ThumbnailLarge = 3 };

    // The two texts of `DVD` / `ReorderType`.
    static QString reorderAlwaysText() { return QStringLiteral("Always"); }
    static QString reorderAskText() { return QStringLiteral("Ask me each time"); }

    QString defaultFormat = QStringLiteral("PAL");
    bool onlineAgreement = false;
    bool useProxy = false;
    QString proxyServer;
    int proxyPort = 80;
    bool proxyAuthenticate = false;
    QString proxyUsername;
    QString proxyPassword; // in clear
    QString imdbNumberUrl = QStringLiteral("https://www.imdb.com/Title?");
    QString imdbTitleSearchUrl = QStringLiteral("https://www.imdb.com/Tsearch?title=");
    // `Internet` / `ServiceUrl`: the base address of the title service the online lookup and upload use.
    QString serviceUrl = defaultServiceUrl();
    bool reorder = true;                       // `DVD` / `Reorder`
    QString reorderType = reorderAlwaysText(); // `DVD` / `ReorderType`
    bool folderExpand = true;
    bool folderGroup = true;
    bool highThumbnails = true;
    int thumbnailSize = ThumbnailMedium;
    QString documentsFolder;
    QString pictureFolder;

    // Reads every setting (missing keys take the defaults above) and works out the two folders.
    static ProgramSettings load(const IniFile& options, const UserFolders& system);

    // Writes the keys the Options dialog owns, in its order: `Internet`, `Defaults`, `DVD`, `File`
    // (from `file`), `General`.
    void save(IniFile& options, const FileOptions& file) const;
    // `Internet` / `Agreement`, written when the user accepts the online terms.
    void saveAgreement(IniFile& options) const;

    // 0 when re-ordering is off, 1 for "Always", 2 for any other type text.
    int reorderMode() const { return reorderModeFor(reorder, reorderType); }
    static int reorderModeFor(bool reorder, const QString& reorderType);

    // The system folders, replaced by the chosen ones when their flag is set and the folder exists.
    void updateFolders(const FileOptions& file, const UserFolders& system);

    // The key the proxy password is scrambled with.
    const QString& proxyKey() const { return m_proxyKey; }

    // The stored form of a password and back: its UTF-8 bytes scrambled with `key`, percent-encoded so
    // that any byte survives a line of the INI file.
    static QString storedPassword(const QString& clear, const QString& key);
    static QString clearPassword(const QString& stored, const QString& key);

    static QString defaultServiceUrl() { return QStringLiteral("http://localhost:8642/"); }

private:
    QString m_proxyKey = defaultProxyKey();
    static QString defaultProxyKey();
};

} // namespace shelfwise
