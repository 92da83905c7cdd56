// HtmlText: the values of the HTML site's tags, built as HTML from the collection's texts.
//
// Every text taken from the collection is HTML-escaped before it is inserted, so a title holding
// "<script>" prints that text; the only markup in a value is the one these functions add (line
// breaks, separators, links). A web link becomes an <a href> only for http, https, ftp and mailto
// addresses; any other item (javascript:, data:, a bare word) is printed as text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <string_view>

namespace shelfwise {

class HtmlText {
public:
    // & < > " ' as character references.
    static QString escape(const QString& text);
    // The same appended to `out` (runs without those characters are copied whole).
    static void appendEscaped(QString& out, QStringView text);

    // A pick-list value and its item-local companion as one list: both trimmed, one leading and
    // one trailing '|' removed from each, joined with '|' when both are set; every CR and LF removed;
    // the items escaped and joined with the HTML `separator` (empty items kept, as stored).
    static QString combined(const QString& value, const QString& local, const QString& separator);
    static QString combined(const QString& value, const QString& separator) { return combined(value, {}, separator); }

    // A notes text escaped, each line break (CR LF, LF or CR) as "<br />".
    static QString lines(const QString& text);

    // The items of a "|"-separated URL field, each followed by "<br />": a link opening in a new
    // tab for the schemes above, the escaped text otherwise. Empty items are skipped.
    static QString links(const QString& urls);
    static bool isLinkable(const QString& url);

    // "NAME - ROLE", or the one that is set; empty when both are.
    static QString castLine(const QString& name, const QString& role);
    // The same appended to `out`.
    static void appendCastLine(QString& out, QStringView name, QStringView role);

    // The same built straight from a field's stored bytes (as TextCodec reads them) into UTF-8
    // appended to `out`: each gives what its QString form gives for TextCodec::decode(stored),
    // converted with toUtf8(), without the QStrings on the way for the common plain-ASCII texts.
    static void appendEscaped(QByteArray& out, QByteArrayView utf8);
    static void appendStoredEscaped(QByteArray& out, std::string_view stored);
    static void appendStoredCombined(QByteArray& out, std::string_view value, std::string_view local,
                                     QByteArrayView separator);
    static void appendStoredLines(QByteArray& out, std::string_view stored);
    static void appendStoredLinks(QByteArray& out, std::string_view stored);
    static void appendStoredCastLine(QByteArray& out, std::string_view name, std::string_view role);
    // The trimmed text escaped and followed by `suffix`; nothing when the trimmed text is empty.
    static void appendStoredTrimmed(QByteArray& out, std::string_view stored, QByteArrayView suffix);
};

} // namespace shelfwise
