// A small collection for the search tests: a new, empty collection in a temporary folder, filled
// row by row through the typed rows.
#pragma once

#include "collection/CollectionData.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QTemporaryDir>

namespace shelfwise::test {

// What a test DVD holds; empty texts stay unset.
struct TestDvd {
    QString title{};
    QString genre{};
    QString notes{};
    QStringList discFormats = {QStringLiteral("PAL")};   // one disc row per entry
    QStringList discAudio{};                             // the audio tracks of the same disc rows
    std::optional<QString> store{};                      // a purchase row when set
    QString genreLocal{};
    int folderId = 0;
};

class SearchTestCollection {
public:
    SearchTestCollection()
    {
        ok = dir.isValid() && data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("search.$sw")));
    }

    int add(const TestDvd& d)
    {
        tome::Table& t = data.ttDVD;
        DvdRow row(t);
        t.append();
        row.setFolderId(d.folderId);
        row.setTitle(d.title);
        row.setGenre(d.genre);
        row.setGenreLocal(d.genreLocal);
        row.setGeneralNotes(d.notes);
        row.setDiscNumber(static_cast<int>(d.discFormats.size()));
        row.setFilter(0);
        t.post();
        const int id = row.dvdId();
        for (int i = 0; i < d.discFormats.size(); ++i) {
            DiscRow disc(data.ttDisc);
            data.ttDisc.append();
            disc.setDvdId(id);
            disc.setDiscNumber(i);
            disc.setFormat(d.discFormats.at(i));
            disc.setAudioTracks(d.discAudio.value(i));
            data.ttDisc.post();
        }
        if (d.store) {
            PurchaseRow purchase(data.ttPurchase);
            data.ttPurchase.append();
            purchase.setDvdId(id);
            purchase.setFolderId(-1);
            purchase.setStorePurchased(*d.store);
            data.ttPurchase.post();
        }
        return id;
    }

    // The DVD_IDs whose stored mark is 1, in table order.
    std::vector<int> marked()
    {
        std::vector<int> ids;
        tome::Table dvds(&data);
        dvds.setDatabaseName(data.ttDVD.databaseName());
        dvds.setTableName(data.ttDVD.tableName());
        dvds.open();
        const DvdRow row(dvds);
        for (dvds.first(); !dvds.eof(); dvds.next())
            if (row.filter() == 1)
                ids.push_back(row.dvdId());
        return ids;
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    CollectionData data{ui};
    bool ok = false;
};

} // namespace shelfwise::test
