// The order of siblings: sort names, leading articles, folder grouping, ASCII case folding.
#include "tree/TreeNodeCompare.h"

#include <QtTest>

namespace shelfwise {
namespace {

// Builds a node with only kind, caption and sort name set; kindFromName is dereferenced unchecked,
// so every kind name used in the rows must be one it recognises.
TreeNodeData node(const QString& kind, const QString& caption, const QString& sortName = {})
{
    TreeNodeData d;
    d.kind = *TreeNodeData::kindFromName(kind);
    d.caption = caption;
    d.sortName = sortName;
    return d;
}

class TreeNodeCompareTest : public QObject {
    Q_OBJECT

private slots:
    // The rows show the expected rules: a non-empty sort name is used as is; "The " in any letter
    // case is dropped even when nothing follows ("The " gives ""), while "A " is dropped only when
    // more than one character follows ("A b" stays); "An", words that merely begin with those
    // letters, and a non-ASCII first letter are all kept.
    void key_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sortName");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "Alien" << "" << "Alien";
        QTest::newRow("sort name wins") << "The Matrix" << "Matrix 1" << "Matrix 1";
        QTest::newRow("THE stripped") << "The Matrix" << "" << "Matrix";
        QTest::newRow("the any case") << "tHe end" << "" << "end";
        QTest::newRow("A stripped") << "A Bug's Life" << "" << "Bug's Life";
        QTest::newRow("a lower case") << "a man" << "" << "man";
        QTest::newRow("A plus one char kept") << "A b" << "" << "A b";
        QTest::newRow("three letters kept") << "The" << "" << "The";
        QTest::newRow("A without blank kept") << "Alpha" << "" << "Alpha";
        QTest::newRow("THE without blank kept") << "Theatre" << "" << "Theatre";
        QTest::newRow("only THE and blank") << "The " << "" << "";
        QTest::newRow("An kept") << "An Affair" << "" << "An Affair";
        QTest::newRow("non-ASCII first letter kept") << QString::fromUtf8("Ä Test") << "" << QString::fromUtf8("Ä Test");
    }

    void key()
    {
        QFETCH(QString, caption);
        QFETCH(QString, sortName);
        QFETCH(QString, key);
        // The kind is fixed at DVD so that only caption and sort name vary between rows.
        QCOMPARE(TreeNodeCompare::sortKey(node(QStringLiteral("DVD"), caption, sortName)).toString(), key);
    }

    // With grouping on, a folder sorts ahead of a DVD whatever the captions, but a box is not
    // grouped with folders: "Zoo" as a box falls after DVD "Alpha", and after folder "Zoo" too;
    // with grouping off, the folder sorts by key alone.
    void order_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("kindA");
        QTest::addColumn<QString>("captionA");
        QTest::addColumn<QString>("kindB");
        QTest::addColumn<QString>("captionB");
        QTest::addColumn<int>("sign");   // sign of compare(a, b)
        QTest::newRow("grouped folder Z before DVD A") << true << "FOLDER" << "Zoo" << "DVD" << "Alpha" << -1;
        QTest::newRow("grouped box among DVDs") << true << "BOX" << "Zoo" << "DVD" << "Alpha" << 1;
        QTest::newRow("grouped box before folder? no") << true << "BOX" << "Alpha" << "FOLDER" << "Zoo" << 1;
        QTest::newRow("ungrouped folder by key") << false << "FOLDER" << "Zoo" << "DVD" << "Alpha" << 1;
        QTest::newRow("two folders by key") << true << "FOLDER" << "b" << "FOLDER" << "A" << 1;
        QTest::newRow("case folded equal") << true << "DVD" << "alien" << "DVD" << "ALIEN" << 0;
        QTest::newRow("article ignored") << true << "DVD" << "The Zebra" << "DVD" << "Yak" << 1;
        QTest::newRow("A article ignored") << true << "DVD" << "A Zebra" << "DVD" << "Yak" << 1;
        QTest::newRow("prefix shorter first") << true << "DVD" << "Alien" << "DVD" << "Aliens" << -1;
        // The expected 1 holds when both keys are folded to upper case: '_' is 0x5F and 'Z' is
        // 0x5A, so "A_B" follows "AZ"; folding to lower case would put '_' before 'z' instead.
        QTest::newRow("underscore after letters, ASCII folding") << true << "DVD" << "a_b" << "DVD" << "AZ" << 1;
        QTest::newRow("roots by caption") << true << "MYCOL" << "My Collection" << "MYWISH" << "My Wishlist" << -1;
    }

    void order()
    {
        QFETCH(bool, group);
        QFETCH(QString, kindA);
        QFETCH(QString, captionA);
        QFETCH(QString, kindB);
        QFETCH(QString, captionB);
        QFETCH(int, sign);
        const TreeNodeCompare cmp(group);
        const TreeNodeData a = node(kindA, captionA);
        const TreeNodeData b = node(kindB, captionB);
        const int got = cmp.compare(a, b);
        // compare is reduced to -1, 0 or 1 so that any magnitude passes; the swapped call must
        // give the opposite sign, and for the equal row it must also give 0.
        QCOMPARE((got > 0) - (got < 0), sign);
        QCOMPARE((cmp.compare(b, a) > 0) - (cmp.compare(b, a) < 0), -sign);   // antisymmetric
    }
};

} // namespace
} // namespace shelfwise

QTEST_APPLESS_MAIN(shelfwise::TreeNodeCompareTest)
#include "TreeNodeCompareTest.moc"
