// Moving items: which drops are accepted, the two move menus, the question and the rows written,
// including rows the tree does not show (a locked folder's contents, DVDs outside a search result).
#include "TreeTestCollection.h"

#include "tree/TreeBuilder.h"
#include "tree/TreeMoveRules.h"
#include "tree/TreeSelection.h"
#include "storage/FilterBuilder.h"

#include <QtTest>

namespace shelfwise {
namespace {

using test::TreeTestCollection;

// My Collection
//   Films (1)           [folder]
//     Drama (2)         [folder]     DVD "Alpha"
//     Trilogy (2)       [box set]    DVD "Beta"       loan of the box set, purchase of the box set
//     Hidden (2)        [locked]     Inner (3) [folder]  DVD "Ghost"
//   DVD "Top"
// My Wishlist
//   Wish (1)            [folder]
//   DVD "Wanted"
struct Fixture {
    // Every fixture builds its own collection, so data rows never share rows or answers queued for
    // the fake UI.
    TreeTestCollection c;
    // Row ids returned by the insert helpers, kept so the checks can read the rows back after a
    // move.
    int films = 0, drama = 0, trilogy = 0, hidden = 0, inner = 0, wish = 0;
    int alpha = 0, beta = 0, ghost = 0, top = 0, wanted = 0;
    // Replacing this tree in rebuild() destroys the old nodes, so any node pointer taken before a
    // rebuild must not be used after it.
    std::unique_ptr<TreeNode> tree;

    Fixture()
    {
        films = c.folder(QStringLiteral("Films"), 0, 1);
        drama = c.folder(QStringLiteral("Drama"), films, 2);
        trilogy = c.folder(QStringLiteral("Trilogy"), films, 2, true);
        // Hidden is locked. The default build hides it, Inner and Ghost, so node() finds none of
        // the three.
        hidden = c.folder(QStringLiteral("Hidden"), films, 2, false, 0, true);
        inner = c.folder(QStringLiteral("Inner"), hidden, 3);
        // Parent 0 puts a folder or DVD under My Collection and -1 under My Wishlist, as the
        // folder menu tags below also show.
        wish = c.folder(QStringLiteral("Wish"), -1, 1);
        alpha = c.dvd(QStringLiteral("Alpha"), drama);
        beta = c.dvd(QStringLiteral("Beta"), trilogy);
        ghost = c.dvd(QStringLiteral("Ghost"), inner);
        top = c.dvd(QStringLiteral("Top"), 0);
        wanted = c.dvd(QStringLiteral("Wanted"), -1);
        // Each collection DVD gets one loan of its own, while Wanted on the wish list has none.
        for (int d : {alpha, beta, ghost, top})
            c.loan(d, -1);
        // The box set's loan and purchase are keyed by its folder id with DVD id -1. Alpha also
        // gets a purchase, so a move to the wish list can show loans going while purchases stay.
        c.loan(-1, trilogy);
        c.purchase(-1, trilogy);
        c.purchase(alpha, -1);
        rebuild();
    }

    // Uses the builder's defaults, so locked folders stay hidden.
    void rebuild() { tree = TreeBuilder(c.data).build(); }

    TreeNode* node(const QString& caption) const
    {
        TreeNode* found = nullptr;
        // The parent check skips the top node, whose children are the two roots, so "My
        // Collection" and "My Wishlist" can still be found. The walk stops at the first match.
        tree->walk([&](const TreeNode& n) {
            if (n.parent() && n.data.caption == caption) {
                found = const_cast<TreeNode*>(&n);
                return false;
            }
            return true;
        });
        // Null when no shown node has the caption.
        return found;
    }

