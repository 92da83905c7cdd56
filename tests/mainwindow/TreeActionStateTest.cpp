// The per-kind action states and the pop-up menu entries shown for a node.
#include "mainwindow/TreeActionState.h"

#include <QAction>
#include <QtTest>

namespace shelfwise {
namespace {

// "+" on, "-" off, "." untouched, for: New Folder, New Box set, New DVD, Edit, Convert, Delete,
// Create a copy, Upload, Check In, Check Out.
QString stateText(const std::vector<TreeActionChange>& changes)
{
    // The position in this array gives each action its character in the state text. An action that
    // no change names stays '.'.
    const ActionId order[] = {ActionId::FolderNew,       ActionId::BoxsetNew, ActionId::MovieNew,
                              ActionId::Edit,            ActionId::ConvertToBoxset, ActionId::Delete,
                              ActionId::CreateCopy,      ActionId::UploadData, ActionId::LoanCheckIn,
                              ActionId::LoanCheckOut};
    QString out;
    // The inner loop does not stop at a match, so if an action is named twice, its last change
    // decides the character.
    for (ActionId id : order) {
        QChar c = QLatin1Char('.');
        for (const TreeActionChange& ch : changes)
            if (ch.id == id)
                c = ch.enabled ? QLatin1Char('+') : QLatin1Char('-');
        out += c;
    }
    return out;
}

// Visible entries, in this order: New Folder, New Box set, New DVD, Edit, Delete, Convert (folder),
// Convert (DVD), Create a copy, Check Out, Check In, move to folder, move to box set; then the
// colour submenu kind.
QString menuText(const TreeContextMenu& m)
{
    // The twelve flags give the positions of the menu text, in the order the comment above lists
    // them.
    const bool flags[] = {m.newFolder, m.newBoxSet, m.newDvd, m.edit, m.deleteItem, m.convertFolder,
                          m.convertDvd, m.createCopy, m.checkOut, m.checkIn, m.moveToFolder, m.moveToBoxSet};
    QString out;
    for (bool f : flags)
        out += f ? QLatin1Char('x') : QLatin1Char('.');
    out += QLatin1Char(' ');
    // An empty colourMenu means the node gets no colour submenu; it prints "none".
    out += m.colourMenu ? TreeNodeData::kindName(*m.colourMenu) : QStringLiteral("none");
    return out;
}

class TreeActionStateTest : public QObject {
    Q_OBJECT

private slots:
    void actionStates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // Each character follows the order of stateText. For MYCOL the three New actions are on
        // and all seven others are set off.
        QTest::newRow("MYCOL") << "MYCOL" << "+++-------";
        QTest::newRow("MYWISH") << "MYWISH" << "+++-------";
        QTest::newRow("FOLDER") << "FOLDER" << "++++++----";
        // For BOX and DVD the two loan actions are '.'. apply leaves their state to whatever set
        // it last.
        QTest::newRow("BOX") << "BOX" << "--++-+--..";
        QTest::newRow("DVD") << "DVD" << "---+-+++..";
        QTest::newRow("DISC") << "DISC" << "---+-+++..";
    }

    void actionStates()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // The optional is dereferenced without a check, so every kind name in the table must be
        // one that kindFromName knows.
        const TreeNodeKind k = *TreeNodeData::kindFromName(kind);
        QCOMPARE(stateText(TreeActionState::changes(TreeActionState::forKind(k))), expected);
    }

    void applySetsOnlyListedActions()
    {
        MainActions actions(nullptr);
        // These two actions are set first against the result: Check In is one that Dvd leaves
        // untouched, and FileSave is in no kind's list. Keeping their states shows that apply
        // changes only the actions it lists.
        actions.get(ActionId::LoanCheckIn)->setEnabled(true);
        actions.get(ActionId::FileSave)->setEnabled(false);
        TreeActionState::apply(actions, TreeNodeKind::Dvd);
        QVERIFY(actions.get(ActionId::CreateCopy)->isEnabled());
        QVERIFY(!actions.get(ActionId::FolderNew)->isEnabled());
        QVERIFY(actions.get(ActionId::LoanCheckIn)->isEnabled());   // left to the details display
        QVERIFY(!actions.get(ActionId::FileSave)->isEnabled());
        // MyCollection lists Check In as off ('-'), so this call turns it off where the Dvd call
        // left it on.
        TreeActionState::apply(actions, TreeNodeKind::MyCollection);
        QVERIFY(!actions.get(ActionId::LoanCheckIn)->isEnabled());
        QVERIFY(!actions.get(ActionId::Edit)->isEnabled());
    }

    void contextMenu_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("wishlist");
        QTest::addColumn<int>("boxSets");
        QTest::addColumn<QString>("expected");
        // Compared with the plain rows, wishlist rows drop Check Out and Check In. "DVD no box
        // sets" drops move to box set. DISC rows offer no colour submenu.
        QTest::newRow("MYCOL") << "MYCOL" << false << 3 << "xxx......... none";
        QTest::newRow("MYWISH") << "MYWISH" << true << 3 << "xxx......... none";
        QTest::newRow("FOLDER") << "FOLDER" << false << 3 << "xxxxxx....x. FOLDER";
        QTest::newRow("FOLDER wishlist") << "FOLDER" << true << 3 << "xxxxxx....x. FOLDER";
        QTest::newRow("BOX") << "BOX" << false << 3 << "..xxx...xxx. BOX";
        QTest::newRow("BOX wishlist") << "BOX" << true << 3 << "..xxx.....x. BOX";
        QTest::newRow("DVD") << "DVD" << false << 3 << "...xx.xxxxxx DVD";
        QTest::newRow("DVD no box sets") << "DVD" << false << 0 << "...xx.xxxxx. DVD";
        QTest::newRow("DVD wishlist") << "DVD" << true << 1 << "...xx.xx..xx DVD";
        QTest::newRow("DISC") << "DISC" << false << 3 << "...xx...xx.. none";
        QTest::newRow("DISC wishlist") << "DISC" << true << 3 << "...xx....... none";
    }

    void contextMenu()
    {
        QFETCH(QString, kind);
        QFETCH(bool, wishlist);
        QFETCH(int, boxSets);
        QFETCH(QString, expected);
        QCOMPARE(menuText(TreeActionState::contextMenu(*TreeNodeData::kindFromName(kind), wishlist, boxSets)), expected);
    }
};

} // namespace
} // namespace shelfwise

QTEST_MAIN(shelfwise::TreeActionStateTest)
#include "TreeActionStateTest.moc"
