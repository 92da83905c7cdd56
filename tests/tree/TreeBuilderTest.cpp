// Building the collection tree from the three tables: which rows get nodes and where, the images,
// the discs of multi-disc DVDs, locked folders, the search filter, the progress and the order.
#include "TreeTestCollection.h"

#include "tree/TreeBuilder.h"
#include "tree/TreeImages.h"
#include "storage/FilterBuilder.h"

#include <QtTest>

namespace shelfwise {
namespace {

using test::TreeTestCollection;

// One collection with every case the builder distinguishes.
void fill(TreeTestCollection& c)
{
    const int films = c.folder(QStringLiteral("Films"), 0, 1, false, 1);           // red folder
    const int drama = c.folder(QStringLiteral("Drama"), films, 2, false, 3);       // green folder
    const int box = c.folder(QStringLiteral("The Trilogy"), films, 2, true, 2);    // red box set
    c.folder(QStringLiteral("Under a box"), box, 3);                                // never shown
    const int secret = c.folder(QStringLiteral("Secret"), 0, 1, false, 2, true);   // locked blue
    c.folder(QStringLiteral("Inside secret"), secret, 2);
    c.folder(QStringLiteral("Level zero"), 0, std::nullopt);                       // LEVEL never set: 0
    c.folder(QStringLiteral("Level too low"), drama, 1);                            // container built later
    const int wishFolder = c.folder(QStringLiteral("Someday"), -1, 1, false, -1);
    c.folder(QStringLiteral("Orphan"), 9999, 1);

    c.dvd(QStringLiteral("Zulu"), 0, 1, 3);
    const int two = c.dvd(QStringLiteral("A Two Disc Film"), drama, 2, 1);
    c.disc(two, QStringLiteral("Feature"), 0, QStringLiteral("DVD-9 (SS/DL)"));
    c.disc(two, QStringLiteral("Extras"), 1, QStringLiteral("DVD-14 (DS/DLSL)"));
    const int one = c.dvd(QStringLiteral("Single"), drama, 1);
    c.disc(one, QStringLiteral("Only disc"), 0);
    c.dvd(QStringLiteral("Part 1"), box, 1, 2);
    c.dvd(QStringLiteral("Secret film"), secret);
    c.dvd(QStringLiteral("Lost"), 4242);
    c.dvd(QStringLiteral("Wanted"), wishFolder, 1, 1);
    c.dvd(QStringLiteral("the wish"), -1);
}

class TreeBuilderTest : public QObject {
    Q_OBJECT

private slots:
    void buildsTree_data()
    {
        QTest::addColumn<bool>("showLocked");
        QTest::addColumn<QString>("expected");
        const QString common = QStringLiteral(
            "MYCOL My Collection [4]\n"
            "  FOLDER Films [16]\n"
            "    FOLDER Drama [20]\n"
            "      DVD Single [0]\n"
            "      DVD A Two Disc Film [10]\n"
            "        DISC Extras [23]\n"
            "        DISC Feature [22]\n"
            "    BOX The Trilogy [14]\n"
            "      DVD Part 1 [11]\n"
            "  FOLDER Level zero [2]\n");
        const QString tail = QStringLiteral(
            "  DVD Zulu [12]\n"
            "MYWISH My Wishlist [7]\n"
            "  FOLDER Someday [2]\n"
            "    DVD Wanted [10]\n"
            "  DVD the wish [0]");
        QTest::newRow("locked hidden") << false << common + tail;
        QTest::newRow("locked shown")
            << true
            << common
                   + QStringLiteral("  FOLDER Secret [19]\n"
                                    "    FOLDER Inside secret [2]\n"
                                    "    DVD Secret film [0]\n")
                   + tail;
    }

    void buildsTree()
    {
        QFETCH(bool, showLocked);
        QFETCH(QString, expected);
        TreeTestCollection c;
        QVERIFY(c.ok);
        fill(c);
        TreeBuilder builder(c.data);
        builder.setShowLockedFolders(showLocked);
        const auto top = builder.build();
        // A row without a LEVEL holds 0 (the engine has no nulls) and is placed in the pass for 0.
        // No node for: a folder under a box set, one whose LEVEL
        // comes before its container's, one under a missing folder, a DVD in a missing folder,
        // and the disc row of a one-disc DVD.
        QCOMPARE(test::dumpTree(*top), expected);
        QVERIFY(c.ui.messages.isEmpty());
    }

    void nodeRecords()
    {
        TreeTestCollection c;
        QVERIFY(c.ok);
        const int f = c.folder(QStringLiteral("Kept"), 0, 1, false, 0, true, QStringLiteral("Sorted as"));
        const int d = c.dvd(QStringLiteral("The Film"), f, 3, 0, QStringLiteral("Film, The"));
        TreeBuilder builder(c.data);
        builder.setShowLockedFolders(true);
        const auto top = builder.build();
        const TreeNode* folder = top->find(TreeNodeKind::Folder, f);
        QVERIFY(folder);
        QCOMPARE(folder->data.sortName, QStringLiteral("Sorted as"));
        QVERIFY(folder->data.locked);
        QCOMPARE(folder->data.imageIndex, 3);
        QCOMPARE(folder->data.selectedIndex, 3);
        QCOMPARE(folder->level(), 1);
        const TreeNode* dvd = top->find(TreeNodeKind::Dvd, d);
        QVERIFY(dvd);
        QCOMPARE(dvd->data.sortName, QStringLiteral("Film, The"));
        QCOMPARE(dvd->childCount(), 0);   // three discs announced, no rows: nothing to show
        QVERIFY(!dvd->data.locked);
    }

