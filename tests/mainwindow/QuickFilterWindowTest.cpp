// The quick filter and the grouping in the main window: Ctrl+K, typing, Escape, the "N of M DVDs"
// count, the tree's hidden rows, an edit reaching the filter, View > Group By (following loans and
// purchases), View > Show As (the column view and the cover grid following the filter and the
// selection), and both choices kept for the next start.
#include "browse/BrowsePane.h"
#include "browse/FilterBox.h"
#include "browse/GroupView.h"
#include "browse/QuickFilter.h"
#include "browse/views/ColumnView.h"
#include "browse/views/CoverGrid.h"
#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/PurchaseRow.h"
#include "details/DetailsView.h"
#include "editing/dvd/DvdDialog.h"
#include "editing/dvd/DvdPurchasePage.h"
#include "loans/LoanDialog.h"
#include "loans/LoanManager.h"
#include "mainwindow/BrowseController.h"
#include "mainwindow/DvdEditActions.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/LoanCommands.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "program/IniFile.h"
#include "purchases/PurchaseManager.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"
#include "storage/FilterBuilder.h"
#include "storage/Table.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

namespace {

// Holds the dvdId of each of the four DVD rows that writeCollection writes. The tests use these
// ids to find tree nodes and to pick rows. The values stay 0 until writeCollection fills them.
struct Titles {
    int alien = 0, brazil = 0, amelie = 0, wish = 0;
};

// Alien (cast: Sigourney Weaver) and Brazil in My Collection, Amélie in the folder "French",
// Heat in My Wishlist.
bool writeCollection(const AppPaths& paths, test::ScriptedUi& ui, const QString& file, Titles& ids)
{
    // A separate CollectionData builds the file and saves and closes it, so the window's own
    // m_data only ever meets the finished file through openStartupFile. If createNewCollection
    // fails, nothing is written and the caller's QVERIFY fails.
    CollectionData maker(ui);
    if (!maker.createNewCollection(paths.dataDir()))
        return false;
    // The folder is appended and posted before any DVD, and folderId is read only after post, so
    // the "French" id is ready for Amélie's row.
    maker.ttFolder.append();
    FolderRow folder(maker.ttFolder);
    folder.setName(QStringLiteral("French"));
    folder.setParentId(0);
    folder.setLevel(1);
    maker.ttFolder.post();
    const int french = folder.folderId();
    // Appends one DVD row and returns its dvdId, read after post. A container of 0 puts it in My
    // Collection and -1 in My Wishlist, per the comment above. The genre text is '|'-separated,
    // and groupByGenre expects each part as its own group.
    auto dvd = [&](const char* title, int container, const char* genre) {
        maker.ttDVD.append();
        DvdRow row(maker.ttDVD);
        row.setTitle(QString::fromUtf8(title));
        row.setFolderId(container);
        row.setGenre(QString::fromUtf8(genre));
        row.setDiscNumber(1);
        maker.ttDVD.post();
        return row.dvdId();
    };
    // Alien's two genres make the genre grouping list it twice, so the group counts add up to 6
    // for 4 DVDs.
    ids.alien = dvd("Alien", 0, "Horror|Science Fiction");
    ids.brazil = dvd("Brazil", 0, "Comedy");
    ids.amelie = dvd("Amélie", french, "Comedy|Romance");
    ids.wish = dvd("Heat", -1, "");
    // Only Alien gets a disc, and the cast row hangs off that disc's discId. That links "Sigourney
    // Weaver" to Alien alone, which is why "WEAV" finds one DVD and Cast member grouping gives
    // "Sigourney Weaver (1)" and "(none) (3)".
    maker.ttDisc.append();
    DiscRow disc(maker.ttDisc);
    disc.setDvdId(ids.alien);
    maker.ttDisc.post();
    maker.ttCastCrew.append();
    CastCrewRow cast(maker.ttCastCrew);
    cast.setDiscId(disc.discId());
    cast.setName(QStringLiteral("Sigourney Weaver"));
    maker.ttCastCrew.post();
    // The save result is kept before closeCollectionFile, so the file is closed whether or not the
    // save succeeded.
    const bool saved = maker.saveCollectionFile(file);
    maker.closeCollectionFile();
    return saved;
}

// Whether the tree shows the node (it and every node above it not hidden).
bool shownInTree(CollectionTree& tree, const TreeNode* node)
{
    // Walks from the node up through its ancestors. The loop stops at the node with no parent, so
    // that top node itself is never checked. One hidden ancestor is enough to report false.
    for (; node && node->parent(); node = node->parent()) {
        // QTreeView hides rows per parent, so each node's row and parent index are taken from its
        // model index.
        const QModelIndex i = tree.treeModel().indexOf(node);
        if (tree.isRowHidden(i.row(), i.parent()))
            return false;
    }
    return true;
}

// The action of a View submenu ("mnuGroupBy", "mnuShowAs") with that text.
QAction* menuAction(MainWindow& w, const char* menu, const QString& text)
{
    // Text is compared exactly, mnemonic '&' included, which is why callers pass "&Folders" or
    // "&Columns" but "Cast member". The result is nullptr if no menu has that object name or no
    // action has that text.
    if (auto* m = w.findChild<QMenu*>(QString::fromLatin1(menu)))
        for (QAction* a : m->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

// The caption of the group holding the group view's current row.
QString currentGroup(GroupView& groups)
{
    // In the group view, groups are top-level rows and DVDs their children. The result is empty
    // when no row is current or when a group row itself is current, since its parent is invalid.
    const QModelIndex parent = groups.currentIndex().parent();
    return parent.isValid() ? parent.data().toString() : QString();
}

// Where a loan or a purchase is written.
enum class Change { CheckOut, LoanManagerReturn, PurchaseManager, DvdDialogPurchasePage };

} // namespace

// QtTest runs init before and cleanup after each test slot. Every test therefore starts with a new
// temporary directory, a quiet profile, a freshly written films.swl and a new shown window.
class QuickFilterWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The order matters: paths point into the temporary directory, and the profile and the
        // collection file are written there before the window is built on them.
        m_dir = std::make_unique<QTemporaryDir>();
        m_paths = std::make_unique<AppPaths>(m_dir->path());
        QVERIFY(test::prepareQuietProfile(*m_paths));
        m_file = m_dir->filePath(QStringLiteral("films.swl"));
        QVERIFY(writeCollection(*m_paths, m_ui, m_file, m_ids));
        m_data = std::make_unique<CollectionData>(m_ui);
        // The window shares m_ui, so every message it raises lands in m_ui.messages. The QVERIFY2
        // below then requires opening to raise none, and prints their texts if it did.
        m_window = std::make_unique<MainWindow>(*m_paths, m_ui, *m_data, m_file);
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Making the window active lets window shortcuts such as Ctrl+K be delivered by
        // QTest::keyClick.
        QApplication::setActiveWindow(m_window.get());
        m_window->openStartupFile();
        QVERIFY2(m_ui.messages.isEmpty(), qPrintable(m_ui.texts().join(u'\n')));
    }

