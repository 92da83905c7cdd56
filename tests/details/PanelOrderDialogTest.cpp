// The Panel Options dialog: moving names up and down with the buttons enabled only where a move is
// possible, the reset after its question (Yes resets, No keeps), the help topic, and what OK gives.
#include "details/PanelOrderDialog.h"
#include "program/MainWindowLayout.h"
#include "support/ScriptedUi.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace shelfwise;
using shelfwise::test::ScriptedUi;

namespace {
// The order `PanelOrderDialog::defaultOrder()` must return, checked in the first test; the move
// and reset expectations below are all worked out from it.
const QStringList kDefault{"DVD/Box-set Details", "Disc Details", "Cast & Crew", "Additional Information", "Images"};
}

class PanelOrderDialogTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheCurrentOrderFirstSelected();
    void moves_data();
    void moves();
    void resetAsksFirst_data();
    void resetAsksFirst();
    void helpTopic();
    void orderGivesPositions();
};

// A dialog opened with an order other than the default keeps that order and selects row 0, so Up
// is disabled there and Down is enabled.
void PanelOrderDialogTest::opensWithTheCurrentOrderFirstSelected()
{
    ScriptedUi ui;
    QCOMPARE(PanelOrderDialog::defaultOrder(), kDefault);
    const QStringList current{"Images", "Cast & Crew", "DVD/Box-set Details", "Disc Details", "Additional Information"};
    PanelOrderDialog d(ui, current);
    QCOMPARE(d.order(), current);
    QCOMPARE(d.list()->currentRow(), 0);
    QVERIFY(!d.upButton()->isEnabled());
    QVERIFY(d.downButton()->isEnabled());
}

// Each row picks a starting row in `kDefault`, plays the steps and gives the order and button
// states that must result. In "first down twice", "DVD/Box-set Details" goes from row 0 to row 2,
// and the selection goes with it. Row 2 has neighbours on both sides, so both buttons end enabled.
// In "last up to the top", "Images" climbs from row 4 to row 0, which disables Up.
void PanelOrderDialogTest::moves_data()
{
    QTest::addColumn<int>("select");
    QTest::addColumn<QList<int>>("steps"); // -1 up, 1 down
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("upEnabled");
    QTest::addColumn<bool>("downEnabled");
    QTest::newRow("first down twice") << 0 << QList<int>{1, 1}
                                      << QStringList{"Disc Details", "Cast & Crew", "DVD/Box-set Details",
                                                     "Additional Information", "Images"}
                                      << true << true;
    QTest::newRow("last up to the top") << 4 << QList<int>{-1, -1, -1, -1}
                                        << QStringList{"Images", "DVD/Box-set Details", "Disc Details",
                                                       "Cast & Crew", "Additional Information"}
                                        << false << true;
    QTest::newRow("up at the top does nothing") << 0 << QList<int>{-1} << kDefault << false << true;
    QTest::newRow("down at the bottom does nothing") << 4 << QList<int>{1} << kDefault << true << false;
}

// A disabled button takes no click, so an edge case calls `moveSelected` directly instead. That
// checks the move itself does nothing at the top or bottom, not just that the button is greyed
// out.
void PanelOrderDialogTest::moves()
{
    QFETCH(int, select);
    QFETCH(QList<int>, steps);
    QFETCH(QStringList, expected);
    QFETCH(bool, upEnabled);
    QFETCH(bool, downEnabled);
    ScriptedUi ui;
    PanelOrderDialog d(ui, kDefault);
    // The selection must be set before the steps, because each step moves whichever row is
    // current.
    d.list()->setCurrentRow(select);
    for (int step : steps) {
        QPushButton* b = step < 0 ? d.upButton() : d.downButton();
        if (b->isEnabled())
            QTest::mouseClick(b, Qt::LeftButton);
        else
            d.moveSelected(step); // what the button would do; it must change nothing
    }
    QCOMPARE(d.order(), expected);
    QCOMPARE(d.upButton()->isEnabled(), upEnabled);
    QCOMPARE(d.downButton()->isEnabled(), downEnabled);
}

// The answer is stored as an int and cast back to `MessageResult` when the test runs.
void PanelOrderDialogTest::resetAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("reset");
    QTest::newRow("yes") << int(MessageResult::Yes) << true;
    QTest::newRow("no") << int(MessageResult::No) << false;
}

// The queued answer is the one `ScriptedUi` hands to the confirmation. Row 3 is selected first so
// the test can tell the cases apart: Yes moves the selection back to row 0, while No leaves it on
// row 3.
void PanelOrderDialogTest::resetAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, reset);
    ScriptedUi ui;
    ui.answers.enqueue(static_cast<MessageResult>(answer));
    const QStringList current{"Images", "Cast & Crew", "DVD/Box-set Details", "Disc Details", "Additional Information"};
    PanelOrderDialog d(ui, current);
    d.list()->setCurrentRow(3);
    QTest::mouseClick(d.defaultButton(), Qt::LeftButton);
    // Exactly one message must be shown, the Yes/No confirmation, before anything is reset.
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages.at(0).text, QStringLiteral("Are you sure you want to reset the panel order?"));
    QCOMPARE(ui.messages.at(0).kind, MessageKind::Confirmation);
    QCOMPARE(ui.messages.at(0).buttons, MessageButtons::YesNo);
    QCOMPARE(d.order(), reset ? kDefault : current);
    QCOMPARE(d.list()->currentRow(), reset ? 0 : 3);
}

// The label's `linkActivated` signal is emitted directly rather than clicking the link. The "help"
// link must ask the UI for the display-customisation topic, and nothing else.
void PanelOrderDialogTest::helpTopic()
{
    ScriptedUi ui;
    PanelOrderDialog d(ui, kDefault);
    auto* help = d.findChild<QLabel*>(QStringLiteral("lblHelp"));
    QVERIFY(help);
    emit help->linkActivated(QStringLiteral("help"));
    QCOMPARE(ui.helpTopics, QStringList{"General_CustomiseDisplay"});
}

// Moving "Images" up one row gives the order ... "Additional Information", "Images". `positions`
// is indexed in default-order terms and holds each panel's 1-based place. So entry 3 ("Additional
// Information") becomes 5, and entry 4 ("Images") becomes 4.
void PanelOrderDialogTest::orderGivesPositions()
{
    ScriptedUi ui;
    PanelOrderDialog d(ui, kDefault);
    d.list()->setCurrentRow(4);
    d.moveSelected(-1);
    MainWindowLayout layout;
    QVERIFY(layout.setPanelOrder(d.order()));
    // Images now 4th, Additional Information 5th.
    QCOMPARE(layout.positions, (std::array<int, 5>{1, 2, 3, 5, 4}));
}

// `QTEST_MAIN` supplies `main`, which builds the application object that the dialog's widgets
// need.
QTEST_MAIN(PanelOrderDialogTest)
#include "PanelOrderDialogTest.moc"
