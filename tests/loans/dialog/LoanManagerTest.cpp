// The Loan Manager and the check-out dialog offscreen: sorting on raw values, which commands are
// enabled when, the exact questions and messages, overdue rows, escaped notes and the stored layout.
#include "loans/LoanDialog.h"
#include "loans/LoanHistory.h"
#include "loans/LoanListModel.h"
#include "loans/LoanManager.h"

#include "program/IniFile.h"
#include "support/LendingCollection.h"
#include "widgets/MarkupLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

using namespace shelfwise;
using test::LendingCollection;

namespace {

// Each slot builds its own LendingCollection, lends items through LoanService before any
// LoanManager exists, then constructs the manager, optionally sets today, the history file or the
// ui ini, and calls load. Checks go through the proxy, so they see rows in displayed order, and
// through c.ui, which records every message and hands out queued answers. Dialogs are driven by
// setDialogRunner lambdas that fill widgets and call accept. A fixed kToday keeps the overdue
// checks independent of the clock.
const QDate kToday(2024, 6, 15);

// Reads display strings through the proxy, so the list follows the current sort and not the
// model's storage order.
QStringList column(LoanManager& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.proxy()->rowCount(); ++r)
        out << m.proxy()->index(r, c).data().toString();
    return out;
}

// Due date and notes default to empty values; the checkOut result is not checked here, only in the
// box-set test.
void lend(LendingCollection& c, const QString& title, const QString& name, const QDate& date, const QDate& due = {},
          const QString& notes = {})
{
    LoanService(c.data).checkOut(LoanItem::dvd(c.dvd(title)), {date, name, notes, due});
}

} // namespace

class LoanManagerTest : public QObject {
    Q_OBJECT

private slots:
    // Mixed-case titles and names show that text columns sort case-insensitively, and the dates
    // show that LoanDate sorts chronologically: 2023-10-01 Alpha, 2024-01-20 gamma, 2024-02-01
    // beta.
    void sortsDatesAsDatesAndAClickReverses()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        lend(c, QStringLiteral("beta"), QStringLiteral("Zed"), QDate(2024, 2, 1));
        lend(c, QStringLiteral("Alpha"), QStringLiteral("amy"), QDate(2023, 10, 1));
        lend(c, QStringLiteral("gamma"), QStringLiteral("Bob"), QDate(2024, 1, 20));
        LoanManager m(c.data, c.ui);
        m.setToday(kToday);
        m.load();
        QCOMPARE(column(m, LoanListModel::Title), QStringList({"Alpha", "beta", "gamma"}));
        QVERIFY(m.editAction()->isEnabled());   // the first row is selected on opening

        // A new sort leaves no row selected, which is why both commands turn disabled right after
        // it.
        m.sortByColumn(LoanListModel::LoanDate);
        QCOMPARE(column(m, LoanListModel::Title), QStringList({"Alpha", "gamma", "beta"}));
        QVERIFY(!m.editAction()->isEnabled());
        QVERIFY(!m.checkInAction()->isEnabled());
        // A second click on the same column reverses the order, putting the newest loan first.
        m.sortByColumn(LoanListModel::LoanDate);
        QCOMPARE(column(m, LoanListModel::Title), QStringList({"beta", "gamma", "Alpha"}));
        m.sortByColumn(LoanListModel::LoanedTo);
        QCOMPARE(column(m, LoanListModel::LoanedTo), QStringList({"amy", "Bob", "Zed"}));

