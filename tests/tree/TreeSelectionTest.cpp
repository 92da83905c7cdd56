// Selecting a node makes its rows current; a node whose row is gone gives the "corrupt entry"
// message of its kind.
#include "TreeTestCollection.h"

#include "tree/TreeSelection.h"

#include <QtTest>

namespace shelfwise {
namespace {

using test::TreeTestCollection;

class TreeSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void locate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("exists");
        // When a message is expected, it is the kind's corrupt-entry text: folders and boxes each
        // have their own, while DVDs and discs share the disc text.
        QTest::addColumn<QString>("message");   // "" = none
        const QString folder = TreeSelection::folderCorruptText();
        const QString box = TreeSelection::boxCorruptText();
        const QString disc = TreeSelection::discCorruptText();
        QTest::newRow("root") << "MYCOL" << true << "";
        QTest::newRow("wishlist root") << "MYWISH" << true << "";
        QTest::newRow("folder") << "FOLDER" << true << "";
        QTest::newRow("folder gone") << "FOLDER" << false << folder;
        QTest::newRow("box") << "BOX" << true << "";
        QTest::newRow("box gone") << "BOX" << false << box;
        QTest::newRow("dvd") << "DVD" << true << "";
        QTest::newRow("dvd gone") << "DVD" << false << disc;
        QTest::newRow("disc") << "DISC" << true << "";
        QTest::newRow("disc gone") << "DISC" << false << disc;
        // "DISC-ORPHAN" is a row name only: a DISC node whose row exists but whose DVD_ID of 777
        // matches no DVD, which is expected to fail with the disc text.
        QTest::newRow("disc of a DVD that is gone") << "DISC-ORPHAN" << true << disc;
    }

    void locate()
    {
        QFETCH(QString, kind);
        QFETCH(bool, exists);
        QFETCH(QString, message);
        TreeTestCollection c;
        QVERIFY(c.ok);
        // Builds a folder and a box at level 1 under the root, a two-disc DVD inside the box, and
        // disc number 1 of that DVD.
        const int folder = c.folder(QStringLiteral("F"), 0, 1);
        const int box = c.folder(QStringLiteral("B"), 0, 1, true);
        const int dvd = c.dvd(QStringLiteral("D"), box, 2);
        const int disc = c.disc(dvd, QStringLiteral("disc 2"), 1);
        const int orphan = c.disc(777, QStringLiteral("orphan"), 0);
        // Appending leaves the new DVD's row current, so the later DVD_ID checks show that
        // locateRows moved the cursor rather than finding it already there.
        c.dvd(QStringLiteral("Other"), 0);   // leaves another DVD current

        TreeNodeData node;
        // kindFromName has no entry for the orphan row name, so it is mapped to DISC here and told
        // apart again when the id is chosen.
        node.kind = *TreeNodeData::kindFromName(kind == QLatin1String("DISC-ORPHAN") ? QStringLiteral("DISC") : kind);
        switch (node.kind) {
        case TreeNodeKind::MyCollection: node.itemId = 0; break;
        case TreeNodeKind::MyWishlist: node.itemId = -1; break;
        case TreeNodeKind::Folder: node.itemId = folder; break;
        case TreeNodeKind::Box: node.itemId = box; break;
        case TreeNodeKind::Dvd: node.itemId = dvd; break;
        case TreeNodeKind::Disc: node.itemId = kind == QLatin1String("DISC-ORPHAN") ? orphan : disc; break;
        }
        // Shifting the id by 1000 points the node at a row that was never created in this small
        // collection.
        if (!exists)
            node.itemId += 1000;
        // The details display keeps TABLE_DISC filtered to one DVD; the disc is found regardless.
        c.data.ttDisc.setFilter("DVD_ID=12345");
        // The filter names a DVD id that none of these discs has, so any lookup bound by it would
        // see no disc at all.
        c.data.ttDisc.setFiltered(true);

        const bool found = TreeSelection::locateRows(c.data, c.ui, &node);
        // Success is expected exactly when the row gives no message, so a failure must always come
        // with its message.
        QCOMPARE(found, message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(c.ui.messages.isEmpty());
        } else {
            QCOMPARE(c.ui.messages.size(), 1);
            QCOMPARE(c.ui.messages[0].text, message);
            QCOMPARE(c.ui.messages[0].kind, MessageKind::Error);
            QCOMPARE(c.ui.messages[0].buttons, MessageButtons::Ok);
        }
        if (found && kind == QLatin1String("DISC")) {   // the disc and its DVD are current
            QCOMPARE(c.data.ttDisc.fieldByName("DISC_ID").asInt(), disc);
            QCOMPARE(c.data.ttDVD.fieldByName("DVD_ID").asInt(), dvd);
        }
        if (found && kind == QLatin1String("DVD"))
            QCOMPARE(c.data.ttDVD.fieldByName("DVD_ID").asInt(), dvd);
        if (found && kind == QLatin1String("BOX"))
            QCOMPARE(c.data.ttFolder.fieldByName("FOLDER_ID").asInt(), box);
    }

    // A null node fails with the general read-error text rather than any of the kind-specific
    // corrupt texts.
    void noRecord()
    {
        TreeTestCollection c;
        QVERIFY(c.ok);
        QVERIFY(!TreeSelection::locateRows(c.data, c.ui, nullptr));
        QCOMPARE(c.ui.texts(), QStringList{QStringLiteral("An error has occurred while trying to read the item "
                                                          "information. Please restart the program and try again.")});
    }
};

} // namespace
} // namespace shelfwise

QTEST_GUILESS_MAIN(shelfwise::TreeSelectionTest)
#include "TreeSelectionTest.moc"