    // These helpers read the stored rows rather than the tree, so they also see rows the tree does
    // not show.
    int level(int folderId) { return static_cast<int>(c.value(c.data.ttFolder, "FOLDER_ID", folderId, "LEVEL")); }
    int parentOf(int folderId) { return static_cast<int>(c.value(c.data.ttFolder, "FOLDER_ID", folderId, "PARENT_ID")); }
    int folderOf(int dvdId) { return static_cast<int>(c.value(c.data.ttDVD, "DVD_ID", dvdId, "FOLDER_ID")); }
    // Counts the rows in the loan or purchase table whose field equals the id.
    int loans(const char* field, int id) { return TreeTestCollection::count(c.data.ttLoan, field, id); }
    int purchases(const char* field, int id) { return TreeTestCollection::count(c.data.ttPurchase, field, id); }
};

class TreeMoveRulesTest : public QObject {
    Q_OBJECT

private slots:
    void acceptsDrop_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("accepted");
        // A DVD goes only on a folder, a box set or a root, never on a DVD or on itself.
        QTest::newRow("DVD on folder") << "Top" << "Drama" << true;
        QTest::newRow("DVD on box set") << "Top" << "Trilogy" << true;
        QTest::newRow("DVD on root") << "Alpha" << "My Wishlist" << true;
        QTest::newRow("DVD on DVD") << "Top" << "Alpha" << false;
        QTest::newRow("DVD on itself") << "Top" << "Top" << false;
        QTest::newRow("folder on folder") << "Drama" << "Wish" << true;
        // A folder may go on its current parent, but not on itself, into its own subtree or on a
        // box set.
        QTest::newRow("folder on its own parent") << "Drama" << "Films" << true;
        QTest::newRow("folder on itself") << "Films" << "Films" << false;
        QTest::newRow("folder into own subtree") << "Films" << "Drama" << false;
        QTest::newRow("folder on box set") << "Drama" << "Trilogy" << false;
        QTest::newRow("box set on box set") << "Trilogy" << "Trilogy" << false;
        // A box set drops like a folder, and a root can never be dragged.
        QTest::newRow("box set on folder") << "Trilogy" << "Wish" << true;
        QTest::newRow("box set on root") << "Trilogy" << "My Collection" << true;
        QTest::newRow("root dragged") << "My Collection" << "Wish" << false;
    }

    void acceptsDrop()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(bool, accepted);
        Fixture f;
        // Both captions must name shown nodes, or the dereference below would hit null.
        QVERIFY(f.node(dragged) && f.node(target));
        QCOMPARE(TreeMoveRules::acceptsDrop(*f.node(dragged), *f.node(target)), accepted);
    }

    void folderMenu()
    {
        Fixture f;
        const auto entries = TreeMoveRules::folderMenu(*f.tree);
        QStringList captions;
        QList<int> tags;
        for (const MoveMenuEntry& e : entries) {
            captions << (e.separator ? QStringLiteral("-") : e.caption);
            tags << e.tag;
        }
        // The two roots come first, then a separator, then the shown plain folders as paths joined
        // by " > ". The box set Trilogy and the hidden Hidden and Inner do not appear.
        QCOMPARE(captions.join(QLatin1Char('|')), QStringLiteral("My Collection|My Wishlist|-|Films|Films > Drama|Wish"));
        // The separator carries tag 0, the same tag as the My Collection entry.
        QCOMPARE(tags, (QList<int>{0, -1, 0, f.films, f.drama, f.wish}));
        QCOMPARE(entries[0].imageIndex, 4);
        QCOMPARE(entries[1].imageIndex, 7);
        // folderMenuTarget turns a menu tag back into the node to move to. A box-set id gives null
        // because the folder menu never lists it.
        QCOMPARE(TreeMoveRules::folderMenuTarget(*f.tree, f.drama), f.node(QStringLiteral("Drama")));
        QCOMPARE(TreeMoveRules::folderMenuTarget(*f.tree, -1), f.node(QStringLiteral("My Wishlist")));
        QCOMPARE(TreeMoveRules::folderMenuTarget(*f.tree, f.trilogy), nullptr);   // a box set is no folder
    }

