// A small collection for the browse tests: a new, empty collection in a temporary folder, filled
// through the typed rows of collection/rows/.
#pragma once

#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"
#include "storage/ValueDate.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace shelfwise::test {

// Members are destroyed in reverse order, so data goes before ui and dir. ok tells whether the
// database was created and should be checked before any row is added.
class BrowseTestCollection {
public:
    BrowseTestCollection()
    {
        // ok is false when the temporary folder is invalid, and then no database is created.
        ok = dir.isValid() && data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("browse.$sw")));
    }

    int dvd(const QString& title, const std::function<void(DvdRow&)>& fill = {}, int folderId = 0)
    {
        tome::Table& t = data.ttDVD;
        // Each helper appends a record, fills it through its typed row wrapper and posts it;
        // setters called between append and post write to the new record.
        t.append();
        DvdRow row(t);
        row.setFolderId(folderId);
        row.setTitle(title);
        row.setDiscNumber(1);
        row.setFilter(0);
        // The caller's fill runs after the defaults, so it can override the title, disc number or
        // filter.
        if (fill)
            fill(row);
        t.post();
        return row.dvdId();
    }

    void change(int dvdId, const std::function<void(DvdRow&)>& fill)
    {
        tome::Table& t = data.ttDVD;
        // An unknown id changes nothing and reports nothing.
        if (!t.locate(DvdRow::kDvdId, tome::Value::integer(dvdId)))
            return;
        // edit() puts the located record into editing before fill writes to it.
        t.edit();
        DvdRow row(t);
        fill(row);
        t.post();
    }

    void remove(int dvdId)
    {
        if (data.ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(dvdId)))
            data.ttDVD.deleteRecord();
    }

    int disc(int dvdId, const QString& name = {}, const QString& format = {})
    {
        tome::Table& t = data.ttDisc;
        t.append();
        DiscRow row(t);
        row.setDvdId(dvdId);
        row.setName(name);
        row.setFormat(format);
        t.post();
        return row.discId();
    }

    void person(int discId, const QString& name, bool crew = false, const QString& role = {})
    {
        tome::Table& t = data.ttCastCrew;
        t.append();
        CastCrewRow row(t);
        row.setDiscId(discId);
        row.setName(name);
        row.setCrew(crew ? 1 : 0);
        row.setRole(role);
        t.post();
    }

    // A purchase: the store (pick list and item-local), the order date (0: none) and receive date.
    void purchase(int dvdId, const QString& store, const QString& localStore = {}, int orderYear = 0,
                  int receiveYear = 0)
    {
        tome::Table& t = data.ttPurchase;
        t.append();
        PurchaseRow row(t);
        row.setDvdId(dvdId);
        row.setFolderId(-1);
        row.setStorePurchased(store);
        row.setStorePurchasedLocal(localStore);
        // A year of 0 or less leaves the order date unselected and unset. A positive year such as
        // 2004 stores tome::dayNumberFromDate(2004, 3, 1).
        row.setOrderDateSelect(orderYear > 0);
        if (orderYear > 0)
            row.setOrderDate(tome::dayNumberFromDate(orderYear, 3, 1));
        row.setReceiveDateSelect(receiveYear > 0);
        // The receive date works the same way, with month 4 and day 1.
        if (receiveYear > 0)
            row.setReceiveDate(tome::dayNumberFromDate(receiveYear, 4, 1));
        t.post();
    }

    void loan(int dvdId, const QString& borrower, bool markedReturned = false)
    {
        tome::Table& t = data.ttLoan;
        t.append();
        LoanRow row(t);
        row.setDvdId(dvdId);
        row.setFolderId(-1);
        row.setLoanName(borrower);
        row.setLoanNameId(1);
        // markedReturned only sets the returned flag; no return date is written.
        row.setLoanDateReturnedSelect(markedReturned);
        t.post();
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    CollectionData data{ui};
    bool ok = false;
};

} // namespace shelfwise::test