        // After the LoanedTo sort the rows run amy, Bob, Zed, so row 1 is Bob's loan.
        m.view()->selectRow(1);
        QVERIFY(m.editAction()->isEnabled());
        QVERIFY(m.checkInAction()->isEnabled());
        QCOMPARE(m.selectedEntry()->name, QStringLiteral("Bob"));
    }

    // Two clicks on LoanedTo leave it sorted descending, so the stored values are column 3 with
    // SortAsc 0.
    void theLayoutIsStoredAndRestored()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        const QString ini = c.dir.filePath(QStringLiteral("ui.ini"));
        {
            LoanManager m(c.data, c.ui);
            m.setUiIni(ini);
            m.load();
            m.sortByColumn(LoanListModel::LoanedTo);
            m.sortByColumn(LoanListModel::LoanedTo);
            m.view()->setColumnWidth(0, 222);
            // The ini is read only after this scope ends, so the layout must already be written by
            // the time the dialog is rejected and destroyed.
            m.reject();
        }
        const IniFile stored = IniFile::load(ini);
        QCOMPARE(stored.readInt(QStringLiteral("LoanManager"), QStringLiteral("SortCol"), -1), 3);
        QCOMPARE(stored.readInt(QStringLiteral("LoanManager"), QStringLiteral("SortAsc"), -1), 0);
        QCOMPARE(stored.readInt(QStringLiteral("LoanManager"), QStringLiteral("Col0"), -1), 222);
        QVERIFY(stored.hasKey(QStringLiteral("LoanManager"), QStringLiteral("Width")));
        // This instance never calls load; the sort and the column width come from setUiIni alone.
        LoanManager again(c.data, c.ui);
        again.setUiIni(ini);
        QCOMPARE(again.proxy()->sortColumn(), 3);
        QCOMPARE(again.proxy()->sortOrder(), Qt::DescendingOrder);
        QCOMPARE(again.view()->columnWidth(0), 222);
    }

    // The box set is checked out directly to prove it succeeds. "Box" sorts before "Film", so the
    // first row selected on opening is the box set.
    void checkInAsksByKindAndTheLastReturnEmptiesTheList()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        LoanService service(c.data);
        QCOMPARE(service.checkOut(LoanItem::boxSet(c.boxSet(QStringLiteral("Box"))), {kToday, QStringLiteral("A"), {}, {}}),
                 LoanService::Result::Done);
        lend(c, QStringLiteral("Film"), QStringLiteral("B"), kToday);
        LoanManager m(c.data, c.ui);
        m.load();
        QCOMPARE(m.status()->markup(), QStringLiteral("Total items on loan : <B>2</B>"));
        QSignalSpy returned(&m, &LoanManager::loanReturned);

        // "Box" sorts first: the box-set question; No keeps everything.
        c.ui.answers.enqueue(MessageResult::No);
        m.checkIn();
        QCOMPARE(c.ui.messages.last().text, QStringLiteral("Are you sure you want to return this box set to your collection?"));
        QCOMPARE(c.ui.messages.last().buttons, MessageButtons::YesNo);
        QCOMPARE(m.model()->rowCount(), 2);

        c.ui.answers.enqueue(MessageResult::Yes);
        m.checkIn();
        QCOMPARE(m.model()->rowCount(), 1);
        QCOMPARE(returned.count(), 1);
        QCOMPARE(m.status()->markup(), QStringLiteral("Total items on loan : <B>1</B>"));
        // After a return no row is selected, so check-in stays disabled until a row is picked
        // again.
        QVERIFY(!m.checkInAction()->isEnabled());

        m.view()->selectRow(0);
        c.ui.answers.enqueue(MessageResult::Yes);
        m.checkIn();
        QCOMPARE(c.ui.messages.last().text, QStringLiteral("Are you sure you want to return this DVD to your collection?"));
        QCOMPARE(m.model()->rowCount(), 0);
        QCOMPARE(m.status()->markup(), QStringLiteral("Total items on loan : <B>0</B>"));
        QVERIFY(!m.editAction()->isEnabled());
        QVERIFY(!m.checkInAction()->isEnabled());
        // With no row left, the notes label is empty and the loan table holds no records.
        QCOMPARE(m.notes()->markup(), QString());
        QCOMPARE(c.data.ttLoan.recordCount(), 0);
    }

    // The first loan was due on 2024-06-01, before kToday, and the second is due on 2024-06-30,
    // after it. Only the first is overdue.
    void overdueRowsTakeTheWarningColourAndNotesAreEscaped()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        lend(c, QStringLiteral("A late one"), QStringLiteral("<i>Ann</i>"), QDate(2024, 5, 1), QDate(2024, 6, 1),
             QStringLiteral("<b>not bold</b> & co\r\nsecond"));
        lend(c, QStringLiteral("B on time"), QStringLiteral("Bob"), QDate(2024, 6, 1), QDate(2024, 6, 30));
        LoanManager m(c.data, c.ui);
        m.setToday(kToday);
        m.load();
        // Row 0 is "A late one" because the default sort is by title.
        const QModelIndex late = m.proxy()->index(0, LoanListModel::Title);
        QCOMPARE(late.data(Qt::ForegroundRole).value<QColor>(), LoanListModel::warningColour());
        // A row that is not overdue gives no foreground value at all, not a default colour.
        QVERIFY(!m.proxy()->index(1, LoanListModel::Title).data(Qt::ForegroundRole).isValid());
        // The notes markup escapes the HTML characters and turns each CRLF into <BR>. The LoanedTo
        // cell keeps the raw text.
        QCOMPARE(m.notes()->markup(), QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp; co<BR>second"));
        QCOMPARE(m.proxy()->index(0, LoanListModel::LoanedTo).data().toString(), QStringLiteral("<i>Ann</i>"));
    }

    void editRefusesAnEmptyNameThenWritesAndRemembersIt()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        lend(c, QStringLiteral("Film & Co"), QStringLiteral("Ann"), QDate(2024, 5, 1));
        const QString history = c.dir.filePath(QStringLiteral("loan.hst"));
        LoanManager m(c.data, c.ui);
        m.setHistoryFile(history);
        m.setToday(kToday);
        m.load();
        QSignalSpy changed(&m, &LoanManager::loanChanged);
        QString caption;
        QString header;
        // The first accept, with an empty name, must be refused. If it were accepted, the runner
        // returns false and the later counts fail.
        m.setDialogRunner([&](QDialog& d) {
            auto& dialog = static_cast<LoanDialog&>(d);
            caption = dialog.windowTitle();
            header = dialog.header()->markup();
            dialog.nameBox()->setEditText(QString());
            dialog.accept();
            if (dialog.result() == QDialog::Accepted)
                return false;
            dialog.nameBox()->setEditText(QStringLiteral("Zoë"));
            dialog.dueBox()->setChecked(true);
            // The new due date is before kToday, so the edited row must take the warning colour.
            dialog.dueEdit()->setDate(QDate(2024, 6, 1));
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        m.editLoan();
        // The header escapes the title's "&" as &amp;.
        QCOMPARE(caption, QStringLiteral("Edit Loan..."));
        QCOMPARE(header, QStringLiteral("<B>Edit Film &amp; Co loan information...</B>"));
        QCOMPARE(c.ui.messages.size(), 1);
        QCOMPARE(c.ui.messages.first().kind, MessageKind::Warning);
        QCOMPARE(c.ui.messages.first().text, QStringLiteral("Please enter the name of person you are loaning this disc to."));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m.proxy()->index(0, LoanListModel::LoanedTo).data().toString(), QStringLiteral("Zoë"));
        QCOMPARE(m.proxy()->index(0, LoanListModel::Title).data(Qt::ForegroundRole).value<QColor>(),
                 LoanListModel::warningColour());
        // Only the name entered in the dialog is remembered. "Ann", lent through the service, is
        // not in the list.
        QCOMPARE(LoanHistory::load(history).names(), QStringList({QStringLiteral("Zoë")}));
        QCOMPARE(LoanService(c.data).details(m.selectedEntry()->loanId)->name, QStringLiteral("Zoë"));
    }

    // Here "Ann Lee" is remembered first and "  Bob" second. Item 1 is "Ann Lee", so the newest
    // name is listed first, with its leading spaces kept.
    void theCheckOutDialogOffersTheHistoryAndKeepsBlankNames()
    {
        LendingCollection c;
        QVERIFY(c.ok);
        const QString history = c.dir.filePath(QStringLiteral("loan.hst"));
        LoanHistory h;
        h.remember(QStringLiteral("Ann Lee"));
        h.remember(QStringLiteral("  Bob"));
        QVERIFY(h.save(history));
        LoanDialog dialog(LoanDialog::Mode::CheckOut, QStringLiteral("<Alien>"), c.ui);
        dialog.setHistoryFile(history);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Check Out..."));
        QCOMPARE(dialog.header()->markup(), QStringLiteral("<B>Loan &lt;Alien&gt;...</B>"));
        QCOMPARE(dialog.nameBox()->count(), 2);
        QCOMPARE(dialog.nameBox()->itemText(1), QStringLiteral("Ann Lee"));
        // No today is set on the dialog, so the loan date defaults to the real current date.
        QCOMPARE(dialog.dateEdit()->date(), QDate::currentDate());
        QVERIFY(!dialog.dueEdit()->isEnabled());
        // A name of only spaces is accepted in check-out mode with no warning, unlike the empty
        // name refused when editing.
        dialog.nameBox()->setEditText(QStringLiteral("   "));
        dialog.notesEdit()->setPlainText(QStringLiteral("one\ntwo"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(c.ui.messages.isEmpty());
        // The notes typed with LF come back with CRLF line ends.
        QCOMPARE(dialog.details().notes, QStringLiteral("one\r\ntwo"));
        // The blank name is saved as typed at the front of the history.
        QCOMPARE(LoanHistory::load(history).names().first(), QStringLiteral("   "));
    }
};

QTEST_MAIN(LoanManagerTest)
#include "LoanManagerTest.moc"
