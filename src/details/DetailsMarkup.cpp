/*
 * Builds the markup strings of the details display. Fixed pages come as lists of rows: the start
 * page, the new-collection page, and the summary sentence made from DVD, box set and folder
 * counts. Field formatters turn stored values into cell markup. Multi-value fields are stored as
 * '|'-joined texts; sortedValues splits and sorts them, and commaList, lineList, linkList and
 * aspectText join the results. Every stored value goes through text() or escapeMarkup before it
 * reaches the markup, and list forms end each line with <BR>.
 */
#include "details/DetailsMarkup.h"

#include "widgets/MarkupParser.h"
#include "widgets/WarningColour.h"

#include <QUrl>

#include <algorithm>

namespace shelfwise {

// The title is always shown. The loan line appears only when `loanName` is non-null, and the
// overdue note only on a loan line with a non-empty date.
QString DetailsMarkup::header(const QString& title, const QString* loanName, const QString& overdueSince)
{
    QString out = QStringLiteral("<B><FONT color=\"#FFFFFF\" size=\"13\"> ");
    out.append(escapeMarkup(title));
    out.append(QStringLiteral("</FONT></B>"));
    if (loanName) {
        out.append(QStringLiteral("<BR><B><FONT color=\"#FF8000\">  Currently on loan to "));
        out.append(escapeMarkup(*loanName));
        out.append(QStringLiteral("</FONT></B>"));
        if (!overdueSince.isEmpty())
            out.append(QStringLiteral(" <B><FONT color=\"") + warningColourText() + QStringLiteral("\">(overdue since ") +
                       escapeMarkup(overdueSince) + QStringLiteral(")</FONT></B>"));
    }
    return out;
}

QStringList DetailsMarkup::startPageRows()
{
    return {
        QString(),
        QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:0\"><FONT size=\"10\">  <A href=\"new\">Click here if you would "
                       "like to create a new DVD database</A><BR><ind x:=\"30\"><FONT size=\"10\">(or select the "
                       "<B>File</B> menu and click <B>New</B>)"),
        QString(),
        QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:1\"><FONT size=\"10\">  <A href=\"open\">Click here if you would "
                       "like to open an existing database</A><BR><ind x:=\"30\"><FONT size=\"10\">(or select the "
                       "<B>File</B> menu and click <B>Open</B>)"),
    };
}

QStringList DetailsMarkup::newCollectionPageRows()
{
    return {
        QString(),
        QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:4\"><FONT size=\"10\">  <A href=\"newdvd\">Click here to add a "
                       "new DVD to the database</A><BR><ind x:=\"30\">(or select the <B>Collection</B> menu and "
                       "click <B>New DVD</B>)"),
        QString(),
        QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:20\"><FONT size=\"10\">  <A href=\"newboxset\">Click here to "
                       "create a DVD box set</A><BR><ind x:=\"30\">(or select the <B>Collection</B> menu and click "
                       "<B>New Box set</B>)"),
        QString(),
        QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:3\"><FONT size=\"10\">  <A href=\"newfolder\">Click here to "
                       "create a new folder</A><BR><ind x:=\"30\">(or select the <B>Collection</B> menu and click "
                       "<B>New Folder</B>)"),
        QString(),
        QStringLiteral("<ind x:=\"10\"><IMG src=\"idx:26\"><FONT size=\"10\">  <A href=\"import\">Click here to "
                       "import data from another file</A><BR><ind x:=\"30\">(or select the <B>Collection</B> menu "
                       "and click <B>Import && Export</B>)"),
    };
}

// This adds the plural 's' for any count other than 1: counted(1, " DVD") gives "1 DVD", and
// counted(0, " DVD") gives "0 DVDs".
QString DetailsMarkup::counted(int count, const QString& word)
{
    QString out = QString::number(count);
    out.append(word);
    if (count != 1)
        out.append(QLatin1Char('s'));
    return out;
}

