// HtmlExportOptions: what the HTML site holds and where it goes -- the choices of the wizard's HTML
// pages and of `shelfwise-cli export html`, without any widget.
#pragma once

#include <QString>

#include <optional>

namespace shelfwise {

struct HtmlExportOptions {
    enum class Include { Collection, Wishlist, Both };
    enum class Style { BlueGray, YellowOrange, Grayscale };

    QString outputDir{};     // an existing folder
    QString templatesDir{};  // the HTemplate folder
    QString imagesDir{};     // Images/ of collections that keep their pictures as files
    QString title{};         // #COLLECTION.NAME#
    QString date{};          // #COLLECTION.DATE#: today in the short date format
    Include include = Include::Collection;
    Style style = Style::BlueGray;
    bool frames = false;
    bool images = false;     // thumbnails
    bool showLockedFolders = false;
    // A site without frames estimated larger than this is worth suggesting frames for.
    qint64 largeSiteBytes = 512LL * 1024 * 1024;

    // "bg", "yo", "gs": the style sheets style_<code>_main.css and style_<code>_iefix.css.
    static QString styleCode(Style style);
    // The command line's names: "blue-gray", "yellow-orange", "grayscale"; "collection", "wishlist", "both".
    static std::optional<Style> styleFromName(const QString& name);
    static std::optional<Include> includeFromName(const QString& name);
};

} // namespace shelfwise
