// A new collection for the DVD edit tests, with helpers that seed DVDs through the row classes, read
// every row of the five tables a DVD owns, find rows that point at nothing, and fail chosen writes.
#pragma once

#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/CustomRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/PurchaseRow.h"
#include "storage/Error.h"
#include "storage/Medium.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace shelfwise::test {

// Passes everything through, except that once armed it fails the k-th write from then on.
class ArmedMedium : public tome::Medium {
public:
    explicit ArmedMedium(std::unique_ptr<tome::Medium> inner) : m_inner(std::move(inner)) {}
    void arm(int k) { m_failAt = m_writes + k; }
    void disarm() { m_failAt = 0; }
    int writes() const { return m_writes; }
    bool fired() const { return m_fired; }

    const std::string& name() const override { return m_inner->name(); }
    bool readOnly() const override { return m_inner->readOnly(); }
    std::int64_t size() const override { return m_inner->size(); }
    void read(std::int64_t offset, std::span<std::uint8_t> out) override { m_inner->read(offset, out); }
    void write(std::int64_t offset, std::span<const std::uint8_t> data) override
    {
        if (++m_writes == m_failAt) {
            m_fired = true;
            m_inner->write(offset, data.first(data.size() / 2));
            throw tome::Error("Cannot write file " + name());
        }
        m_inner->write(offset, data);
    }
    void truncate(std::int64_t size) override { m_inner->truncate(size); }
    void flush() override { m_inner->flush(); }
    bool tryLock() override { return m_inner->tryLock(); }
    void unlock() override { m_inner->unlock(); }

private:
    std::unique_ptr<tome::Medium> m_inner;
    int m_writes = 0;
    int m_failAt = 0;
    bool m_fired = false;
};

struct SeedDisc {
    QString name;
    int number;
    QStringList cast;   // "role/name"
    QString custom;     // DATA1 of its custom row; empty = no custom row
};

class DvdTestCollection {
public:
    DvdTestCollection()
    {
        if (!dir.isValid() || !data->createNewCollection(dir.path()))
            throw std::runtime_error("cannot create the test collection");
    }

    // Wraps the working copy's medium so that tests can fail chosen writes.
    ArmedMedium& armable()
    {
        if (!medium) {
            data->database().wrapConnectedMedium([this](std::unique_ptr<tome::Medium> inner) {
                auto m = std::make_unique<ArmedMedium>(std::move(inner));
                medium = m.get();
                return std::unique_ptr<tome::Medium>(std::move(m));
            });
        }
        return *medium;
    }

    // A DVD with the given discs (each with its cast and an optional custom row), a purchase row and a
    // custom row of its own; returns its DVD_ID.
    int seedDvd(const QString& title, const std::vector<SeedDisc>& discs, int folder = 0)
    {
        tome::Table& dvd = data->ttDVD;
        dvd.append();
        DvdRow d(dvd);
        d.setTitle(title);
        d.setFolderId(folder);
        d.setDiscNumber(static_cast<int>(discs.size()));
        d.setReview(-1.0);
        dvd.post();
        const int id = d.dvdId();
        for (const SeedDisc& s : discs) {
            data->ttDisc.append();
            DiscRow r(data->ttDisc);
            r.setDvdId(id);
            r.setName(s.name);
            r.setDiscNumber(s.number);
            data->ttDisc.post();
            const int discId = r.discId();
            for (const QString& person : s.cast) {
                data->ttCastCrew.append();
                CastCrewRow c(data->ttCastCrew);
                c.setDiscId(discId);
                c.setRole(person.section(QLatin1Char('/'), 0, 0));
                c.setName(person.section(QLatin1Char('/'), 1));
                c.setCrew(0);
                data->ttCastCrew.post();
            }
            if (!s.custom.isEmpty())
                addCustom(-1, discId, s.custom);
        }
        data->ttPurchase.append();
        PurchaseRow p(data->ttPurchase);
        p.setDvdId(id);
        p.setFolderId(-1);
        p.setPurchaseNotes(QStringLiteral("bought"));
        data->ttPurchase.post();
        addCustom(id, -1, QStringLiteral("dvd custom"));
        return id;
    }

    void addCustom(int dvdId, int discId, const QString& text)
    {
        data->ttCustom.append();
        CustomRow c(data->ttCustom);
        c.setDvdId(dvdId);
        c.setFolderId(-1);
        c.setDiscId(discId);
        c.setData(0, text);
        data->ttCustom.post();
    }

