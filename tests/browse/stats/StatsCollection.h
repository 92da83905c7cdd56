// A small collection for the statistics tests: LendingCollection's folders, DVDs and purchases,
// with the DVD fields the statistics read, discs, cast and crew, and purchase dates of each kind.
#pragma once

#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "support/LendingCollection.h"

namespace shelfwise::test {

struct TestDvd {
    QString title{};
    int folder = 0;
    QString genre{};
    QString genreLocal{};
    QString rating{};
    QString ratingLocal{};
    QString released{};
    double rrp = 0.0;
    int rrpCurrency = -1;
    double rrpRate = 1.0;
};

struct TestBuy {
    double price = 0.0;
    int currency = -1;
    double rate = 1.0;
    QDate ordered{};
    bool orderedSet = true;
    QDate received{};
    QDate shipped{};
    double freight = 0.0;
};

class StatsCollection : public LendingCollection {
public:
    // Creates the DVD through dvd(), which takes only the title, folder and list-price fields,
    // then finds the new row by its id to write genre, rating and release date; returns -1 if that
    // row cannot be found.
    int addDvd(const TestDvd& d)
    {
        const int id = dvd(d.title, d.folder, d.rrp, d.rrpCurrency, d.rrpRate);
        tome::Table& t = data.ttDVD;
        if (!t.locate(DvdRow::kDvdId, tome::Value::integer(id)))
            return -1;
        DvdRow row(t);
        t.edit();
        row.setGenre(d.genre);
        row.setGenreLocal(d.genreLocal);
        row.setRating(d.rating);
        row.setRatingLocal(d.ratingLocal);
        row.setReleaseDate(d.released);
        t.post();
        return id;
    }

    // Appends a disc and returns the id read from the row just posted.
    int disc(int dvdId, const QString& format, const QString& year = {})
    {
        tome::Table& t = data.ttDisc;
        DiscRow row(t);
        t.append();
        row.setDvdId(dvdId);
        row.setFormat(format);
        row.setYear(year);
        t.post();
        return row.discId();
    }

    void person(int discId, const QString& name, bool crew = false, const QString& role = {})
    {
        tome::Table& t = data.ttCastCrew;
        CastCrewRow row(t);
        t.append();
        row.setDiscId(discId);
        row.setName(name);
        // Crew is stored as 1 and cast as 0.
        row.setCrew(crew ? 1 : 0);
        row.setRole(role);
        t.post();
    }

    // Each date is written only when valid, and its select flag follows that validity. The order
    // date also needs orderedSet: a valid order date with orderedSet false is stored but left
    // unselected.
    void buy(int dvdId, int boxId, const TestBuy& b)
    {
        tome::Table& t = data.ttPurchase;
        PurchaseRow row(t);
        t.append();
        row.setDvdId(dvdId);
        row.setFolderId(boxId);
        row.setPurchasePrice(b.price);
        row.setPurchaseCurrency(b.currency);
        row.setPurchaseRate(b.rate);
        row.setFreightPrice(b.freight);
        if (b.ordered.isValid())
            row.setOrderDate(day(b.ordered));
        row.setOrderDateSelect(b.ordered.isValid() && b.orderedSet);
        if (b.received.isValid())
            row.setReceiveDate(day(b.received));
        row.setReceiveDateSelect(b.received.isValid());
        if (b.shipped.isValid())
            row.setShipDate(day(b.shipped));
        row.setShipDateSelect(b.shipped.isValid());
        t.post();
    }

    // Adds euro at rate 1.0 and dollar at 2.0, makes euro the collection's own currency and
    // returns its id. The dollar's id goes out through the pointer, which must not be null.
    int euroAndDollars(int* dollars)
    {
        CollectionSettingsStore store(data);
        const int euro = store.addCurrency({-1, QStringLiteral("Euro"), QStringLiteral("EUR"), QStringLiteral("€"), 1.0});
        *dollars = store.addCurrency({-1, QStringLiteral("Dollar"), QStringLiteral("USD"), QStringLiteral("$"), 2.0});
        useCurrencies(euro);
        return euro;
    }
};

} // namespace shelfwise::test