// Worked example: Folder with 2 DVDs, 1 box set and 0 folders gives "This folder contains 2 DVDs,
// 1 box set and 0 sub-folders."
QString DetailsMarkup::countSentence(Summary summary, const Counts& counts)
{
    QString out = QStringLiteral("<ind x:=\"30\"><FONT color=\"clWindowText\" size=\"10\">");
    switch (summary) {
    case Summary::Collection: out.append(QStringLiteral("Your collection contains ")); break;
    case Summary::Wishlist: out.append(QStringLiteral("Your wishlist contains ")); break;
    case Summary::Folder: out.append(QStringLiteral("This folder contains ")); break;
    }
    out.append(counted(counts.dvds, QStringLiteral(" DVD")));
    out.append(QStringLiteral(", "));
    out.append(counted(counts.boxSets, QStringLiteral(" box set")));
    out.append(QStringLiteral(" and "));
    out.append(counted(counts.folders,
                       summary == Summary::Folder ? QStringLiteral(" sub-folder") : QStringLiteral(" folder")));
    out.append(QStringLiteral(".</FONT>"));
    return out;
}

QStringList DetailsMarkup::summaryRows(Summary summary, const Counts& counts)
{
    // An empty row above and below sets the sentence apart.
    return {QString(), countSentence(summary, counts), QString()};
}