    void cleanup()
    {
        // The window goes first because it was built on *m_data. m_dir and m_paths are not reset
        // here; the next init replaces them.
        m_window.reset();
        m_data.reset();
        m_ui.messages.clear();
    }

    void ctrlKTypingAndEscape()
    {
        MainWindow& w = *m_window;
        CollectionTree& tree = w.tree();
        auto* box = w.findChild<FilterBox*>(QStringLiteral("edQuickFilter"));
        auto* count = w.findChild<QLabel*>(QStringLiteral("sbDvdCount"));
        QVERIFY(box && count);
        QCOMPARE(box->placeholderText(), QStringLiteral("Filter..."));
        // The count includes the wishlist DVD, so all four titles make up the total.
        QCOMPARE(count->text(), QStringLiteral("4 of 4 DVDs"));

        // Opening does not wait for the filter's index: it is built when the filter is first used.
        QCOMPARE(w.browse().quickFilter().dvdCount(), 0);
        // Focus starts on the tree so the test shows that Ctrl+K moves it to the filter box.
        tree.setFocus();
        QTest::keyClick(&w, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(box->hasFocus());
        // The index holds all four DVDs once Ctrl+K has used the filter.
        QCOMPARE(w.browse().quickFilter().dvdCount(), 4);

        // Upper-case "WEAV" matches only Alien's cast name. This shows that case is ignored and
        // that cast names are searched as well as titles.
        QTest::keyClicks(box, QStringLiteral("WEAV"));
        // QTRY_COMPARE polls until timeout, so the count may update some time after the
        // keystrokes.
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 4 DVDs"));
        QVERIFY(shownInTree(tree, tree.findNode(TreeNodeKind::Dvd, m_ids.alien)));
        QVERIFY(!shownInTree(tree, tree.findNode(TreeNodeKind::Dvd, m_ids.brazil)));
        QVERIFY(!shownInTree(tree, tree.findNode(TreeNodeKind::Dvd, m_ids.amelie)));
        QVERIFY(!shownInTree(tree, tree.findNode(TreeNodeKind::Dvd, m_ids.wish)));
        QVERIFY(shownInTree(tree, tree.treeModel().myWishlist()));   // the roots always show

        // Accents are ignored; the folder holding the match shows, the empty one does not.
        box->clear();
        QTest::keyClicks(box, QStringLiteral("amelie"));
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 4 DVDs"));
        const TreeNode* amelie = tree.findNode(TreeNodeKind::Dvd, m_ids.amelie);
        QVERIFY(shownInTree(tree, amelie));
        QVERIFY(!shownInTree(tree, tree.findNode(TreeNodeKind::Dvd, m_ids.alien)));

        // Escape both empties the box and brings back every row and the full count.
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(box->text().isEmpty());
        QTRY_COMPARE(count->text(), QStringLiteral("4 of 4 DVDs"));
        for (int id : {m_ids.alien, m_ids.brazil, m_ids.amelie, m_ids.wish})
            QVERIFY(shownInTree(tree, tree.findNode(TreeNodeKind::Dvd, id)));
        // Only a view: nothing was written.
        QVERIFY(!w.fileActions().modified());
        // Every DVD row's filter field stays 0, so the quick filter leaves the table's own filter
        // column alone.
        for (m_data->ttDVD.first(); !m_data->ttDVD.eof(); m_data->ttDVD.next())
            QCOMPARE(DvdRow(m_data->ttDVD).filter(), 0);
    }

    // An edit that writes the row and updates the tree node reaches the filter's index.
    void anEditReachesTheFilter()
    {
        MainWindow& w = *m_window;
        auto* box = w.findChild<FilterBox*>(QStringLiteral("edQuickFilter"));
        auto* count = w.findChild<QLabel*>(QStringLiteral("sbDvdCount"));
        // "gilliam" matches nothing in the written data, which the 0 count confirms before the
        // edit.
        QTest::keyClicks(box, QStringLiteral("gilliam"));
        QTRY_COMPARE(count->text(), QStringLiteral("0 of 4 DVDs"));

        // The note is written straight into the table with locate, edit and post. Per the test's
        // comment, the filter sees it once updateNode tells the tree model about the changed node,
        // and the count then rises to 1.
        QVERIFY(m_data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(m_ids.brazil)));
        m_data->ttDVD.edit();
        DvdRow(m_data->ttDVD).setGeneralNotes(QStringLiteral("Terry Gilliam's dystopia"));
        m_data->ttDVD.post();
        TreeNode* brazil = w.tree().findNode(TreeNodeKind::Dvd, m_ids.brazil);
        w.tree().treeModel().updateNode(brazil, brazil->data);
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 4 DVDs"));
        QVERIFY(shownInTree(w.tree(), brazil));
    }

