// A small collection for the loan and purchase tests: a new, empty collection in a temporary
// folder, filled row by row through the typed rows (folders, box sets, DVDs, purchases, loans).
#pragma once

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

namespace shelfwise::test {

// The defaults mean no currency (-1), a rate of 1.0, and no order date, because `ordered` starts
// invalid.
struct TestPurchase {
    double price = 0.0;
    int currency = -1;
    double rate = 1.0;
    QString store{};
    QString notes{};
    QDate ordered{};
};

// Owns a temporary folder, a scripted UI and a collection created in that folder. `data` is
// declared after `ui` because it is built from it. `ok` stays false when the folder is invalid or
// the database could not be created, so a test should check it first.
class LendingCollection {
public:
    LendingCollection()
    {
        ok = dir.isValid() && data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("lend.$sw")));
    }

    // Counts 1 January of year 1 as day 1. For example, QDate(1, 1, 2) gives 2.
    static std::int32_t day(const QDate& d) { return static_cast<std::int32_t>(QDate(1, 1, 1).daysTo(d) + 1); }

    // A folder (or box set) under `parent` (0 My Collection, -1 My Wishlist).
    int folder(const QString& name, int parent = 0, bool box = false, bool locked = false, double rrp = 0.0)
    {
        // Folders under 0 or -1 sit at level 1. A child of a level-2 folder gets level 3, and an
        // unknown parent id gives levelOf 0, so the child gets level 1.
        const int level = parent > 0 ? levelOf(parent) + 1 : 1;
        tome::Table& t = data.ttFolder;
        FolderRow row(t);
        // The row setters act on the record opened by append(), and the id is read only after
        // post() has stored it.
        t.append();
        row.setName(name);
        row.setParentId(parent);
        row.setBox(box);
        row.setLocked(locked);
        row.setLevel(level);
        row.setRrpPrice(rrp);
        t.post();
        return row.folderId();
    }
    int boxSet(const QString& name, int parent = 0, double rrp = 0.0) { return folder(name, parent, true, false, rrp); }

    int dvd(const QString& title, int folderId = 0, double rrp = 0.0, int rrpCurrency = -1, double rrpRate = 1.0)
    {
        tome::Table& t = data.ttDVD;
        DvdRow row(t);
        t.append();
        row.setTitle(title);
        row.setFolderId(folderId);
        row.setRrpPrice(rrp);
        row.setRrpCurrency(rrpCurrency);
        row.setRrpRate(rrpRate);
        t.post();
        return row.dvdId();
    }

    int purchase(int dvdId, int boxId, const TestPurchase& p)
    {
        tome::Table& t = data.ttPurchase;
        PurchaseRow row(t);
        t.append();
        row.setDvdId(dvdId);
        row.setFolderId(boxId);
        row.setPurchasePrice(p.price);
        row.setPurchaseCurrency(p.currency);
        row.setPurchaseRate(p.rate);
        row.setStorePurchased(p.store);
        row.setPurchaseNotes(p.notes);
        // The order date flag follows the date's validity, and the day number is written only for
        // a valid date.
        row.setOrderDateSelect(p.ordered.isValid());
        if (p.ordered.isValid())
            row.setOrderDate(day(p.ordered));
        t.post();
        return row.purchaseId();
    }

    // A loan row written as it stands, without the service's checks.
    int loan(int dvdId, int boxId, const QString& name, const QDate& date = QDate(2024, 1, 2))
    {
        tome::Table& t = data.ttLoan;
        LoanRow row(t);
        t.append();
        row.setDvdId(dvdId);
        row.setFolderId(boxId);
        row.setLoanName(name);
        row.setLoanDate(day(date));
        t.post();
        return row.loanId();
    }

    int count(tome::Table& t) { return t.recordCount(); }

    // Turns multiple currencies on with `local` as the local currency.
    void useCurrencies(int local)
    {
        CollectionSettingsStore store(data);
        // Starting from the stored settings, or defaults when none are stored, keeps every other
        // setting as it was.
        CollectionSettings s = store.storedSettings().value_or(CollectionSettings{});
        s.multipleCurrencies = true;
        s.defaultCurrency = local;
        store.writeSettings(s);
    }
    int currency(const QString& symbol, double rate)
    {
        Currency c;
        c.name = symbol;
        c.symbol = symbol;
        c.notation = symbol;
        c.rate = rate;
        // Name, symbol and notation all take `symbol`. The returned value is whatever addCurrency
        // gives back.
        return CollectionSettingsStore(data).addCurrency(c);
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    CollectionData data{ui};
    bool ok = false;

private:
    int levelOf(int id)
    {
        tome::Table& t = data.ttFolder;
        // Locating the folder moves the table's current record. A folder id that is not found
        // counts as level 0.
        return t.locate(FolderRow::kFolderId, tome::Value::integer(id)) ? FolderRow(t).level() : 0;
    }
};

} // namespace shelfwise::test
