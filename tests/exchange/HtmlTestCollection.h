// A small collection for the HTML site tests: a new, empty collection in a temporary folder, filled
// through the typed rows, and an output folder.
#pragma once

#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "exchange/HtmlExportOptions.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace shelfwise::test {

class HtmlTestCollection {
public:
    HtmlTestCollection()
    {
        // ok is false if the temporary folder is invalid or the database can't be created; the
        // folders below are still attempted either way.
        ok = dir.isValid() && data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("html.$sw")));
        QDir(dir.path()).mkpath(QStringLiteral("site"));
        QDir(dir.path()).mkpath(QStringLiteral("Images"));
    }

    // The new row is filed under folderId 0 unless another is given, with disc number 1 and filter
    // 0. The optional callback can override any of these before the row is posted.
    int addDvd(const QString& title, int folderId = 0, const std::function<void(DvdRow&)>& more = {})
    {
        tome::Table& t = data.ttDVD;
        DvdRow row(t);
        // append must come before the setters so they write into the new record, and post stores
        // it; the id is read only after post.
        t.append();
        row.setFolderId(folderId);
        row.setTitle(title);
        row.setDiscNumber(1);
        row.setFilter(0);
        if (more)
            more(row);
        t.post();
        return row.dvdId();
    }

    int addDisc(int dvdId, const std::function<void(DiscRow&)>& more = {})
    {
        tome::Table& t = data.ttDisc;
        DiscRow row(t);
        t.append();
        row.setDvdId(dvdId);
        if (more)
            more(row);
        t.post();
        return row.discId();
    }

    void addCast(int discId, const QString& name, const QString& role, bool crew)
    {
        tome::Table& t = data.ttCastCrew;
        CastCrewRow row(t);
        t.append();
        row.setDiscId(discId);
        row.setName(name);
        row.setRole(role);
        row.setCrew(crew ? 1 : 0);
        t.post();
    }

    int addFolder(const QString& name, int parentId, bool box, const std::function<void(FolderRow&)>& more = {})
    {
        tome::Table& t = data.ttFolder;
        FolderRow row(t);
        t.append();
        row.setParentId(parentId);
        row.setName(name);
        row.setBox(box);
        // Level is always 1, whatever parentId is, unless the callback changes it.
        row.setLevel(1);
        if (more)
            more(row);
        t.post();
        return row.folderId();
    }

    HtmlExportOptions options() const
    {
        HtmlExportOptions o;
        o.outputDir = site();
        o.templatesDir = QStringLiteral(SHELFWISE_TEST_DATA "/html-templates");
        o.imagesDir = QDir(dir.path()).filePath(QStringLiteral("Images"));
        // The title and date are fixed so tests can compare generated pages; the title holds angle
        // brackets.
        o.title = QStringLiteral("My <DVDs>");
        o.date = QStringLiteral("13/12/2026");
        return o;
    }

    QString site() const { return QDir(dir.path()).filePath(QStringLiteral("site")); }
    QStringList siteFiles() const { return QDir(site()).entryList(QDir::Files, QDir::Name); }
    QString page(const QString& name) const
    {
        QFile f(QDir(site()).filePath(name));
        // A file that can't be opened yields "<missing>" instead of an empty string, so a missing
        // page stays distinct from an empty one.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }

    // Declared first, so it exists before the constructor body runs and is destroyed after ui and
    // data.
    QTemporaryDir dir;
    ScriptedUi ui;
    // Built after ui because members initialise in declaration order and data takes ui.
    CollectionData data{ui};
    bool ok = false;
};

} // namespace shelfwise::test