    void groupByGenreListsEachDvdUnderItsGenres()
    {
        MainWindow& w = *m_window;
        auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuGroupBy"));
        QVERIFY(menu);
        QAction* genre = nullptr;
        QAction* folders = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text() == QStringLiteral("Genre"))
                genre = a;
            if (a->text() == QStringLiteral("&Folders"))
                folders = a;
        }
        QVERIFY(genre && folders && folders->isChecked());
        // Choosing any grouping other than Folders switches the browse pane to its "Groups" page.
        genre->trigger();
        QCOMPARE(w.browsePane().currentView(), QStringLiteral("Groups"));
        auto* groups = w.findChild<GroupView*>(QStringLiteral("tvGroups"));
        QVERIFY(groups && groups->isVisible());
        QStringList captions;
        for (const DvdGroup& g : groups->groupModel().listed())
            captions << GroupTreeModel::caption(g);
        // Captions read "name (count)", and Heat's empty genre falls under "(none)", listed last.
        QCOMPARE(captions, (QStringList{QStringLiteral("Comedy (2)"), QStringLiteral("Horror (1)"),
                                        QStringLiteral("Romance (1)"), QStringLiteral("Science Fiction (1)"),
                                        QStringLiteral("(none) (1)")}));

        // Picking a DVD shows its details, as a click in the tree does.
        QVERIFY(groups->selectDvd(m_ids.amelie));
        // selectDvd in the group view updates the details pane and the tree's current node.
        QCOMPARE(w.details().displayedId(), m_ids.amelie);
        QCOMPARE(w.details().displayedKind(), QStringLiteral("DVD"));
        QCOMPARE(w.tree().currentNode()->data.itemId, m_ids.amelie);

        // The filter narrows the groups too.
        auto* box = w.findChild<FilterBox*>(QStringLiteral("edQuickFilter"));
        // setText sends no key events; the filter still reacts. "amé" matches Amélie only, so just
        // her two genres remain, Comedy first.
        box->setText(QStringLiteral("amé"));   // typed with an accent this time
        QTRY_COMPARE(groups->groupModel().listed().size(), std::size_t{2});
        QCOMPARE(GroupTreeModel::caption(groups->groupModel().listed().front()), QStringLiteral("Comedy (1)"));

        // "&Folders" returns the pane to the tree page.
        folders->trigger();
        QCOMPARE(w.browsePane().currentView(), QStringLiteral("Folders"));
        QVERIFY(w.tree().isVisible());
    }
    
    // The column view and the cover grid show the tree's DVDs that pass the filter, and share the
    // selection with the tree and the details both ways.
    void showAsColumnsAndCoversFollowTheFilterAndTheSelection()
    {
        MainWindow& w = *m_window;
        auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuShowAs"));
        QVERIFY(menu);
        // The three actions are used by position: Tree, Columns, Covers.
        QCOMPARE(menu->actions().size(), 3);
        QAction* tree = menu->actions().at(0);
        QAction* columnsAction = menu->actions().at(1);
        QAction* coversAction = menu->actions().at(2);
        QVERIFY(tree->isChecked());

        // Brazil is selected in the tree before switching, so the column view has to open on the
        // tree's selection.
        w.tree().selectNode(w.tree().findNode(TreeNodeKind::Dvd, m_ids.brazil));
        columnsAction->trigger();
        QCOMPARE(w.browsePane().currentView(), QStringLiteral("Columns"));
        auto* columns = w.findChild<ColumnView*>(QStringLiteral("tvColumns"));
        QVERIFY(columns && columns->isVisible());
        // Four rows means the wishlist DVD is listed alongside My Collection's.
        QCOMPARE(columns->model()->rowCount(), 4);   // both roots' DVDs
        QCOMPARE(columns->currentDvd(), m_ids.brazil);

        auto* box = w.findChild<FilterBox*>(QStringLiteral("edQuickFilter"));
        // "ame" matches Amélie only; Alien, Brazil and Heat do not contain it.
        box->setText(QStringLiteral("ame"));
        QTRY_COMPARE(columns->model()->rowCount(), 1);
        // Picking the only row in the column view must move the details and the tree to Amélie.
        columns->setCurrentIndex(columns->model()->index(0, 0));
        QCOMPARE(columns->currentDvd(), m_ids.amelie);
        QCOMPARE(w.details().displayedId(), m_ids.amelie);
        QCOMPARE(w.tree().currentNode()->data.itemId, m_ids.amelie);

        // Clearing the filter restores all four rows while Amélie stays current, which the cover
        // grid then picks up.
        box->clear();
        QTRY_COMPARE(columns->model()->rowCount(), 4);
        // Screenshots are taken only when SHELFWISE_SCREENSHOT_DIR is set; the checks do not
        // depend on them.
        if (const QString dir = qEnvironmentVariable("SHELFWISE_SCREENSHOT_DIR"); !dir.isEmpty())
            w.grab().save(dir + QStringLiteral("/main-columns.png"));
        coversAction->trigger();
        QCOMPARE(w.browsePane().currentView(), QStringLiteral("Covers"));
        auto* covers = w.findChild<CoverGrid*>(QStringLiteral("cgCovers"));
        QVERIFY(covers && covers->isVisible());
        QCOMPARE(covers->currentDvd(), m_ids.amelie);
        if (const QString dir = qEnvironmentVariable("SHELFWISE_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(500);   // the covers are drawn as their loads come back
            w.grab().save(dir + QStringLiteral("/main-covers.png"));
        }
        // A tree selection made while the covers show must move the grid's current DVD.
        w.tree().selectNode(w.tree().findNode(TreeNodeKind::Dvd, m_ids.alien));
        QCOMPARE(covers->currentDvd(), m_ids.alien);

        // With the Folders grouping, Show As Tree lands on the "Folders" page.
        tree->trigger();
        QCOMPARE(w.browsePane().currentView(), QStringLiteral("Folders"));
        QVERIFY(w.tree().isVisible());
    }

    // A search result shown in the tree and the quick filter narrow each other; the count follows.
    void worksTogetherWithTheSearchResult()
    {
        MainWindow& w = *m_window;
        auto* box = w.findChild<FilterBox*>(QStringLiteral("edQuickFilter"));
        auto* count = w.findChild<QLabel*>(QStringLiteral("sbDvdCount"));
        QTest::keyClicks(box, QStringLiteral("i"));   // Alien, Brazil, Amélie
        QTRY_COMPARE(count->text(), QStringLiteral("3 of 4 DVDs"));
        // The search shows its result as the search window does: TABLE_DVD filtered, the DVD
        // nodes reloaded.
        tome::Table& dvds = m_data->ttDVD;
        // The table filter keeps only Brazil, and reloadDvdNodes rebuilds the tree's DVD nodes
        // from it. The count then shows the intersection with "i", which is Brazil, out of an
        // unchanged total of 4.
        dvds.setFilter(tome::FilterBuilder().intEquals(DvdRow::kDvdId, m_ids.brazil).text());
        dvds.setFiltered(true);
        QVERIFY(w.tree().reloadDvdNodes());
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 4 DVDs"));
        // "alien" plus the Brazil-only search leaves nothing. Once the search is lifted, Alien
        // shows again.
        box->setText(QStringLiteral("alien"));
        QTRY_COMPARE(count->text(), QStringLiteral("0 of 4 DVDs"));
        dvds.setFiltered(false);
        QVERIFY(w.tree().reloadDvdNodes());
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 4 DVDs"));
        QVERIFY(shownInTree(w.tree(), w.tree().findNode(TreeNodeKind::Dvd, m_ids.alien)));
    }

    void closingTheCollectionEmptiesTheFilter()
    {
        MainWindow& w = *m_window;
        auto* box = w.findChild<FilterBox*>(QStringLiteral("edQuickFilter"));
        auto* count = w.findChild<QLabel*>(QStringLiteral("sbDvdCount"));
        QTest::keyClicks(box, QStringLiteral("alien"));
        QTRY_COMPARE(count->text(), QStringLiteral("1 of 4 DVDs"));
        // Closing empties and disables the box, blanks the count, and reports the filter result as
        // all again.
        w.fileActions().close();
        QVERIFY(box->text().isEmpty());
        QVERIFY(!box->isEnabled());
        QVERIFY(count->text().isEmpty());
        QVERIFY(w.browse().quickFilter().result().all);
    }

    // A grouping by a loan or purchase field follows a loan or purchase written through any of the
    // window's commands, and the group view stays on the DVD (now in its new group).
    void groupsFollowLoansAndPurchasesKeepingTheSelection_data()
    {
        // The change is stored as an int and cast back to Change in the test. field is a Group By
        // action's text, title picks the DVD, and group is the caption it must end up under.
        QTest::addColumn<int>("changeNumber");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("group");
        QTest::newRow("Check Out") << static_cast<int>(Change::CheckOut) << QStringLiteral("Borrower") << QStringLiteral("Alien")
                                   << QStringLiteral("Sam (1)");
        // Alien is checked out first and then checked in through the manager, so every DVD ends up
        // without a borrower: "(none) (4)".
        QTest::newRow("Loan Manager's Check In") << static_cast<int>(Change::LoanManagerReturn) << QStringLiteral("Borrower")
                                                 << QStringLiteral("Alien") << QStringLiteral("(none) (4)");
        QTest::newRow("Purchase Manager") << static_cast<int>(Change::PurchaseManager) << QStringLiteral("Store")
                                          << QStringLiteral("Brazil") << QStringLiteral("Video Shop (1)");
        QTest::newRow("DVD dialog's Purchase page") << static_cast<int>(Change::DvdDialogPurchasePage) << QStringLiteral("Purchase year")
                                                    << QStringLiteral("Heat") << QStringLiteral("2021 (1)");
    }

    void groupsFollowLoansAndPurchasesKeepingTheSelection()
    {
        QFETCH(int, changeNumber);
        const auto change = static_cast<Change>(changeNumber);
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(QString, group);
        MainWindow& w = *m_window;
        // Any title other than Alien or Brazil maps to the wishlist DVD, Heat.
        const int dvdId = title == QLatin1String("Alien") ? m_ids.alien : title == QLatin1String("Brazil") ? m_ids.brazil : m_ids.wish;
        // Stands in for showing loan dialogs. A LoanDialog gets "Sam" as the borrower and is
        // accepted, returning true. Any other dialog is cast to LoanManager: a Yes answer is
        // queued for its question, checkIn is called, and false is returned.
        w.loanCommands().setDialogRunner([this](QDialog& d) {
            if (auto* dialog = qobject_cast<LoanDialog*>(&d)) {
                dialog->nameBox()->setEditText(QStringLiteral("Sam"));
                dialog->accept();
                return true;
            }
            m_ui.answers.enqueue(MessageResult::Yes);
            static_cast<LoanManager&>(d).checkIn();
            return false;
        });
        // For the return case the DVD must already be on loan to Sam before grouping. Its starting
        // group then differs from "(none) (4)", and the check-in has a loan to end.
        if (change == Change::LoanManagerReturn) {
            w.tree().selectNode(w.tree().findNode(TreeNodeKind::Dvd, dvdId));
            QVERIFY(w.loanCommands().checkOut());
        }
        QAction* pick = menuAction(w, "mnuGroupBy", field);
        QVERIFY(pick);
        pick->trigger();
        auto* groups = w.findChild<GroupView*>(QStringLiteral("tvGroups"));
        QVERIFY(groups->selectDvd(dvdId));
        // This precondition keeps the final QTRY meaningful: the DVD has to move into the expected
        // group.
        QVERIFY(currentGroup(*groups) != group);
        // Selecting in the group view made the DVD current in the tree too, and the commands below
        // are triggered with it current.
        QCOMPARE(w.tree().currentNode()->data.itemId, dvdId);

        switch (change) {
        case Change::CheckOut:
            QVERIFY(w.actions().get(ActionId::LoanCheckOut)->isEnabled());
            w.actions().get(ActionId::LoanCheckOut)->trigger();
            break;
        case Change::LoanManagerReturn: w.actions().get(ActionId::LoanManager)->trigger(); break;
        case Change::PurchaseManager:
            // The manager's own writing is tested with it; here the window answers its signal.
            w.setManagerRunner([&](QDialog& d) {
                tome::Table& t = m_data->ttPurchase;
                t.append();
                PurchaseRow row(t);
                row.setDvdId(dvdId);
                row.setFolderId(-1);
                row.setStorePurchased(QStringLiteral("Video Shop"));
                t.post();
                emit static_cast<PurchaseManager&>(d).purchaseChanged();
            });
            w.actions().get(ActionId::PurchaseManager)->trigger();
            break;
        case Change::DvdDialogPurchasePage:
            // Ticks the save box and the "Date Ordered" check box, sets the page's first date edit
            // to 5 May 2021, and accepts. The Purchase year grouping should then put Heat under
            // "2021 (1)".
            w.dvdActions().setDialogRunner([](DvdDialog& dialog) {
                DvdPurchasePage* page = dialog.purchasePage();
                page->saveBox()->setChecked(true);
                for (QCheckBox* box : page->findChildren<QCheckBox*>())
                    if (box->text() == QStringLiteral("Date Ordered"))
                        box->setChecked(true);
                page->findChildren<QDateEdit*>().front()->setDate(QDate(2021, 5, 5));
                dialog.accept();
                return true;
            });
            QVERIFY(w.actions().get(ActionId::Edit)->isEnabled());
            w.actions().get(ActionId::Edit)->trigger();
            break;
        }
        // Messages are allowed, such as the check-in's question, but the last one must not be an
        // error. All texts are printed if it is.
        QVERIFY2(m_ui.messages.isEmpty() || m_ui.messages.last().kind != MessageKind::Error,
                 qPrintable(m_ui.texts().join(u'\n')));
        // Regrouping may land later, hence QTRY. Afterwards the group view, the details and the
        // page must all still be on the same DVD.
        QTRY_COMPARE(currentGroup(*groups), group);
        QCOMPARE(groups->currentDvd(), dvdId);
        QCOMPARE(w.details().displayedId(), dvdId);
        QCOMPARE(w.browsePane().currentView(), QStringLiteral("Groups"));
    }

    // View > Group By and View > Show As are kept in ui.ini: closing the collection keeps them, and
    // the next start shows them.
    void theGroupingAndTheViewAreKeptForTheNextStart()
    {
        // Menu texts are used as shown, mnemonic included: "&Columns" has one, "Cast member" has
        // none.
        QAction* cast = menuAction(*m_window, "mnuGroupBy", QStringLiteral("Cast member"));
        QAction* columns = menuAction(*m_window, "mnuShowAs", QStringLiteral("&Columns"));
        QVERIFY(cast && columns);
        cast->trigger();
        columns->trigger();
        // ui.ini is read right after the two triggers, before any close, so the choices are
        // written when they are made.
        const IniFile ini = IniFile::load(m_paths->uiIni());
        QCOMPARE(ini.readString(QStringLiteral("Browse"), QStringLiteral("GroupBy")), QStringLiteral("Cast member"));
        QCOMPARE(ini.readString(QStringLiteral("Browse"), QStringLiteral("ShowAs")), QStringLiteral("Columns"));
        // Closing the collection leaves both choices set in the controller.
        m_window->fileActions().close();
        QCOMPARE(m_window->browse().grouping(), std::optional<GroupField>(GroupField::CastMember));
        QCOMPARE(m_window->browse().shownAs(), BrowseController::Shown::Columns);

        // The old window goes before m_data is replaced, since it was built on the old data. The
        // new window uses the same paths and file, as a next start would.
        m_window.reset();
        m_data = std::make_unique<CollectionData>(m_ui);
        m_window = std::make_unique<MainWindow>(*m_paths, m_ui, *m_data, m_file);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->openStartupFile();
        MainWindow& w = *m_window;
        QCOMPARE(w.browse().grouping(), std::optional<GroupField>(GroupField::CastMember));
        QCOMPARE(w.browse().shownAs(), BrowseController::Shown::Columns);
        QCOMPARE(w.browsePane().currentView(), QStringLiteral("Columns"));
        QVERIFY(menuAction(w, "mnuGroupBy", QStringLiteral("Cast member"))->isChecked());
        QVERIFY(!menuAction(w, "mnuGroupBy", QStringLiteral("&Folders"))->isChecked());
        QVERIFY(menuAction(w, "mnuShowAs", QStringLiteral("&Columns"))->isChecked());
        // The column view lists all four DVDs even though a Cast member grouping is set.
        QCOMPARE(w.browse().columnView().model()->rowCount(), 4);

        // With a grouping other than Folders, Show As Tree opens the "Groups" page, not "Folders".
        menuAction(w, "mnuShowAs", QStringLiteral("&Tree"))->trigger();
        QCOMPARE(w.browsePane().currentView(), QStringLiteral("Groups"));
        QStringList captions;
        for (const DvdGroup& g : w.browse().groupView().groupModel().listed())
            captions << GroupTreeModel::caption(g);
        QCOMPARE(captions, (QStringList{QStringLiteral("Sigourney Weaver (1)"), QStringLiteral("(none) (3)")}));
        // The Tree choice is written back to ui.ini alongside the kept Cast member grouping.
        QCOMPARE(BrowseChoice::read(IniFile::load(m_paths->uiIni())),
                 (BrowseChoice{GroupField::CastMember, BrowseChoice::View::Tree}));
    }

private:
    // One ScriptedUi lives for the whole test object. cleanup clears its messages, but queued
    // answers are not cleared.
    test::ScriptedUi m_ui;
    // These are held in unique_ptrs so init can rebuild them for every test, and so the restart
    // test can replace the window and the data.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AppPaths> m_paths;
    QString m_file;
    Titles m_ids;
    std::unique_ptr<CollectionData> m_data;
    std::unique_ptr<MainWindow> m_window;
};

// QTEST_MAIN creates the QApplication and runs each private slot in turn, with init and cleanup
// around each.
QTEST_MAIN(QuickFilterWindowTest)
#include "QuickFilterWindowTest.moc"