// Empty stored texts and values that are only whitespace are skipped, but kept values are not
// trimmed. The stable sort keeps input order among values equal apart from case. For example,
// {"b|A", "a"} gives A, a, b.
QStringList DetailsMarkup::sortedValues(const QStringList& storedTexts)
{
    QStringList values;
    for (const QString& stored : storedTexts) {
        if (stored.isEmpty())
            continue;
        for (const QString& v : stored.split(QLatin1Char('|'))) {
            if (!v.trimmed().isEmpty())
                values.append(v);
        }
    }
    std::stable_sort(values.begin(), values.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return values;
}

QString DetailsMarkup::commaList(const QStringList& storedTexts)
{
    QString out;
    for (const QString& v : sortedValues(storedTexts)) {
        if (!out.isEmpty())
            out.append(QStringLiteral(", "));
        out.append(text(v));
    }
    return out;
}

// Each value ends with <BR>, including the last one; the grid view hides the trailing breaks.
QString DetailsMarkup::lineList(const QStringList& storedTexts)
{
    QString out;
    for (const QString& v : sortedValues(storedTexts)) {
        out.append(text(v));
        out.append(QStringLiteral("<BR>"));
    }
    return out;
}

QString DetailsMarkup::regionText(const QString& region, const QString& country, const QString& countryLocal)
{
    // A region stored as "1|2" shows as "1, 2". The two country texts are joined with no separator
    // and shown in parentheses only when either one is set.
    QString out = text(QString(region).replace(QLatin1Char('|'), QStringLiteral(", ")));
    if (!country.isEmpty() || !countryLocal.isEmpty()) {
        out.append(QStringLiteral(" ("));
        out.append(text(country + countryLocal));
        out.append(QLatin1Char(')'));
    }
    return out;
}

// mailto needs a non-empty path, and http, https and ftp need a host. Every other scheme, and any
// URL that does not parse even in tolerant mode, is not a link.
bool DetailsMarkup::isOpenableUrl(const QString& url)
{
    const QString trimmed = url.trimmed();
    const QUrl parsed(trimmed, QUrl::TolerantMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !parsed.path().isEmpty();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        return !parsed.host().isEmpty();
    return false;
}

QString DetailsMarkup::linkLine(const QString& url)
{
    QString out;
    if (isOpenableUrl(url)) {
        // The same escaped URL is both the href and the visible text. A value that cannot be
        // opened is shown as plain text.
        const QString escaped = escapeMarkup(url);
        out.append(QStringLiteral("<a href=\""));
        out.append(escaped);
        out.append(QStringLiteral("\">"));
        out.append(escaped);
        out.append(QStringLiteral("</a>"));
    } else {
        out.append(text(url));
    }
    out.append(QStringLiteral("<BR>"));
    return out;
}

QString DetailsMarkup::linkList(const QString& urls, const QString& imdb, const QString& title,
                                const QString& numberUrl, const QString& searchUrl)
{
    QString out;
    for (const QString& url : sortedValues({urls}))
        out.append(linkLine(url));
    // A number link is used only for an id of exactly seven characters with a number address set.
    // Otherwise a search link is built from the title with spaces turned into '+', so "Blade
    // Runner" becomes searchUrl + "Blade+Runner". With neither address set, no extra line is
    // added.
    if (imdb.size() == 7 && !numberUrl.isEmpty())
        out.append(linkLine(numberUrl + imdb));
    else if (!searchUrl.isEmpty())
        out.append(linkLine(searchUrl + QString(title).replace(QLatin1Char(' '), QLatin1Char('+'))));
    return out;
}

QString DetailsMarkup::aspectText(const QStringList& ratioTexts, bool anamorphic, bool autoPanScan, bool fullFrame,
                                  bool panScan, bool flipper)
{
    QString out = lineList(ratioTexts);
    QStringList flags;
    if (anamorphic)
        flags << QStringLiteral("Anamorphic");
    if (autoPanScan)
        flags << QStringLiteral("Auto Pan && Scan");
    if (fullFrame)
        flags << QStringLiteral("Full Frame");
    if (panScan)
        flags << QStringLiteral("Pan && Scan");
    if (flipper)
        flags << QStringLiteral("Flipper");
    if (!flags.isEmpty()) {
        // lineList already ends with <BR>, so this extra break leaves an empty line between the
        // ratios and the flags.
        out.append(QStringLiteral("<BR>"));
        out.append(flags.join(QStringLiteral(", ")));
    }
    return out;
}

QString DetailsMarkup::viewedText(qint64 viewed, const QDate& lastViewed, const QLocale& locale)
{
    // A negative count, or views counted without a valid date, shows as "0 times". A count of 0
    // also gives "0 times", but without a date.
    if (viewed < 0 || (viewed > 0 && !lastViewed.isValid()))
        return QStringLiteral("0 times");
    QString out = viewed == 1 ? QStringLiteral("Once") : QString::number(viewed) + QStringLiteral(" times");
    if (viewed > 0) {
        out.append(QStringLiteral(", last on "));
        out.append(escapeMarkup(locale.toString(lastViewed, QLocale::ShortFormat)));
    }
    return out;
}

QString DetailsMarkup::runtimeText(const QString& runtime)
{
    if (runtime.isEmpty())
        return {};
    QString out = text(runtime);
    out.append(QStringLiteral(" minutes"));
    return out;
}

QString DetailsMarkup::reviewText(double review, const QLocale& locale)
{
    if (review == -1)
        return {};
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    QString out = escapeMarkup(l.toString(review, 'g', 15));
    out.append(QStringLiteral(" \\ 10"));
    return out;
}

QString DetailsMarkup::castLine(const QString& name, const QString& role)
{
    // The dash appears only when both parts are present; otherwise the one that is set is shown
    // alone.
    if (!name.isEmpty() && !role.isEmpty()) {
        QString out = text(name);
        out.append(QStringLiteral(" - "));
        out.append(text(role));
        return out;
    }
    return text(name.isEmpty() ? role : name);
}

QString DetailsMarkup::text(const QString& value)
{
    // Escaping comes before the line breaks are inserted so the <BR> tags survive. CRLF is
    // replaced first so it becomes one break rather than two.
    QString out = escapeMarkup(value);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    out.replace(QLatin1Char('\r'), QStringLiteral("<BR>"));
    out.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    return out;
}

} // namespace shelfwise
