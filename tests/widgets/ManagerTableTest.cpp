// The manager windows' shared list: header clicks sort on the raw-value role (a second click on
// the same column reverses), a sort clears the selection; notes become safe markup; the toolbar's
// Exit closes the window and Help opens its page.
#include "widgets/ManagerTable.h"

#include "support/ScriptedUi.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using namespace shelfwise;

namespace {

// The role that holds each cell's raw value, separate from its shown "#N" text.
constexpr int kSortRole = Qt::UserRole + 1;

// Two columns whose shown texts sort the other way round from their raw values.
QStandardItemModel* newModel(QObject* parent)
{
    // Rows hold 9, 10 and 1; column 0 stores v and column 1 stores -v, so ascending on column 1
    // orders the rows like descending on column 0; as strings, the shown texts would sort "#1",
    // "#10", "#9" instead.
    auto* model = new QStandardItemModel(0, 2, parent);
    const int values[] = {9, 10, 1};
    for (const int v : values) {
        QList<QStandardItem*> row;
        for (int c = 0; c < 2; ++c) {
            auto* item = new QStandardItem(QStringLiteral("#%1").arg(v));
            item->setData(c == 0 ? v : -v, kSortRole);
            row << item;
        }
        model->appendRow(row);
    }
    return model;
}

QStringList shown(const QAbstractItemModel& model, int column)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, column).data().toString();
    return out;
}

} // namespace

class ManagerTableTest : public QObject {
    Q_OBJECT

private slots:
    void headerClicksSortByRawValue_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("rows");
        // The expected rows are read from column 0; for the last case, ascending on column 1 is
        // -10, -9, -1, which is why "#10" comes first.
        QTest::newRow("first click ascends") << QList<int>{0} << 0 << Qt::AscendingOrder
                                             << QStringList{"#1", "#9", "#10"};
        QTest::newRow("second click reverses") << QList<int>{0, 0} << 0 << Qt::DescendingOrder
                                               << QStringList{"#10", "#9", "#1"};
        QTest::newRow("third click ascends again") << QList<int>{0, 0, 0} << 0 << Qt::AscendingOrder
                                                   << QStringList{"#1", "#9", "#10"};
        QTest::newRow("another column starts ascending") << QList<int>{0, 0, 1} << 1 << Qt::AscendingOrder
                                                         << QStringList{"#10", "#9", "#1"};
    }
    void headerClicksSortByRawValue()
    {
        QFETCH(QList<int>, clicks);
        QDialog window;
        ManagerTable table(newModel(&window), kSortRole, QStringLiteral("list"), &window);
        QCOMPARE(table.view()->objectName(), QStringLiteral("list"));
        // Starting on column 1 descending means the first click on column 0 must both switch
        // columns and reset to ascending.
        table.applySort(1, Qt::DescendingOrder);   // a start the clicks move away from
        for (const int c : clicks)
            emit table.view()->horizontalHeader()->sectionClicked(c);
        QTEST(table.sortColumn(), "column");
        QTEST(table.sortOrder(), "order");
        // The header's sort indicator must agree with the table's own sort column and order.
        QCOMPARE(table.view()->horizontalHeader()->sortIndicatorSection(), table.sortColumn());
        QCOMPARE(table.view()->horizontalHeader()->sortIndicatorOrder(), table.sortOrder());
        QTEST(shown(*table.proxy(), 0), "rows");
    }

    void aSortClearsTheSelection()
    {
        QDialog window;
        ManagerTable table(newModel(&window), kSortRole, QStringLiteral("list"), &window);
        table.applySort(0, Qt::AscendingOrder);
        // After the ascending sort the view shows #1, #9, #10, so view row 2 is "#10".
        table.view()->selectRow(2);
        QCOMPARE(table.selectedSourceRow(), 1);   // "#10" is the model's second row
        // Sorting from code keeps the selection; a header click drops it and says so.
        table.applySort(0, Qt::DescendingOrder);
        QCOMPARE(table.selectedSourceRow(), 1);
        QSignalSpy changed(&table, &ManagerTable::selectionChanged);
        // sortByColumn takes the header-click path, so unlike applySort it drops the selection; -1
        // means no selected row.
        table.sortByColumn(1);
        QCOMPARE(table.selectedSourceRow(), -1);
        QVERIFY(!table.view()->currentIndex().isValid());
        // Only at least one report is required, not an exact count.
        QVERIFY(changed.count() >= 1);
    }

    void notesBecomeSafeMarkup_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("markup");
        QTest::newRow("plain") << QStringLiteral("Lent at work") << QStringLiteral("Lent at work");
        QTest::newRow("tags are text") << QStringLiteral("<B>&") << QStringLiteral("&lt;B&gt;&amp;");
        // CRLF counts as a single break, so it gives one <BR> just as a lone CR or LF does.
        QTest::newRow("every line break") << QStringLiteral("a\r\nb\rc\nd") << QStringLiteral("a<BR>b<BR>c<BR>d");
    }
    void notesBecomeSafeMarkup()
    {
        QFETCH(QString, notes);
        QTEST(ManagerTable::notesMarkup(notes), "markup");
    }

    void exitClosesTheWindowAndHelpOpensItsPage()
    {
        test::ScriptedUi ui;
        QDialog window;
        // The bar shows text beside its icons.
        QToolBar* bar = ManagerTable::newToolBar(&window);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // Exactly two actions are added, Exit first and Help second; Help hands its topic to the
        // UI, and Exit closes the window with the Rejected result.
        ManagerTable::addExitAndHelp(bar, &window, ui, QStringLiteral("E&xit"), QStringLiteral("Leave"),
                                     QStringLiteral("Topic"));
        const QList<QAction*> actions = bar->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("E&xit"));
        QCOMPARE(actions[0]->toolTip(), QStringLiteral("Leave"));
        actions[1]->trigger();
        QCOMPARE(ui.helpTopics, QStringList{QStringLiteral("Topic")});
        // Shown first so that the visibility check after Exit means something.
        window.show();
        actions[0]->trigger();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(ManagerTableTest)
#include "ManagerTableTest.moc"
