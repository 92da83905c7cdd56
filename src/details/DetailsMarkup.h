// The markup texts of the details display, built from plain values: the header, the information
// pages, the count sentence, and the cell texts made of lists (studios, genres, regions, web links,
// features, aspect, viewed count).
//
// Every data value is escaped (escapeMarkup) before it goes into markup, so no title, note or list
// value can become a tag; that also takes the place of doubling "&" for the renderer. Web links
// become anchors only for the schemes the program opens (http, https, ftp, mailto); any other value
// is shown as plain text. Line breaks inside values become "<BR>", since the renderer drops raw
// line breaks.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace shelfwise {

class DetailsMarkup {
public:
    enum class Summary { Collection, Wishlist, Folder };

    struct Counts {
        int dvds = 0;
        int boxSets = 0;
        int folders = 0;
        bool operator==(const Counts&) const = default;
    };

    // Header titles of the pages that have no item.
    static QString startTitle() { return QStringLiteral("Create or select a collection file..."); }
    static QString newCollectionTitle() { return QStringLiteral("New Collection"); }
    static QString collectionTitle() { return QStringLiteral("My Collection"); }
    static QString wishlistTitle() { return QStringLiteral("My Wishlist"); }

    // The header: the title, and a second line naming the borrower when `loanName` is given; a
    // loan past its due date adds "(overdue since DATE)" in the warning colour.
    static QString header(const QString& title, const QString* loanName = nullptr, const QString& overdueSince = {});

    // The rows of the one-column information grid.
    static QStringList startPageRows();
    static QStringList newCollectionPageRows();
    static QStringList summaryRows(Summary summary, const Counts& counts);
    static QString countSentence(Summary summary, const Counts& counts);
    // " DVD" / " DVDs" etc.: `word` followed by "s" unless `count` is exactly 1.
    static QString counted(int count, const QString& word);

    // Splits stored multi-value texts at "|", drops blank values and sorts the rest (ignoring case;
    // equal texts keep their stored order).
    static QStringList sortedValues(const QStringList& storedTexts);
    // The studio list: sorted values joined with ", ".
    static QString commaList(const QStringList& storedTexts);
    // The genre, feature, audio, aspect and subtitle lists: each sorted value followed by "<BR>".
    static QString lineList(const QStringList& storedTexts);
    // REGION with "|" turned into ", ", then " (country)" when a country is given.
    static QString regionText(const QString& region, const QString& country, const QString& countryLocal);

    // The web links, then the movie-database number link (a 7-character IMDB number and a number
    // address) or else the title-search link (blanks of `title` as "+").
    static QString linkList(const QString& urls, const QString& imdb, const QString& title,
                            const QString& numberUrl, const QString& searchUrl);
    // One link line: an anchor for an address the program opens, plain text otherwise; "<BR>" after.
    static QString linkLine(const QString& url);
    // Whether a link may be opened: http, https, ftp and mailto addresses only.
    static bool isOpenableUrl(const QString& url);

    // The aspect cell: the ratio list, then "<BR>" and the true flags' names.
    static QString aspectText(const QStringList& ratioTexts, bool anamorphic, bool autoPanScan, bool fullFrame,
                              bool panScan, bool flipper);
    // "Once", "N times", with ", last on DATE" when viewed; "0 times" when the date is missing.
    static QString viewedText(qint64 viewed, const QDate& lastViewed, const QLocale& locale);
    // RUNTIME + " minutes", empty without a runtime.
    static QString runtimeText(const QString& runtime);
    // The review score: "N \ 10", empty for -1.
    static QString reviewText(double review, const QLocale& locale);
    // One cast or crew line: "NAME - ROLE", or whichever is present.
    static QString castLine(const QString& name, const QString& role);

    // A stored text as cell markup: escaped, line breaks as "<BR>".
    static QString text(const QString& value);
    // A label cell ("Edition:") for a label taken from data (custom field names).
    static QString label(const QString& name) { return text(name + QLatin1Char(':')); }
};

} // namespace shelfwise
