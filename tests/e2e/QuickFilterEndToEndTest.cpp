// The quick filter and Group By in the real window under an X server: Ctrl+K and the filter text
// typed at the keys, the tree and the status bar's count checked, Escape, then View > Group By >
// Cast member picked with the keyboard. The collection file is read back: browsing never changes it.
// With SHELFWISE_SCREENSHOT_DIR set, the window is saved there as filter.png and group.png.
#include "browse/BrowsePane.h"
#include "browse/GroupView.h"
#include "browse/QuickFilterIndex.h"
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "details/DetailsView.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"

#include "e2e/MainWindowStart.h"
#include "e2e/ModalDriver.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace shelfwise;

namespace {

// Hashes the whole file with SHA-256. A file that cannot be opened gives an empty array instead of
// a hash.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Does nothing unless SHELFWISE_SCREENSHOT_DIR is set. `name` is joined to that folder, so later
// runs overwrite the same two pictures.
void screenshot(QWidget& window, const char* name)
{
    const QString dir = qEnvironmentVariable("SHELFWISE_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window.grab().save(QDir(dir).filePath(QLatin1String(name)));
}

// The DVD nodes the tree shows.
int shownDvdNodes(CollectionTree& tree)
{
    // Counts a DVD node only when no row on its path is hidden.
    int shown = 0;
    tree.treeModel().top()->walk([&](const TreeNode& n) {
        if (n.data.kind != TreeNodeKind::Dvd || !n.parent())
            return true;   // the invisible top node is no DVD
        // Climbs from the DVD itself through each ancestor that still has a parent. The invisible
        // top node is never looked up as a row. One hidden row anywhere on the path hides the DVD.
        for (const TreeNode* p = &n; p->parent(); p = p->parent()) {
            const QModelIndex i = tree.treeModel().indexOf(p);
            if (tree.isRowHidden(i.row(), i.parent()))
                return true;
        }
        ++shown;
        return true;
    });
    return shown;
}

} // namespace

class QuickFilterEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void typingFiltersTheTreeAndGroupingListsTheCast()
    {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(test::prepareQuietProfile(paths));
        test::ScriptedUi ui;
        const QString file = dir.filePath(QStringLiteral("films.swl"));
        // The keys of the DVDs whose index entries match "harbour". They are taken from the
        // collection before it is saved, and the window's filtered count is later checked against
        // them.
        DvdKeySet matching;
        {
            CollectionData maker(ui);
            QVERIFY(maker.createNewCollection(paths.dataDir()));
            CollectionSampleGenerator(300, 3).fill(maker);
            const QuickFilterIndex index = QuickFilterIndex::read(maker);
            matching = index.keys(index.match(QStringLiteral("harbour")));
            QVERIFY(maker.saveCollectionFile(file));
            maker.closeCollectionFile();
        }
        // The word must match some DVDs but not all of them, or the filter checks below would
        // prove nothing.
        QVERIFY(!matching.all && !matching.ids.empty());
        // Taken before the window opens, so the final comparison shows that browsing and grouping
        // wrote nothing to the file.
        const QByteArray before = digest(file);

        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        QVERIFY(test::startMainWindow(window, QSize(1200, 800)));
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        auto* count = window.findChild<QLabel*>(QStringLiteral("sbDvdCount"));
        QVERIFY(count);
        // Locked folders are hidden: their DVDs are not counted as shown.
        const int unfiltered = shownDvdNodes(window.tree());
        QVERIFY(unfiltered > 0 && unfiltered < 300);
        QCOMPARE(count->text(), QStringLiteral("%1 of 300 DVDs").arg(unfiltered));
        // Counts the tree's DVD nodes whose ids are among the matching keys, whether hidden now or
        // not. This is the number the status bar should show once the filter is on.
        int expected = 0;
        window.tree().treeModel().top()->walk([&](const TreeNode& n) {
            expected += n.parent() && n.data.kind == TreeNodeKind::Dvd && matching.contains(n.data.itemId) ? 1 : 0;
            return true;
        });
        // Below `unfiltered`, so the filter must visibly narrow the tree.
        QVERIFY(expected > 0 && expected < unfiltered);

        window.tree().setFocus();
        QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
        // Found through the focus rather than by name, so the check also proves that Ctrl+K moved
        // the focus into the box.
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("edQuickFilter"));
        // Typed capitalised and 30 ms apart, while `matching` came from "harbour". The count check
        // therefore also requires the filter to ignore case.
        QTest::keyClicks(box, QStringLiteral("Harbour"), Qt::NoModifier, 30);
        // Retried until it matches, because the label may update only after the keys have been
        // handled.
        QTRY_COMPARE(count->text(), QStringLiteral("%1 of 300 DVDs").arg(expected));
        QCOMPARE(shownDvdNodes(window.tree()), expected);
        // Only for the screenshot: opens the folders so the matching DVDs are visible in the
        // picture.
        window.tree().setFoldersExpanded(CollectionTree::Roots::All, true);
        screenshot(window, "filter.png");

        // Escape in the box must bring back the full tree and the unfiltered count.
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_COMPARE(count->text(), QStringLiteral("%1 of 300 DVDs").arg(unfiltered));
        QCOMPARE(shownDvdNodes(window.tree()), unfiltered);

        // View > Group By > Cast member, at the keys.
        window.tree().setFocus();
        QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
        QMenu* view = nullptr;
        QTRY_VERIFY((view = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        // B opens Group By inside View. The next check insists on a different popup, so a View
        // menu still on top does not pass.
        QTest::keyClick(view, Qt::Key_B);
        QMenu* groupBy = nullptr;
        QTRY_VERIFY((groupBy = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr && groupBy != view);
        QAction* cast = nullptr;
        for (QAction* a : groupBy->actions())
            if (a->text() == QStringLiteral("Cast member"))
                cast = a;
        QVERIFY(cast);
        // The item is made active and then confirmed with Return, so the pick does not rely on the
        // item's own letter.
        groupBy->setActiveAction(cast);
        QTest::keyClick(groupBy, Qt::Key_Return);
        QTRY_COMPARE(window.browsePane().currentView(), QStringLiteral("Groups"));
        auto* groups = window.findChild<GroupView*>(QStringLiteral("tvGroups"));
        QVERIFY(groups && !groups->groupModel().listed().empty());
        // Only the DVDs the tree holds are grouped: none from the hidden locked folders.
        std::set<int> grouped;
        // A set, because a DVD with several cast members sits in several groups. Its size is the
        // number of distinct DVDs grouped.
        for (const DvdGroup& g : groups->groupModel().listed())
            grouped.insert(g.dvdIds.begin(), g.dvdIds.end());
        QCOMPARE(static_cast<int>(grouped.size()), unfiltered);
        // Opens the first group and selects its first entry. The details pane must then show some
        // DVD.
        groups->expand(groups->model()->index(0, 0));
        groups->setCurrentIndex(groups->model()->index(0, 0, groups->model()->index(0, 0)));
        QVERIFY(window.details().displayedId() > 0);
        screenshot(window, "group.png");

        // Browsing must neither mark the collection as modified nor change the file's bytes.
        QVERIFY(!window.fileActions().modified());
        QVERIFY(window.close());
        QCOMPARE(digest(file), before);
    }
};

QTEST_MAIN(QuickFilterEndToEndTest)
#include "QuickFilterEndToEndTest.moc"
