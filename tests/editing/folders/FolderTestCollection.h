// A new collection for the folder tests: seeds folders, box sets and DVDs with every kind of row they
// own through the row classes, dumps every table, finds rows that point at nothing, and fails chosen
// writes of the working copy (FaultInjectingMedium).
#pragma once

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"
#include "support/FaultInjectingMedium.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <stdexcept>

namespace shelfwise::test {

// Builds a new collection in a temporary directory and lets tests fill it with folders, box sets
// and DVDs, together with the disc, cast, purchase, loan and custom rows each owns, all written
// through the row classes. The seed helpers post each row and return its id, so later seeds can
// point at earlier ones, and levelOf gives a folder its depth from its parent's stored level.
// dump, ids and count read tables unfiltered, then put each table's filter flag back, so a test
// can compare states before and after an operation without changing the views the code under test
// relies on. The first call to faulty wraps the connected medium, and every later call returns
// that same wrapper.
class FolderTestCollection {
public:
    FolderTestCollection()
    {
        // A directory that cannot be made or a collection that cannot be created throws, which
        // fails the fixture before any test body runs.
        if (!dir.isValid() || !data->createNewCollection(dir.path()))
            throw std::runtime_error("cannot create the test collection");
        // image() writes its files into this folder, and imagesDir() hands the same path to
        // ImageStore.
        QDir(dir.path()).mkpath(QStringLiteral("Images"));
    }

    QString imagesDir() const { return QDir(dir.path()).filePath(QStringLiteral("Images")); }

    // Wraps the working copy's medium so that tests can fail chosen writes.
    tome::testing::FaultInjectingMedium& faulty()
    {
        // Only the first call wraps the medium, so failWriteFromNow and healthy always act on the
        // one wrapper the database holds.
        if (!medium) {
            data->database().wrapConnectedMedium([this](std::unique_ptr<tome::Medium> inner) {
                auto m = std::make_unique<tome::testing::FaultInjectingMedium>(std::move(inner));
                // The raw pointer is taken before the unique_ptr is moved out, because ownership
                // passes to the database and only this pointer stays reachable.
                medium = m.get();
                return std::unique_ptr<tome::Medium>(std::move(m));
            });
        }
        return *medium;
    }

    void setImageFiles()
    {
        CollectionSettings s = data->settings();
        // The tests that need image files call this first, and the tests without it treat images
        // as kept inside the collection.
        s.imageSaveMode = 0;
        if (CollectionSettingsStore(*data).writeSettings(s) != CollectionSettingsStore::SettingsWrite::Written)
            throw std::runtime_error("cannot write the settings");
        // Re-read so that data->settings() and the code under test see the mode just written.
        data->readCollectionSettings();
    }

