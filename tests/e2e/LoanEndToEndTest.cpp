// A DVD lent through the real window: the check-out dialog typed into at the keys, the collection
// saved with Ctrl+S, and the loan row read back from the saved file.
#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/LoanRow.h"
#include "details/DetailsView.h"
#include "loans/LoanDialog.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainActions.h"
#include "mainwindow/MainWindow.h"
#include "program/AppPaths.h"
#include "tree/CollectionTree.h"
#include "tree/TreeNode.h"

#include "e2e/MainWindowStart.h"
#include "e2e/ModalDriver.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

class LoanEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    // Lends a DVD through the real window, saves the collection and checks the stored loan row.
    void aDvdLentInTheRealWindowIsSavedWithItsLoan()
    {
        QTemporaryDir dir;
        const AppPaths paths(dir.path());
        QVERIFY(test::prepareQuietProfile(paths));
        test::ScriptedUi ui;
        const QString file = dir.filePath(QStringLiteral("films.swl"));
        int dvdId = -1;
        {
            CollectionData maker(ui);
            QVERIFY(maker.createNewCollection(paths.dataDir()));
            maker.ttDVD.append();
            DvdRow dvd(maker.ttDVD);
            dvd.setTitle(QStringLiteral("Alien"));
            dvd.setFolderId(0);
            maker.ttDVD.post();
            dvdId = dvd.dvdId();
            QVERIFY(maker.saveCollectionFile(file));
            maker.closeCollectionFile();
        }

        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        QVERIFY(test::startMainWindow(window));
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        // Selects the first and only DVD under My Collection; the check-out action must then be
        // enabled.
        window.tree().selectNode(window.tree().treeModel().myCollection()->child(0));
        QAction* checkOut = window.actions().get(ActionId::LoanCheckOut);
        QVERIFY(checkOut->isEnabled());

        bool typed = false;
        // The handler is registered before `trigger()` because the loan dialog runs modally from
        // it.
        test::whenModal<LoanDialog>([&](LoanDialog& dialog) {
            // The name mixes a comma, quotes, a semicolon and '=' to check that such characters
            // survive saving and reloading unchanged.
            test::clickAndType(dialog.nameBox()->lineEdit(), QStringLiteral("Smith, \"the\" neighbour; =1"));
            test::clickAndType(dialog.notesEdit(), QStringLiteral("Back by Friday"));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            typed = true;
        });
        checkOut->trigger();
        QVERIFY(typed);
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        QVERIFY(window.fileActions().modified());
        // The details header must show the loan before saving.
        QVERIFY(window.details().headerMarkup().contains(QStringLiteral("Currently on loan to")));
        test::activate(&window);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);   // Save
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        QVERIFY(!window.fileActions().modified());
        QVERIFY(window.close());

        CollectionData saved(ui);
        QVERIFY(saved.openCollectionFile(file));
        // Exactly one loan must be stored. It must point at the DVD's id with folder id -1 and
        // hold the typed name and notes.
        QCOMPARE(saved.ttLoan.recordCount(), 1);
        saved.ttLoan.first();
        const LoanRow loan(saved.ttLoan);
        QCOMPARE(loan.dvdId(), dvdId);
        QCOMPARE(loan.folderId(), -1);
        QCOMPARE(loan.loanName(), QStringLiteral("Smith, \"the\" neighbour; =1"));
        QCOMPARE(loan.loanNotes(), QStringLiteral("Back by Friday"));
        // The loan date is set when the DVD is checked out, so it must be positive.
        QVERIFY(loan.loanDate() > 0);
        saved.closeCollectionFile();
    }
};

QTEST_MAIN(LoanEndToEndTest)
#include "LoanEndToEndTest.moc"
