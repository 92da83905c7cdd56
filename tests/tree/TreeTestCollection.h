// A small collection for the tree tests: a new, empty collection in a temporary folder, filled row
// by row through the collection's own cursors.
#pragma once

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "tree/TreeNode.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

namespace shelfwise::test {

class TreeTestCollection {
public:
    TreeTestCollection()
    {
        // ok is false when the temporary folder can't be made or the database can't be created in
        // it; tests check it before touching any cursor.
        ok = dir.isValid() && data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("tree.$sw")));
    }

    // Appends one folder row and returns the FOLDER_ID read after post, so the key is whatever the
    // table assigned; an empty level leaves LEVEL unset, and text goes through TextCodec::encode,
    // as stored text does.
    int folder(const QString& name, int parent, std::optional<int> level, bool box = false, int glyph = 0,
               bool locked = false, const QString& sortName = {})
    {
        tome::Table& t = data.ttFolder;
        t.append();
        t.fieldByName("PARENT_ID").setInt(parent);
        t.fieldByName("GLYPH_ID").setInt(glyph);
        t.fieldByName("NAME").setString(TextCodec::encode(name));
        if (!sortName.isEmpty())
            t.fieldByName("SORT_NAME").setString(TextCodec::encode(sortName));
        t.fieldByName("LOCKED").setBool(locked);
        if (level)
            t.fieldByName("LEVEL").setInt(*level);
        t.fieldByName("BOX").setBool(box);
        t.post();
        return static_cast<int>(t.fieldByName("FOLDER_ID").asInt());
    }

    // discs is written to DISC_NUMBER as the DVD's disc count, and FILTER is set to 0.
    int dvd(const QString& title, int folderId, int discs = 1, int glyph = 0, const QString& sortName = {})
    {
        tome::Table& t = data.ttDVD;
        t.append();
        t.fieldByName("FOLDER_ID").setInt(folderId);
        t.fieldByName("GLYPH_ID").setInt(glyph);
        t.fieldByName("TITLE").setString(TextCodec::encode(title));
        if (!sortName.isEmpty())
            t.fieldByName("SORT_NAME").setString(TextCodec::encode(sortName));
        t.fieldByName("DISC_NUMBER").setInt(discs);
        t.fieldByName("FILTER").setInt(0);
        t.post();
        return static_cast<int>(t.fieldByName("DVD_ID").asInt());
    }

    // dvdId is not checked against ttDVD, which lets tests create discs whose DVD does not exist.
    int disc(int dvdId, const QString& name, int number, const QString& layers = QStringLiteral("DVD-5 (SS/SL)"))
    {
        tome::Table& t = data.ttDisc;
        t.append();
        t.fieldByName("DVD_ID").setInt(dvdId);
        t.fieldByName("NAME").setString(TextCodec::encode(name));
        t.fieldByName("DISC_NUMBER").setInt(number);
        t.fieldByName("DISC_LAYERS").setString(TextCodec::encode(layers));
        t.post();
        return static_cast<int>(t.fieldByName("DISC_ID").asInt());
    }

    // A loan (or purchase) row of a DVD (folderId -1) or a box set (dvdId -1).
    void loan(int dvdId, int folderId) { reference(data.ttLoan, dvdId, folderId); }
    void purchase(int dvdId, int folderId) { reference(data.ttPurchase, dvdId, folderId); }

    // Scans the table from its first row and leaves the cursor at eof, counting the rows whose
    // field equals value.
    static int count(tome::Table& t, const char* field, int value)
    {
        int n = 0;
        for (t.first(); !t.eof(); t.next())
            n += t.fieldByName(field).asInt() == value ? 1 : 0;
        return n;
    }

    std::int64_t value(tome::Table& t, const char* keyField, int key, const char* field)
    {
        // Leaves the cursor on the found row; -999 marks a key that no row has.
        return t.locate(keyField, tome::Value::integer(key)) ? t.fieldByName(field).asInt() : -999;
    }

    // Members are built in declaration order and destroyed in reverse: ui must exist before data
    // takes it, and data is destroyed before dir removes the folder holding its database.
    QTemporaryDir dir;
    ScriptedUi ui;
    CollectionData data{ui};
    bool ok = false;

private:
    // Shared by loan and purchase, which differ only in the table written.
    static void reference(tome::Table& t, int dvdId, int folderId)
    {
        t.append();
        t.fieldByName("DVD_ID").setInt(dvdId);
        t.fieldByName("FOLDER_ID").setInt(folderId);
        t.post();
    }
};

// The tree as text, one node per line, indented by level: "KIND caption [image]".
inline QString dumpTree(const TreeNode& top)
{
    QStringList lines;
    top.walk([&](const TreeNode& n) {
        // The node without a parent, the top itself, writes no line, so the first line is one of
        // its children.
        if (!n.parent())
            return true;
        // Two spaces of indent per level.
        QString line(n.level() * 2, QLatin1Char(' '));
        line += n.data.kindText() + QLatin1Char(' ') + n.data.caption + QStringLiteral(" [")
              + QString::number(n.data.imageIndex) + QLatin1Char(']');
        lines << line;
        return true;
    });
    return lines.join(QLatin1Char('\n'));
}

} // namespace shelfwise::test
