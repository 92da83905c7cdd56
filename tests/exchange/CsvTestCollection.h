// A new, empty collection in a temporary folder for the CSV tests, with helpers that seed folders,
// DVDs (discs, cast and crew, purchase, loan) and currencies through the typed rows.
#pragma once

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "exchange/CsvValues.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace shelfwise::test {

// One disc row and its people, with defaults that make an empty TestDisc a valid PAL disc. Each
// cast or crew entry is split at its first '|': the text before it is the name and all the rest is
// the role. An entry without a '|' gets an empty role.
struct TestDisc {
    QString name{};
    QString format = QStringLiteral("PAL");
    QString layers{};
    QString audio{};
    QString runtime{};
    bool flipper = false;
    bool anamorphic = false;
    QStringList cast{};   // "name|role"
    QStringList crew{};
};

// An optional purchase. An invalid (default) received date is stored with its select flag off; see
// add.
struct TestPurchase {
    QString store{};
    double price = 0;
    int currency = -1;
    double rate = 1;
    QDate received{};
    bool oop = false;
    QString notes{};
};

struct TestLoan {
    QString name{};
    QDate date{};
    QString notes{};
};

// The DVD and all rows that hang off it. discs starts with one default disc, so every added DVD
// has a disc unless the test clears the vector. storedDiscs lets the stored disc count disagree
// with the number of disc rows.
struct TestDvd {
    QString title{};
    int folderId = 0;
    QString edition{};
    QString editionLocal{};
    QString genre{};
    QString description{};
    QString barcode{};
    QString releaseDate{};
    double review = -1;
    double rrp = 0;
    int rrpCurrency = -1;
    std::vector<TestDisc> discs = {TestDisc{}};
    std::optional<int> storedDiscs{};   // DISC_NUMBER when not the number of discs
    std::optional<TestPurchase> purchase{};
    std::optional<TestLoan> loan{};
};

class CsvTestCollection {
public:
    // ok stays false when the temporary folder could not be made or the database could not be
    // created there. Tests assert ok before they use the collection.
    CsvTestCollection()
    {
        ok = dir.isValid() && data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("csv.$sw")));
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Follows the pattern every helper here uses: bind the row wrapper to the table, append, set
    // the fields, post. The id is read after post, so it is the id of the row just written.
    int addFolder(const QString& name, int parent = 0, bool locked = false, bool box = false, int level = 1)
    {
        tome::Table& t = data.ttFolder;
        FolderRow row(t);
        t.append();
        row.setName(name);
        row.setParentId(parent);
        row.setLocked(locked);
        row.setBox(box);
        row.setLevel(level);
        t.post();
        return row.folderId();
    }

    int addCurrency(const QString& notation, double rate)
    {
        // The notation is passed for two of the fields. The result is whatever id the settings
        // store's addCurrency returns.
        return CollectionSettingsStore(data).addCurrency({-1, notation, notation, QString(), rate});
    }

    int add(const TestDvd& d)
    {
        tome::Table& t = data.ttDVD;
        DvdRow row(t);
        t.append();
        row.setFolderId(d.folderId);
        row.setTitle(d.title);
        row.setEdition(d.edition);
        row.setEditionLocal(d.editionLocal);
        row.setGenre(d.genre);
        row.setGeneralNotes(d.description);
        row.setBarcode(d.barcode);
        row.setReleaseDate(d.releaseDate);
        row.setReview(d.review);
        row.setRrpPrice(d.rrp);
        row.setRrpCurrency(d.rrpCurrency);
        // Trace: two TestDisc entries and no storedDiscs store 2. storedDiscs = 5 stores 5
        // whatever the number of disc rows.
        row.setDiscNumber(d.storedDiscs.value_or(static_cast<int>(d.discs.size())));
        t.post();
        const int id = row.dvdId();
        // Disc numbers start at 0 and follow the order of the discs vector.
        for (std::size_t i = 0; i < d.discs.size(); ++i)
            addDisc(id, static_cast<int>(i), d.discs[i]);
        if (d.purchase) {
            PurchaseRow p(data.ttPurchase);
            data.ttPurchase.append();
            p.setDvdId(id);
            // Purchase and loan rows both get folder id -1, with the DVD id as their only link.
            p.setFolderId(-1);
            p.setStorePurchased(d.purchase->store);
            p.setPurchasePrice(d.purchase->price);
            p.setPurchaseCurrency(d.purchase->currency);
            p.setPurchaseRate(d.purchase->rate);
            p.setReceiveDate(CsvValues::dayOf(d.purchase->received));
            // The day and its select flag are kept together. An invalid date goes in with the flag
            // off, so the row reads as having no receive date.
            p.setReceiveDateSelect(d.purchase->received.isValid());
            p.setOop(d.purchase->oop);
            p.setPurchaseNotes(d.purchase->notes);
            data.ttPurchase.post();
        }
        if (d.loan) {
            LoanRow l(data.ttLoan);
            data.ttLoan.append();
            l.setDvdId(id);
            l.setFolderId(-1);
            l.setLoanName(d.loan->name);
            // The loan carries the borrower only as text; the name id is left at -1.
            l.setLoanNameId(-1);
            l.setLoanDate(CsvValues::dayOf(d.loan->date));
            l.setLoanNotes(d.loan->notes);
            data.ttLoan.post();
        }
        return id;
    }

    void addDisc(int dvdId, int number, const TestDisc& d)
    {
        DiscRow disc(data.ttDisc);
        data.ttDisc.append();
        disc.setDvdId(dvdId);
        disc.setDiscNumber(number);
        disc.setName(d.name);
        disc.setFormat(d.format);
        disc.setDiscLayers(d.layers);
        disc.setAudioTracks(d.audio);
        disc.setRuntime(d.runtime);
        disc.setFlipper(d.flipper);
        disc.setAspectAnamorphic(d.anamorphic);
        data.ttDisc.post();
        const int discId = disc.discId();
        // Two passes over the lists: cast entries with crew 0 first, then crew entries with crew
        // 1. All of a disc's cast rows therefore come before its crew rows in table order.
        for (int crew = 0; crew < 2; ++crew) {
            for (const QString& entry : crew ? d.crew : d.cast) {
                CastCrewRow p(data.ttCastCrew);
                data.ttCastCrew.append();
                p.setDiscId(discId);
                p.setName(entry.section(u'|', 0, 0));
                p.setRole(entry.section(u'|', 1));
                p.setCrew(crew);
                data.ttCastCrew.post();
            }
        }
    }

    // A cursor of its own over one of the collection's tables.
    std::unique_ptr<tome::Table> cursor(const tome::Table& shared)
    {
        // A separate table object opened on the same database and table name. Moving it does not
        // move the cursor that the collection's other code shares. The caller owns it.
        auto t = std::make_unique<tome::Table>(&data);
        t->setDatabaseName(shared.databaseName());
        t->setTableName(shared.tableName());
        t->open();
        return t;
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Members are built in declaration order. dir exists before the constructor body puts the
    // database in it, and ui is built before data, which takes it by reference.
    QTemporaryDir dir;
    ScriptedUi ui;
    CollectionData data{ui};
    bool ok = false;
};

} // namespace shelfwise::test
