// The Import and Export wizard offscreen: the shell's rules (no action chosen, going back to the list,
// leaving before and after an action ran), a CSV import through its pages with the remembered
// settings written to ui.ini, and a CSV export through its pages.
#include "exchange/CsvTestCollection.h"

#include "exchange/CsvDelimiterBox.h"
#include "exchange/CsvExportFieldsPage.h"
#include "exchange/CsvExportFilePage.h"
#include "exchange/CsvImportFilePage.h"
#include "exchange/CsvImportGridPage.h"
#include "exchange/CsvWizardActions.h"
#include "exchange/ExchangeDonePage.h"
#include "exchange/ExchangeWizard.h"
#include "program/IniFile.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace shelfwise;
using shelfwise::test::CsvTestCollection;

// A QtTest object: each private slot is a test, and a slot ending in _data supplies the rows of
// its namesake.
class CsvWizardTest : public QObject {
    Q_OBJECT

private:
    // Members are built in declaration order, and each initializer uses the earlier ones: the
    // collection, a context over its data, UI and ui.ini path, the actions over that context, then
    // the wizard. The constructor fixes the locale to English (United Kingdom) before the actions
    // are installed.
    struct Fixture {
        CsvTestCollection c;
        CsvWizardContext context{c.data, c.ui, c.path(QStringLiteral("ui.ini")), c.dir.path()};
        CsvWizardActions actions{context};
        ExchangeWizard wizard{c.ui};
        Fixture()
        {
            context.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
            actions.install(wizard);
        }
    };

    // Above the file's lines: a fixed empty row, "Include", the targets, and a thin separator bar
    // across every column; only the targets and the lines can be edited.
    static void checkHeaderRows(CsvImportGridPage& grid)
    {
        // Column 0 of each header row is checked for text and for its editable and checkable
        // flags. Then the separator row is checked for a background at column 1, a span over every
        // column, and its fixed height.
        const CsvImportGridModel& m = grid.model();
        const int columns = m.columnCount();
        // More than one column is required so that the span check can tell a spanning bar from a
        // single cell.
        QVERIFY(columns > 1);
        const struct {
            int row;
            QString text;
            bool editable;
            bool checkable;
        } rows[] = {
            {CsvImportGridModel::kFixedRow, QString(), false, false},
            {CsvImportGridModel::kIncludeRow, QStringLiteral("Include"), false, true},
            {CsvImportGridModel::kTargetRow, QStringLiteral("<select a field>"), true, false},
            {CsvImportGridModel::kSeparatorRow, QString(), false, false},
            {CsvImportGridModel::kFirstDataRow, QStringLiteral("Title"), true, false},
        };
        // The first data row is the CSV's own header line, so its text is "Title" and it can be
        // edited like any line.
        for (const auto& r : rows) {
            const QModelIndex i = m.index(r.row, 0);
            QCOMPARE(i.data().toString(), r.text);
            QCOMPARE(bool(m.flags(i) & Qt::ItemIsEditable), r.editable);
            QCOMPARE(bool(m.flags(i) & Qt::ItemIsUserCheckable), r.checkable);
        }
        QVERIFY(m.index(CsvImportGridModel::kSeparatorRow, 1).data(Qt::BackgroundRole).isValid());
        QCOMPARE(grid.view()->columnSpan(CsvImportGridModel::kSeparatorRow, 0), columns);
        QCOMPARE(grid.view()->rowHeight(CsvImportGridModel::kSeparatorRow), CsvImportGridModel::kSeparatorHeight);
    }