    // An image file in Images/ named `name` (made when `exists`).
    QString image(const QString& name, bool exists = true)
    {
        // With exists false no file is made, so the returned name points at nothing, as the
        // not-queued case needs.
        if (exists) {
            QFile f(QDir(imagesDir()).filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write("jpeg");
        }
        // The bare name, not the path, is what goes into the image fields.
        return name;
    }

    // A folder (or box set) with a purchase, a loan and a custom row of its own.
    int seedFolder(int parent, const QString& name, bool box = false, bool locked = false,
                   const QStringList& images = {}, bool ownRows = true)
    {
        // The level is worked out before append because levelOf moves the ttFolder cursor, which
        // would leave the new row if called after it.
        const int level = levelOf(parent);
        tome::Table& t = data->ttFolder;
        t.setFiltered(false);
        t.append();
        FolderRow f(t);
        f.setName(name);
        f.setParentId(parent);
        f.setBox(box);
        f.setLocked(locked);
        f.setLevel(level);
        for (int i = 0; i < images.size(); ++i)
            f.setImageData(static_cast<std::size_t>(i), images[i]);
        t.post();
        // The id is read only after post, from the row just written.
        const int id = f.folderId();
        // Passing false gives a folder with no purchase row, so tests that count purchase rows
        // after a conversion start from zero.
        if (ownRows) {
            addPurchase(-1, id);
            addLoan(-1, id);
            // -1 marks "not this kind of owner", the same value orphans() skips.
            addCustom(-1, id, -1);
        }
        return id;
    }

    // A DVD with `discs` discs of `cast` cast rows each (each disc with a custom row), a purchase,
    // a loan and a custom row of its own.
    int seedDvd(int folder, const QString& title, int discs = 2, int cast = 3, const QStringList& images = {})
    {
        tome::Table& t = data->ttDVD;
        t.setFiltered(false);
        t.append();
        DvdRow d(t);
        d.setTitle(title);
        d.setFolderId(folder);
        d.setDiscNumber(discs);
        d.setReview(-1.0);
        for (int i = 0; i < images.size(); ++i)
            d.setImageData(static_cast<std::size_t>(i), images[i]);
        t.post();
        const int id = d.dvdId();
        // With the defaults (2 discs, 3 cast) one call writes 1 DVD, 2 discs, 6 cast rows, 2 disc
        // customs, a purchase, a loan and a custom row, 14 rows in all; with 3 discs and 4 cast it
        // writes 1+3+12+3+1+1+1 = 22.
        for (int n = 0; n < discs; ++n) {
            data->ttDisc.setFiltered(false);
            data->ttDisc.append();
            DiscRow r(data->ttDisc);
            r.setDvdId(id);
            r.setName(title + QStringLiteral(" disc ") + QString::number(n + 1));
            r.setDiscNumber(n);
            data->ttDisc.post();
            const int discId = r.discId();
            for (int p = 0; p < cast; ++p) {
                data->ttCastCrew.setFiltered(false);
                data->ttCastCrew.append();
                CastCrewRow c(data->ttCastCrew);
                c.setDiscId(discId);
                c.setRole(QStringLiteral("Role"));
                c.setName(QStringLiteral("Person ") + QString::number(p));
                // Alternates between cast (even p) and crew (odd p).
                c.setCrew(p % 2);
                data->ttCastCrew.post();
            }
            addCustom(-1, -1, discId);
        }
        // The DVD's own rows carry -1 in their folder column, so orphans() checks them only
        // against DVD ids.
        addPurchase(id, -1);
        addLoan(id, -1);
        addCustom(id, -1, -1);
        return id;
    }

    void addPurchase(int dvdId, int folderId)
    {
        data->ttPurchase.setFiltered(false);
        data->ttPurchase.append();
        PurchaseRow p(data->ttPurchase);
        p.setDvdId(dvdId);
        p.setFolderId(folderId);
        p.setPurchaseNotes(QStringLiteral("bought"));
        data->ttPurchase.post();
    }
    void addLoan(int dvdId, int folderId)
    {
        data->ttLoan.setFiltered(false);
        data->ttLoan.append();
        LoanRow l(data->ttLoan);
        l.setDvdId(dvdId);
        l.setFolderId(folderId);
        l.setLoanName(QStringLiteral("Friend"));
        data->ttLoan.post();
    }
    void addCustom(int dvdId, int folderId, int discId)
    {
        data->ttCustom.setFiltered(false);
        data->ttCustom.append();
        CustomRow c(data->ttCustom);
        c.setDvdId(dvdId);
        c.setFolderId(folderId);
        c.setDiscId(discId);
        c.setData(0, QStringLiteral("custom"));
        data->ttCustom.post();
    }

    int levelOf(int parent)
    {
        // Both roots, 0 and -1, give level 1, and so does a parent the scan never finds.
        if (parent <= 0)
            return 1;
        tome::Table& t = data->ttFolder;
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next()) {
            if (FolderRow(t).folderId() == parent)
                return FolderRow(t).level() + 1;
        }
        return 1;
    }

