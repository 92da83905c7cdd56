// CollectionUpgrade: brings a collection file of the older formats "1.0" and "1.01" to the current
// format "1.02", in the working copy the open has just made and connected.
//
// Five tables changed between the formats: TABLE_LOAN, TABLE_PURCHASE, TABLE_DVD, TABLE_FOLDER and
// TABLE_DISC, in that order, are each rebuilt. A table X is recreated under a temporary name
// ("$_LOAN", "$_PURCHASE", "$_DVD", "$_FOLDER", "$_DISC") with the current field list, the automatic
// index on its auto-increment field is dropped and the current indexes are created while the table is
// still empty; then every old row is appended with the fields the old format lacks filled in (key
// values are kept, so every reference between tables stays valid), X is deleted and the temporary
// table takes its name. The other five tables are not touched, and the version text is not written
// here: the next save stamps it.
//
// What the old formats hold: every field that is copied by name. The DVD and folder tables carry the
// two link fields URL_1 and URL_2 where the current format has the multi-value URL (joined as
// URL_1 + "|" + URL_2); a "1.0" file also keeps the loan and purchase dates as hand-written text,
// read with parseDateText(), and lacks the colour, last-update and viewing fields.
//
// The first failing table ends the upgrade with its message; the tables rebuilt before it stay
// rebuilt in the working copy, which the open then abandons.
//
// Sound forms chosen here:
//   - An error raised while the temporary table or its indexes are made is reported with the
//     table's creation message instead of escaping the upgrade.
//   - The joined link text is decoded and encoded again through TextCodec, so two links stored in
//     different encodings join into one readable text.
//   - parseDateText() skips a run of month letters that names no month (a word such as "of", whose
//     "o" occurs in "October") and reads on, instead of giving up on "3rd of March 2004".
//   - parseDateText() applies the two-digit-year rule to six-digit texts too (day, month and year
//     in pairs), so "251203" reads as 25 December 2003 rather than a date in the year 3; a part the
//     reader does not find stays missing instead of being taken as a year; a date part named twice
//     in the date format is read once, and quoted literals in the format are skipped.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tome {
class Database;
}

namespace shelfwise {

class CollectionUpgrade {
public:
    // The parts of the system's locale that parseDateText() reads dates with.
    struct DateNames {
        QString shortDateFormat;      // e.g. "dd/MM/yyyy"; gives the order of day, month and year
        QStringList longMonthNames;   // January .. December
        QStringList shortMonthNames;  // Jan .. Dec

        static DateNames fromLocale(const QLocale& locale);
        static DateNames system() { return fromLocale(QLocale::system()); }
    };

    // Called after every copied row, so the window keeps painting.
    using KeepResponsive = std::function<void()>;

    // Upgrades the tables of `db` (connected to the working copy) from `fileVersion` to
    // `targetVersion`. Only "1.0" -> "1.02" and "1.01" -> "1.02" are supported (exact texts).
    // Dates written as text in a "1.0" file are read with `dateNames`.
    // Nothing on success; on failure the error text: the failing step's message, or an empty text
    // for an unsupported pair of versions.
    static std::optional<QString> upgradeCollectionFile(tome::Database& db, const QString& fileVersion,
                                                        const QString& targetVersion,
                                                        const KeepResponsive& keepResponsive = {},
                                                        const DateNames& dateNames = DateNames::system());

    // A tolerant reader of dates written by hand in the locale's date order: "3rd March 2004",
    // "12/05/04", "Dec 25 99" (see the .cpp for the exact rules). Nothing when the text does not
    // read as a valid date between the years 1 and 9999.
    static std::optional<QDate> parseDateText(const QString& text, const DateNames& names = DateNames::system());
};

} // namespace shelfwise