    // A search result filters TABLE_DVD: the tree shows the marked DVDs in every folder, all
    // folders, and the discs of the marked DVDs; a folder or disc filter does not hide rows.
    void searchResult()
    {
        TreeTestCollection c;
        QVERIFY(c.ok);
        const int box = c.folder(QStringLiteral("Box"), 0, 1, true);
        c.folder(QStringLiteral("Empty"), -1, 1);
        const int marked = c.dvd(QStringLiteral("Marked"), box, 2);
        c.disc(marked, QStringLiteral("one"), 0);
        c.disc(marked, QStringLiteral("two"), 1);
        c.dvd(QStringLiteral("Unmarked"), box);
        c.dvd(QStringLiteral("Unmarked too"), 0);
        QVERIFY(c.data.ttDVD.locate("DVD_ID", tome::Value::integer(marked)));
        c.data.ttDVD.edit();
        c.data.ttDVD.fieldByName("FILTER").setInt(1);
        c.data.ttDVD.post();
        c.data.ttDVD.setFilter("FILTER=1");
        c.data.ttDVD.setFiltered(true);
        c.data.ttFolder.setFilter(tome::FilterBuilder().boolEquals("BOX", false).text());
        c.data.ttFolder.setFiltered(true);
        c.data.ttDisc.setFilter("DVD_ID=0");
        c.data.ttDisc.setFiltered(true);

        TreeBuilder builder(c.data);
        const auto top = builder.build();
        const QString result = QStringLiteral("MYCOL My Collection [4]\n"
                                              "  BOX Box [5]\n"
                                              "    DVD Marked [0]\n"
                                              "      DISC one [1]\n"
                                              "      DISC two [1]\n"
                                              "MYWISH My Wishlist [7]\n"
                                              "  FOLDER Empty [2]");
        QCOMPARE(test::dumpTree(*top), result);
        for (tome::Table* t : {&c.data.ttDVD, &c.data.ttFolder, &c.data.ttDisc})
            QVERIFY(t->filtered());
        QCOMPARE(c.data.ttFolder.recordCount(), 1);

        // Clearing the result puts every DVD back; folders stay the same nodes.
        const TreeNode* boxNode = top->find(TreeNodeKind::Box, box);
        c.data.ttDVD.setFiltered(false);
        builder.reloadDvdNodes(*top);
        QCOMPARE(test::dumpTree(*top), QStringLiteral("MYCOL My Collection [4]\n"
                                                      "  BOX Box [5]\n"
                                                      "    DVD Marked [0]\n"
                                                      "      DISC one [1]\n"
                                                      "      DISC two [1]\n"
                                                      "    DVD Unmarked [0]\n"
                                                      "  DVD Unmarked too [0]\n"
                                                      "MYWISH My Wishlist [7]\n"
                                                      "  FOLDER Empty [2]"));
        QCOMPARE(top->find(TreeNodeKind::Box, box), boxNode);
        // And showing it again leaves only the marked one.
        c.data.ttDVD.setFiltered(true);
        builder.reloadDvdNodes(*top);
        QCOMPARE(test::dumpTree(*top), result);
    }

    void progress()
    {
        TreeTestCollection c;
        QVERIFY(c.ok);
        fill(c);
        const int maximum = c.data.ttDVD.recordCount() + c.data.ttFolder.recordCount();
        QList<int> positions;
        TreeBuilder builder(c.data);
        builder.setProgress([&](int pos, int max) {
            QCOMPARE(max, maximum);
            positions << pos;
        });
        builder.build();
        QCOMPARE(positions.first(), 0);
        QCOMPARE(positions.last(), maximum);
        QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    }

    void emptyCollection()
    {
        TreeTestCollection c;
        QVERIFY(c.ok);
        const auto top = TreeBuilder(c.data).build();
        QCOMPARE(test::dumpTree(*top), QStringLiteral("MYCOL My Collection [4]\nMYWISH My Wishlist [7]"));
        QCOMPARE(test::dumpTree(*TreeBuilder::rootsOnly()), test::dumpTree(*top));
    }

    // Folder grouping decides whether folders lead their siblings.
    void grouping_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped") << true
                                 << QStringLiteral("FOLDER Zeta|DVD Alpha|BOX Zeta|DVD Zulu");
        QTest::newRow("not grouped") << false
                                     << QStringLiteral("DVD Alpha|FOLDER Zeta|BOX Zeta|DVD Zulu");
    }

    void grouping()
    {
        QFETCH(bool, group);
        QFETCH(QString, expected);
        TreeTestCollection c;
        QVERIFY(c.ok);
        c.dvd(QStringLiteral("Zulu"), 0);
        c.folder(QStringLiteral("Zeta"), 0, 1);
        c.folder(QStringLiteral("Zeta"), 0, 1, true);   // equal keys keep the rows' order
        c.dvd(QStringLiteral("Alpha"), 0);
        TreeBuilder builder(c.data);
        builder.setGroupFolders(group);
        const auto top = builder.build();
        QStringList got;
        for (const auto& n : top->child(0)->children())
            got << n->data.kindText() + QLatin1Char(' ') + n->data.caption;
        QCOMPARE(got.join(QLatin1Char('|')), expected);
    }
};

} // namespace
} // namespace shelfwise

QTEST_GUILESS_MAIN(shelfwise::TreeBuilderTest)
#include "TreeBuilderTest.moc"