    // Every row of the five tables as text, sorted (an undone write may put rows back in another
    // table order).
    QStringList dump()
    {
        QStringList out;
        for (tome::Table* t : {&data->ttDVD, &data->ttDisc, &data->ttCastCrew, &data->ttPurchase, &data->ttCustom}) {
            t->setFiltered(false);
            for (t->first(); !t->eof(); t->next()) {
                QStringList values;
                for (int i = 0; i < t->fieldCount(); ++i)
                    values << QString::fromStdString(t->field(i).bytes());
                out << QString::fromStdString(t->tableName()) + QLatin1Char(':') + values.join(QLatin1Char(','));
            }
        }
        out.sort();
        return out;
    }

    std::set<int> ids(tome::Table& t, const char* key)
    {
        std::set<int> out;
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next())
            out.insert(static_cast<int>(t.fieldByName(key).asInt()));
        return out;
    }

    // Rows of the disc, cast and crew, purchase and custom tables whose owner does not exist.
    QStringList orphans()
    {
        const std::set<int> dvds = ids(data->ttDVD, DvdRow::kDvdId);
        const std::set<int> discs = ids(data->ttDisc, DiscRow::kDiscId);
        QStringList out;
        const auto check = [&](tome::Table& t, const char* field, const std::set<int>& owners, const char* what) {
            t.setFiltered(false);
            for (t.first(); !t.eof(); t.next()) {
                const int owner = static_cast<int>(t.fieldByName(field).asInt());
                if (owner != -1 && !owners.count(owner))
                    out << QString::fromLatin1(what) + QLatin1Char(' ') + QString::number(owner);
            }
        };
        check(data->ttDisc, DiscRow::kDvdId, dvds, "disc of DVD");
        check(data->ttCastCrew, CastCrewRow::kDiscId, discs, "cast of disc");
        check(data->ttPurchase, PurchaseRow::kDvdId, dvds, "purchase of DVD");
        check(data->ttCustom, CustomRow::kDvdId, dvds, "custom of DVD");
        check(data->ttCustom, CustomRow::kDiscId, discs, "custom of disc");
        return out;
    }

    // The discs of a DVD as "number:name", sorted by number.
    QStringList discsOf(int dvdId)
    {
        std::vector<std::pair<int, QString>> found;
        tome::Table& t = data->ttDisc;
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next()) {
            const DiscRow r(t);
            if (r.dvdId() == dvdId)
                found.emplace_back(r.discNumber(), r.name());
        }
        std::sort(found.begin(), found.end());
        QStringList out;
        for (const auto& [n, name] : found)
            out << QString::number(n) + QLatin1Char(':') + name;
        return out;
    }

    // The cast of the disc named `name` of a DVD, as "role/name".
    QStringList castOf(int dvdId, const QString& discName)
    {
        int discId = -1;
        tome::Table& t = data->ttDisc;
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next()) {
            const DiscRow r(t);
            if (r.dvdId() == dvdId && r.name() == discName)
                discId = r.discId();
        }
        QStringList out;
        tome::Table& c = data->ttCastCrew;
        c.setFiltered(false);
        for (c.first(); !c.eof(); c.next()) {
            const CastCrewRow r(c);
            if (r.discId() == discId)
                out << r.role() + QLatin1Char('/') + r.name();
        }
        return out;
    }

    // DATA1 of the custom rows of the discs of a DVD, in disc order.
    QStringList discCustomOf(int dvdId)
    {
        QStringList out;
        std::vector<std::pair<int, int>> discs;   // number, id
        tome::Table& t = data->ttDisc;
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next()) {
            const DiscRow r(t);
            if (r.dvdId() == dvdId)
                discs.emplace_back(r.discNumber(), r.discId());
        }
        std::sort(discs.begin(), discs.end());
        tome::Table& c = data->ttCustom;
        c.setFiltered(false);
        for (const auto& d : discs) {
            for (c.first(); !c.eof(); c.next()) {
                const CustomRow r(c);
                if (r.discId() == d.second)
                    out << r.data(0);
            }
        }
        return out;
    }

    int count(tome::Table& t)
    {
        t.setFiltered(false);
        return t.recordCount();
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    std::unique_ptr<CollectionData> data = std::make_unique<CollectionData>(ui);
    ArmedMedium* medium = nullptr;
};

} // namespace shelfwise::test
