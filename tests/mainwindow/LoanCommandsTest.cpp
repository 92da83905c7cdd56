// Check Out, Check In and the Loan Manager through the main window: the commands follow the item
// shown, the details header gains and loses its loan line, the exact question and messages, the
// collection is marked modified, and the Purchase Manager's changes mark it too.
#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "details/DetailsView.h"
#include "loans/LoanDialog.h"
#include "loans/LoanHistory.h"
#include "loans/LoanManager.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/LoanCommands.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "purchases/PurchaseManager.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"
#include "widgets/MarkupLabel.h"

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <QSortFilterProxyModel>
#include <QTest>

using namespace shelfwise;

namespace {

// Members are built in declaration order, so the temporary directory exists before paths is set
// from its path; both go away together when a test's Profile leaves scope.
struct Profile {
    QTemporaryDir dir;
    AppPaths paths{dir.path()};
    Profile()
    {
        test::prepareQuietProfile(paths);
    }
};

// A collection with the DVD "Alien & Co" in My Collection and "Wanted" in My Wishlist.
QString writeCollection(const Profile& p, test::ScriptedUi& ui)
{
    // The file sits in the profile's temporary directory, so it is removed along with the Profile.
    const QString file = p.dir.filePath(QStringLiteral("lend.swl"));
    CollectionData maker(ui);
    // An empty string means creating or saving failed; each test checks for it with QVERIFY and
    // stops there.
    if (!maker.createNewCollection(p.paths.dataDir()))
        return {};
    // Folder id 0 puts a DVD in My Collection and -1 puts it in My Wishlist. The tests find them
    // as myCollection()->child(0) and myWishlist()->child(0).
    for (const auto& [title, folder] : {std::pair{"Alien & Co", 0}, std::pair{"Wanted", -1}}) {
        maker.ttDVD.append();
        DvdRow row(maker.ttDVD);
        // The '&' is stored raw. The loan dialog's header must show it escaped as "&amp;".
        row.setTitle(QString::fromUtf8(title));
        row.setFolderId(folder);
        maker.ttDVD.post();
    }
    const bool saved = maker.saveCollectionFile(file);
    // The maker closes the collection whether or not the save worked, so it has let go of the file
    // before a MainWindow opens it.
    maker.closeCollectionFile();
    return saved ? file : QString();
}

} // namespace

class LoanCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void checkOutAndCheckInFollowTheShownItem()
    {
        Profile profile;
        test::ScriptedUi ui;
        const QString file = writeCollection(profile, ui);
        QVERIFY(!file.isEmpty());
        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data, file);
        window.openStartupFile();
        // If opening the file raised any message, the failure prints every text collected so far.
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(QLatin1Char('\n'))));
        QAction* checkOut = window.actions().get(ActionId::LoanCheckOut);
        QAction* checkIn = window.actions().get(ActionId::LoanCheckIn);
        QVERIFY(!window.actions().isNotBuilt(ActionId::LoanCheckOut));
        QVERIFY(window.actions().get(ActionId::LoanManager)->isEnabled());

        // A wish list DVD gets neither loan command. Only the owned DVD selected next enables
        // Check Out.
        TreeNode* wanted = window.tree().treeModel().myWishlist()->child(0);
        window.tree().selectNode(wanted);
        QVERIFY(!checkOut->isEnabled());
        QVERIFY(!checkIn->isEnabled());

        TreeNode* alien = window.tree().treeModel().myCollection()->child(0);
        window.tree().selectNode(alien);
        QVERIFY(checkOut->isEnabled());
        QVERIFY(!checkIn->isEnabled());

        QString header;
        // The runner stands in for showing the dialog modally. The borrower "<Sam>" has angle
        // brackets on purpose: the details header must show it escaped, while the loan history
        // keeps the raw name.
        window.loanCommands().setDialogRunner([&](QDialog& d) {
            auto& dialog = static_cast<LoanDialog&>(d);
            header = dialog.header()->markup();
            dialog.nameBox()->setEditText(QStringLiteral("<Sam>"));
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        checkOut->trigger();
        QCOMPARE(header, QStringLiteral("<B>Loan Alien &amp; Co...</B>"));
        QCOMPARE(data.ttLoan.recordCount(), 1);
        QVERIFY(window.fileActions().modified());
        QVERIFY2(window.details().headerMarkup().contains(QStringLiteral("Currently on loan to &lt;Sam&gt;")),
                 qPrintable(window.details().headerMarkup()));
        QVERIFY(!checkOut->isEnabled());
        QVERIFY(checkIn->isEnabled());
        QCOMPARE(LoanHistory::load(profile.paths.loanHistory()).names(), QStringList({QStringLiteral("<Sam>")}));

        // Answering No to the question leaves the one loan record in place. The Yes queued after
        // it removes the record.
        ui.answers.enqueue(MessageResult::No);
        checkIn->trigger();
        QCOMPARE(ui.messages.last().text, QStringLiteral("Are you sure you want to return this DVD to your collection?"));
        QCOMPARE(data.ttLoan.recordCount(), 1);
        ui.answers.enqueue(MessageResult::Yes);
        checkIn->trigger();
        QCOMPARE(data.ttLoan.recordCount(), 0);
        QVERIFY(!window.details().headerMarkup().contains(QStringLiteral("on loan")));
        QVERIFY(checkOut->isEnabled());
        QVERIFY(!checkIn->isEnabled());

        // The loan vanished behind the window's back: Check In says so and changes nothing.
        ui.answers.enqueue(MessageResult::Yes);
        // Check In is called straight on the command object while the shown DVD has no loan. It
        // must return false, and the last message must be an error, not a silent no-op.
        QVERIFY(!window.loanCommands().checkIn());
        QCOMPARE(ui.messages.last().text, QStringLiteral("Database error, please restart the program and try again."));
        QCOMPARE(ui.messages.last().kind, MessageKind::Error);
        // Clearing the modified flag lets close() return true without stopping on a save question.
        window.fileActions().setModified(false);
        QVERIFY(window.close());
    }

    void returningTheShownItemFromTheManagerRebuildsTheHeader()
    {
        Profile profile;
        test::ScriptedUi ui;
        const QString file = writeCollection(profile, ui);
        QVERIFY(!file.isEmpty());
        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data, file);
        window.openStartupFile();
        TreeNode* alien = window.tree().treeModel().myCollection()->child(0);
        window.tree().selectNode(alien);
        // One runner serves both dialogs. qobject_cast picks out the LoanDialog that Check Out
        // shows; any other dialog is taken to be the Loan Manager, where the DVD is checked in
        // from inside the manager with a Yes answer.
        window.loanCommands().setDialogRunner([&](QDialog& d) {
            if (auto* dialog = qobject_cast<LoanDialog*>(&d)) {
                dialog->nameBox()->setEditText(QStringLiteral("Sam"));
                dialog->accept();
                return true;
            }
            auto& manager = static_cast<LoanManager&>(d);
            ui.answers.enqueue(MessageResult::Yes);
            manager.checkIn();
            return false;
        });
        window.actions().get(ActionId::LoanCheckOut)->trigger();
        QVERIFY(window.details().headerMarkup().contains(QStringLiteral("on loan")));
        // Resetting the flag here means the modified() check below can only pass if the manager's
        // check in set it.
        window.fileActions().setModified(false);
        window.actions().get(ActionId::LoanManager)->trigger();
        QCOMPARE(data.ttLoan.recordCount(), 0);
        QVERIFY(window.fileActions().modified());
        // The header and Check Out must be refreshed after the manager closes, even though the
        // change was made inside the manager.
        QVERIFY(!window.details().headerMarkup().contains(QStringLiteral("on loan")));
        QVERIFY(window.actions().get(ActionId::LoanCheckOut)->isEnabled());
        window.fileActions().setModified(false);
        QVERIFY(window.close());
    }

    void thePurchaseManagerOpensFromTheWindowAndItsChangesMarkTheCollection()
    {
        Profile profile;
        test::ScriptedUi ui;
        const QString file = writeCollection(profile, ui);
        QVERIFY(!file.isEmpty());
        CollectionData data(ui);
        MainWindow window(profile.paths, ui, data, file);
        window.openStartupFile();
        QVERIFY(!window.actions().isNotBuilt(ActionId::PurchaseManager));
        int rows = -1;
        // Even with "view all" on, only one of the two DVDs is listed. Row 0 gets a purchase whose
        // dialog is accepted unchanged, which gives exactly one purchase record.
        window.setManagerRunner([&](QDialog& d) {
            auto& manager = static_cast<PurchaseManager&>(d);
            manager.setViewAll(true);
            rows = manager.proxy()->rowCount();   // the wish list's DVD is not listed
            manager.selectRow(0);
            manager.setDialogRunner([](QDialog& dialog) {
                dialog.accept();
                return dialog.result() == QDialog::Accepted;
            });
            manager.addPurchase();
        });
        window.actions().get(ActionId::PurchaseManager)->trigger();
        QCOMPARE(rows, 1);
        QCOMPARE(data.ttPurchase.recordCount(), 1);
        QVERIFY(window.fileActions().modified());
        // The purchase marked the collection modified. Clearing that lets the window close without
        // a save question.
        window.fileActions().setModified(false);
        QVERIFY(window.close());
    }
};

QTEST_MAIN(LoanCommandsTest)
#include "LoanCommandsTest.moc"
