// The tree control over a real collection: building, selection, moves by drop and by menu, locked
// folders behind the password, expanding and collapsing. With SHELFWISE_TREE_SHOT set to a file
// name, also renders the expanded tree to that PNG for a look by eye.
#include "collection/rows/DvdRow.h"
#include "TreeTestCollection.h"
#include "support/DamagedCollection.h"

#include "program/ScrambleText.h"
#include "tree/CollectionTree.h"
#include "tree/TreeMoveRules.h"
#include "tree/TreeImages.h"
#include "collection/CollectionSchema.h"
#include "storage/FilterBuilder.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QToolTip>
#include <QHelpEvent>
#include <QtTest>

namespace shelfwise {
namespace {

using test::TreeTestCollection;

// Builds one fixed collection and keeps the ids that tests look up later. In the calls seen here,
// parent 0 puts an item under My Collection and -1 puts it under the wishlist. A folder with the
// fifth argument true becomes a Box node, and one with the last argument true stays hidden until
// the locked folders are shown.
struct Sample {
    TreeTestCollection c;
    int films = 0, drama = 0, trilogy = 0, secret = 0, wish = 0, top = 0, feature = 0;

    explicit Sample(bool password = false)
    {
        films = c.folder(QStringLiteral("Films"), 0, 1, false, 2);
        drama = c.folder(QStringLiteral("Drama"), films, 2, false, 1);
        c.folder(QStringLiteral("Comedy"), films, 2, false, 3);
        c.folder(QStringLiteral("Documentaries"), films, 2, false, -1);
        trilogy = c.folder(QStringLiteral("The Ring Trilogy"), films, 2, true, 1);
        c.folder(QStringLiteral("Anthology"), 0, 1, true, 2);
        c.folder(QStringLiteral("Classics Box"), 0, 1, true, 3);
        c.folder(QStringLiteral("Series"), 0, 1, true, -1);
        secret = c.folder(QStringLiteral("Private"), 0, 1, false, 1, true);
        c.folder(QStringLiteral("Also private"), 0, 1, false, 2, true);
        c.folder(QStringLiteral("Kept away"), 0, 1, false, 3, true);
        c.folder(QStringLiteral("Locked yellow"), 0, 1, false, 0, true);
        wish = c.folder(QStringLiteral("Birthday"), -1, 1, false, 3);
        c.dvd(QStringLiteral("Secret Film"), secret);
        top = c.dvd(QStringLiteral("The Big Sleep"), 0, 1, 3);
        c.dvd(QStringLiteral("Casablanca"), 0, 1, 2);
        const int multi = c.dvd(QStringLiteral("Lawrence of Arabia"), drama, 3, 1);
        // Lawrence of Arabia gets three discs. feature keeps the first disc's id, and that disc's
        // parent node is the title.
        feature = c.disc(multi, QStringLiteral("Feature, part 1"), 0, QStringLiteral("DVD-9 (SS/DL)"));
        c.disc(multi, QStringLiteral("Feature, part 2"), 1, QStringLiteral("DVD-5 (SS/SL)"));
        c.disc(multi, QStringLiteral("Bonus material"), 2, QStringLiteral("DVD-14 (DS/DLSL)"));
        c.dvd(QStringLiteral("A Night at the Opera"), drama);
        c.dvd(QStringLiteral("Fellowship"), trilogy, 1, 2);
        c.dvd(QStringLiteral("Two Towers"), trilogy, 1, 2);
        c.dvd(QStringLiteral("Return of the King"), trilogy, 1, 2);
        c.dvd(QStringLiteral("Metropolis"), wish, 1, 1);
        c.dvd(QStringLiteral("Nosferatu"), -1);
        // With a password, a security record is added that holds "open sesame" scrambled with the
        // collection's key and has folder protection on. The record is then re-read so the data
        // uses it.
        if (password) {
            tome::Table& s = c.data.ttSecurity;
            s.append();
            const QByteArray scrambled = scrambleText(QByteArrayLiteral("open sesame"),
                                                      QByteArray::fromStdString(c.data.keys().password),
                                                      ScrambleDirection::Scramble);
            s.fieldByName("PASSWORD").setBytes(std::string_view(scrambled.constData(), static_cast<std::size_t>(scrambled.size())));
            s.fieldByName("PROTECT_FOLDERS").setBool(true);
            s.post();
            c.data.readSecurityRecord();
        }
    }
};

QStringList captions(const CollectionTreeModel& m, const QModelIndex& parent)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r)
        out << m.index(r, 0, parent).data().toString();
    return out;
}