    // Names are menu texts in the move submenus: "Cult & Midnight" must not show as "Cult _Midnight".
    void menuTextsDoubleAmpersands()
    {
        TreeTestCollection c;
        QVERIFY(c.ok);
        const int cult = c.folder(QStringLiteral("Cult & Midnight"), 0, 1);
        const int inner = c.folder(QStringLiteral("R&B"), cult, 2);
        const int box = c.folder(QStringLiteral("Rock & Roll"), 0, 1, true);
        const auto tree = TreeBuilder(c.data).build();
        QStringList folders;
        for (const MoveMenuEntry& e : TreeMoveRules::folderMenu(*tree))
            if (e.tag == cult || e.tag == inner)
                folders << e.caption;
        // Every & is doubled, both in the path prefix and in the last part. The " > " joiner is
        // left as it is.
        QCOMPARE(folders, (QStringList{QStringLiteral("Cult && Midnight"), QStringLiteral("Cult && Midnight > R&&B")}));
        // Only box sets are listed, so Rock & Roll is the single entry.
        const auto boxes = TreeMoveRules::boxSetMenu(*tree);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].tag, box);
        QCOMPARE(boxes[0].caption, QStringLiteral("Rock && Roll"));
    }

    void boxSetMenuOrder()
    {
        TreeTestCollection c;
        QVERIFY(c.ok);
        const int zoo = c.folder(QStringLiteral("The Zoo"), 0, 1, true);
        const int apple = c.folder(QStringLiteral("apple"), -1, 1, true);
        const int sorted = c.folder(QStringLiteral("Aaa"), 0, 1, true, 0, false, QStringLiteral("Mango"));
        const auto tree = TreeBuilder(c.data).build();
        QList<int> tags;
        for (const MoveMenuEntry& e : TreeMoveRules::boxSetMenu(*tree))
            tags << e.tag;
        // The order follows the sort name, not the caption, and ignores case, mixing both roots:
        // apple (wish list), Mango (caption Aaa), The Zoo.
        QCOMPARE(tags, (QList<int>{apple, sorted, zoo}));
    }

    // Dropping a folder from My Collection into My Wishlist: the question, then the rows of
    // everything inside, shown or not.
    void dropToWishlist_data()
    {
        // The same drop is run once with the question answered No and once with Yes.
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void dropToWishlist()
    {
        QFETCH(bool, yes);
        Fixture f;
        // A search result shows only Top: the DVDs inside Films are hidden from TABLE_DVD's view.
        f.c.data.ttDVD.setFilter(tome::FilterBuilder().intEquals("DVD_ID", f.top).text());
        f.c.data.ttDVD.setFiltered(true);
        // The fake UI takes its answer to the question from this queue.
        f.c.ui.answers.enqueue(yes ? MessageResult::Yes : MessageResult::No);
        TreeMoveRules rules(f.c.data, f.c.ui);
        const MoveResult r = rules.drop(*f.node(QStringLiteral("Films")), *f.node(QStringLiteral("Wish")));
        // Exactly one question is asked, whatever the answer.
        QCOMPARE(f.c.ui.messages.size(), 1);
        QCOMPARE(f.c.ui.messages[0].text, TreeMoveRules::wishlistQuestion());
        QCOMPARE(f.c.ui.messages[0].kind, MessageKind::Confirmation);
        QCOMPARE(f.c.ui.messages[0].buttons, MessageButtons::YesNo);
        // The move leaves the DVD filter as it was. It is switched off here only so the reads
        // below see every DVD row.
        QVERIFY(f.c.data.ttDVD.filtered());
        f.c.data.ttDVD.setFiltered(false);
        // On No nothing is written: Films keeps its parent, Inner keeps level 3 and Ghost keeps
        // its loan.
        if (!yes) {
            QCOMPARE(r, MoveResult::Cancelled);
            QCOMPARE(f.parentOf(f.films), 0);
            QCOMPARE(f.level(f.inner), 3);
            QCOMPARE(f.loans("DVD_ID", f.ghost), 1);
            return;
        }
        // On Yes, Films goes under Wish (level 1) and becomes level 2. Every folder below shifts
        // down one level, including Inner, which the tree does not show.
        QCOMPARE(r, MoveResult::Moved);
        QCOMPARE(f.parentOf(f.films), f.wish);
        QCOMPARE(f.level(f.films), 2);
        QCOMPARE(f.level(f.drama), 3);
        QCOMPARE(f.level(f.trilogy), 3);
        QCOMPARE(f.level(f.hidden), 3);
        QCOMPARE(f.level(f.inner), 4);   // inside a locked folder the tree does not show
        QCOMPARE(f.level(f.wish), 1);
        // The loans of every DVD under Films go, including Beta in the box set and Ghost in the
        // hidden folder. The box set's own loan goes too, while Top, outside Films, keeps its
        // loan.
        for (int d : {f.alpha, f.beta, f.ghost})
            QCOMPARE(f.loans("DVD_ID", d), 0);
        QCOMPARE(f.loans("FOLDER_ID", f.trilogy), 0);
        QCOMPARE(f.loans("DVD_ID", f.top), 1);
        // Purchases stay: the question speaks of loans only.
        QCOMPARE(f.purchases("FOLDER_ID", f.trilogy), 1);
        QCOMPARE(f.purchases("DVD_ID", f.alpha), 1);
        // The rebuilt tree agrees with the rows (the locked folder moved along, still hidden).
        f.rebuild();
        QCOMPARE(f.node(QStringLiteral("Films"))->parent(), f.node(QStringLiteral("Wish")));
        QCOMPARE(f.node(QStringLiteral("Films"))->level(), 2);
        // A second builder that shows locked folders is needed to find Ghost and Inner at all.
        TreeBuilder shown(f.c.data);
        shown.setShowLockedFolders(true);
        const auto all = shown.build();
        QVERIFY(all->find(TreeNodeKind::Dvd, f.ghost));
        QCOMPARE(all->find(TreeNodeKind::Folder, f.inner)->level(), 4);
    }

    void dropDvd_data()
    {
        QTest::addColumn<QString>("dvd");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<int>("loansLeft");
        // Only a move from My Collection into My Wishlist asks and removes the loan. Wanted starts
        // without a loan, so its count is 0 either way.
        QTest::newRow("collection to wishlist root") << "Top" << "My Wishlist" << true << 0;
        QTest::newRow("collection to wishlist folder") << "Alpha" << "Wish" << true << 0;
        QTest::newRow("within the collection") << "Top" << "Drama" << false << 1;
        QTest::newRow("into a box set") << "Top" << "Trilogy" << false << 1;
        QTest::newRow("wishlist to collection") << "Wanted" << "Films" << false << 0;
    }

    void dropDvd()
    {
        QFETCH(QString, dvd);
        QFETCH(QString, target);
        QFETCH(bool, asks);
        QFETCH(int, loansLeft);
        Fixture f;
        // A fresh fixture is built for each row, and a Yes is queued for every one of them. Rows
        // that ask nothing leave the answer unused.
        f.c.ui.answers.enqueue(MessageResult::Yes);
        TreeMoveRules rules(f.c.data, f.c.ui);
        TreeNode* n = f.node(dvd);
        const int id = n->data.itemId;
        QCOMPARE(rules.drop(*n, *f.node(target)), MoveResult::Moved);
        QCOMPARE(f.c.ui.messages.size(), asks ? 1 : 0);
        QCOMPARE(f.loans("DVD_ID", id), loansLeft);
        // The DVD row's FOLDER_ID becomes the target node's item id, whether the target is a
        // folder, a box set or a root.
        QCOMPARE(f.folderOf(id), f.node(target)->data.itemId);
        QCOMPARE(f.c.data.ttDVD.fieldByName("DVD_ID").asInt(), id);   // the moved row is current
    }

    void menuMoves()
    {
        Fixture f;
        TreeMoveRules rules(f.c.data, f.c.ui);
        // A folder into My Wishlist by menu is asked about as a drop is: No leaves it where it was,
        // Yes moves it and its DVDs' loans go (no item on the wish list is on loan).
        f.c.ui.answers.enqueue(MessageResult::No);
        // A folder moved to My Wishlist by menu gets the same question as a drop, and No returns
        // Cancelled with nothing written.
        QCOMPARE(rules.moveToFolder(*f.node(QStringLiteral("Films")), *f.node(QStringLiteral("My Wishlist"))),
                 MoveResult::Cancelled);
        QCOMPARE(f.c.ui.texts(), QStringList{TreeMoveRules::wishlistQuestion()});
        QCOMPARE(f.loans("DVD_ID", f.ghost), 1);
        f.c.ui.answers.enqueue(MessageResult::Yes);
        QCOMPARE(rules.moveToFolder(*f.node(QStringLiteral("Films")), *f.node(QStringLiteral("My Wishlist"))),
                 MoveResult::Moved);
        // Under the wish-list root Films stays at level 1, so Inner keeps level 3, while Ghost's
        // loan goes.
        QCOMPARE(f.parentOf(f.films), -1);
        QCOMPARE(f.level(f.inner), 3);
        QCOMPARE(f.loans("DVD_ID", f.ghost), 0);
        // Cleared so the check at the end can show that the box-set moves asked and warned
        // nothing.
        f.c.ui.messages.clear();
        // A DVD into a box set.
        QCOMPARE(rules.moveToBoxSet(*f.node(QStringLiteral("Top")), *f.node(QStringLiteral("Trilogy"))),
                 MoveResult::Moved);
        QCOMPARE(f.folderOf(f.top), f.trilogy);
        // Only DVDs go into box sets; only folders and roots take the folder menu.
        QCOMPARE(rules.moveToBoxSet(*f.node(QStringLiteral("Drama")), *f.node(QStringLiteral("Trilogy"))),
                 MoveResult::Refused);
        // moveToBoxSet refuses a folder as the moved item, and moveToFolder refuses a box set as
        // the target.
        QCOMPARE(rules.moveToFolder(*f.node(QStringLiteral("Drama")), *f.node(QStringLiteral("Trilogy"))),
                 MoveResult::Refused);
        QVERIFY(f.c.ui.messages.isEmpty());
    }

    void menuMoveIntoOwnSubtree_data()
    {
        QTest::addColumn<QString>("target");
        // The target is either the folder itself or a folder inside it.
        QTest::newRow("itself") << "Films";
        QTest::newRow("a folder inside") << "Drama";
    }

    void menuMoveIntoOwnSubtree()
    {
        QFETCH(QString, target);
        Fixture f;
        TreeMoveRules rules(f.c.data, f.c.ui);
        // Both cases are refused with one error message, and Films keeps its parent and level.
        QCOMPARE(rules.moveToFolder(*f.node(QStringLiteral("Films")), *f.node(target)), MoveResult::Refused);
        QCOMPARE(f.c.ui.texts(), QStringList{TreeMoveRules::ownSubtreeText()});
        QCOMPARE(f.c.ui.messages[0].kind, MessageKind::Error);
        QCOMPARE(f.parentOf(f.films), 0);
        QCOMPARE(f.level(f.films), 1);
    }

    // The tables put the target inside the moved folder although the tree does not show it so.
    void tablesDecideWhatIsInside()
    {
        Fixture f;
        // The node is taken before the row is edited, so the tree still shows Wish under My
        // Wishlist.
        TreeNode* wish = f.node(QStringLiteral("Wish"));
        // Wish's row now says it lies inside Inner (inside the hidden locked folder).
        QVERIFY(f.c.data.ttFolder.locate("FOLDER_ID", tome::Value::integer(f.wish)));
        f.c.data.ttFolder.edit();
        f.c.data.ttFolder.fieldByName("PARENT_ID").setInt(f.inner);
        f.c.data.ttFolder.post();
        TreeMoveRules rules(f.c.data, f.c.ui);
        f.c.ui.answers.enqueue(MessageResult::Yes);   // into My Wishlist: asked first
        // The question comes first and is answered Yes. The subtree check then reads PARENT_ID
        // from the rows, finds Wish inside Films and refuses with the error.
        QCOMPARE(rules.moveToFolder(*f.node(QStringLiteral("Films")), *wish), MoveResult::Refused);
        QCOMPARE(f.c.ui.texts(), (QStringList{TreeMoveRules::wishlistQuestion(), TreeMoveRules::ownSubtreeText()}));
        QCOMPARE(f.parentOf(f.films), 0);
    }

    void missingRow_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        // For a DVD the expected text is TreeSelection's discCorruptText.
        QTest::newRow("DVD") << "Top" << TreeSelection::discCorruptText();
        QTest::newRow("folder") << "Drama" << TreeSelection::folderCorruptText();
        QTest::newRow("box set") << "Trilogy" << TreeSelection::boxCorruptText();
    }

    void missingRow()
    {
        QFETCH(QString, caption);
        QFETCH(QString, message);
        Fixture f;
        TreeNode* n = f.node(caption);
        // Box sets and folders both live in TABLE_FOLDER, so only a DVD switches tables.
        tome::Table& t = n->data.kind == TreeNodeKind::Dvd ? f.c.data.ttDVD : f.c.data.ttFolder;
        QVERIFY(t.locate(n->data.kind == TreeNodeKind::Dvd ? "DVD_ID" : "FOLDER_ID",
                         tome::Value::integer(n->data.itemId)));
        // The row is gone but the node stays in the tree, so the move starts from a node without a
        // row.
        t.deleteRecord();
        TreeMoveRules rules(f.c.data, f.c.ui);
        f.c.ui.answers.enqueue(MessageResult::Yes);   // into My Wishlist: asked first
        // After the question, the missing row fails the move with the corrupt-row message for that
        // kind.
        QCOMPARE(rules.moveToFolder(*n, *f.node(QStringLiteral("Wish"))), MoveResult::Failed);
        QCOMPARE(f.c.ui.texts(), (QStringList{TreeMoveRules::wishlistQuestion(), message}));
    }
};

} // namespace
} // namespace shelfwise

// Runs the slots under a core application, with no GUI application object.
QTEST_GUILESS_MAIN(shelfwise::TreeMoveRulesTest)
#include "TreeMoveRulesTest.moc"