    std::vector<tome::Table*> tables()
    {
        return {&data->ttFolder, &data->ttDVD,     &data->ttDisc,  &data->ttCastCrew,
                &data->ttPurchase, &data->ttLoan, &data->ttCustom};
    }

    // Every row of the seven item tables as text, sorted (an undone delete puts rows back at the end).
    QStringList dump()
    {
        QStringList out;
        for (tome::Table* t : tables()) {
            const bool was = t->filtered();
            t->setFiltered(false);
            for (t->first(); !t->eof(); t->next()) {
                QStringList values;
                // Every field is read, ids included, so a row re-inserted with a new id would not
                // match.
                for (int i = 0; i < t->fieldCount(); ++i)
                    values << QString::fromStdString(t->field(i).bytes());
                out << QString::fromStdString(t->tableName()) + QLatin1Char(':') + values.join(QLatin1Char(','));
            }
            t->setFiltered(was);
        }
        out.sort();
        return out;
    }

    std::set<int> ids(tome::Table& t, const char* key)
    {
        std::set<int> out;
        const bool was = t.filtered();
        t.setFiltered(false);
        // The key column is read as an integer. A set drops duplicates, so callers check
        // membership, not row counts.
        for (t.first(); !t.eof(); t.next())
            out.insert(static_cast<int>(t.fieldByName(key).asInt()));
        t.setFiltered(was);
        return out;
    }

    int count(tome::Table& t)
    {
        const bool was = t.filtered();
        t.setFiltered(false);
        const int n = t.recordCount();
        t.setFiltered(was);
        return n;
    }

    // Every row of every item table whose owner does not exist (-1 means "not this kind of owner",
    // 0 is My Collection for containers).
    QStringList orphans()
    {
        const std::set<int> folders = ids(data->ttFolder, FolderRow::kFolderId);
        const std::set<int> dvds = ids(data->ttDVD, DvdRow::kDvdId);
        const std::set<int> discs = ids(data->ttDisc, DiscRow::kDiscId);
        QStringList out;
        const auto check = [&](tome::Table& t, const char* field, const std::set<int>& owners, int none,
                               const char* what) {
            t.setFiltered(false);
            for (t.first(); !t.eof(); t.next()) {
                const int owner = static_cast<int>(t.fieldByName(field).asInt());
                if (owner > none && !owners.count(owner))
                    out << QString::fromLatin1(what) + QLatin1Char(' ') + QString::number(owner);
            }
        };
        // Parent 0 and -1 are the roots and never reported; any other parent must be a stored
        // folder id.
        check(data->ttFolder, FolderRow::kParentId, folders, 0, "folder in folder");
        check(data->ttDVD, DvdRow::kFolderId, folders, 0, "DVD in folder");
        check(data->ttDisc, DiscRow::kDvdId, dvds, -1, "disc of DVD");
        check(data->ttCastCrew, CastCrewRow::kDiscId, discs, -1, "cast of disc");
        // Purchase, loan and custom rows are checked once for each owner column, since each row
        // fills one owner column and leaves the others at -1.
        check(data->ttPurchase, PurchaseRow::kDvdId, dvds, -1, "purchase of DVD");
        check(data->ttPurchase, PurchaseRow::kFolderId, folders, -1, "purchase of folder");
        check(data->ttLoan, LoanRow::kDvdId, dvds, -1, "loan of DVD");
        check(data->ttLoan, LoanRow::kFolderId, folders, -1, "loan of folder");
        check(data->ttCustom, CustomRow::kDvdId, dvds, -1, "custom of DVD");
        check(data->ttCustom, CustomRow::kFolderId, folders, -1, "custom of folder");
        check(data->ttCustom, CustomRow::kDiscId, discs, -1, "custom of disc");
        return out;
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    // Declared after ui because CollectionData is built from it, and members are constructed in
    // declaration order.
    std::unique_ptr<CollectionData> data = std::make_unique<CollectionData>(ui);
    tome::testing::FaultInjectingMedium* medium = nullptr;
};

} // namespace shelfwise::test