class CollectionTreeTest : public QObject {
    Q_OBJECT

private slots:
    void buildAndModel()
    {
        Sample s;
        QVERIFY(s.c.ok);
        CollectionTree tree(s.c.data, s.c.ui);
        // The tester checks the model's consistency on every change it signals for the rest of the
        // test.
        QAbstractItemModelTester tester(&tree.treeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The tree stays disabled until it is built.
        QVERIFY(!tree.isEnabled());
        QSignalSpy selected(&tree, &CollectionTree::nodeSelected);
        tree.buildCollectionTree(false);
        QVERIFY(tree.isEnabled());
        CollectionTreeModel& m = tree.treeModel();
        QCOMPARE(captions(m, {}), (QStringList{"My Collection", "My Wishlist"}));
        const QModelIndex mc = m.index(0, 0);
        QVERIFY(tree.isExpanded(mc));
        QCOMPARE(tree.currentNode()->data.kind, TreeNodeKind::MyCollection);
        // Building selects My Collection and signals that exactly once.
        QCOMPARE(selected.count(), 1);
        // Only the root caption is bold; child rows leave the font role unset.
        QVERIFY(mc.data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m.index(0, 0, mc).data(Qt::FontRole).isValid());
        // With grouping on, the plain folder Films leads. The locked folders are absent, and the
        // wishlist items sit under the second root.
        QCOMPARE(captions(m, mc),
                 (QStringList{"Films", "Anthology", "The Big Sleep", "Casablanca", "Classics Box", "Series"}));
        QCOMPARE(mc.data(CollectionTreeModel::KindRole).toString(), QStringLiteral("MYCOL"));
        // An icon is null exactly where its image index has no resource path.
        for (int i = 0; i < TreeImages::kImageCount; ++i)
            QCOMPARE(CollectionTreeModel::icon(i).isNull(), TreeImages::resourcePath(i).isEmpty());
        QVERIFY(!m.index(0, 0, mc).data(Qt::DecorationRole).value<QIcon>().isNull());
        // Building entered the busy state at least once and left it as often as it entered.
        QCOMPARE(s.c.ui.busyDepth, 0);
        QVERIFY(s.c.ui.maxBusyDepth > 0);

        // Grouping off re-sorts in place: folders no longer lead.
        tree.setGroupFolders(false);
        // Films now takes its place among the others instead of leading.
        QCOMPARE(captions(m, mc),
                 (QStringList{"Anthology", "The Big Sleep", "Casablanca", "Classics Box", "Films", "Series"}));
    }

    // The keyboard reaches the pop-up menu (Shift+F10 and the Menu key, beside the current node), and
    // a caption cut short by a narrow tree shows whole in a tooltip.
    void keyboardMenuAndTooltips()
    {
        Sample s;
        QVERIFY(s.c.ok);
        CollectionTree tree(s.c.data, s.c.ui);
        tree.buildCollectionTree(false);
        // Narrow enough that "The Big Sleep" is cut short.
        tree.resize(120, 300);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy menu(&tree, &CollectionTree::contextMenuRequested);
        // Down moves from My Collection, which building selected, to its first child.
        QTest::keyClick(&tree, Qt::Key_Down);
        const QString current = tree.currentNode()->data.caption;
        QTest::keyClick(&tree, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.at(0).at(0).value<TreeNodeData>().caption, current);
        const QPoint beside = tree.viewport()->mapToGlobal(tree.visualRect(tree.currentIndex()).center());
        // The menu point is the centre of the current row, in global coordinates.
        QCOMPARE(menu.at(0).at(1).toPoint(), beside);
        // F10 without Shift opens no menu.
        QTest::keyClick(&tree, Qt::Key_F10);
        QCOMPARE(menu.count(), 1);

        const QModelIndex mc = tree.treeModel().index(0, 0);
        QModelIndex longest;
        for (int r = 0; r < tree.treeModel().rowCount(mc); ++r) {
            const QModelIndex i = tree.treeModel().index(r, 0, mc);
            if (i.data().toString() == QStringLiteral("The Big Sleep"))
                longest = i;
        }
        QVERIFY(longest.isValid());
        const QPoint at = tree.visualRect(longest).center();
        // A tooltip request at the row's centre, as the viewport would get it from hovering. QTRY
        // waits because the tooltip may appear after the event returns.
        QHelpEvent narrow(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree.viewport(), &narrow);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("The Big Sleep"));
        tree.resize(600, 300);
        // Hidden first, so the check after the wide request is not fooled by the earlier tooltip.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint wideAt = tree.visualRect(longest).center();
        QHelpEvent wide(QEvent::ToolTip, wideAt, tree.viewport()->mapToGlobal(wideAt));
        QApplication::sendEvent(tree.viewport(), &wide);
        // At full width the caption fits, so no tooltip appears.
        QVERIFY(!QToolTip::isVisible());
    }