    // A failing QVERIFY returns only from this helper, so the calling test carries on after a
    // write that could not open.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // The window's size and place are kept in ui.ini (section ImportExport) from one opening to the
    // next; a stored size below the smallest is raised to it; without the section it opens at 80 %.
    void theWindowLayoutIsKeptInUiIni_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("place");
        // Top is read as y and Left as x, so the expected place is (40, 30).
        QTest::newRow("kept") << QByteArray("[ImportExport]\r\nWidth=700\r\nHeight=500\r\nTop=30\r\nLeft=40\r\n")
                              << QSize(700, 500) << QPoint(40, 30);
        // 100×90 is raised to the minimum of 595×420, and the stored place is still used.
        QTest::newRow("too small") << QByteArray("[ImportExport]\r\nWidth=100\r\nHeight=90\r\nTop=0\r\nLeft=0\r\n")
                                   << QSize(595, 420) << QPoint(0, 0);
        // A null size makes the check compare with a wizard that read no layout, and a null place
        // skips the position check.
        QTest::newRow("none") << QByteArray() << QSize() << QPoint();
    }
    void theWindowLayoutIsKeptInUiIni()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QSize, size);
        QFETCH(QPoint, place);
        CsvTestCollection c;
        const QString ini = c.path(QStringLiteral("layout.ini"));
        if (!stored.isEmpty())
            writeFile(ini, stored);
        // Built without setUiIni, this wizard gives the size taken as the default when ui.ini has
        // no section.
        ExchangeWizard defaults(c.ui);
        ExchangeWizard wizard(c.ui);
        wizard.setUiIni(ini);
        QCOMPARE(wizard.size(), size.isValid() ? size : defaults.size());
        if (!place.isNull())
            QCOMPARE(wizard.pos(), place);
        wizard.resize(650, 480);
        wizard.move(12, 34);
        // Closing through done() writes the layout. It is then read back field by field, and a
        // third wizard loading the file must open at 650×480 at (12, 34).
        wizard.done(QDialog::Accepted);
        const IniFile written = IniFile::load(ini);
        const QString section = QLatin1String(ExchangeWizard::kLayoutSection);
        QCOMPARE(written.readInt(section, QStringLiteral("Width"), 0), 650);
        QCOMPARE(written.readInt(section, QStringLiteral("Height"), 0), 480);
        QCOMPARE(written.readInt(section, QStringLiteral("Left"), 0), 12);
        QCOMPARE(written.readInt(section, QStringLiteral("Top"), 0), 34);
        ExchangeWizard again(c.ui);
        again.setUiIni(ini);
        QCOMPARE(again.size(), QSize(650, 480));
        QCOMPARE(again.pos(), QPoint(12, 34));
    }

    void nextWithoutAnActionSaysSo()
    {
        Fixture f;
        QVERIFY(f.c.ok);
        QCOMPARE(f.wizard.headerText(), QStringLiteral("<B>Import and Export Wizard</B><BR>Choose an action to perform..."));
        // With no action chosen, Next shows exactly one message and chosenAction stays -1.
        f.wizard.clickNext();
        QCOMPARE(f.c.ui.texts(), QStringList{ExchangeWizard::noActionText()});
        QCOMPARE(f.wizard.chosenAction(), -1);
    }

    void previousOnTheFirstPageReturnsToTheListAndCancelAsks()
    {
        Fixture f;
        // startWith skips the action list and opens straight on the CSV export's first page.
        f.wizard.startWith(ExchangeWizard::kCsvExport);
        QVERIFY(dynamic_cast<CsvExportFieldsPage*>(f.wizard.currentPage()));
        QVERIFY(f.wizard.headerText().endsWith(QStringLiteral("Select which database fields you wish to export.")));
        // Previous on an action's first page returns to the list, where no action page is current.
        f.wizard.clickPrevious();
        QVERIFY(!f.wizard.currentPage());
        // Cancel asks exitQuestion. The queued answers are used in order: No keeps the window
        // open, and Yes closes it.
        f.c.ui.answers.enqueue(MessageResult::No);
        f.wizard.show();
        f.wizard.clickCancel();
        QVERIFY(f.wizard.isVisible());
        QCOMPARE(f.c.ui.texts().last(), ExchangeWizard::exitQuestion());
        f.c.ui.answers.enqueue(MessageResult::Yes);
        f.wizard.clickCancel();
        QVERIFY(!f.wizard.isVisible());
    }

    void importThroughThePages()
    {
        Fixture f;
        const QString csv = f.c.path(QStringLiteral("in.csv"));
        // A header line plus two rows. "abc" in the Price column is the value expected to raise
        // the warning, and '%' sits inside a genre.
        writeFile(csv, "Title,Genre,Price\r\nHeat,Crime%Drama,abc\r\nRan,War,5\r\n");
        f.wizard.startWith(ExchangeWizard::kCsvImport);
        auto* file = dynamic_cast<CsvImportFilePage*>(f.wizard.currentPage());
        QVERIFY(file);
        f.wizard.clickNext();
        // Next without a file is refused with noFileText.
        QCOMPARE(f.c.ui.texts().last(), CsvImportFilePage::noFileText());
        file->setFile(csv);
        f.wizard.clickNext();
        auto* grid = dynamic_cast<CsvImportGridPage*>(f.wizard.currentPage());
        QVERIFY(grid);
        // The header rows come first, then one grid row per file line: kFirstDataRow + 3.
        QCOMPARE(grid->model().rowCount(), CsvImportGridModel::kFirstDataRow + 3);
        checkHeaderRows(*grid);
        f.wizard.clickNext();
        // Next with no column targeted at Title is refused with noTitleText.
        QCOMPARE(f.c.ui.texts().last(), CsvImportGridPage::noTitleText());
        grid->model().setLabel(0, QStringLiteral("Title"));
        grid->model().setLabel(1, QStringLiteral("Genre"));
        grid->model().setLabel(2, QStringLiteral("Purchase Price"));
        for (int c = 0; c < 3; ++c)
            grid->model().setIncluded(c, true);
        // The Yes is queued before deleteCurrentRow, which asks deleteRowQuestion before removing
        // the selected line.
        f.c.ui.answers.enqueue(MessageResult::Yes);
        grid->view()->setCurrentIndex(grid->model().index(CsvImportGridModel::kFirstDataRow, 0));
        grid->deleteCurrentRow();   // the header line
        QCOMPARE(f.c.ui.texts().last(), CsvImportGridPage::deleteRowQuestion());
        f.wizard.clickNext();
        // The options page's checkbox is found by its object name "remember".
        f.wizard.findChild<QCheckBox*>(QStringLiteral("remember"))->setChecked(true);
        f.wizard.clickNext();   // runs the import
        QVERIFY(f.wizard.finishedAction());
        QCOMPARE(f.wizard.cancelButton()->text(), QStringLiteral("Finish"));
        auto* done = dynamic_cast<ExchangeDonePage*>(f.wizard.currentPage());
        QVERIFY(done);
        // Two DVDs are imported and one warning is logged, naming row, column, target label and
        // the rejected text.
        QCOMPARE(done->outcomeText(), QStringLiteral("The items were imported with 1 warning."));
        QVERIFY(done->logText().contains(QStringLiteral("Row 2, column 3 (Purchase Price): 'abc'")));
        QVERIFY(f.actions.importResult());
        QCOMPARE(f.actions.importResult()->dvds, 2);
        // Once an action ran, the close box does nothing; Finish closes and writes the settings.
        f.wizard.show();
        // Once an action has run, the close box leaves the window open; the Cancel button, now
        // labelled Finish, closes it and writes the settings.
        f.wizard.close();
        QVERIFY(f.wizard.isVisible());
        f.wizard.clickCancel();
        QVERIFY(!f.wizard.isVisible());
        const IniFile ini = IniFile::load(f.context.uiIniPath);
        // Labels are stored as column:label pairs joined with '|'.
        QCOMPARE(ini.readString(QStringLiteral("ImportDelimited"), QStringLiteral("ColumnHeaders")),
                 QStringLiteral("0:Title|1:Genre|2:Purchase Price"));
        QCOMPARE(ini.readString(QStringLiteral("ImportDelimited"), QStringLiteral("RememberSettings")), QStringLiteral("1"));

        // The next import restores the labels by position.
        ExchangeWizard again(f.c.ui);
        f.actions.install(again);
        // A headerless file with five columns: the first three labels come back by position, and
        // the two extra columns get the placeholder.
        writeFile(csv, "Alien,Horror,1,extra,more\r\n");
        again.startWith(ExchangeWizard::kCsvImport);
        dynamic_cast<CsvImportFilePage*>(again.currentPage())->setFile(csv);
        again.clickNext();
        auto* restored = dynamic_cast<CsvImportGridPage*>(again.currentPage());
        QVERIFY(restored);
        QCOMPARE(restored->model().labels(),
                 (QStringList{"Title", "Genre", "Purchase Price", "<select a field>", "<select a field>"}));
    }

    void exportThroughThePages()
    {
        Fixture f;
        // The genre holds a '|'-separated list of two items.
        f.c.add(test::TestDvd{.title = QStringLiteral("Heat"), .genre = QStringLiteral("Crime|Drama")});
        f.wizard.startWith(ExchangeWizard::kCsvExport);
        auto* fields = dynamic_cast<CsvExportFieldsPage*>(f.wizard.currentPage());
        QVERIFY(fields);
        // With every field unticked, Next is refused with nothingTickedText.
        fields->setAll(false);
        f.wizard.clickNext();
        QCOMPARE(f.c.ui.texts().last(), CsvExportFieldsPage::nothingTickedText());
        QListWidget* list = fields->list();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == QLatin1String("Title") || list->item(i)->text() == QLatin1String("Genre"))
                list->item(i)->setCheckState(Qt::Checked);
        // Item 0 is a group caption and cannot be ticked.
        QVERIFY(!(list->item(0)->flags() & Qt::ItemIsUserCheckable));   // the group caption
        f.wizard.clickNext();
        auto* file = dynamic_cast<CsvExportFilePage*>(f.wizard.currentPage());
        QVERIFY(file);
        f.wizard.clickNext();
        QCOMPARE(f.c.ui.texts().last(), CsvExportFilePage::noFileText());
        const QString out = f.c.path(QStringLiteral("out.csv"));
        file->setFile(out);
        // Choosing ';' makes the output use it between fields.
        file->delimiterBox()->choose(u';');
        f.wizard.clickNext();
        QVERIFY(f.wizard.finishedAction());
        QCOMPARE(dynamic_cast<ExchangeDonePage*>(f.wizard.currentPage())->outcomeText(),
                 QStringLiteral("Your collection was exported successfully."));
        // The expected bytes: a header line of the chosen field names, CRLF line ends, and the
        // genre list written as "Crime, Drama".
        QCOMPARE(CsvTestCollection::fileBytes(out), QByteArray("Title;Genre\r\nHeat;Crime, Drama\r\n"));
    }

    void aFileThatCannotBeCreatedIsReported()
    {
        Fixture f;
        f.wizard.startWith(ExchangeWizard::kCsvExport);
        // The default field choice passes the first page, so this reaches the file page.
        f.wizard.clickNext();
        const QString plain = f.c.path(QStringLiteral("plain"));
        // A regular file named plain is then used as a folder in the path, so plain/out.csv cannot
        // be created.
        writeFile(plain, "x");
        dynamic_cast<CsvExportFilePage*>(f.wizard.currentPage())->setFile(plain + QStringLiteral("/out.csv"));
        f.wizard.clickNext();
        // The message text is expected exactly as written, capital C in "Create" included.
        QCOMPARE(f.c.ui.texts().last(), QStringLiteral("Cannot Create file ") + plain + QStringLiteral("/out.csv"));
        // Nothing is counted as exported after the failure.
        QVERIFY(!f.actions.exported());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class lives in this
// .cpp.
QTEST_MAIN(CsvWizardTest)
#include "CsvWizardTest.moc"
