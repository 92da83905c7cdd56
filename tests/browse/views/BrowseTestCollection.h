// A small collection for the browse view tests: a new, empty collection in a temporary folder,
// filled through the typed rows.
#pragma once

#include "collection/CollectionData.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QTemporaryDir>

namespace shelfwise::test {

class BrowseTestCollection {
public:
    // ok is true only when the temporary folder exists and a new collection database was created
    // in it; every test checks it before going on.
    BrowseTestCollection()
    {
        ok = dir.isValid() && data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("browse.$sw")));
    }

    // The fields are given in this order in brace initialisers: title, sortName, genre, discs,
    // cover, coverFile. Only title has to be given.
    struct Dvd {
        QString title;
        QString sortName{};
        QString genre{};
        int discs = 1;
        QByteArray cover{};       // front cover bytes (blob)
        QString coverFile{};      // else a file name in Images/
    };

    // dvd appends a row to ttDVD, fills it and posts it, then returns the id the row holds after
    // posting.
    int dvd(const Dvd& d)
    {
        tome::Table& t = data.ttDVD;
        DvdRow row(t);
        t.append();
        row.setFolderId(0);
        row.setTitle(d.title);
        row.setSortName(d.sortName);
        row.setGenre(d.genre);
        row.setDiscNumber(d.discs);
        row.setFilter(0);
        row.setReview(-1);
        // The image blob is written only when cover bytes are given. The cover file name on the
        // next line is written even when it is empty.
        if (!d.cover.isEmpty())
            row.setImage(0, std::string_view(d.cover.constData(), static_cast<std::size_t>(d.cover.size())));
        row.setImageData(0, d.coverFile);
        t.post();
        return row.dvdId();
    }

    void disc(int dvdId, int number, const QString& year, const QString& runtime, const QString& format = {})
    {
        tome::Table& t = data.ttDisc;
        DiscRow row(t);
        t.append();
        row.setDvdId(dvdId);
        row.setDiscNumber(number);
        // Disc numbers count from 0, and names from 1: number 0 is named "Disc 1".
        row.setName(QStringLiteral("Disc %1").arg(number + 1));
        row.setYear(year);
        row.setRuntime(runtime);
        row.setFormat(format);
        t.post();
    }

    void purchase(int dvdId, double price, std::int32_t orderDay, const QString& store = {})
    {
        tome::Table& t = data.ttPurchase;
        PurchaseRow row(t);
        t.append();
        row.setDvdId(dvdId);
        row.setFolderId(-1);
        row.setPurchasePrice(price);
        row.setPurchaseCurrency(-1);
        row.setOrderDate(orderDay);
        // The order date counts as set only for a positive day number, so 0 means no date.
        row.setOrderDateSelect(orderDay > 0);
        row.setStorePurchased(store);
        t.post();
    }

    void loan(int dvdId, const QString& borrower)
    {
        tome::Table& t = data.ttLoan;
        LoanRow row(t);
        t.append();
        row.setDvdId(dvdId);
        row.setFolderId(-1);
        row.setLoanName(borrower);
        t.post();
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    // Members are built in the order they are declared, so dir and ui exist before data is built
    // with ui and before the constructor body uses dir.
    CollectionData data{ui};
    bool ok = false;
};

// The day number of a date, as the engine counts days (0001-01-01 is day 1).
inline std::int32_t dayOf(int y, int m, int d) { return static_cast<std::int32_t>(QDate(1, 1, 1).daysTo(QDate(y, m, d)) + 1); }

} // namespace shelfwise::test