    void dropAndMenuMoves()
    {
        Sample s;
        CollectionTree tree(s.c.data, s.c.ui);
        QAbstractItemModelTester tester(&tree.treeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tree.buildCollectionTree(false);
        QSignalSpy moved(&tree, &CollectionTree::itemMoved);
        TreeNode* top = tree.findNode(TreeNodeKind::Dvd, s.top);
        TreeNode* drama = tree.findNode(TreeNodeKind::Folder, s.drama);
        // A drop moves the node, signals itemMoved, selects the moved node and writes the new
        // FOLDER_ID to the DVD row.
        QVERIFY(tree.dropNode(top, drama));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(top->parent(), drama);
        QCOMPARE(tree.currentNode(), top);
        QCOMPARE(captions(tree.treeModel(), tree.treeModel().indexOf(drama)),
                 (QStringList{"The Big Sleep", "Lawrence of Arabia", "A Night at the Opera"}));
        QCOMPARE(s.c.value(s.c.data.ttDVD, "DVD_ID", s.top, "FOLDER_ID"), s.drama);

        // A refused drop changes nothing and emits nothing.
        TreeNode* films = tree.findNode(TreeNodeKind::Folder, s.films);
        // Films is Drama's parent, so this drop would put a folder inside its own child.
        QVERIFY(!tree.dropNode(films, drama));
        QCOMPARE(moved.count(), 1);

        // By menu: the focused DVD into the box set, then the box set into the wishlist folder.
        tree.selectNode(top);
        // The move into the box set goes by the box's id, and no question is asked.
        QVERIFY(tree.moveCurrentToBoxSet(s.trilogy));
        QCOMPARE(top->parent()->data.itemId, s.trilogy);
        tree.selectNode(tree.findNode(TreeNodeKind::Box, s.trilogy));
        // ScriptedUi answers No to anything but Ok buttons, so without this Yes the wishlist
        // question would get No.
        s.c.ui.answers.enqueue(MessageResult::Yes);   // into the wish list: asked, as a drop is
        QVERIFY(tree.moveCurrentToFolder(s.wish));
        QCOMPARE(tree.findNode(TreeNodeKind::Box, s.trilogy)->parent()->data.itemId, s.wish);
        // Three moves so far: the drop, the move into the box set, and the move into the wishlist
        // folder.
        QCOMPARE(moved.count(), 3);
        // The wishlist question is the only message shown.
        QCOMPARE(s.c.ui.texts(), QStringList{TreeMoveRules::wishlistQuestion()});
        // The menu lists follow the tree.
        const auto entries = tree.folderMenuEntries();
        QCOMPARE(entries.back().caption, QStringLiteral("Birthday"));
        // These are the four folders that Sample makes as boxes.
        QCOMPARE(tree.boxSetMenuEntries().size(), std::size_t{4});
    }

    void lockedFolders_data()
    {
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QVariant>("given");   // null QVariant = cancelled
        QTest::addColumn<bool>("shown");
        QTest::newRow("no password") << false << QVariant() << true;
        QTest::newRow("right password") << true << QVariant(QStringLiteral("open sesame")) << true;
        QTest::newRow("wrong password") << true << QVariant(QStringLiteral("guess")) << false;
        QTest::newRow("cancelled") << true << QVariant() << false;
    }

    void lockedFolders()
    {
        QFETCH(bool, hasPassword);
        QFETCH(QVariant, given);
        QFETCH(bool, shown);
        Sample s(hasPassword);
        CollectionTree tree(s.c.data, s.c.ui);
        tree.buildCollectionTree(false);
        // Locked folders are hidden after a normal build.
        QVERIFY(!tree.findNode(TreeNodeKind::Folder, s.secret));
        // An answer is queued whether or not a password is set, so the check below can tell
        // whether the dialog was used.
        if (given.isValid())
            s.c.ui.passwordAnswers.enqueue(given.toString());
        else
            s.c.ui.passwordAnswers.enqueue(std::nullopt);
        TreeNode* before = tree.findNode(TreeNodeKind::Folder, s.films);
        // The result tells whether the locked folders are now shown: with no password they show
        // without asking, and with one they show only for the right answer.
        QCOMPARE(tree.toggleLockedFolders(true), shown);
        QCOMPARE(tree.lockedFoldersShown(), shown);
        QCOMPARE(tree.findNode(TreeNodeKind::Folder, s.secret) != nullptr, shown);
        if (!shown)
            QCOMPARE(tree.findNode(TreeNodeKind::Folder, s.films), before);   // tree untouched
        // The password dialog took the queued answer only when a password is set.
        QCOMPARE(s.c.ui.passwordAnswers.isEmpty(), hasPassword);
        // Unchecking never asks and hides them again.
        QVERIFY(!tree.toggleLockedFolders(false));
        QVERIFY(!tree.findNode(TreeNodeKind::Folder, s.secret));
    }

    void expandAndCollapse()
    {
        Sample s;
        CollectionTree tree(s.c.data, s.c.ui);
        tree.buildCollectionTree(false);
        CollectionTreeModel& m = tree.treeModel();
        auto expanded = [&](TreeNodeKind k, int id) { return tree.isExpanded(m.indexOf(tree.findNode(k, id))); };
        TreeNode* lawrence = tree.findNode(TreeNodeKind::Disc, s.feature)->parent();
        // Only the wishlist side opens; Films stays closed.
        tree.setFoldersExpanded(CollectionTree::Roots::Wishlist, true);
        QVERIFY(expanded(TreeNodeKind::Folder, s.wish));
        QVERIFY(!expanded(TreeNodeKind::Folder, s.films));
        tree.setFoldersExpanded(CollectionTree::Roots::All, true);
        QVERIFY(expanded(TreeNodeKind::Folder, s.films));
        QVERIFY(expanded(TreeNodeKind::Box, s.trilogy));
        // Folder expansion leaves title nodes alone, so Lawrence of Arabia with its discs stays
        // collapsed.
        QVERIFY(!tree.isExpanded(m.indexOf(lawrence)));   // DVDs keep their state
        tree.setFoldersExpanded(CollectionTree::Roots::Collection, false);
        QVERIFY(!expanded(TreeNodeKind::Folder, s.films));
        QVERIFY(expanded(TreeNodeKind::Folder, s.wish));
        // Collapsing folders leaves the root nodes open.
        QVERIFY(tree.isExpanded(m.indexOf(m.myCollection())));   // roots stay open
    }

    // The edits other parts make: a new node takes its sorted place, a renamed one moves, a
    // deleted one goes; the selection follows its node.
    void modelEdits()
    {
        Sample s;
        CollectionTree tree(s.c.data, s.c.ui);
        QAbstractItemModelTester tester(&tree.treeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tree.buildCollectionTree(false);
        CollectionTreeModel& m = tree.treeModel();
        TreeNode* drama = tree.findNode(TreeNodeKind::Folder, s.drama);
        TreeNodeData d;
        d.caption = QStringLiteral("Metropolis");
        d.kind = TreeNodeKind::Dvd;
        d.itemId = 999;
        TreeNode* added = m.addNode(drama, d);
        // The new node lands at its sorted place, between the two existing titles.
        QCOMPARE(captions(m, m.indexOf(drama)), (QStringList{"Lawrence of Arabia", "Metropolis", "A Night at the Opera"}));
        tree.selectNode(added);
        d.caption = QStringLiteral("Zabriskie Point");
        // Renaming moves the node to its new sorted place, and the selection stays on it.
        m.updateNode(added, d);
        QCOMPARE(captions(m, m.indexOf(drama)), (QStringList{"Lawrence of Arabia", "A Night at the Opera", "Zabriskie Point"}));
        QCOMPARE(tree.currentNode(), added);
        m.removeNode(added);
        // Removal leaves Drama with its two original titles.
        QCOMPARE(m.rowCount(m.indexOf(drama)), 2);
    }

    void reloadKeepsFolders()
    {
        Sample s;
        CollectionTree tree(s.c.data, s.c.ui);
        QAbstractItemModelTester tester(&tree.treeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tree.buildCollectionTree(false);
        CollectionTreeModel& m = tree.treeModel();
        TreeNode* trilogy = tree.findNode(TreeNodeKind::Box, s.trilogy);
        // Expanded before the reload to check that the expansion survives it.
        tree.expand(m.indexOf(tree.findNode(TreeNodeKind::Folder, s.films)));
        tree.expand(m.indexOf(trilogy));
        tree.selectNode(trilogy);
        s.c.data.ttDVD.setFilter("FILTER=1");   // nothing is marked
        s.c.data.ttDVD.setFiltered(true);
        tree.reloadDvdNodes();
        // With the filter on, the reload brings back no DVD. The trilogy box is left empty but
        // keeps its node, its selection and its expansion.
        QCOMPARE(m.rowCount(m.indexOf(trilogy)), 0);
        QCOMPARE(tree.currentNode(), trilogy);
        QVERIFY(tree.isExpanded(m.indexOf(trilogy)));
        s.c.data.ttDVD.setFiltered(false);
        tree.reloadDvdNodes();
        // Without the filter the three titles return, and Films is still expanded.
        QCOMPARE(m.rowCount(m.indexOf(trilogy)), 3);
        QVERIFY(tree.isExpanded(m.indexOf(tree.findNode(TreeNodeKind::Folder, s.films))));
    }

    // A DVD title the engine cannot read, outside the search result the tree was built with: showing
    // every DVD again (clearing the search, showing the locked folders) reports the engine's error
    // and leaves the tree, its focus and the locked-folder state as they were.
    void unreadableRowsLeaveTheTreeAsItWas_data()
    {
        QTest::addColumn<bool>("showLocked");
        QTest::addColumn<int>("size");
        QTest::newRow("search cleared, negative size") << false << int{test::kNegativeBlobSize};
        QTest::newRow("search cleared, size past the end") << false << int{test::kHugeBlobSize};
        QTest::newRow("locked folders shown, negative size") << true << int{test::kNegativeBlobSize};
        QTest::newRow("locked folders shown, size past the end") << true << int{test::kHugeBlobSize};
    }

    void unreadableRowsLeaveTheTreeAsItWas()
    {
        QFETCH(bool, showLocked);
        QFETCH(int, size);
        QTemporaryDir dir;
        test::ScriptedUi ui;
        const QString file = dir.filePath(QStringLiteral("c.swl"));
        // Two DVDs placed directly under My Collection.
        QVERIFY(test::writeCollection(ui, dir.path(), file, [](CollectionData& maker) {
            for (const char* title : {"Alien", "Brazil"}) {
                maker.ttDVD.append();
                maker.ttDVD.setValue("TITLE", tome::Value::text(title));
                maker.ttDVD.setValue("FOLDER_ID", tome::Value::integer(0));
                maker.ttDVD.post();
            }
        }));
        // Makes one DVD title unreadable. Alien still shows after the build below, so the damaged
        // row is the one the filter leaves out.
        QVERIFY(test::damageBlob(file, DvdRow::kTable, 1, DvdRow::kTitle, size));
        CollectionData data(ui);
        QVERIFY(data.openCollectionFile(file));
        data.ttDVD.first();
        // Filters to the first DVD's id, so the build reads Alien only.
        data.ttDVD.setFilter(tome::FilterBuilder().intEquals("DVD_ID", data.ttDVD.fieldByName("DVD_ID").asInt()).text());
        data.ttDVD.setFiltered(true);

        CollectionTree tree(data, ui);
        QAbstractItemModelTester tester(&tree.treeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tree.buildCollectionTree(false);
        // The tree as first built, kept to compare after the failed reload.
        const QString shown = test::dumpTree(*tree.treeModel().top());
        QCOMPARE(shown, QStringLiteral("MYCOL My Collection [4]\n  DVD Alien [0]\nMYWISH My Wishlist [7]"));
        TreeNode* alien = tree.treeModel().myCollection()->child(0);
        tree.selectNode(alien);

        // With the filter off, the next load must read the damaged row.
        data.ttDVD.setFiltered(false);
        if (showLocked)
            QVERIFY(!tree.toggleLockedFolders(true));
        else
            QVERIFY(!tree.reloadDvdNodes());
        // Exactly one error is shown. The tree, the focus, the locked-folder state and the enabled
        // state are all as they were.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Error);
        QVERIFY2(ui.messages.first().text.endsWith(QStringLiteral("is damaged")), qPrintable(ui.messages.first().text));
        QCOMPARE(test::dumpTree(*tree.treeModel().top()), shown);
        QCOMPARE(tree.currentNode(), alien);
        QVERIFY(!tree.lockedFoldersShown());
        QVERIFY(tree.isEnabled());
        data.closeCollectionFile();
    }

    void createRootsAndClear()
    {
        Sample s;
        CollectionTree tree(s.c.data, s.c.ui);
        // Only the two roots are made, with nothing under My Collection, which is selected.
        tree.createRootNodes();
        QVERIFY(tree.isEnabled());
        QCOMPARE(tree.treeModel().rowCount(tree.treeModel().index(0, 0)), 0);
        QCOMPARE(tree.currentNode()->data.kind, TreeNodeKind::MyCollection);
        // clear empties the model, disables the tree and leaves no current node.
        tree.clear();
        QVERIFY(!tree.isEnabled());
        QCOMPARE(tree.treeModel().rowCount(), 0);
        QVERIFY(!tree.currentNode());
    }

    void screenshot()
    {
        const QString path = qEnvironmentVariable("SHELFWISE_TREE_SHOT");
        // Skipped unless the variable names a PNG file.
        if (path.isEmpty())
            QSKIP("set SHELFWISE_TREE_SHOT to a PNG file name to render the tree");
        Sample s;
        CollectionTree tree(s.c.data, s.c.ui);
        tree.resize(300, 560);
        tree.buildCollectionTree(true);
        // Folders are expanded, then the wishlist root and Lawrence of Arabia are opened by hand
        // so that its discs show too.
        tree.setFoldersExpanded(CollectionTree::Roots::All, true);
        tree.expand(tree.treeModel().indexOf(tree.treeModel().myWishlist()));
        tree.expand(tree.treeModel().indexOf(tree.findNode(TreeNodeKind::Disc, s.feature)->parent()));
        tree.selectNode(tree.findNode(TreeNodeKind::Folder, s.drama));
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // grab renders the shown widget, and save picks the format from the file name's extension.
        QVERIFY(tree.grab().save(path));
    }
};

} // namespace
} // namespace shelfwise

// QTEST_MAIN creates the application and runs each private slot as a test. The moc include is
// needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(shelfwise::CollectionTreeTest)
#include "CollectionTreeTest.moc"
